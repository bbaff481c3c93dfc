// Shared by the line B tests: the handler machine with the recording I/O region, and the opcode
// of a form in a register field.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cpu/tests/handler_fixture.h"

namespace cmp_eor_test {

using namespace handler_test;

// Line B opmodes (bits 8-6).
enum Opmode : uint16_t {
    kCmpB = 0x000,
    kCmpW = 0x040,
    kCmpL = 0x080,
    kCmpaW = 0x0C0,
    kEorB = 0x100,
    kEorW = 0x140,
    kEorL = 0x180,
    kCmpaL = 0x1C0,
};
// The opcode of `opmode` with register field `reg` (bits 11-9) and the EA field `ea` (bits 5-0).
constexpr uint16_t LineB(unsigned reg, uint16_t opmode, uint16_t ea) {
    return static_cast<uint16_t>(0xB000 | (reg << 9) | opmode | ea);
}
// CMPM shares EOR's opmodes with EA mode 1.
constexpr uint16_t Cmpm(unsigned ax, uint16_t eorOpmode, unsigned ay) {
    return LineB(ax, eorOpmode, static_cast<uint16_t>(0x08 | ay));
}

class LineBTest : public HandlerIoTest {
protected:
    // Code at kCode; supervisor mode (or sr), registers 0 but A7, engine words clean.
    void Load(const std::vector<uint16_t>& code, uint16_t sr = 0x2700) { Place(m, code, sr); }
};

}  // namespace cmp_eor_test
