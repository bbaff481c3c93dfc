// Test helpers: a fake 68000 cycle counter and ACIA line, and direct control of the HD6301.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "chips/ikbd/hd6301.h"

namespace ikbdtest {

inline int32_t g_FakeCycles;
inline int g_LineLow;  // current state of the shared ACIA line
inline int g_LineChanges;

inline int32_t FakeCycles() { return g_FakeCycles; }
inline void FakeLine(bool low) {
    g_LineLow = low;
    ++g_LineChanges;
}

// Powers the subsystem up with the real program at time 0.
inline void PowerUp() {
    g_FakeCycles = 0;
    g_LineLow = 0;
    g_LineChanges = 0;
    IkbdConnect({FakeCycles, FakeLine});
    std::memset(&g_IkbdInput, 0, sizeof g_IkbdInput);
    std::memset(g_MouseAxes, 0, sizeof g_MouseAxes);
    std::memset(g_MouseElapsed, 0, sizeof g_MouseElapsed);
    g_KeyboardAcia = {0, 0, 0, 0, 0, 0, 65535, 65535};
    g_MidiAcia = {0, 0, 0, 0, 0, 0, 65535, 65535};
    g_MidiInputWord = -1;
    g_Hd6301.pending = 0;
    g_Hd6301Sci = {0, 0, 40960, 0, 0, 65535, 65535};
    g_IkbdTime = 0;
    IkbdInit();
}

// A processor with a test program at $F000 instead of the real one; reset state, PC $F000.
class Hd6301Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        PowerUp();
        std::memset(&g_IkbdMemory[0xF000], 0x01, 0x1000);  // NOPs
        g_Hd6301.pc = 0xF000;
        g_Hd6301.ccr = 0xD0;  // I set, other flags clear
    }
    void Load(std::initializer_list<uint8_t> bytes, uint16_t at = 0xF000) {
        for (uint8_t b : bytes) g_IkbdMemory[at++] = b;
    }
    void Load(const std::vector<uint8_t>& bytes, uint16_t at = 0xF000) {
        for (uint8_t b : bytes) g_IkbdMemory[at++] = b;
    }
    // Runs one step; returns its cycles.
    int Step() {
        Hd6301Step(0x7FFFFFFF);
        return g_Hd6301.stepCycles;
    }
    void SetVector(uint16_t vector, uint16_t target) {
        g_IkbdMemory[vector] = static_cast<uint8_t>(target >> 8);
        g_IkbdMemory[vector + 1] = static_cast<uint8_t>(target);
    }
};

// Runs the keyboard processor until the 68000 has advanced by the given microseconds.
inline void AdvanceMicroseconds(int32_t us) {
    g_FakeCycles += static_cast<int32_t>(us * 8.021247);
    IkbdCatchUp();
}

}  // namespace ikbdtest
