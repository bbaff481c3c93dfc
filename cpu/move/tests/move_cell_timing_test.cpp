// Every (source kind, destination kind) cell of the byte and word moves: the nominal count
// against the 68000's published MOVE.B and MOVE.W/MOVEA.W times, the cycles charged with a pairing
// credit of 0 and of 4, where the callback region sees the read and the write, and the credit
// left behind. The long moves' pairs are in long_move_timing_test.cpp.
#include <vector>

#include "cpu/tests/handler_fixture.h"

namespace move_test {

using namespace handler_test;

namespace {

struct Cell {
    uint32_t nominal;
    int32_t charged;  // with no credit given back
};

// One size's matrix. Rows are the sources, columns the destinations, in the order of the setups.
struct SizeCase {
    const char* name;
    uint16_t line;
    uint32_t value;      // what every cell moves
    uint32_t writeAt;    // where every memory destination writes
    uint32_t d1;         // the source register's value
    uint32_t readValue;  // what the callback region returns
    uint32_t d2After;    // D2 after a move into it
    std::vector<MoveSourceSetup> sources;
    std::vector<MoveDestinationSetup> destinations;
    std::vector<std::vector<Cell>> matrix;
    // Cycles charged before the source read (for Dn: none; for #imm: before its word; MOVEA:
    // none), whether the source gives the credit back, and the cycles between the source part and
    // the write.
    std::vector<int32_t> readAt;
    std::vector<bool> takesCredit;
    std::vector<int32_t> beforeWrite;
};

// The published times: nominal / charged. The charged count is the nominal one on the 4-cycle
// grid, except -(An), d8(An,Xn) and d8(PC,Xn) into d8(An,Xn), which pay 4 more.
const SizeCase kByte = {
    "MOVE.B",
    0x1000,
    0x81,
    0xFF8201,
    0xFFFFFF00 | 0x81,
    0x7F00 | 0x81,
    0x12345600 | 0x81,
    // Source register A1/D1; d8(A1,Xn) indexes with D0.W = $F0, d8(PC,Xn) with D4.W = $8000; the
    // PC-relative bases are $1002, so d16 = $8001 and a -$8000 index with d8 = 1 reach $FF9003.
    {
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
        {0x3C, {0x7F00 | 0x81}, 0, 0, 0},  // the high byte of the word is no part of the operand
    },
    // d8(A2,Xn) indexes with D3.W = $1F0; the write is odd: bytes may.
    {
        {0x0400, {}, 0, 0},
        {0x0480, {}, 0xFF8201, 0xFF8201},
        {0x04C0, {}, 0xFF8201, 0xFF8202},
        {0x0500, {}, 0xFF8202, 0xFF8201},
        {0x0540, {0x0201}, 0xFF8000, 0xFF8000},
        {0x0580, {0x3011}, 0xFF8000, 0xFF8000},
        {0x01C0, {0x8201}, 0, 0},
        {0x03C0, {0x00FF, 0x8201}, 0, 0},
    },
    {
        // Dx       (Ax)      (Ax)+     -(Ax)     d16(Ax)   d8(Ax,Xn) (xxx).W   (xxx).L
        {{4, 4}, {8, 8}, {8, 8}, {8, 8}, {12, 12}, {14, 16}, {12, 12}, {16, 16}},          // Dy
        {{8, 8}, {12, 12}, {12, 12}, {12, 12}, {16, 16}, {18, 20}, {16, 16}, {20, 20}},    // (Ay)
        {{8, 8}, {12, 12}, {12, 12}, {12, 12}, {16, 16}, {18, 20}, {16, 16}, {20, 20}},    // (Ay)+
        {{10, 12}, {14, 16}, {14, 16}, {14, 16}, {18, 20}, {20, 24}, {18, 20}, {22, 24}},  // -(Ay)
        {{12, 12}, {16, 16}, {16, 16}, {16, 16}, {20, 20}, {22, 24}, {20, 20}, {24, 24}},  // d16(Ay)
        {{14, 16}, {18, 20}, {18, 20}, {18, 20}, {22, 24}, {24, 28}, {22, 24}, {26, 28}},  // d8(Ay,Xn)
        {{12, 12}, {16, 16}, {16, 16}, {16, 16}, {20, 20}, {22, 24}, {20, 20}, {24, 24}},  // (xxx).W
        {{16, 16}, {20, 20}, {20, 20}, {20, 20}, {24, 24}, {26, 28}, {24, 24}, {28, 28}},  // (xxx).L
        {{12, 12}, {16, 16}, {16, 16}, {16, 16}, {20, 20}, {22, 24}, {20, 20}, {24, 24}},  // d16(PC)
        {{14, 16}, {18, 20}, {18, 20}, {18, 20}, {22, 24}, {24, 28}, {22, 24}, {26, 28}},  // d8(PC,Xn)
        {{8, 8}, {12, 12}, {12, 12}, {12, 12}, {16, 16}, {18, 20}, {16, 16}, {20, 20}},    // #imm
    },
    {0, 4, 4, 8, 8, 12, 8, 12, 8, 12, 4},
    {false, false, false, true, false, true, false, false, false, true, false},
    {0, 4, 4, 4, 8, 12, 8, 12},
};

const SizeCase kWord = {
    "MOVE.W",
    0x3000,
    0x8001,
    0xFF8200,
    0xFFFF0000 | 0x8001,
    0x8001,
    0x12340000 | 0x8001,
    // Source register A1/D1; d8(An,Xn) indexes with D0.W = $F0, d8(PC,Xn) with D4.W = $8000; the
    // PC-relative bases are $1002, so d16 = $8000 and a -$8000 index reach $FF9002.
    {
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
        {0x3C, {0x8001}, 0, 0, 0},
    },
    // d8(A2,Xn) indexes with D3.W = $1F0.
    {
        {0x0400, {}, 0, 0},
        {0x0440, {}, 0, 0xFFFF8001},
        {0x0480, {}, 0xFF8200, 0xFF8200},
        {0x04C0, {}, 0xFF8200, 0xFF8202},
        {0x0500, {}, 0xFF8202, 0xFF8200},
        {0x0540, {0x0200}, 0xFF8000, 0xFF8000},
        {0x0580, {0x3010}, 0xFF8000, 0xFF8000},
        {0x01C0, {0x8200}, 0, 0},
        {0x03C0, {0x00FF, 0x8200}, 0, 0},
    },
    {
        // Dn        An        (An)      (An)+     -(An)     d16       d8        .W        .L
        {{4, 4}, {4, 4}, {8, 8}, {8, 8}, {8, 8}, {12, 12}, {14, 16}, {12, 12}, {16, 16}},            // Dn
        {{4, 4}, {4, 4}, {8, 8}, {8, 8}, {8, 8}, {12, 12}, {14, 16}, {12, 12}, {16, 16}},            // An
        {{8, 8}, {8, 8}, {12, 12}, {12, 12}, {12, 12}, {16, 16}, {18, 20}, {16, 16}, {20, 20}},      // (An)
        {{8, 8}, {8, 8}, {12, 12}, {12, 12}, {12, 12}, {16, 16}, {18, 20}, {16, 16}, {20, 20}},      // (An)+
        {{10, 12}, {10, 12}, {14, 16}, {14, 16}, {14, 16}, {18, 20}, {20, 24}, {18, 20}, {22, 24}},  // -(An)
        {{12, 12}, {12, 12}, {16, 16}, {16, 16}, {16, 16}, {20, 20}, {22, 24}, {20, 20}, {24, 24}},  // d16(An)
        {{14, 16}, {14, 16}, {18, 20}, {18, 20}, {18, 20}, {22, 24}, {24, 28}, {22, 24}, {26, 28}},  // d8(An,Xn)
        {{12, 12}, {12, 12}, {16, 16}, {16, 16}, {16, 16}, {20, 20}, {22, 24}, {20, 20}, {24, 24}},  // (xxx).W
        {{16, 16}, {16, 16}, {20, 20}, {20, 20}, {20, 20}, {24, 24}, {26, 28}, {24, 24}, {28, 28}},  // (xxx).L
        {{12, 12}, {12, 12}, {16, 16}, {16, 16}, {16, 16}, {20, 20}, {22, 24}, {20, 20}, {24, 24}},  // d16(PC)
        {{14, 16}, {14, 16}, {18, 20}, {18, 20}, {18, 20}, {22, 24}, {24, 28}, {22, 24}, {26, 28}},  // d8(PC,Xn)
        {{8, 8}, {8, 8}, {12, 12}, {12, 12}, {12, 12}, {16, 16}, {18, 20}, {16, 16}, {20, 20}},      // #<data>
    },
    {0, 0, 4, 4, 8, 8, 12, 8, 12, 8, 12, 4},
    {false, false, false, false, true, false, true, false, false, false, true, false},
    {0, 0, 4, 4, 4, 8, 12, 8, 12},
};

class CellTimingTest : public StartedIoTest {
protected:
    // Places the cell's instruction and registers; returns the instruction's length in bytes.
    uint32_t Prepare(const SizeCase& size, size_t s, size_t d, uint32_t credit) {
        return PlaceMoveCell(size.line, size.sources[s], size.destinations[d], credit, size.d1, size.readValue);
    }
};

uint32_t DestinationMode(const MoveDestinationSetup& d) { return (d.field >> 6) & 7; }

TEST_F(CellTimingTest, EveryCellChargesItsPiecesAroundItsAccesses) {
    for (const SizeCase* size : {&kByte, &kWord}) {
        for (size_t s = 0; s < size->sources.size(); ++s) {
            for (size_t d = 0; d < size->destinations.size(); ++d) {
                for (uint32_t credit : {0u, 4u}) {
                    SCOPED_TRACE(testing::Message()
                                 << size->name << ": source " << s << ", destination " << d << ", credit " << credit);
                    const MoveSourceSetup& source = size->sources[s];
                    const MoveDestinationSetup& destination = size->destinations[d];
                    const bool movea = DestinationMode(destination) == 1;
                    const bool reads = source.readAddress != 0;
                    const bool writes = DestinationMode(destination) >= 2;
                    const uint32_t length = Prepare(*size, s, d, credit);
                    const bool takes = size->takesCredit[s];
                    const int32_t taken = (!movea && takes) ? static_cast<int32_t>(credit) : 0;

                    const int32_t cost = Run();

                    EXPECT_EQ(cost, size->matrix[s][d].charged - taken);
                    EXPECT_EQ(g_CpuNominalCycles, size->matrix[s][d].nominal);
                    EXPECT_EQ(g_CpuPairingCredit, (movea && takes) ? credit : 0u);
                    EXPECT_EQ(g_CpuIoMarker, 0u);
                    EXPECT_EQ(g_Cpu.pc, kCode + length);

                    const auto& log = TestMachine::ioLog;
                    ASSERT_EQ(log.size(), size_t(reads) + size_t(writes));
                    if (reads) {
                        EXPECT_FALSE(log[0].write);
                        EXPECT_EQ(log[0].address, source.readAddress);
                        EXPECT_EQ(log[0].position, movea ? 0 : size->readAt[s] - taken);
                    }
                    if (writes) {
                        EXPECT_TRUE(log.back().write);
                        EXPECT_EQ(log.back().address, size->writeAt);
                        EXPECT_EQ(log.back().value, size->value);
                        EXPECT_EQ(log.back().position, size->readAt[s] + size->beforeWrite[d] - taken);
                        EXPECT_EQ(log.back().position, cost - 4);
                    }
                    if (DestinationMode(destination) == 0) {
                        EXPECT_EQ(g_Cpu.d[2], size->d2After);
                    }
                    if (source.a1After) {
                        EXPECT_EQ(g_Cpu.a[1], source.a1After);
                    }
                    if (destination.a2After) {
                        EXPECT_EQ(g_Cpu.a[2], destination.a2After);
                    }
                    // MOVE sets N from the moved value; MOVEA leaves the codes clear.
                    EXPECT_EQ(g_Cpu.sr & 0x1F, movea ? 0u : 0x08u);
                }
            }
        }
    }
}

// Wait states of a device access are paid on top of the charges: those of the read delay the
// write, those of the write come before the charge that follows it.
TEST_F(CellTimingTest, WaitStatesDelayWhatFollows) {
    const struct {
        const SizeCase& size;
        size_t source, destination;
        int32_t cost, readAt, writeAt;
    } cases[] = {
        {kWord, 2, 2, 12 + 4 + 4, 4, 12},            // MOVE.W (A1),(A2)
        {kByte, 5, 5, 28 + 4 + 4, 12, 12 + 4 + 12},  // MOVE.B d8(A1,Xn),d8(A2,Xn)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.name);
        Prepare(c.size, c.source, c.destination, 0);
        TestMachine::ioWaitStates = 4;  // on the read and on the write
        EXPECT_EQ(Run(), c.cost);
        ASSERT_EQ(TestMachine::ioLog.size(), 2u);
        EXPECT_EQ(TestMachine::ioLog[0].position, c.readAt);
        EXPECT_EQ(TestMachine::ioLog[1].position, c.writeAt);
    }
}

}  // namespace
}  // namespace move_test
