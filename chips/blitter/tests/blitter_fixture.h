// The blitter over the machine's real ST memory, on an STE with a TOS window at $E00000, and the
// register writes a program would make.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "chips/blitter/tests/blitter_model.h"
#include "board/chip_settings.h"
#include "board/st_memory.h"
#include "chips/blitter/blitter.h"
#include "chips/blitter/blitter_interface.h"
#include "cpu/cpu.h"

class BlitterTest : public ::testing::Test {
protected:
    static constexpr uint32_t kRomBase = 0xE00000;
    static constexpr int32_t kBudget = 100000;

    void SetUp() override {
        static const bool allocated = StMemoryAllocate();
        ASSERT_TRUE(allocated);
        std::memset(g_StRamHost, 0, kStRamBytes);
        StRamSetSize(kStRamBytes);  // the whole 4 MB area as RAM, unless a test sets a size the machine has
        for (uint32_t a = 0; a < kStRomBytes; a += 2) PokeRom(a, RomWord(a));
        g_RomBase = kRomBase;
        g_Machine = 1;
        BlitterReset();
        g_CpuCyclesLeft = kBudget;
    }

    // The TOS image the tests see: $C000, $C001 ... word by word.
    static uint16_t RomWord(uint32_t offset) { return static_cast<uint16_t>(0xC000 ^ (offset >> 1)); }
    static void PokeRom(uint32_t offset, uint16_t w) { std::memcpy(g_StRomHost + offset, &w, 2); }
    static void PokeRam(uint32_t address, uint16_t w) { std::memcpy(g_StRamHost + address, &w, 2); }
    static uint16_t PeekRam(uint32_t address) { return StRamReadWord(address); }

    static void SetWord(uint32_t offset, uint32_t w) {
        g_BlitterRegs[offset] = static_cast<uint8_t>(w >> 8);
        g_BlitterRegs[offset + 1] = static_cast<uint8_t>(w);
    }
    static uint32_t RegWord(uint32_t offset) { return (g_BlitterRegs[offset] << 8) | g_BlitterRegs[offset + 1]; }
    static void SetAddress(uint32_t offset, uint32_t a) {
        SetWord(offset, a >> 16);
        SetWord(offset + 2, a & 0xFFFF);
    }
    static uint32_t RegAddress(uint32_t offset) { return (RegWord(offset) << 16) | RegWord(offset + 2); }

public:
    // A blit as a program sets it up (tables of cases name it).
    struct Job {
        uint32_t src = 0x10000, dst = 0x20000;
        int32_t sx = 2, sy = 2, dx = 2, dy = 2;
        uint32_t xCount = 1, yCount = 1;
        uint16_t mask1 = 0xFFFF, mask2 = 0xFFFF, mask3 = 0xFFFF;
        uint8_t hop = 2, op = 3;
        uint8_t control = 0;  // line number, smudge, HOG (BUSY is added by Start)
        uint8_t skew = 0;     // skew, NFSR, FXSR
    };

protected:
    static void Load(const Job& j) {
        SetAddress(kBltSrcAddr, j.src);
        SetAddress(kBltDstAddr, j.dst);
        SetWord(kBltSrcXInc, static_cast<uint32_t>(j.sx) & 0xFFFF);
        SetWord(kBltSrcYInc, static_cast<uint32_t>(j.sy) & 0xFFFF);
        SetWord(kBltDstXInc, static_cast<uint32_t>(j.dx) & 0xFFFF);
        SetWord(kBltDstYInc, static_cast<uint32_t>(j.dy) & 0xFFFF);
        SetWord(kBltXCount, j.xCount);
        SetWord(kBltYCount, j.yCount);
        SetWord(kBltEndMask1, j.mask1);
        SetWord(kBltEndMask2, j.mask2);
        SetWord(kBltEndMask3, j.mask3);
        g_BlitterRegs[kBltHop] = j.hop;
        g_BlitterRegs[kBltOp] = j.op;
        g_BlitterRegs[kBltSkew] = j.skew;
        g_BlitterRegs[kBltControl] = j.control;
    }

    // The write of the control byte with BUSY set, as the register page makes it, with `budget`
    // cycles left in the CPU's slice; then, while the blit holds the bus, slices of `slice` cycles
    // given to it until it ends. The cycles it took in all.
    static int64_t Start(int32_t budget = kBudget, int32_t slice = kBudget) {
        g_CpuCyclesLeft = budget;
        g_BlitterRegs[kBltControl] |= kBltBusy;
        BlitterRun();
        int64_t cycles = static_cast<int64_t>(budget) - g_CpuCyclesLeft;
        while (BlitterHoldsBus()) cycles += BlitterRunFor(slice);
        return cycles;
    }

    // Runs the job on the model and on the blitter; both must agree on memory, registers and cost.
    static void ExpectMatchesModel(const Job& j) {
        Load(j);
        g_BlitterRegs[kBltControl] |= kBltBusy;
        static BlitModel model;  // kept: its blocks are allocated once
        model.CopyFromMachine(g_BlitterRegs, g_RomBase);
        model.Run();
        g_BlitterRegs[kBltControl] &= static_cast<uint8_t>(~kBltBusy);
        const int64_t cost = Start();
        EXPECT_EQ(static_cast<uint64_t>(cost), model.cost);
        EXPECT_EQ(0, std::memcmp(model.regs, g_BlitterRegs, 256)) << "registers";
        EXPECT_TRUE(model.RamMatchesMachine()) << "RAM";
    }
};
