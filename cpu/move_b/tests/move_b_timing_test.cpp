// Every (source form, destination form) cell of line 1: the nominal count and the charged count
// against the byte-move cycle matrix, with a pairing credit of 0 and of 4, where the callback
// region sees the read and the write, and the credit left behind.
#include <vector>

#include "cpu/tests/handler_fixture.h"

namespace move_b_test {

using namespace handler_test;
using MoveByteTest = StartedIoTest;

namespace {

enum Src { kSDn, kSInd, kSPostInc, kSPreDec, kSDisp, kSIndex, kSAbsW, kSAbsL, kSPcDisp, kSPcIndex, kSImm };
enum Dst { kDDn, kDInd, kDPostInc, kDPreDec, kDDisp, kDIndex, kDAbsW, kDAbsL };
constexpr int kSources = 11, kDestinations = 8;

struct Cell {
    uint32_t nominal;
    int32_t charged;  // with no credit given back
};

// The byte-move cycle matrix: nominal / charged. The charged count is the nominal one on the
// 4-cycle grid, except -(Ay), d8(Ay,Xn) and d8(PC,Xn) into d8(Ax,Xn), which pay 4 more.
constexpr Cell kMatrix[kSources][kDestinations] = {
    // Dx       (Ax)      (Ax)+     -(Ax)     d16(Ax)   d8(Ax,Xn) (xxx).W   (xxx).L
    {{4, 4},   {8, 8},   {8, 8},   {8, 8},   {12, 12}, {14, 16}, {12, 12}, {16, 16}},  // Dy
    {{8, 8},   {12, 12}, {12, 12}, {12, 12}, {16, 16}, {18, 20}, {16, 16}, {20, 20}},  // (Ay)
    {{8, 8},   {12, 12}, {12, 12}, {12, 12}, {16, 16}, {18, 20}, {16, 16}, {20, 20}},  // (Ay)+
    {{10, 12}, {14, 16}, {14, 16}, {14, 16}, {18, 20}, {20, 24}, {18, 20}, {22, 24}},  // -(Ay)
    {{12, 12}, {16, 16}, {16, 16}, {16, 16}, {20, 20}, {22, 24}, {20, 20}, {24, 24}},  // d16(Ay)
    {{14, 16}, {18, 20}, {18, 20}, {18, 20}, {22, 24}, {24, 28}, {22, 24}, {26, 28}},  // d8(Ay,Xn)
    {{12, 12}, {16, 16}, {16, 16}, {16, 16}, {20, 20}, {22, 24}, {20, 20}, {24, 24}},  // (xxx).W
    {{16, 16}, {20, 20}, {20, 20}, {20, 20}, {24, 24}, {26, 28}, {24, 24}, {28, 28}},  // (xxx).L
    {{12, 12}, {16, 16}, {16, 16}, {16, 16}, {20, 20}, {22, 24}, {20, 20}, {24, 24}},  // d16(PC)
    {{14, 16}, {18, 20}, {18, 20}, {18, 20}, {22, 24}, {24, 28}, {22, 24}, {26, 28}},  // d8(PC,Xn)
    {{8, 8},   {12, 12}, {12, 12}, {12, 12}, {16, 16}, {18, 20}, {16, 16}, {20, 20}},  // #imm
};

// Cycles charged before the source read (for Dy: none; for #imm: before its word), whether the
// source gives the credit back, and the cycles between the source part and the write.
constexpr int32_t kSourcePart[kSources] = {0, 4, 4, 8, 8, 12, 8, 12, 8, 12, 4};
constexpr bool kTakesCredit[kSources] = {false, false, false, true, false, true,
                                         false, false, false, true, false};
constexpr int32_t kBeforeWrite[kDestinations] = {0, 4, 4, 4, 8, 12, 8, 12};

constexpr uint32_t kValue = 0x81;        // the byte every cell moves
constexpr uint32_t kWriteAt = 0xFF8201;  // where every memory destination writes (odd: bytes may)

// Source register A1/D1; d8(A1,Xn) indexes with D0.W = $F0, d8(PC,Xn) with D4.W = $8000; the
// PC-relative bases are $1002, so d16 = $8001 and a -$8000 index with d8 = 1 reach $FF9003.
const MoveSourceSetup kSourceSetups[kSources] = {
    {0x01, {}, 0, 0, 0},
    {0x11, {}, 0xFF8101, 0xFF8101, 0xFF8101},
    {0x19, {}, 0xFF8101, 0xFF8102, 0xFF8101},
    {0x21, {}, 0xFF8102, 0xFF8101, 0xFF8101},
    {0x29, {0x0101}, 0xFF8000, 0xFF8000, 0xFF8101},
    {0x31, {0x0011}, 0xFF8000, 0xFF8000, 0xFF8101},
    {0x38, {0x8101}, 0, 0, 0xFF8101},
    {0x39, {0x00FF, 0x8101}, 0, 0, 0xFF8101},
    {0x3A, {0x8001}, 0, 0, 0xFF9003},
    {0x3B, {0x4001}, 0, 0, 0xFF9003},
    {0x3C, {0x7F00 | kValue}, 0, 0, 0},  // the high byte of the word is no part of the operand
};

// d8(A2,Xn) indexes with D3.W = $1F0.
const MoveDestinationSetup kDestinationSetups[kDestinations] = {
    {0x0400, {}, 0, 0},
    {0x0480, {}, 0xFF8201, 0xFF8201},
    {0x04C0, {}, 0xFF8201, 0xFF8202},
    {0x0500, {}, 0xFF8202, 0xFF8201},
    {0x0540, {0x0201}, 0xFF8000, 0xFF8000},
    {0x0580, {0x3011}, 0xFF8000, 0xFF8000},
    {0x01C0, {0x8201}, 0, 0},
    {0x03C0, {0x00FF, 0x8201}, 0, 0},
};

class CellTimingTest : public MoveByteTest {
protected:
    // Places the cell's instruction and registers; returns the instruction's length in bytes.
    uint32_t Prepare(int s, int d, uint32_t credit) {
        // A byte read takes the low byte of what the device returns.
        return PlaceMoveCell(0x1000, kSourceSetups[s], kDestinationSetups[d], credit, 0xFFFFFF00 | kValue,
                             0x7F00 | kValue);
    }
};

TEST_F(CellTimingTest, EveryCellChargesItsPiecesAroundItsAccesses) {
    for (int s = 0; s < kSources; ++s) {
        for (int d = 0; d < kDestinations; ++d) {
            for (uint32_t credit : {0u, 4u}) {
                SCOPED_TRACE(testing::Message() << "source " << s << ", destination " << d << ", credit " << credit);
                const bool reads = kSourceSetups[s].readAddress != 0;
                const bool writes = d != kDDn;
                const uint32_t length = Prepare(s, d, credit);
                const int32_t taken = kTakesCredit[s] ? static_cast<int32_t>(credit) : 0;

                const int32_t cost = Run();

                EXPECT_EQ(cost, kMatrix[s][d].charged - taken);
                EXPECT_EQ(g_CpuNominalCycles, kMatrix[s][d].nominal);
                EXPECT_EQ(g_CpuPairingCredit, 0u);
                EXPECT_EQ(g_CpuIoMarker, 0u);
                EXPECT_EQ(g_Cpu.pc, kCode + length);

                const auto& log = TestMachine::ioLog;
                ASSERT_EQ(log.size(), size_t(reads) + size_t(writes));
                if (reads) {
                    EXPECT_FALSE(log[0].write);
                    EXPECT_EQ(log[0].address, kSourceSetups[s].readAddress);
                    EXPECT_EQ(log[0].position, kSourcePart[s] - taken);
                }
                if (writes) {
                    EXPECT_TRUE(log.back().write);
                    EXPECT_EQ(log.back().address, kWriteAt);
                    EXPECT_EQ(log.back().value, kValue);
                    EXPECT_EQ(log.back().position, kSourcePart[s] + kBeforeWrite[d] - taken);
                    EXPECT_EQ(log.back().position, cost - 4);
                } else {
                    EXPECT_EQ(g_Cpu.d[2], 0x12345600u | kValue);
                }
                if (kSourceSetups[s].a1After) {
                    EXPECT_EQ(g_Cpu.a[1], kSourceSetups[s].a1After);
                }
                if (kDestinationSetups[d].a2After) {
                    EXPECT_EQ(g_Cpu.a[2], kDestinationSetups[d].a2After);
                }
                EXPECT_EQ(g_Cpu.sr & 0x1F, 0x08u);  // N from bit 7 of the byte
            }
        }
    }
}

// Wait states of a device access are paid on top of the charges and move what follows.
TEST_F(CellTimingTest, WaitStatesDelayWhatFollows) {
    Prepare(kSIndex, kDIndex, 0);
    TestMachine::ioWaitStates = 4;  // on the read and on the write
    EXPECT_EQ(Run(), 28 + 4 + 4);
    ASSERT_EQ(TestMachine::ioLog.size(), 2u);
    EXPECT_EQ(TestMachine::ioLog[0].position, 12);
    EXPECT_EQ(TestMachine::ioLog[1].position, 12 + 4 + 12);
}

}  // namespace
}  // namespace move_b_test
