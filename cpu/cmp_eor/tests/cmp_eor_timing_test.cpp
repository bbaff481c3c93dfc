// The cycle tables of line B, row by row and for every register field: what is charged before
// the first access (the position the I/O region sees), the cycles charged, grid rounding, the
// nominal count stored and what happens to the pairing credit.
#include <string>
#include <vector>

#include "cpu/cmp_eor/tests/cmp_eor_fixture.h"
#include "cpu/kit/kit.h"

namespace cmp_eor_test {
namespace {

using kit::Mode;

// Accesses here are logged with their position, which is how the cycles before the first access
// are measured. The address also suits absolute short: $8100 sign-extends to $FFFF8100, and the
// 24-bit bus drops the top byte.
constexpr uint32_t kIoOperand = 0xFF8100;  // every address register points here

// Extension words reaching the I/O region (the PC-relative ones reach RAM); index D0.W = 0.
std::vector<uint16_t> ExtensionWords(Mode m, bool isLong) {
    switch (m) {
        case Mode::Disp16: return {0x0000};
        case Mode::Index: return {0x0000};
        case Mode::AbsW: return {0x8100};
        case Mode::AbsL: return {0x00FF, 0x8100};
        // The displacement counts from the extension word itself, so the operand lies at kCode + 2
        // + $100, an even address as word and long reads need.
        case Mode::PcDisp: return {0x0100};
        // D0 is 0 after Load, so the operand lies at kCode + 2 + $10, past the two words of the
        // instruction.
        case Mode::PcIndex: return {0x0010};
        // A byte immediate still takes a whole word; only a long takes two.
        case Mode::Imm: return isLong ? std::vector<uint16_t>{0x0000, 0x0001} : std::vector<uint16_t>{0x0001};
        // Register, (An), (An)+ and -(An) operands have no extension word, and neither has CMPM,
        // whose EA field decodes as An.
        default: return {};
    }
}
// PC-relative operands lie near the code in RAM and leave nothing in the I/O log, so those rows
// have only their charge, count and credit compared.
bool ReachesIo(Mode m) { return kit::IsMemoryMode(m) && !kit::IsPcRelative(m); }

// What the instruction does to g_CpuPairingCredit: store 4, leave it alone, or store 0.
enum class Credit { Set, Unchanged, Cleared };
// Negative because 0 is a real position: CMPA and CMPM read before anything is charged.
constexpr int kNoAccess = -1;
constexpr int kNothing = -1;  // no nominal count stored

// One instruction form at one size. The register field is not part of a row, since the test runs
// each row with all eight.
struct Row {
    const char* name;
    // The EOR opmodes also stand for CMPM; an ea of $08 tells the two apart.
    uint16_t opmode;
    uint16_t ea;  // bits 5-0 with register 0
    int before;   // charged before the first access
    // This is the charge before rounding. CMPA_W_Ind lists 10, and the test works out the rounding
    // itself when realigned is true.
    int charged;  // charged in all
    bool realigned;
    // The count stored can be lower than the charge: CMP_B_PreDec charges 8 + 4 = 12 on the grid
    // but stores 4 + 6 = 10.
    int nominal;
    Credit credit;
};

// CMP <ea>,Dn: split charge, never rounded; credit set where the count is 2 off the grid.
const Row kCmp[] = {
    {"CMP_B_Dn", kCmpB, 0x00, kNoAccess, 4, false, 4, Credit::Unchanged},
    {"CMP_B_Ind", kCmpB, 0x10, 4, 8, false, 8, Credit::Unchanged},
    {"CMP_B_PostInc", kCmpB, 0x18, 4, 8, false, 8, Credit::Unchanged},
    {"CMP_B_PreDec", kCmpB, 0x20, 8, 12, false, 10, Credit::Set},
    {"CMP_B_Disp16", kCmpB, 0x28, 8, 12, false, 12, Credit::Unchanged},
    {"CMP_B_Index", kCmpB, 0x30, 12, 16, false, 14, Credit::Set},
    {"CMP_B_AbsW", kCmpB, 0x38, 8, 12, false, 12, Credit::Unchanged},
    {"CMP_B_AbsL", kCmpB, 0x39, 12, 16, false, 16, Credit::Unchanged},
    {"CMP_B_PcDisp", kCmpB, 0x3A, 8, 12, false, 12, Credit::Unchanged},
    {"CMP_B_PcIndex", kCmpB, 0x3B, 12, 16, false, 14, Credit::Set},
    {"CMP_B_Imm", kCmpB, 0x3C, kNoAccess, 8, false, 8, Credit::Unchanged},
    {"CMP_W_Dn", kCmpW, 0x00, kNoAccess, 4, false, 4, Credit::Unchanged},
    {"CMP_W_An", kCmpW, 0x08, kNoAccess, 4, false, 4, Credit::Unchanged},
    {"CMP_W_Ind", kCmpW, 0x10, 4, 8, false, 8, Credit::Unchanged},
    {"CMP_W_PostInc", kCmpW, 0x18, 4, 8, false, 8, Credit::Unchanged},
    {"CMP_W_PreDec", kCmpW, 0x20, 8, 12, false, 10, Credit::Set},
    {"CMP_W_Disp16", kCmpW, 0x28, 8, 12, false, 12, Credit::Unchanged},
    {"CMP_W_Index", kCmpW, 0x30, 12, 16, false, 14, Credit::Set},
    {"CMP_W_AbsW", kCmpW, 0x38, 8, 12, false, 12, Credit::Unchanged},
    {"CMP_W_AbsL", kCmpW, 0x39, 12, 16, false, 16, Credit::Unchanged},
    {"CMP_W_PcDisp", kCmpW, 0x3A, 8, 12, false, 12, Credit::Unchanged},
    {"CMP_W_PcIndex", kCmpW, 0x3B, 12, 16, false, 14, Credit::Set},
    {"CMP_W_Imm", kCmpW, 0x3C, kNoAccess, 8, false, 8, Credit::Unchanged},
    {"CMP_L_Dn", kCmpL, 0x00, kNoAccess, 8, false, 6, Credit::Set},
    {"CMP_L_An", kCmpL, 0x08, kNoAccess, 8, false, 6, Credit::Set},
    {"CMP_L_Ind", kCmpL, 0x10, 8, 16, false, 14, Credit::Set},
    {"CMP_L_PostInc", kCmpL, 0x18, 8, 16, false, 14, Credit::Set},
    {"CMP_L_PreDec", kCmpL, 0x20, 12, 20, false, 16, Credit::Unchanged},
    {"CMP_L_Disp16", kCmpL, 0x28, 12, 20, false, 18, Credit::Set},
    {"CMP_L_Index", kCmpL, 0x30, 16, 24, false, 20, Credit::Unchanged},
    {"CMP_L_AbsW", kCmpL, 0x38, 12, 20, false, 18, Credit::Set},
    {"CMP_L_AbsL", kCmpL, 0x39, 16, 24, false, 22, Credit::Set},
    {"CMP_L_PcDisp", kCmpL, 0x3A, 12, 20, false, 18, Credit::Set},
    {"CMP_L_PcIndex", kCmpL, 0x3B, 16, 24, false, 20, Credit::Unchanged},
    {"CMP_L_Imm", kCmpL, 0x3C, kNoAccess, 16, false, 14, Credit::Set},
};

// CMPA <ea>,An: everything after the read, rounded; credit set or cleared by the count.
const Row kCmpa[] = {
    {"CMPA_W_Dn", kCmpaW, 0x00, kNoAccess, 6, true, 6, Credit::Set},
    {"CMPA_W_An", kCmpaW, 0x08, kNoAccess, 6, true, 6, Credit::Set},
    {"CMPA_W_Ind", kCmpaW, 0x10, 0, 10, true, 10, Credit::Set},
    {"CMPA_W_PostInc", kCmpaW, 0x18, 0, 10, true, 10, Credit::Set},
    {"CMPA_W_PreDec", kCmpaW, 0x20, 0, 12, true, 12, Credit::Cleared},
    {"CMPA_W_Disp16", kCmpaW, 0x28, 0, 14, true, 14, Credit::Set},
    {"CMPA_W_Index", kCmpaW, 0x30, 0, 16, true, 16, Credit::Cleared},
    {"CMPA_W_AbsW", kCmpaW, 0x38, 0, 14, true, 14, Credit::Set},
    {"CMPA_W_AbsL", kCmpaW, 0x39, 0, 18, true, 18, Credit::Set},
    {"CMPA_W_PcDisp", kCmpaW, 0x3A, 0, 14, true, 14, Credit::Set},
    {"CMPA_W_PcIndex", kCmpaW, 0x3B, 0, 16, true, 16, Credit::Cleared},
    {"CMPA_W_Imm", kCmpaW, 0x3C, kNoAccess, 10, true, 10, Credit::Set},
    {"CMPA_L_Dn", kCmpaL, 0x00, kNoAccess, 6, true, 6, Credit::Set},
    {"CMPA_L_An", kCmpaL, 0x08, kNoAccess, 6, true, 6, Credit::Set},
    {"CMPA_L_Ind", kCmpaL, 0x10, 0, 14, true, 14, Credit::Set},
    {"CMPA_L_PostInc", kCmpaL, 0x18, 0, 14, true, 14, Credit::Set},
    {"CMPA_L_PreDec", kCmpaL, 0x20, 0, 16, true, 16, Credit::Cleared},
    {"CMPA_L_Disp16", kCmpaL, 0x28, 0, 18, true, 18, Credit::Set},
    {"CMPA_L_Index", kCmpaL, 0x30, 0, 20, true, 20, Credit::Cleared},
    {"CMPA_L_AbsW", kCmpaL, 0x38, 0, 18, true, 18, Credit::Set},
    {"CMPA_L_AbsL", kCmpaL, 0x39, 0, 22, true, 22, Credit::Set},
    {"CMPA_L_PcDisp", kCmpaL, 0x3A, 0, 18, true, 18, Credit::Set},
    {"CMPA_L_PcIndex", kCmpaL, 0x3B, 0, 20, true, 20, Credit::Cleared},
    {"CMPA_L_Imm", kCmpaL, 0x3C, kNoAccess, 14, true, 14, Credit::Set},
};

// CMPM (Ay)+,(Ax)+: both reads at the start, everything after them, rounded, credit cleared.
const Row kCmpm[] = {
    {"CMPM_B", kEorB, 0x08, 0, 12, true, 12, Credit::Cleared},
    {"CMPM_W", kEorW, 0x08, 0, 12, true, 12, Credit::Cleared},
    {"CMPM_L", kEorL, 0x08, 0, 20, true, 20, Credit::Cleared},
};

// EOR Dn,<ea>: split charge, read and write at the same position, no count, credit untouched.
const Row kEor[] = {
    {"EOR_B_Dn", kEorB, 0x00, kNoAccess, 4, false, kNothing, Credit::Unchanged},
    {"EOR_B_Ind", kEorB, 0x10, 8, 12, false, kNothing, Credit::Unchanged},
    {"EOR_B_PostInc", kEorB, 0x18, 8, 12, false, kNothing, Credit::Unchanged},
    {"EOR_B_PreDec", kEorB, 0x20, 12, 16, false, kNothing, Credit::Unchanged},
    {"EOR_B_Disp16", kEorB, 0x28, 12, 16, false, kNothing, Credit::Unchanged},
    {"EOR_B_Index", kEorB, 0x30, 16, 20, false, kNothing, Credit::Unchanged},
    {"EOR_B_AbsW", kEorB, 0x38, 12, 16, false, kNothing, Credit::Unchanged},
    {"EOR_B_AbsL", kEorB, 0x39, 16, 20, false, kNothing, Credit::Unchanged},
    {"EOR_W_Dn", kEorW, 0x00, kNoAccess, 4, false, kNothing, Credit::Unchanged},
    {"EOR_W_Ind", kEorW, 0x10, 8, 12, false, kNothing, Credit::Unchanged},
    {"EOR_W_PostInc", kEorW, 0x18, 8, 12, false, kNothing, Credit::Unchanged},
    {"EOR_W_PreDec", kEorW, 0x20, 12, 16, false, kNothing, Credit::Unchanged},
    {"EOR_W_Disp16", kEorW, 0x28, 12, 16, false, kNothing, Credit::Unchanged},
    {"EOR_W_Index", kEorW, 0x30, 16, 20, false, kNothing, Credit::Unchanged},
    {"EOR_W_AbsW", kEorW, 0x38, 12, 16, false, kNothing, Credit::Unchanged},
    {"EOR_W_AbsL", kEorW, 0x39, 16, 20, false, kNothing, Credit::Unchanged},
    {"EOR_L_Dn", kEorL, 0x00, kNoAccess, 8, false, kNothing, Credit::Unchanged},
    {"EOR_L_Ind", kEorL, 0x10, 12, 20, false, kNothing, Credit::Unchanged},
    {"EOR_L_PostInc", kEorL, 0x18, 12, 20, false, kNothing, Credit::Unchanged},
    {"EOR_L_PreDec", kEorL, 0x20, 16, 24, false, kNothing, Credit::Unchanged},
    {"EOR_L_Disp16", kEorL, 0x28, 16, 24, false, kNothing, Credit::Unchanged},
    {"EOR_L_Index", kEorL, 0x30, 20, 28, false, kNothing, Credit::Unchanged},
    {"EOR_L_AbsW", kEorL, 0x38, 16, 24, false, kNothing, Credit::Unchanged},
    {"EOR_L_AbsL", kEorL, 0x39, 20, 28, false, kNothing, Credit::Unchanged},
};

std::vector<Row> AllRows() {
    std::vector<Row> rows;
    // The tables are arrays of different lengths. Taking them by reference keeps the array type;
    // by value they would decay to pointers, which a range-for cannot walk.
    const auto add = [&](const auto& table) {
        for (const Row& r : table) rows.push_back(r);
    };
    add(kCmp);
    add(kCmpa);
    add(kCmpm);
    add(kEor);
    return rows;
}
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

Mode ModeOf(uint16_t ea) {
    const unsigned mode = ea >> 3;
    // EA mode 7 selects further modes by its register bits, numbered on from 7: $39 gives 7 + 1 =
    // 8 for AbsL, $3C gives 7 + 4 = 11 for Imm. This relies on the enumerators of kit::Mode
    // keeping that order.
    return mode < 7 ? static_cast<Mode>(mode) : static_cast<Mode>(7 + (ea & 7));
}
// kEorL covers CMPM.L as well, so its operands count as two words each.
bool IsLong(uint16_t opmode) { return opmode == kCmpL || opmode == kEorL || opmode == kCmpaL; }

class TimingTable : public LineBTest, public ::testing::WithParamInterface<Row> {
protected:
    // Holds copies of the log, count and credit, because the next Run overwrites the globals.
    struct Outcome {
        int32_t elapsed;
        std::vector<TestMachine::IoAccess> accesses;
        uint32_t nominal, credit;
    };
    // Executes the row once; budget is the number of cycles left on entry and credit the pairing
    // credit on entry.
    Outcome Run(const Row& r, unsigned field, int32_t budget, uint32_t credit) {
        const Mode mode = ModeOf(r.ea);
        std::vector<uint16_t> code = {LineB(field, r.opmode, r.ea)};
        for (uint16_t w : ExtensionWords(mode, IsLong(r.opmode))) code.push_back(w);
        Load(code);
        // This follows Load, which zeroes the registers. A7 is included because CMPM with field 7
        // reads through it.
        for (uint32_t& an : g_Cpu.a) an = kIoOperand;
        // Seeded after Load, which cleans the engine's words and would discard the chosen credit.
        g_CpuPairingCredit = credit;
        // No row stores this value, so finding it afterwards proves that the handler left the
        // count alone.
        g_CpuNominalCycles = 0xDEAD;
        TestMachine::ioLog.clear();
        const int32_t elapsed = Step(budget);
        return {elapsed, TestMachine::ioLog, g_CpuNominalCycles, g_CpuPairingCredit};
    }
};

// Eight fields, two budgets and two credits make 32 runs per row, and the row's numbers must hold
// in each of them.
TEST_P(TimingTable, EveryRegisterFieldChargesTheRow) {
    const Row& r = GetParam();
    const Mode mode = ModeOf(r.ea);
    const bool isLong = IsLong(r.opmode);
    for (unsigned field = 0; field < 8; ++field) {
        for (const int32_t budget : {0, 2}) {  // on the grid, then 2 above it
            // Both seeds are needed: starting from 0 alone, an untouched credit looks like a
            // cleared one, and from 4 alone like a set one.
            for (const uint32_t credit : {0u, 4u}) {
                SCOPED_TRACE(testing::Message() << "field " << field << ", budget " << budget << ", credit " << credit);
                const Outcome o = Run(r, field, budget, credit);
                int32_t left = budget - r.charged;
                // Rounding applies to the cycles left, not to the charge. For CMPA_W_Ind a budget
                // of 0 leaves -10, masked to -12, so 12 elapse; a budget of 2 leaves -8, already
                // on the grid, so 10 elapse. The mask rounds negative values down, where a
                // division would round toward zero.
                if (r.realigned) left &= ~3;
                EXPECT_EQ(o.elapsed, budget - left);
                EXPECT_EQ(o.nominal, r.nominal == kNothing ? 0xDEADu : static_cast<uint32_t>(r.nominal));
                const uint32_t creditAfter = r.credit == Credit::Set ? 4u : r.credit == Credit::Cleared ? 0u : credit;
                EXPECT_EQ(o.credit, creditAfter);
                EXPECT_EQ(g_CpuIoMarker, 0u);
                // Register and immediate operands must leave the log empty, since the immediate's
                // words are fetched from the code in RAM.
                if (r.before == kNoAccess) {
                    EXPECT_TRUE(o.accesses.empty());
                    continue;
                }
                const bool eorFamily = r.opmode == kEorB || r.opmode == kEorW || r.opmode == kEorL;
                // Needed before the mode check below: CMPM decodes as An, which is not a memory
                // mode, so its rows would otherwise be skipped.
                const bool cmpm = eorFamily && mode == Mode::An;
                if (!cmpm && !ReachesIo(mode)) continue;
                // Every access sees the position after the first piece; a long's low word 4 later.
                const size_t words = isLong ? 2 : 1;
                // EOR reads and writes, CMPM reads twice, CMP and CMPA read once. A long doubles
                // that, so EOR.L into memory logs four accesses.
                ASSERT_EQ(o.accesses.size(), (eorFamily ? 2 : 1) * words);
                for (size_t i = 0; i < o.accesses.size(); ++i) {
                    // Longs are logged high word first, so odd entries are low words. EOR_L_Ind
                    // gives 12, 16 for the read and 12, 16 again for the write, as nothing is
                    // charged between them.
                    const bool lowWord = isLong && (i & 1);
                    EXPECT_EQ(o.accesses[i].position, r.before + (lowWord ? 4 : 0)) << "access " << i;
                }
                // CMPM is left out because both of its accesses are reads.
                if (eorFamily && !cmpm) {
                    EXPECT_TRUE(o.accesses.back().write);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, TimingTable, ::testing::ValuesIn(AllRows()), handler_test::CaseName());

// Pairing: CMP.L D0,Dn leaves 4 that a MOVE.B -(A1),D0 right after it takes back (the pair 16);
// CMP.B -(A0),D4 with MOVE.B -(A1),D0: 20.
TEST_F(LineBTest, CreditSetByACompareIsTakenByTheNextMove) {
    struct Pair {
        uint16_t compare;
        int32_t pairCost;
    };
    // CMP.L D0,D4 charges 8 and the move then costs 8, so the pair comes to 16, the sum of the
    // 68000's counts 6 + 10. CMP.B -(A0),D4 gives 12 + 8 = 20, again 10 + 10. CMPA.W D0,A0 charges
    // 6, rounded to 8, and also ends at 16.
    for (const Pair& p :
         {Pair{LineB(4, kCmpL, 0x00), 16}, Pair{LineB(4, kCmpB, 0x20), 20}, Pair{LineB(0, kCmpaW, 0x00), 16}}) {
        Load({p.compare, 0x1021 /* MOVE.B -(A1),D0 */});
        g_Cpu.a[0] = kData + 2;
        g_Cpu.a[1] = kData + 0x10;
        const int32_t first = Step();
        EXPECT_EQ(first + Step(), p.pairCost) << std::hex << p.compare;
    }
}

// Two credit-setting rows in a row leave 4, not 8.
TEST_F(LineBTest, CreditIsStoredNotAdded) {
    // CMP.L D1,D5 and CMPA.L D2,A1 both count 6, which is off the grid, but they use different
    // credit rules. The second must overwrite the first one's 4 and not add to it.
    Load({LineB(5, kCmpL, 0x01), LineB(1, kCmpaL, 0x02)});
    Step();
    Step();
    EXPECT_EQ(g_CpuPairingCredit, 4u);
}

// A taken Bcc.B after EOR finds the count of the CMP before it (10: 2 cycles back).
TEST_F(LineBTest, BranchAfterEorUsesTheCountOfTheInstructionBefore) {
    Load({LineB(0, kCmpB, 0x20), LineB(1, kEorW, 0x21), 0x6602 /* BNE.B */});
    g_Cpu.a[0] = kData + 2;
    g_Cpu.a[1] = kData + 0x12;
    g_Cpu.d[0] = 1;  // the compare with 0 leaves Z clear
    Step();
    // The byte compare counts 4 + 6 for its predecrement source. That is off the grid, so it also
    // sets the credit checked further down.
    EXPECT_EQ(g_CpuNominalCycles, 10u);
    // EOR.W D1,-(A1) charges 4 + 8 before the read and 4 after the write.
    EXPECT_EQ(Step(), 16);
    // Still the compare's count and, on the next line, its credit: EOR stores neither.
    EXPECT_EQ(g_CpuNominalCycles, 10u);
    EXPECT_EQ(g_CpuPairingCredit, 4u);
    EXPECT_EQ(Step(), 8);
}

}  // namespace
}  // namespace cmp_eor_test
