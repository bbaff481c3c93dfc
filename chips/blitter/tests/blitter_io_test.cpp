// A blit's accesses to the I/O page: each reaches the machine's link at its own time, a register
// is accessed as often as the blit accesses it, and one the write replaces whole is not read.
#include <vector>

#include "chips/blitter/tests/blitter_fixture.h"

namespace {

struct IoAccess {
    bool write;
    uint32_t address;
    uint16_t value;
    int32_t after;
    bool operator==(const IoAccess& o) const {
        return write == o.write && address == o.address && value == o.value && after == o.after;
    }
};

std::ostream& operator<<(std::ostream& out, const IoAccess& a) {
    return out << (a.write ? "write $" : "read $") << std::hex << a.address << " $" << a.value << std::dec << " at "
               << a.after;
}

std::vector<IoAccess> g_Accesses;

// A register reads a value that tells its address.
uint16_t RegisterValue(uint32_t address) { return static_cast<uint16_t>(address ^ 0x5A5A); }

uint16_t FakeRead(uint32_t address, int32_t after) {
    g_Accesses.push_back({false, address, RegisterValue(address), after});
    return RegisterValue(address);
}
void FakeWrite(uint32_t address, uint16_t value, int32_t after) { g_Accesses.push_back({true, address, value, after}); }

constexpr uint32_t kPalette = 0xFF8240;

class BlitterIoTest : public BlitterTest {
protected:
    void SetUp() override {
        BlitterTest::SetUp();
        g_Accesses.clear();
        BlitterConnect({FakeRead, FakeWrite});
        for (uint32_t i = 0; i < 16; ++i) SetWord(kBltHalftone + 2 * i, Halftone(i));
    }
    void TearDown() override {
        BlitterConnect({[](uint32_t, int32_t) -> uint16_t { return 0xFFFF; }, [](uint32_t, uint16_t, int32_t) {}});
    }
    static uint16_t Halftone(uint32_t i) { return static_cast<uint16_t>(0x111 * i); }
};

TEST_F(BlitterIoTest, HalftoneIntoThePaletteWritesAColourALineAtItsCycle) {
    Job j;
    j.dst = kPalette;
    j.hop = 1;
    j.yCount = 16;
    Load(j);
    EXPECT_EQ(Start(), 8 + 16 * 4);
    std::vector<IoAccess> expected;
    for (uint32_t k = 0; k < 16; ++k) expected.push_back({true, kPalette + 2 * k, Halftone(k), 8 + 4 * int32_t(k)});
    EXPECT_EQ(g_Accesses, expected);
}

TEST_F(BlitterIoTest, SourceIntoThePaletteWritesEachColourAfterItsRead) {
    for (uint32_t k = 0; k < 16; ++k) PokeRam(0x10000 + 2 * k, static_cast<uint16_t>(0xFFF - 0x111 * k));
    Job j;
    j.dst = kPalette;
    j.xCount = 16;
    Load(j);
    EXPECT_EQ(Start(), 8 + 16 * 8);
    std::vector<IoAccess> expected;
    for (uint32_t k = 0; k < 16; ++k)
        expected.push_back({true, kPalette + 2 * k, static_cast<uint16_t>(0xFFF - 0x111 * k), 8 + 8 * int32_t(k) + 4});
    EXPECT_EQ(g_Accesses, expected);
}

TEST_F(BlitterIoTest, RegistersAreReadAsTheSourceAtTheirCycle) {
    Job j;
    j.src = kPalette;
    j.xCount = 3;
    j.op = 6;  // s ^ d over RAM that holds 0
    Load(j);
    Start();
    const std::vector<IoAccess> expected = {
        {false, kPalette, RegisterValue(kPalette), 8},
        {false, kPalette + 2, RegisterValue(kPalette + 2), 20},
        {false, kPalette + 4, RegisterValue(kPalette + 4), 32},
    };
    EXPECT_EQ(g_Accesses, expected);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(PeekRam(j.dst + 2 * k), RegisterValue(kPalette + 2 * k));
}

struct DestinationReadCase {
    const char* name;
    uint8_t op;
    uint16_t mask;
    bool read;
    int32_t writeAfter;  // the charged read comes first
};

const DestinationReadCase kDestinationReads[] = {
    {"CopyOverTheWholeWord", 3, 0xFFFF, false, 8},  {"CopyUnderAMask", 3, 0x00FF, true, 8},
    {"ZerosOverTheWholeWord", 0, 0xFFFF, false, 8}, {"DestinationKept", 5, 0xFFFF, true, 8},
    {"ExclusiveOr", 6, 0xFFFF, true, 12},
};

class DestinationReadTest : public BlitterIoTest, public ::testing::WithParamInterface<DestinationReadCase> {};

TEST_P(DestinationReadTest, RegisterIsReadOnlyWhenTheResultKeepsPartOfIt) {
    const DestinationReadCase& c = GetParam();
    Job j;
    j.dst = kPalette;
    j.hop = 1;
    j.op = c.op;
    j.mask1 = c.mask;
    j.control = 2;  // halftone word 2
    Load(j);
    Start();
    ASSERT_EQ(g_Accesses.size(), c.read ? 2u : 1u);
    if (c.read) EXPECT_EQ(g_Accesses[0], (IoAccess{false, kPalette, RegisterValue(kPalette), 8}));
    EXPECT_TRUE(g_Accesses.back().write);
    EXPECT_EQ(g_Accesses.back().after, c.writeAfter);
}

INSTANTIATE_TEST_SUITE_P(Operations, DestinationReadTest, ::testing::ValuesIn(kDestinationReads),
                         [](const ::testing::TestParamInfo<DestinationReadCase>& i) { return i.param.name; });

// In RAM a standing word's middle passes are folded; a register is written (or read) each time.
TEST_F(BlitterIoTest, StandingRegisterIsAccessedByEveryWord) {
    Job j;
    j.dst = kPalette;
    j.dx = j.dy = 0;
    j.hop = 1;
    j.xCount = 100;
    Load(j);
    EXPECT_EQ(Start(), 8 + 100 * 4);
    ASSERT_EQ(g_Accesses.size(), 100u);
    for (int32_t k = 0; k < 100; ++k) EXPECT_EQ(g_Accesses[k], (IoAccess{true, kPalette, Halftone(0), 8 + 4 * k}));

    g_Accesses.clear();
    j = Job{};
    j.src = kPalette;
    j.sx = j.sy = j.dx = j.dy = 0;
    j.xCount = 100;
    Load(j);
    Start();
    EXPECT_EQ(g_Accesses.size(), 100u) << "reads of a standing source register";
}

// Each step's accesses count from the bus's time at its start: a blit started with no cycles left
// in the CPU's slice runs its lines in the slices after.
TEST_F(BlitterIoTest, StepsCountTheirTimeFromTheirStart) {
    Job j;
    j.dst = kPalette;
    j.dx = j.dy = 0;
    j.hop = 1;
    j.yCount = 4;
    Load(j);
    g_CpuCyclesLeft = 0;
    g_BlitterRegs[kBltControl] |= kBltBusy;
    BlitterRun();
    EXPECT_TRUE(g_Accesses.empty());
    EXPECT_EQ(BlitterRunFor(4), 4);
    EXPECT_EQ(BlitterRunFor(100), 12);
    const std::vector<IoAccess> expected = {
        {true, kPalette, Halftone(0), 0},
        {true, kPalette, Halftone(1), 0},
        {true, kPalette, Halftone(2), 4},
        {true, kPalette, Halftone(3), 8},
    };
    EXPECT_EQ(g_Accesses, expected);
}

// A blit whose saturated cost is spread over its lines: no access is timed past its line's end.
TEST_F(BlitterIoTest, AccessesStayWithinTheirLinesShare) {
    Job j;
    j.dst = kPalette;
    j.dx = j.dy = 0;
    j.hop = 1;
    j.xCount = 65535;
    j.yCount = 65535;
    Load(j);
    g_CpuCyclesLeft = 0;
    g_BlitterRegs[kBltControl] |= kBltBusy;
    BlitterRun();
    const int32_t line = BlitterRunFor(1);
    ASSERT_EQ(line, 16384) << "2^30 cycles over 65535 lines";
    ASSERT_EQ(g_Accesses.size(), 65535u);
    EXPECT_EQ(g_Accesses[4095].after, 4095 * 4);
    EXPECT_EQ(g_Accesses[4096].after, 16384) << "the line's end";
    EXPECT_EQ(g_Accesses.back().after, 16384);
}

// With the TOS window at $FC0000 its 256 KB reach past $FF8000: the I/O page is still the I/O page.
TEST_F(BlitterIoTest, IoPageComesBeforeATosWindowThatReachesIt) {
    g_RomBase = 0xFC0000;
    Job j;
    j.src = kPalette;
    Load(j);
    Start();
    EXPECT_EQ(PeekRam(j.dst), RegisterValue(kPalette));
    EXPECT_EQ(g_Accesses.size(), 1u);
}

}  // namespace
