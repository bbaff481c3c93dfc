// The prefetch latch around word moves: a move's write into plain memory leaves the following
// instruction's opcode and first extension word as they were, except MOVEA.W's immediate; an
// (xxx).L destination with a memory source clears the latch after its write.
#include <vector>

#include "cpu/tests/handler_fixture.h"

namespace move_w_test {

using namespace handler_test;
using MoveWordTest = StartedIoTest;

namespace {

constexpr int kD5 = 5, kA5 = 13;

// What follows the writing move.
const std::vector<uint16_t> kMoveImmediateToD5 = {0x3A3C, 0x1111};      // MOVE.W #$1111,D5
const std::vector<uint16_t> kMoveaImmediateToA5 = {0x3A7C, 0x1111};     // MOVEA.W #$1111,A5
const std::vector<uint16_t> kMoveImmediateToAbsW = {0x31FC, 0x1111, 0x0400};  // MOVE.W #$1111,$0400.W

struct LatchCase {
    const char* name;
    std::vector<uint16_t> writer;  // at kCode; the next instruction follows it
    uint32_t a0;
    uint32_t d1;
    const std::vector<uint16_t>& next;
    int reg;            // the register the next instruction loads ...
    uint32_t expected;  // ... and its value afterwards
};

TEST_F(MoveWordTest, WritesIntoTheFollowingInstruction) {
    const LatchCase cases[] = {
        // The word at $3000 that (A0) sources read is $2222, or MOVEQ #$33,D5 ($7A33).
        {"MOVE.W D1,(A0) over the next opcode", {0x3081}, 0x1002, 0x7A33, kMoveImmediateToD5, kD5, 0xFFFF1111},
        {"MOVE.W D1,(A0) over the next immediate", {0x3081}, 0x1004, 0x2222, kMoveImmediateToD5, kD5, 0xFFFF1111},
        {"MOVE.W D1,(A0) over MOVEA.W's immediate", {0x3081}, 0x1004, 0x2222, kMoveaImmediateToA5, kA5, 0x2222},
        {"MOVE.W D1,(xxx).L keeps the latch", {0x33C1, 0x0000, 0x1008}, 0, 0x2222, kMoveImmediateToD5, kD5,
         0xFFFF1111},
        {"MOVE.W #imm,(xxx).L keeps the latch", {0x33FC, 0x2222, 0x0000, 0x100A}, 0, 0, kMoveImmediateToD5, kD5,
         0xFFFF1111},
        {"MOVE.W (A0),(xxx).W keeps the latch", {0x31D0, 0x1006}, 0x3000, 0, kMoveImmediateToD5, kD5, 0xFFFF1111},
        {"MOVE.W (A0),(xxx).L over the next immediate", {0x33D0, 0x0000, 0x1008}, 0x3000, 0, kMoveImmediateToD5,
         kD5, 0xFFFF2222},
        {"MOVE.W (A0),(xxx).L over the next opcode", {0x33D0, 0x0000, 0x1006}, 0x3002, 0, kMoveImmediateToD5, kD5,
         0x33},
    };
    for (const LatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> code = c.writer;
        code.insert(code.end(), c.next.begin(), c.next.end());
        for (size_t i = 0; i < code.size(); ++i) m.PokeWord(kCode + 2 * i, code[i]);
        m.PokeWord(0x3000, 0x2222);
        m.PokeWord(0x3002, 0x7A33);
        m.Start(kCode, kStack);
        g_Cpu.a[0] = c.a0;
        g_Cpu.d[1] = c.d1;
        g_Cpu.d[5] = 0xFFFF0000;
        g_Cpu.a[5] = 0;
        Run();
        Run();
        EXPECT_EQ(g_Cpu.regs[c.reg], c.expected);
    }
}

TEST_F(MoveWordTest, AWriteIntoALaterExtensionWordTakesEffect) {
    Code({0x3081, 0x31FC, 0x1111, 0x0400});  // MOVE.W D1,(A0); MOVE.W #$1111,$0400.W
    g_Cpu.a[0] = 0x1006;                     // its address word
    g_Cpu.d[1] = 0x0500;
    Run();
    Run();
    EXPECT_EQ(m.PeekWord(0x0500), 0x1111u);
    EXPECT_EQ(m.PeekWord(0x0400), 0u);
}

struct LatchStateCase {
    const char* name;
    std::vector<uint16_t> code;
    bool cleared;
};

// Whether the latch armed by an earlier write survives a move that writes only to a device
// (no capture) or only reads.
TEST_F(MoveWordTest, OnlyAbsoluteLongDestinationsWithAMemorySourceClearTheLatch) {
    const LatchStateCase cases[] = {
        {"MOVE.W (A0),$FF8240.L", {0x33D0, 0x00FF, 0x8240}, true},
        {"MOVE.W D0,$FF8240.L", {0x33C0, 0x00FF, 0x8240}, false},
        {"MOVE.W #1,$FF8240.L", {0x33FC, 0x0001, 0x00FF, 0x8240}, false},
        {"MOVE.W (A0),$8240.W", {0x31D0, 0x8240}, false},
        {"MOVE.W (A0),D0", {0x3010}, false},
        {"MOVEA.W (A0),A1", {0x3250}, false},
    };
    for (const LatchStateCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i < c.code.size(); ++i) m.PokeWord(kCode + 2 * i, c.code[i]);
        m.Start(kCode, kStack);
        g_Cpu.a[0] = 0x3000;
        g_CpuPrefetchLatch = {0x2000, 0x4E71, 0x4E71};
        Run();
        EXPECT_EQ(g_CpuPrefetchLatch.pos, c.cleared ? kLatchNone : 0x2000u);
    }
}

}  // namespace
}  // namespace move_w_test
