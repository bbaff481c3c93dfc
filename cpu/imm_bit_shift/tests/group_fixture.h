// The handler machine for lines 0 and E, every register cleared before each instruction placed.
#pragma once

#include <vector>

#include "cpu/tests/handler_fixture.h"

class GroupFixture : public handler_test::HandlerTest {
protected:
    using HandlerTest::HandlerTest;

    // Places the code at kCode and starts there with clean registers.
    void Load(const std::vector<uint16_t>& code, uint16_t sr = 0x2700) {
        for (uint32_t& r : g_Cpu.regs) r = 0;
        handler_test::Place(m, code, sr);
    }
};
