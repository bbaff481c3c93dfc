// The cycle tables of ADD, ADDA, ADDX and of SUB, SUBA, SUBX (the same figures for both lines):
// what is charged before the first access (the position an I/O callback sees), the total, the
// nominal count stored, grid rounding and the pairing credit.
#include <string>
#include <vector>

#include "cpu/add/tests/arithmetic_fixture.h"
#include "cpu/kit/kit.h"

namespace {

using namespace arithmetic_test;
using kit::Mode;

// Operands: A0 and the absolute addresses reach the recording I/O region; the PC-relative ones
// reach RAM; D1 (the index) is 0.
constexpr uint32_t kIoOperand = 0xFF8100;

std::vector<uint16_t> ExtensionWords(Mode m, bool isLong) {
    switch (m) {
        case Mode::Disp16: return {0x0000};
        case Mode::Index: return {0x1000};
        case Mode::AbsW: return {0x8100};
        case Mode::AbsL: return {0x00FF, 0x8100};
        case Mode::PcDisp: return {0x0100};
        case Mode::PcIndex: return {0x1010};
        case Mode::Imm: return isLong ? std::vector<uint16_t>{0x0000, 0x0001} : std::vector<uint16_t>{0x0001};
        default: return {};
    }
}
bool ReachesIo(Mode m) { return kit::IsMemoryMode(m) && !kit::IsPcRelative(m); }

constexpr int kNoAccess = -1;
constexpr int kNoNominal = -1;
struct Cost {
    int before;  // charged before the first access; kNoAccess: none made
    int total;
    int nominal;  // kNoNominal: the previous count is kept
};
constexpr Cost kIllegal{0, 0, 0};
struct ModeRow {
    Mode mode;
    Cost byte, word, lng;
};

enum class CreditRule { Keep, Base, Clear };
struct Family {
    const char* name;
    uint16_t opmodes[3];  // byte, word, long (0xFFFF: no such size)
    bool rounds;
    CreditRule credit;
    const std::vector<ModeRow>* rows;
};

// <ea>,Dn: pieces on the grid before and after the read, no rounding, the credit untouched.
const std::vector<ModeRow> kToDataRegister = {
    {Mode::Dn, {kNoAccess, 4, 4}, {kNoAccess, 4, 4}, {kNoAccess, 8, 8}},
    {Mode::An, kIllegal, {kNoAccess, 4, 4}, {kNoAccess, 8, 8}},
    {Mode::Ind, {4, 8, 8}, {4, 8, 8}, {8, 16, 14}},
    {Mode::PostInc, {4, 8, 8}, {4, 8, 8}, {8, 16, 14}},
    {Mode::PreDec, {8, 12, 10}, {8, 12, 10}, {12, 20, 16}},
    {Mode::Disp16, {8, 12, 12}, {8, 12, 12}, {12, 20, 18}},
    {Mode::Index, {12, 16, 14}, {12, 16, 14}, {16, 24, 20}},
    {Mode::AbsW, {8, 12, 12}, {8, 12, 12}, {12, 20, 18}},
    {Mode::AbsL, {12, 16, 16}, {12, 16, 16}, {16, 24, 22}},
    {Mode::PcDisp, {8, 12, 12}, {8, 12, 12}, {12, 20, 18}},
    {Mode::PcIndex, {12, 16, 14}, {12, 16, 14}, {16, 24, 20}},
    {Mode::Imm, {kNoAccess, 8, 8}, {kNoAccess, 8, 8}, {kNoAccess, 16, 16}},
};

// Dn,<ea>: read-modify-write, nothing between read and write, no nominal count.
const std::vector<ModeRow> kToMemory = {
    {Mode::Ind, {8, 12, kNoNominal}, {8, 12, kNoNominal}, {12, 20, kNoNominal}},
    {Mode::PostInc, {8, 12, kNoNominal}, {8, 12, kNoNominal}, {12, 20, kNoNominal}},
    {Mode::PreDec, {12, 16, kNoNominal}, {12, 16, kNoNominal}, {16, 24, kNoNominal}},
    {Mode::Disp16, {12, 16, kNoNominal}, {12, 16, kNoNominal}, {16, 24, kNoNominal}},
    {Mode::Index, {16, 20, kNoNominal}, {16, 20, kNoNominal}, {20, 28, kNoNominal}},
    {Mode::AbsW, {12, 16, kNoNominal}, {12, 16, kNoNominal}, {16, 24, kNoNominal}},
    {Mode::AbsL, {16, 20, kNoNominal}, {16, 20, kNoNominal}, {20, 28, kNoNominal}},
};

// <ea>,An: everything after the read, rounded; the count stored.
const std::vector<ModeRow> kToAddressRegister = {
    {Mode::Dn, kIllegal, {kNoAccess, 8, 8}, {kNoAccess, 8, 8}},
    {Mode::An, kIllegal, {kNoAccess, 8, 8}, {kNoAccess, 8, 8}},
    {Mode::Ind, kIllegal, {0, 12, 12}, {0, 14, 14}},
    {Mode::PostInc, kIllegal, {0, 12, 12}, {0, 14, 14}},
    {Mode::PreDec, kIllegal, {0, 14, 14}, {0, 16, 16}},
    {Mode::Disp16, kIllegal, {0, 16, 16}, {0, 18, 18}},
    {Mode::Index, kIllegal, {0, 18, 18}, {0, 22, 22}},
    {Mode::AbsW, kIllegal, {0, 16, 16}, {0, 18, 18}},
    {Mode::AbsL, kIllegal, {0, 20, 20}, {0, 22, 22}},
    {Mode::PcDisp, kIllegal, {0, 16, 16}, {0, 18, 18}},
    {Mode::PcIndex, kIllegal, {0, 18, 18}, {0, 20, 20}},
    {Mode::Imm, kIllegal, {kNoAccess, 12, 12}, {kNoAccess, 16, 16}},
};

// ADDX/SUBX: Dy,Dx (mode field Dn) and -(Ay),-(Ax) (mode field An), everything at the end.
const std::vector<ModeRow> kExtendedRegisters = {
    {Mode::Dn, {kNoAccess, 4, 4}, {kNoAccess, 4, 4}, {kNoAccess, 8, 8}},
};
const std::vector<ModeRow> kExtendedMemory = {
    {Mode::An, {0, 18, 18}, {0, 18, 18}, {0, 30, 30}},
};

const Family kFamilies[] = {
    {"ToDataRegister", {0x000, 0x040, 0x080}, false, CreditRule::Keep, &kToDataRegister},
    {"ToMemory", {0x100, 0x140, 0x180}, false, CreditRule::Keep, &kToMemory},
    {"ToAddressRegister", {0xFFFF, 0x0C0, 0x1C0}, true, CreditRule::Base, &kToAddressRegister},
    {"ExtendedRegisters", {0x100, 0x140, 0x180}, true, CreditRule::Clear, &kExtendedRegisters},
    {"ExtendedMemory", {0x100, 0x140, 0x180}, true, CreditRule::Keep, &kExtendedMemory},
};

struct TimingCase {
    std::string name;
    std::vector<uint16_t> code;
    Mode mode;
    bool isLong;
    Cost cost;
    bool rounds;
    CreditRule credit;
};
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

std::vector<TimingCase> AllCases() {
    std::vector<TimingCase> cases;
    for (const uint16_t line : {kAddLine, kSubLine})
        for (const Family& f : kFamilies)
            for (const ModeRow& row : *f.rows) {
                const Cost costs[3] = {row.byte, row.word, row.lng};
                for (int size = 0; size < 3; ++size) {
                    if (f.opmodes[size] == 0xFFFF || costs[size].total == 0) continue;
                    std::vector<uint16_t> code = {
                        static_cast<uint16_t>(line | f.opmodes[size] | kit::EaField(row.mode))};
                    for (uint16_t w : ExtensionWords(row.mode, size == 2)) code.push_back(w);
                    cases.push_back({std::string(line == kAddLine ? "D_" : "9_") + f.name + "_" + "BWL"[size] +
                                         "_mode" + std::to_string(static_cast<int>(row.mode)),
                                     code, row.mode, size == 2, costs[size], f.rounds, f.credit});
                }
            }
    return cases;
}

struct Outcome {
    int32_t elapsed;
    int32_t firstAccess;  // position of the first I/O access; -1: none
    int32_t lastAccess;
    uint32_t nominal, credit;
};

Outcome RunOnce(const TimingCase& c, int32_t budget) {
    TestMachine m(TestMachine::kWithIo);
    handler_test::Load(m, c.code);
    g_Cpu.a[0] = kIoOperand;
    g_CpuPairingCredit = 4;
    g_CpuNominalCycles = 0xDEAD;
    CpuRun(budget);
    Outcome o{static_cast<int32_t>(g_Cpu.elapsedCycles), -1, -1, g_CpuNominalCycles, g_CpuPairingCredit};
    if (!TestMachine::ioLog.empty()) {
        o.firstAccess = TestMachine::ioLog.front().position;
        o.lastAccess = TestMachine::ioLog.back().position;
    }
    return o;
}

int32_t ExpectedElapsed(const TimingCase& c, int32_t budget) {
    int32_t left = budget - c.cost.total;
    if (c.rounds) left &= ~3;
    return budget - left;
}

class ArithmeticTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(ArithmeticTiming, ChargesAroundTheAccesses) {
    const TimingCase& c = GetParam();
    for (const int32_t budget : {0, 2}) {  // on the grid, then 2 above it
        const Outcome o = RunOnce(c, budget);
        EXPECT_EQ(o.elapsed, ExpectedElapsed(c, budget)) << "budget " << budget;
        if (c.cost.before != kNoAccess && ReachesIo(c.mode)) {
            EXPECT_EQ(o.firstAccess, c.cost.before) << "budget " << budget;
            // The long of the last access is two word calls 4 apart; nothing charged between accesses.
            EXPECT_EQ(o.lastAccess, c.cost.before + (c.isLong ? 4 : 0)) << "budget " << budget;
        }
        EXPECT_EQ(o.nominal, c.cost.nominal == kNoNominal ? 0xDEADu : static_cast<uint32_t>(c.cost.nominal));
        const bool keeps = c.credit == CreditRule::Keep || (c.credit == CreditRule::Base && (c.cost.total & 3));
        EXPECT_EQ(o.credit, keeps ? 4u : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, ArithmeticTiming, ::testing::ValuesIn(AllCases()), handler_test::CaseName());

}  // namespace
