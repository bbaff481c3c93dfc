// A whole native machine with the debugger's state back at its start values, and a recording view.
#pragma once

#include <cstring>

#include "debugger/debugger_state.h"
#include "machine/debug_stops.h"
#include "machine/tests/machine_fixture.h"
#include "debugger/tests/recording_view.h"

class DebuggerTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        g_DebuggerPane = kPaneDisassembly;
        g_DebuggerListTop = g_DebuggerListEnd = g_DebuggerDumpTop = g_DebuggerCaret = 0;
        g_DebuggerCaretLowNibble = false;
        std::memset(g_Breakpoints, 0, sizeof g_Breakpoints);
        std::memset(g_BreakOnIrq, 0, sizeof g_BreakOnIrq);
        g_BreakpointCount = 0;
        g_RunToAddress = 0xFFFFFFFF;
        g_CycleTarget = -1;
        g_Cpu.pc = 0x1000;
        g_Cpu.elapsedCycles = 0;  // the next event (an HBL at 16) lies ahead: a step runs an instruction
    }
    void TearDown() override {
        g_BreakpointCount = 0;
        std::memset(g_BreakOnIrq, 0, sizeof g_BreakOnIrq);
        g_CycleTarget = -1;
        g_RunToAddress = 0xFFFFFFFF;
    }
    // Words into RAM in 68000 order.
    static void PutWords(uint32_t address, std::initializer_list<uint16_t> words) {
        for (uint16_t w : words) {
            StRamWriteByte(address++, uint8_t(w >> 8));
            StRamWriteByte(address++, uint8_t(w));
        }
    }

    RecordingView view;
};
