// The Microwire's registers while a transfer shifts its 16 bits out (8 cycles a bit: the data
// shifts left, the mask rotates left) and after (the data 0, the mask as written), also across a
// frame's end; byte writes and reads.
#include "chips/sound/tests/sound_fixture.h"

namespace {

class MicrowireTest : public DmaSoundTest {};

uint32_t RotatedLeft(uint32_t v, int32_t n) { return ((v << n) | (v >> (16 - n))) & 0xFFFF; }
uint32_t ShiftedLeft(uint32_t v, int32_t n) { return (v << n) & 0xFFFF; }

TEST_F(MicrowireTest, DataShiftsOutAndMaskRotatesWhileShiftingThenDataReadsZeroAndMaskAsWritten) {
    constexpr int32_t kWrite = 1000;
    WriteWord(0x24, 0x07FF, 900);
    WriteWord(0x22, 0x04DE, kWrite);
    EXPECT_EQ(ReadWord(0x24, 990), 0x07FFu) << "no transfer yet";
    for (int32_t n = 0; n < 16; ++n) {
        const int32_t cycle = kWrite + n * kMicrowireBitCycles + 3;
        EXPECT_EQ(ReadWord(0x22, cycle), ShiftedLeft(0x04DE, n)) << "data after " << n << " bits";
        EXPECT_EQ(ReadWord(0x24, cycle), RotatedLeft(0x07FF, n)) << "mask after " << n << " bits";
        EXPECT_EQ(ReadByte(0x25, cycle), RotatedLeft(0x07FF, n) & 0xFF) << "mask's low byte after " << n << " bits";
        EXPECT_EQ(ReadByte(0x22, cycle), ShiftedLeft(0x04DE, n) >> 8) << "data's high byte after " << n << " bits";
    }
    EXPECT_EQ(ReadWord(0x22, kWrite + kMicrowireShiftCycles), 0u);
    EXPECT_EQ(ReadWord(0x24, kWrite + kMicrowireShiftCycles), 0x07FFu);
    EXPECT_EQ(ReadByte(0x23, kWrite + 5000), 0u);
    EXPECT_EQ(ReadWord(0x22, kWrite + 5000 + kFrameCycles), 0u) << "the data stays 0 until the next write";
}

TEST_F(MicrowireTest, AShiftRunsOnAcrossTheFrameEnd) {
    WriteWord(0x24, 0x07FF, 0);
    WriteWord(0x22, 0x04E8, kFrameCycles - 40);  // 5 bits out at the frame's end
    EXPECT_EQ(ReadWord(0x24, kFrameCycles - 1), RotatedLeft(0x07FF, 4));
    EndFrame();
    EXPECT_EQ(ReadWord(0x24, 1), RotatedLeft(0x07FF, 5));
    EXPECT_EQ(ReadWord(0x24, 87), RotatedLeft(0x07FF, 15));
    EXPECT_EQ(ReadWord(0x24, 88), 0x07FFu);
    EndFrame();
    EXPECT_EQ(ReadWord(0x24, kFrameCycles - 40), 0x07FFu) << "a frame later nothing shifts";
}

// A byte write of either half keeps the other half and starts a transfer of the whole word.
TEST_F(MicrowireTest, ByteWritesKeepTheOtherByte) {
    WriteWord(0x24, 0x07FF, 0);
    WriteWord(0x22, 0x0512, 0);
    WriteByte(0x23, 0x4A, 200);
    EXPECT_EQ(ReadWord(0x22, 200), 0x054Au) << "before its first bit leaves";
    EXPECT_EQ(g_Lmc1992.left, 10) << "left data 10 sent";
    WriteByte(0x25, 0xF0, 400);
    EXPECT_EQ(ReadWord(0x24, 400), 0x07F0u) << "a mask write starts no transfer";
}

}  // namespace
