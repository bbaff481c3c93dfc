// Every (source kind, destination kind) cell of line 3: the nominal count against the 68000's
// published MOVE.W/MOVEA.W times, the cycles charged with a pairing credit of 0 and of 4, where
// the callback region sees the read and the write, and the credit left behind.
#include <vector>

#include "cpu/tests/handler_fixture.h"

namespace move_w_test {

using namespace handler_test;
using MoveWordTest = StartedIoTest;

namespace {

enum Src { kSDn, kSAn, kSInd, kSPostInc, kSPreDec, kSDisp, kSIndex, kSAbsW, kSAbsL, kSPcDisp, kSPcIndex, kSImm };
enum Dst { kDDn, kDAn, kDInd, kDPostInc, kDPreDec, kDDisp, kDIndex, kDAbsW, kDAbsL };
constexpr int kSources = 12, kDestinations = 9;

// The 68000's published execution times of MOVE.W (MOVEA.W in the An column), in clock periods.
constexpr uint32_t kPublished[kSources][kDestinations] = {
    // Dn An (An) (An)+ -(An) d16 d8  .W  .L
    {4, 4, 8, 8, 8, 12, 14, 12, 16},        // Dn
    {4, 4, 8, 8, 8, 12, 14, 12, 16},        // An
    {8, 8, 12, 12, 12, 16, 18, 16, 20},     // (An)
    {8, 8, 12, 12, 12, 16, 18, 16, 20},     // (An)+
    {10, 10, 14, 14, 14, 18, 20, 18, 22},   // -(An)
    {12, 12, 16, 16, 16, 20, 22, 20, 24},   // d16(An)
    {14, 14, 18, 18, 18, 22, 24, 22, 26},   // d8(An,Xn)
    {12, 12, 16, 16, 16, 20, 22, 20, 24},   // (xxx).W
    {16, 16, 20, 20, 20, 24, 26, 24, 28},   // (xxx).L
    {12, 12, 16, 16, 16, 20, 22, 20, 24},   // d16(PC)
    {14, 14, 18, 18, 18, 22, 24, 22, 26},   // d8(PC,Xn)
    {8, 8, 12, 12, 12, 16, 18, 16, 20},     // #<data>
};

// What each cell costs with no pairing credit: the count on the 4-cycle grid, except the
// d8(An,Xn) destination from -(An), d8(An,Xn) and d8(PC,Xn), which pays 4 more.
constexpr uint32_t kChargedNoCredit[kSources][kDestinations] = {
    {4, 4, 8, 8, 8, 12, 16, 12, 16},
    {4, 4, 8, 8, 8, 12, 16, 12, 16},
    {8, 8, 12, 12, 12, 16, 20, 16, 20},
    {8, 8, 12, 12, 12, 16, 20, 16, 20},
    {12, 12, 16, 16, 16, 20, 24, 20, 24},
    {12, 12, 16, 16, 16, 20, 24, 20, 24},
    {16, 16, 20, 20, 20, 24, 28, 24, 28},
    {12, 12, 16, 16, 16, 20, 24, 20, 24},
    {16, 16, 20, 20, 20, 24, 28, 24, 28},
    {12, 12, 16, 16, 16, 20, 24, 20, 24},
    {16, 16, 20, 20, 20, 24, 28, 24, 28},
    {8, 8, 12, 12, 12, 16, 20, 16, 20},
};

// Cycles MOVE.W charges before its source read (MOVEA.W: none); a memory write is seen 4
// cycles before the instruction's end.
constexpr int32_t kReadAt[kSources] = {0, 0, 4, 4, 8, 8, 12, 8, 12, 8, 12, 4};
constexpr bool kTakesCredit[kSources] = {false, false, false, false, true, false,
                                         true,  false, false, false, true, false};

constexpr uint32_t kValue = 0x8001;     // the word every cell moves
constexpr uint32_t kWriteAt = 0xFF8200; // where every memory destination writes

// Source register A1/D1; d8(An,Xn) indexes with D0.W = $F0, d8(PC,Xn) with D4.W = $8000; the
// PC-relative bases are $1002, so d16 = $8000 and a -$8000 index reach $FF9002.
const MoveSourceSetup kSourceSetups[kSources] = {
    {0x01, {}, 0, 0, 0},
    {0x09, {}, 0x12348001, 0, 0},
    {0x11, {}, 0xFF8100, 0, 0xFF8100},
    {0x19, {}, 0xFF8100, 0, 0xFF8100},
    {0x21, {}, 0xFF8102, 0, 0xFF8100},
    {0x29, {0x0100}, 0xFF8000, 0, 0xFF8100},
    {0x31, {0x0010}, 0xFF8000, 0, 0xFF8100},
    {0x38, {0x8100}, 0, 0, 0xFF8100},
    {0x39, {0x00FF, 0x8100}, 0, 0, 0xFF8100},
    {0x3A, {0x8000}, 0, 0, 0xFF9002},
    {0x3B, {0x4000}, 0, 0, 0xFF9002},
    {0x3C, {kValue}, 0, 0, 0},
};

// d8(A2,Xn) indexes with D3.W = $1F0.
const MoveDestinationSetup kDestinationSetups[kDestinations] = {
    {0x0400, {}, 0, 0},
    {0x0440, {}, 0, 0xFFFF8001},
    {0x0480, {}, 0xFF8200, 0xFF8200},
    {0x04C0, {}, 0xFF8200, 0xFF8202},
    {0x0500, {}, 0xFF8202, 0xFF8200},
    {0x0540, {0x0200}, 0xFF8000, 0xFF8000},
    {0x0580, {0x3010}, 0xFF8000, 0xFF8000},
    {0x01C0, {0x8200}, 0, 0},
    {0x03C0, {0x00FF, 0x8200}, 0, 0},
};

class CellTimingTest : public MoveWordTest {
protected:
    // Places the cell's instruction and registers; returns the instruction's length in bytes.
    uint32_t Prepare(int s, int d, uint32_t credit) {
        return PlaceMoveCell(0x3000, kSourceSetups[s], kDestinationSetups[d], credit, 0xFFFF0000 | kValue, kValue);
    }
};

TEST_F(CellTimingTest, EveryCellChargesItsPiecesAroundItsAccesses) {
    for (int s = 0; s < kSources; ++s) {
        for (int d = 0; d < kDestinations; ++d) {
            for (uint32_t credit : {0u, 4u}) {
                SCOPED_TRACE(testing::Message() << "source " << s << ", destination " << d << ", credit " << credit);
                const bool movea = d == kDAn;
                const bool reads = kSourceSetups[s].readAddress != 0;
                const bool writes = d >= kDInd;
                const uint32_t length = Prepare(s, d, credit);
                const int32_t taken = (!movea && kTakesCredit[s]) ? static_cast<int32_t>(credit) : 0;

                const int32_t cost = Run();

                EXPECT_EQ(cost, static_cast<int32_t>(kChargedNoCredit[s][d]) - taken);
                EXPECT_EQ(g_CpuNominalCycles, kPublished[s][d]);
                EXPECT_EQ(g_CpuPairingCredit, (movea && kTakesCredit[s]) ? credit : 0u);
                EXPECT_EQ(g_CpuIoMarker, 0u);
                EXPECT_EQ(g_Cpu.pc, kCode + length);

                const auto& log = TestMachine::ioLog;
                ASSERT_EQ(log.size(), size_t(reads) + size_t(writes));
                if (reads) {
                    EXPECT_FALSE(log[0].write);
                    EXPECT_EQ(log[0].address, kSourceSetups[s].readAddress);
                    EXPECT_EQ(log[0].position, movea ? 0 : kReadAt[s] - taken);
                }
                if (writes) {
                    EXPECT_TRUE(log.back().write);
                    EXPECT_EQ(log.back().address, kWriteAt);
                    EXPECT_EQ(log.back().value, kValue);
                    EXPECT_EQ(log.back().position, cost - 4);
                }
                if (d == kDDn) {
                    EXPECT_EQ(g_Cpu.d[2], 0x12340000u | kValue);
                }
                if (kDestinationSetups[d].a2After) {
                    EXPECT_EQ(g_Cpu.a[2], kDestinationSetups[d].a2After);
                }
                // MOVE.W sets N from the word; MOVEA.W leaves the codes clear.
                EXPECT_EQ(g_Cpu.sr & 0x1F, movea ? 0u : 0x08u);
            }
        }
    }
}

// Wait states of a device access are paid on top of the charges: those of the read delay the
// write, those of the write come before the charge that follows it.
TEST_F(CellTimingTest, WaitStatesDelayWhatFollows) {
    Prepare(kSInd, kDInd, 0);
    TestMachine::ioWaitStates = 4;  // on the read and on the write
    EXPECT_EQ(Run(), 12 + 4 + 4);
    ASSERT_EQ(TestMachine::ioLog.size(), 2u);
    EXPECT_EQ(TestMachine::ioLog[0].position, 4);
    EXPECT_EQ(TestMachine::ioLog[1].position, 12);
}

}  // namespace
}  // namespace move_w_test
