// The MFP on its own, put back to its power-on state before each test, with register accesses
// as the I/O page makes them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "cpu/cpu.h"
#include "chips/mfp/mfp.h"

// The timer's control register and how a mode is written into it.
struct TimerControl {
    uint32_t offset;
    int shift;  // Timer C's mode is the high nibble of TCDCR
};

inline TimerControl ControlOf(int timer) {
    static const TimerControl kControls[4] = {{kMfpTacr, 0}, {kMfpTbcr, 0}, {kMfpTcdcr, 4}, {kMfpTcdcr, 0}};
    return kControls[timer];
}

class MfpTest : public ::testing::Test {
protected:
    void SetUp() override {
        MfpPowerOn();
        MfpReset();
        for (MfpTimer& t : g_MfpTimers) t.hitZero = 0;
        g_Cpu.elapsedCycles = 0;
    }

    static void Write(uint32_t offset, uint32_t value, int32_t cycle = 0) {
        MfpWriteByte(0xFFFA00 | offset, value, nullptr, cycle);
    }
    static uint32_t Read(uint32_t offset, int32_t cycle = 0) { return MfpReadByte(0xFFFA00 | offset, nullptr, cycle); }

    // Enables the timer's interrupt, loads its data register and starts it in `mode` at `cycle`.
    static void StartTimer(int timer, uint32_t mode, uint32_t data, int32_t cycle) {
        const MfpTimer& t = g_MfpTimers[timer];
        Write(t.channel.ier, g_MfpRegs[t.channel.ier] | t.channel.bit, cycle);
        Write(kMfpTadr + 2 * timer, data, cycle);
        const TimerControl c = ControlOf(timer);
        Write(c.offset, mode << c.shift, cycle);
    }

    static bool Pending(int timer) {
        const MfpTimer& t = g_MfpTimers[timer];
        return (g_MfpRegs[t.channel.ipr] & t.channel.bit) != 0;
    }
    static void ClearPending(int timer) {
        const MfpTimer& t = g_MfpTimers[timer];
        g_MfpRegs[t.channel.ipr] &= static_cast<uint8_t>(~t.channel.bit);
    }
};
