// ASd, LSd, ROXd and ROd on data registers and on memory.
#include "cpu/imm_bit_shift/tests/group_fixture.h"

namespace {

using namespace handler_test;

// Runs single shift and rotate instructions on the emulated CPU and holds them to tables of
// expected outcomes. Every case loads an opcode, seeds what it needs, calls Step once and compares
// what the step left in the CPU's globals and memory. The register and memory tests also seed the
// pairing credit, because an instruction may leave it as it was.
enum class Credit { Cleared, Set, Kept };

class Shifts : public GroupFixture {};

// D0 is the destination (or, for "D0,D0", also the count); D1 the count register.
struct RegisterCase {
    const char* what;
    uint16_t opcode;
    // Full 32-bit values, so that byte and word shifts are also checked for keeping the upper
    // bits: LSR.B #1 turns $FFFFFF81 into $FFFFFF40.
    uint32_t before, count, after;
    uint16_t ccrBefore, ccrAfter;
    int32_t cycles;
    // Includes an immediate count but not a register count. ASL.B #8 stores 6 + 16 = 22; ASL.L by
    // 33 stores only 8, although it charges 8 + 66 = 74, rounded to 76.
    uint32_t nominal;
    // Follows the nominal count, not the charge: ROXL.B by 9 charges exactly 24 but stores 6, so
    // the credit is set. A byte or word shift whose register count comes to 0 keeps the credit; a
    // long one clears it.
    Credit credit;
};

TEST_F(Shifts, OnDataRegisters) {
    // Register counts are taken modulo 64, so $40 shifts nothing. ROXd turns a ring one bit wider
    // than the operand: ROXL.L by 63 moves 63 mod 33 = 30 places, which takes bit 31 through X and
    // round to bit 28. ASL.L of 1 by 32 still carries that bit into C and X; by 33 both are 0.
    // With D0,D0 the count is read from the operand: $11 rotates by 17.
    const RegisterCase cases[] = {
        // arithmetic: V when the top bit changes at any step
        {"ASL.B #1 $40", 0xE300, 0x40, 0, 0x80, 0, N | V, 8, 8, Credit::Cleared},
        {"ASL.B #8 $FF", 0xE100, 0xFF, 0, 0x00, 0, X | Z | V | C, 24, 22, Credit::Set},
        {"ASL.B #8 $00", 0xE100, 0x00, 0, 0x00, X, Z, 24, 22, Credit::Set},
        {"ASL.W #2 $E000", 0xE540, 0xE000, 0, 0x8000, 0, X | N | C, 12, 10, Credit::Set},
        {"ASL.W #2 $C000", 0xE540, 0xC000, 0, 0x0000, 0, X | Z | V | C, 12, 10, Credit::Set},
        {"ASL.L D1 by 32", 0xE3A0, 0x00000001, 32, 0, 0, X | Z | V | C, 72, 8, Credit::Cleared},
        {"ASL.L D1 by 33", 0xE3A0, 0x00000001, 33, 0, X, Z | V, 76, 8, Credit::Cleared},
        {"ASL.L D1 by 33 of 0", 0xE3A0, 0, 33, 0, 0, Z, 76, 8, Credit::Cleared},
        {"ASR.W D1 by 63 $8000", 0xE260, 0x12348000, 63, 0x1234FFFF, 0, X | N | C, 132, 6, Credit::Set},
        {"ASR.L #8 $80000000", 0xE080, 0x80000000, 0, 0xFF800000, X, N, 24, 24, Credit::Cleared},
        {"ASR.B D1 by 0 ($40 in D1)", 0xE220, 0x80, 0x40, 0x80, X | V | C, X | N, 8, 6, Credit::Kept},
        // logical
        {"LSR.B #1 $81", 0xE208, 0xFFFFFF81, 0, 0xFFFFFF40, 0, X | C, 8, 8, Credit::Cleared},
        {"LSL.W #8 $ABCD", 0xE148, 0xABCD, 0, 0xCD00, 0, X | N | C, 24, 22, Credit::Set},
        {"LSR.B #8 $80", 0xE008, 0x80, 0, 0x00, 0, X | Z | C, 24, 22, Credit::Set},
        {"LSR.L D1 by 32", 0xE2A8, 0x80000000, 32, 0, 0, X | Z | C, 72, 8, Credit::Cleared},
        {"LSL.W D1 by 17", 0xE368, 0xFFFF, 17, 0, X, Z, 40, 6, Credit::Set},
        {"LSL.L D1 by 64 is 0", 0xE3A8, 0x1, 64, 0x1, X | C, X, 8, 8, Credit::Cleared},
        {"LSR.W D1 by 1", 0xE268, 0x2, 1, 0x1, 0, 0, 8, 6, Credit::Set},
        {"LSR.B D0,D0 by 4", 0xE028, 0x104, 0, 0x100, 0, Z, 16, 6, Credit::Set},
        // rotate through X
        {"ROXR.B #1 $01", 0xE210, 0x01, 0, 0x00, 0, X | Z | C, 8, 8, Credit::Cleared},
        {"ROXR.B #1 $00 X", 0xE210, 0x00, 0, 0x80, X, N, 8, 8, Credit::Cleared},
        {"ROXL.B #8 $5A X", 0xE110, 0x5A, 0, 0xAD, X, N, 24, 22, Credit::Set},
        {"ROXR.B #8 $5A X", 0xE010, 0x5A, 0, 0xB5, X, N, 24, 22, Credit::Set},
        {"ROXL.W D1 by 64 gives C = X", 0xE370, 0x8000, 64, 0x8000, X, X | N | C, 8, 6, Credit::Kept},
        {"ROXL.B D1 by 9 turns the ring", 0xE330, 0x5A, 9, 0x5A, X, X | C, 24, 6, Credit::Set},
        {"ROXL.L D1 by 63", 0xE3B0, 0x80000000, 63, 0x10000000, 0, 0, 136, 8, Credit::Cleared},
        {"ROXR.L D1 by 63 X", 0xE2B0, 0x00000001, 63, 0x0000000C, X, 0, 136, 8, Credit::Cleared},
        {"ROXR.L #1", 0xE290, 0x2, 0, 0x1, 0, 0, 12, 10, Credit::Set},
        // rotate: X never changes
        {"ROR.B #1 $81", 0xE218, 0x81, 0, 0xC0, X, X | N | C, 8, 8, Credit::Cleared},
        {"ROL.W #8 $ABCD", 0xE158, 0xABCD, 0, 0xCDAB, 0, N | C, 24, 22, Credit::Set},
        {"ROR.B #8 $80", 0xE018, 0x80, 0, 0x80, 0, N | C, 24, 22, Credit::Set},
        {"ROL.B #8 $80", 0xE118, 0x80, 0, 0x80, X, X | N, 24, 22, Credit::Set},
        {"ROR.L D1 by 32", 0xE2B8, 0x80000001, 32, 0x80000001, 0, N | C, 72, 8, Credit::Cleared},
        {"ROL.L D1 by 33", 0xE3B8, 0x80000000, 33, 0x00000001, 0, C, 76, 8, Credit::Cleared},
        {"ROR.W D0,D0 by 17", 0xE078, 0x11, 0, 0x8008, 0, N | C, 40, 6, Credit::Set},
        {"ROL.W D1 by 0", 0xE378, 0x0, 0, 0x0, X | C, X | Z, 8, 6, Credit::Kept},
    };
    for (const RegisterCase& c : cases) {
        // Both starting values are needed: from 0 alone Kept would look like Cleared, from 4 alone
        // like Set.
        for (const uint32_t creditBefore : {0u, 4u}) {
            Load({c.opcode}, 0x2700 | c.ccrBefore);
            g_Cpu.d[0] = c.before;
            g_Cpu.d[1] = c.count;
            g_CpuPairingCredit = creditBefore;
            EXPECT_EQ(Step(), c.cycles) << c.what;
            EXPECT_EQ(g_Cpu.d[0], c.after) << c.what;
            EXPECT_EQ(Ccr(), c.ccrAfter) << c.what;
            EXPECT_EQ(g_CpuNominalCycles, c.nominal) << c.what;
            const uint32_t credit = c.credit == Credit::Set ? 4 : c.credit == Credit::Kept ? creditBefore : 0;
            EXPECT_EQ(g_CpuPairingCredit, credit) << c.what << " from credit " << creditBefore;
        }
    }
}

// Immediate counts 1-8 (field 0 is 8): charged and stored 6 + 2n (long 8 + 2n) before the
// grid, the credit set exactly when that is off the grid.
TEST_F(Shifts, ImmediateCountCyclesAndCredit) {
    struct Row {
        unsigned field;
        uint32_t byteWord, lng;
    };
    const Row rows[] = {{1, 8, 10},  {2, 10, 12}, {3, 12, 14}, {4, 14, 16},
                        {5, 16, 18}, {6, 18, 20}, {7, 20, 22}, {0, 22, 24}};
    for (const Row& r : rows) {
        for (const uint16_t size : {uint16_t{0x00}, uint16_t{0x40}, uint16_t{0x80}}) {
            const uint32_t nominal = size == 0x80 ? r.lng : r.byteWord;
            // Field 3 with word size gives $E108 | $600 | $40 = $E748, LSL.W #3,D0.
            Load({static_cast<uint16_t>(0xE108 | (r.field << 9) | size)});  // LSL #n,D0
            EXPECT_EQ(Step(), int32_t((nominal + 3) & ~3u));
            EXPECT_EQ(g_CpuNominalCycles, nominal);
            EXPECT_EQ(g_CpuPairingCredit, (nominal & 3) ? 4u : 0u);
        }
    }
}

// The word at $2000 shifted one place; A0 addresses it.
struct MemoryCase {
    const char* what;
    std::initializer_list<uint16_t> code;
    // Chosen so that each mode that uses A0 lands on $2000: -(A0) starts at $2002, d16(A0) at
    // $1FF0 with displacement $10.
    uint32_t a0, a0After;
    uint16_t before, after, ccrBefore, ccrAfter;
    int32_t cycles;
    bool keepsCredit;
};

TEST_F(Shifts, OnMemoryWords) {
    // Opcode bits 9-10 pick the operation and bit 8 the direction, left when set. The d8(A0,D0)
    // row needs D0's low word to be 0 when the step starts.
    const MemoryCase cases[] = {
        {"ASL.W (A0) $4000", {0xE1D0}, 0x2000, 0x2000, 0x4000, 0x8000, 0, N | V, 12, false},
        {"ASR.W -(A0) $8001", {0xE0E0}, 0x2002, 0x2000, 0x8001, 0xC000, 0, X | N | C, 16, true},
        {"LSL.W (A0)+ $8000", {0xE3D8}, 0x2000, 0x2002, 0x8000, 0x0000, 0, X | Z | C, 12, false},
        {"LSR.W d16(A0) $0001", {0xE2E8, 0x0010}, 0x1FF0, 0x1FF0, 0x0001, 0x0000, 0, X | Z | C, 16, false},
        {"ROXR.W (A0) $0001 X", {0xE4D0}, 0x2000, 0x2000, 0x0001, 0x8000, X, X | N | C, 12, false},
        {"ROXL.W d8(A0,D0) $8000", {0xE5F0, 0x0000}, 0x2000, 0x2000, 0x8000, 0x0000, 0, X | Z | C, 20, true},
        {"ROR.W (xxx).W $0001", {0xE6F8, 0x2000}, 0, 0, 0x0001, 0x8000, X, X | N | C, 16, false},
        {"ROL.W (xxx).L $8000", {0xE7F9, 0x0000, 0x2000}, 0, 0, 0x8000, 0x0001, 0, C, 20, false},
    };
    for (const MemoryCase& c : cases) {
        Load(c.code, 0x2700 | c.ccrBefore);
        m.PokeWord(0x2000, c.before);
        g_Cpu.a[0] = c.a0;
        // Starts at 4 so that clearing shows; from 0, kept and cleared would look alike.
        g_CpuPairingCredit = 4;
        EXPECT_EQ(Step(), c.cycles) << c.what;
        EXPECT_EQ(m.PeekWord(0x2000), c.after) << c.what;
        EXPECT_EQ(g_Cpu.a[0], c.a0After) << c.what;
        EXPECT_EQ(Ccr(), c.ccrAfter) << c.what;
        EXPECT_EQ(g_CpuPairingCredit, c.keepsCredit ? 4u : 0u) << c.what;
    }
}

// An odd address faults at the read: one address error, nothing written, the flags and
// (An)+ as they were, -(An) decremented.
TEST_F(Shifts, OddAddressFaultsAtTheRead) {
    struct Case {
        const char* what;
        uint16_t opcode;
        uint32_t a0, a0After;
    };
    const Case cases[] = {
        {"ROL.W (A0)+", 0xE7D8, 0x2001, 0x2001},
        {"ROR.W -(A0)", 0xE6E0, 0x2003, 0x2001},
    };
    for (const Case& c : cases) {
        // The flags $15 are X, Z and C. Rotating $1234 either way would clear Z and C, so a flag
        // update before the fault would show.
        Load({c.opcode}, 0x2715);
        m.PokeWord(0x2000, 0x1234);
        g_Cpu.a[0] = c.a0;
        EXPECT_EQ(Step(), 56) << c.what;
        EXPECT_EQ(g_Cpu.pc, kHandlers + 4 * 3) << c.what;
        EXPECT_EQ(g_Cpu.a[0], c.a0After) << c.what;
        // The address-error frame takes 14 bytes: status word, fault address, opcode, SR and PC.
        // SR therefore lies at 2 + 4 + 2 = 8.
        EXPECT_EQ(g_Cpu.a[7], kStack - 14) << c.what;
        EXPECT_EQ(m.PeekWord(kStack - 14 + 8), 0x2715u) << c.what;  // the stacked SR
        EXPECT_EQ(m.PeekWord(0x2000), 0x1234u) << c.what;
    }
}

}  // namespace
