// Shared helpers of the sound tests: the fakes' records, register writes through the pages,
// and the YM's output turned back into table values.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "board/chip_settings.h"
#include "board/st_memory.h"
#include "chips/sound/dma_sound.h"
#include "chips/sound/drive_noise.h"
#include "chips/sound/lmc1992.h"
#include "chips/sound/microwire.h"
#include "chips/sound/ym2149.h"

struct SoundFakes {
    int32_t timerAEvents;
    int32_t portAWrites;
    uint32_t portA;
    bool active;             // the "DMA sound active" line
    int32_t activeRequests;  // its changes that may request an interrupt
};
extern SoundFakes g_SoundFakes;

constexpr double kCyclesPerSample882 = 881.0 / 882.0 * kYmClock / 44100.0;  // about 181.7

inline void YmWrite(uint32_t reg, uint32_t value, int32_t cycle) {
    YmWriteByte(0xFF8800, reg, nullptr, cycle);
    YmWriteByte(0xFF8802, value, nullptr, cycle);
}

// A fresh generator per test (its reset clears the shared DC filter), the log empty, no low-pass.
class YmTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_bLowPass = 0;
        g_YmLog = {g_YmLogBuffer, 0};
        ym = std::make_unique<CYm2149>(kYmClock, kYmClockDivider, 44100);
    }

    // Renders one frame of count samples from the log, then restarts the log as the frame end does.
    std::vector<int32_t> Frame(int32_t count = 882) {
        std::vector<int32_t> out(static_cast<size_t>(count), 0);
        g_YmLog.next->delta = kYmLogEnd;
        ym->Render(g_YmLogBuffer, out.data(), count);
        g_YmLog = {g_YmLogBuffer, 0};
        return out;
    }

    std::vector<int32_t> Frames(int32_t frames) {
        std::vector<int32_t> all;
        for (int32_t i = 0; i < frames; ++i) {
            const std::vector<int32_t> f = Frame();
            all.insert(all.end(), f.begin(), f.end());
        }
        return all;
    }

    // Sets the registers and lets the silent first frame after the reset apply them.
    void Start(std::initializer_list<std::pair<uint32_t, uint32_t>> regs) {
        for (const auto& [reg, value] : regs) YmWrite(reg, value, 0);
        Frame();
    }

    // The table values behind DC-filtered output that began from a cleared filter (exact up
    // to one count where the filter's mean steps).
    static std::vector<int32_t> TableValues(const std::vector<int32_t>& out) {
        std::vector<int32_t> ring(512, 0), values;
        int32_t sum = 0;
        size_t index = 0;
        for (int32_t o : out) {
            const int32_t rest = sum - ring[index];
            int32_t s = o + (rest + o) / 512 - 2;
            while (s - (rest + s) / 512 < o) ++s;
            sum = rest + s;
            ring[index] = s;
            index = (index + 1) & 511;
            values.push_back(s);
        }
        return values;
    }

    std::unique_ptr<CYm2149> ym;
};

// The DMA sound from a reset with a fresh frame, its sample clock from the frame's start, ST RAM
// zeroed, the LMC1992 as at power-on.
class DmaSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool allocated = StMemoryAllocate();
        ASSERT_TRUE(allocated);
        std::fill(g_StRamHost, g_StRamHost + kStRamBytes, uint8_t{0});
        g_SoundFakes = {};
        DmaSoundReset();
        DmaSoundNewFrame();
        Lmc1992Set(kLmc1992PowerOn);
        g_DmaSoundPhase = 0;
    }

    static void WriteByte(uint32_t offset, uint32_t value, int32_t cycle) {
        DmaSoundWriteByte(0xFF8900 + offset, value, nullptr, cycle);
    }
    static void WriteWord(uint32_t offset, uint32_t value, int32_t cycle) {
        DmaSoundWriteWord(0xFF8900 + offset, value, nullptr, cycle);
    }
    static uint32_t ReadByte(uint32_t offset, int32_t cycle) {
        return DmaSoundReadByte(0xFF8900 + offset, nullptr, cycle);
    }
    static uint32_t ReadWord(uint32_t offset, int32_t cycle) {
        return DmaSoundReadWord(0xFF8900 + offset, nullptr, cycle);
    }

    static void SetAddress(uint32_t firstOffset, uint32_t address, int32_t cycle) {
        WriteByte(firstOffset, (address >> 16) & 0xFF, cycle);
        WriteByte(firstOffset + 2, (address >> 8) & 0xFF, cycle);
        WriteByte(firstOffset + 4, address & 0xFF, cycle);
    }
    static uint32_t Counter(int32_t cycle) {
        return (ReadByte(0x09, cycle) << 16) | (ReadByte(0x0B, cycle) << 8) | ReadByte(0x0D, cycle);
    }
    // A frame of the given bytes at start, the mode, then play (control) at cycle.
    static void Play(uint32_t start, const std::vector<int8_t>& bytes, uint32_t mode, uint32_t control, int32_t cycle) {
        for (size_t i = 0; i < bytes.size(); ++i)
            StRamWriteByte(start + static_cast<uint32_t>(i), static_cast<uint8_t>(bytes[i]));
        SetAddress(0x03, start, cycle);
        SetAddress(0x0F, start + static_cast<uint32_t>(bytes.size()), cycle);
        WriteByte(0x21, mode, cycle);
        WriteByte(0x01, control, cycle);
    }
    static void EndFrame() {
        DmaSoundEndFrame();
        DmaSoundNewFrame();
    }
};
