// The ST's maps and the I/O page dispatch as the CPU's bus routines see them.
#include "machine/tests/machine_fixture.h"

namespace {

// One access on a plain ST and whether it ends in a bus error; the values read or written are
// checked by other tests.
struct MapCase {
    const char* name;
    // The code ApplyRamSize takes: 0 is 512 KB, 1 is 1 MB, 2 is 2 MB.
    int32_t ramCode;
    Op op;
    uint32_t address;
    bool user;
    bool busError;
};

class MapCases : public MachineTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(MapCases, BusErrorOrNot) {
    const MapCase& c = GetParam();
    // Replaces the 2 MB the fixture has set up, before the access is made.
    ApplyRamSize(c.ramCode);
    // The 0x55 matters to the write operations only; the reads ignore it.
    EXPECT_EQ(Bus(c.op, c.address, 0x55, c.user).busError, c.busError) << c.name;
}

// The bus error bound for RAM is $400000 whatever the RAM size: with 512 KB a write at $080000 is
// still taken. In user mode a word read at $8 is refused and one at $10 is not, while a byte read
// at $8 passes. The last row's $FFFF9001 is $FF9001 on the 24-bit bus, an unlisted I/O page.
const MapCase kMapCases[] = {
    {"512 KB: RAM's last word reads", 0, Op::kReadWord, 0x07FFFE, false, false},
    {"512 KB: a write above the RAM size is no bus error", 0, Op::kWriteWord, 0x080000, false, false},
    {"4 MB RAM area is writable to its end", 0, Op::kWriteWord, 0x3FFFFE, false, false},
    {"above the RAM area a write is a bus error", 2, Op::kWriteByte, 0x400000, false, true},
    {"above the RAM area a read is a bus error too", 2, Op::kReadWord, 0x400000, false, true},
    {"... in user mode as well", 2, Op::kReadWord, 0x400000, true, true},
    {"a byte read where no IDE interface answers", 2, Op::kReadByte, 0xF00039, false, true},
    {"a read below the cartridge", 2, Op::kReadByte, 0xF9FFFF, false, true},
    {"a read of $E00000 with the TOS at $FC0000", 2, Op::kReadWord, 0xE00000, false, true},
    {"the TOS window reads", 2, Op::kReadWord, 0xFC0000, false, false},
    {"the cartridge reads", 2, Op::kReadWord, 0xFA0000, false, false},
    {"a read between the TOS and the I/O area", 2, Op::kReadWord, 0xFF0000, false, true},
    {"ROM is not writable", 2, Op::kWriteWord, 0xFC0000, false, true},
    {"the cartridge is not writable", 2, Op::kWriteByte, 0xFA0001, false, true},
    {"user word read of low memory", 2, Op::kReadWord, 0x000008, true, true},
    {"user byte read of low memory", 2, Op::kReadByte, 0x000008, true, false},
    {"supervisor word read of low memory", 2, Op::kReadWord, 0x000008, false, false},
    {"user word read above $F", 2, Op::kReadWord, 0x000010, true, false},
    {"an unlisted I/O page refuses reads", 2, Op::kReadWord, 0xFF9000, false, true},
    {"... byte reads too", 2, Op::kReadByte, 0xFF9001, false, true},
    {"no system control unit on an ST", 2, Op::kReadByte, 0xFF8E09, false, true},
    {"no joystick ports on an ST", 2, Op::kReadByte, 0xFF9201, false, true},
    {"an unlisted I/O page refuses writes", 2, Op::kWriteByte, 0xFF9001, false, true},
    {"DMA sound page on an ST, read", 2, Op::kReadByte, 0xFF8901, false, true},
    {"DMA sound page on an ST, write", 2, Op::kWriteWord, 0xFF8900, false, true},
    {"blitter page on an ST, read", 2, Op::kReadByte, 0xFF8A00, false, true},
    {"ACIA word write is ignored", 2, Op::kWriteWord, 0xFFFC00, false, false},
    {"the top byte of an address is ignored", 2, Op::kWriteByte, 0xFFFF9001, false, true},
};
// The cases get running numbers as test names, because their texts contain spaces and signs that
// test names may not have. The text appears in the failure message instead.
INSTANTIATE_TEST_SUITE_P(Maps, MapCases, ::testing::ValuesIn(kMapCases));

TEST_F(MachineTest, RamSizeSetsTheBoundOfTheMaps) {
    // The codes beyond 2 have defined results too: 3 and 7 give 2 MB, 4 gives 512 KB, which fits a
    // code cut to its low two bits with 3 treated as 2.
    const struct {
        int32_t code;
        uint32_t bytes;
    } sizes[] = {{0, 0x80000}, {1, 0x100000}, {2, 0x200000}, {3, 0x200000}, {7, 0x200000}, {4, 0x80000}};
    for (const auto& s : sizes) {
        ApplyRamSize(s.code);
        EXPECT_EQ(g_RamBytes, s.bytes) << s.code;
        // Stored straight into the RAM and read back through the CPU's bus, so both have to agree
        // on where the last byte is.
        StRamWriteByte(s.bytes - 1, 0x12);
        EXPECT_EQ(Bus(Op::kReadByte, s.bytes - 1).value, 0x12u);
        EXPECT_EQ(Bus(Op::kReadByte, s.bytes).value, 0xFFu) << "unmapped reads all ones";
        EXPECT_EQ(Bus(Op::kReadWord, s.bytes, 0, true).value, 0xFFFFu);
    }
    ApplyRamSize(0);
    EXPECT_FALSE(Bus(Op::kWriteWord, 0x07FFFE, 0xBEEF).busError);
    EXPECT_EQ(StRamReadWord(0x07FFFE), 0xBEEF) << "RAM's last word";
    EXPECT_FALSE(Bus(Op::kWriteWord, 0x080000, 0xBEEF).busError);
    EXPECT_EQ(StRamReadWord(0x080000), 0xFFFF) << "no RAM above its size: the write is kept nowhere";
}

// Above the RAM's size, up to 4 MB, nothing keeps what a program writes: the host block holds all
// ones there, which the chips that read it straight see, as the CPU reads it.
::testing::AssertionResult AllOnesAboveTheRam() {
    // Runs over host indices, in which the two bytes of each word are swapped; a ^ 1 in the
    // message turns the index back into the ST address, so index $80000 is reported as $80001.
    for (uint32_t a = g_RamBytes; a < kStRamBytes; ++a)
        if (g_StRamHost[a] != 0xFF)
            return ::testing::AssertionFailure() << "the block holds " << int(g_StRamHost[a]) << " at " << (a ^ 1);
    return ::testing::AssertionSuccess();
}

TEST_F(MachineTest, NothingAboveTheRamKeepsAWrite) {
    for (int32_t code : {0, 1, 2}) {
        SCOPED_TRACE(code);
        ApplyRamSize(code);
        const uint32_t end = g_RamBytes;
        // The logged-write window is placed at the bottom of memory, exactly on the first address
        // above the RAM, and near the 4 MB end, so that writes above the RAM also go by the route
        // that logs them.
        for (uint32_t window : {0u, end, 0x3F8000u}) {
            MoveLoggedWriteWindow(window);
            // Taken after the window has moved. An appended record would advance next, so finding
            // the same pointer after the writes means nothing was logged.
            const RegWriteRecord* logged = g_VideoLog.next;
            // With 2 MB these are $200000, $200101 and $3FFFFE: the first address above the RAM,
            // an odd one, and the area's last word. The word accesses clear bit 0, as a word has
            // to lie at an even address.
            for (uint32_t a : {end, end + 0x101, 0x3FFFFEu}) {
                EXPECT_FALSE(Bus(Op::kWriteByte, a, 0x12).busError) << a;
                EXPECT_FALSE(Bus(Op::kWriteWord, a & ~1u, 0x3456).busError) << a;
                EXPECT_NE(CpuPokeByte(a, 0x78), 0xFFFFFFFFu) << "the debugger's edit is taken too: " << a;
                EXPECT_EQ(Bus(Op::kReadWord, a & ~1u).value, 0xFFFFu) << a;
            }
            EXPECT_EQ(g_VideoLog.next, logged) << "no write above the RAM is shown on the screen";
            EXPECT_TRUE(AllOnesAboveTheRam()) << "the logged-write window at " << window;
        }
        // Puts the window back before the next RAM size is applied.
        MoveLoggedWriteWindow(0);
    }
}

TEST_F(MachineTest, ARamShrunkOrResetKeepsNothingAboveItsSize) {
    ApplyRamSize(2);
    // Marks one word in every 4 KB, so that whatever part a smaller size cuts off has marks in it.
    for (uint32_t a = 0x10000; a < 0x200000; a += 0x1000) Bus(Op::kWriteWord, a, 0xABCD);
    // Shrinking has to fill the cut-off part with ones in the host block itself. If it only moved
    // the bound, growing back to 2 MB would bring $ABCD back at $100000.
    ApplyRamSize(0);
    EXPECT_TRUE(AllOnesAboveTheRam());
    EXPECT_EQ(Bus(Op::kReadWord, 0x100000).value, 0xFFFFu);
    ApplyRamSize(2);
    EXPECT_EQ(Bus(Op::kReadWord, 0x100000).value, 0xFFFFu) << "what the bigger RAM held is gone";
    EXPECT_EQ(Bus(Op::kReadWord, 0x010000).value, 0xABCDu) << "the RAM below the smaller size is kept";
    ApplyRamSize(1);
    ResetMachine(true);
    EXPECT_EQ(Bus(Op::kReadWord, 0x010000).value, 0u) << "a cold reset clears the RAM";
    EXPECT_TRUE(AllOnesAboveTheRam()) << "and leaves all ones above it";
}

TEST_F(MachineTest, ReadsFollowTheMovedTosWindow) {
    // 256 KB from $E00000: the last byte is $E3FFFF and $E40000 is the first address past it.
    MoveRomWindow(0xE00000, 0x40000);
    for (bool user : {false, true}) {
        EXPECT_FALSE(Bus(Op::kReadWord, 0xE00000, 0, user).busError);
        EXPECT_FALSE(Bus(Op::kReadByte, 0xE3FFFF, 0, user).busError);
        EXPECT_TRUE(Bus(Op::kReadWord, 0xE40000, 0, user).busError) << "past the TOS";
        EXPECT_TRUE(Bus(Op::kReadWord, 0xFC0000, 0, user).busError) << "the old window";
    }
}

TEST_F(MachineTest, LowRamWritesFollowTheLoggedWindow) {
    EXPECT_FALSE(Bus(Op::kWriteWord, 0x000004, 0x1234).busError) << "before the first frame end";
    EXPECT_EQ(StRamReadWord(4), 0x1234);
    MoveLoggedWriteWindow(0x78000);
    // This is a supervisor write, so the refusal comes from where the window lies and not from the
    // CPU's mode. The word keeps its $1234.
    EXPECT_TRUE(Bus(Op::kWriteWord, 0x000004, 0x5678).busError);
    EXPECT_EQ(StRamReadWord(4), 0x1234);
    EXPECT_FALSE(Bus(Op::kWriteByte, 0x078001, 0x9A).busError) << "window and RAM entry both match";
    EXPECT_EQ(StRamReadByte(0x078001), 0x9A);
    MoveLoggedWriteWindow(0x3F8000);
    // $400002 is refused when no window covers it. Here the window begins at $3F8000 and runs on
    // over the 4 MB line, and the write lands at $400002 - $400000 = 2.
    EXPECT_FALSE(Bus(Op::kWriteWord, 0x400002, 0xCAFE).busError) << "the window reaches past 4 MB";
    EXPECT_EQ(StRamReadWord(0x000002), 0xCAFE) << "taken modulo 4 MB";
}

TEST_F(MachineTest, MemoryConfigurationLatch) {
    // The latch is one byte wide and sits at the odd address: a word write of $1234 keeps $34, and
    // a word read gives $FF above it.
    Bus(Op::kWriteWord, 0xFF8000, 0x1234);
    EXPECT_EQ(g_MmuConfig, 0x34);
    EXPECT_EQ(Bus(Op::kReadWord, 0xFF8000).value, 0xFF34u);
    EXPECT_EQ(Bus(Op::kReadByte, 0xFF8001).value, 0x34u);
    EXPECT_EQ(Bus(Op::kReadByte, 0xFF8000).value, 0xFFu);
    EXPECT_EQ(Bus(Op::kReadWord, 0xFF8002).value, 0xFFFFu);
    Bus(Op::kWriteByte, 0xFF8001, 0x0A);
    EXPECT_EQ(g_MmuConfig, 0x0A);
    Bus(Op::kWriteByte, 0xFF8003, 0x77);
    EXPECT_EQ(g_MmuConfig, 0x0A) << "other offsets ignored";
}

TEST_F(MachineTest, SteOnlyPagesOnAnSte) {
    // Only the variable changes, with no reset and no rebuilding of the maps, so the pages have to
    // look at the machine type when they are accessed.
    g_Machine = 1;
    g_BlitterRegs[0] = 0xAB;
    EXPECT_EQ(Bus(Op::kReadByte, 0xFF8A00).value, 0xABu);
    // The last word of the page. Its high byte goes to the lower index, so these registers are
    // held in ST order, unlike RAM and ROM.
    EXPECT_FALSE(Bus(Op::kWriteWord, 0xFF8AFE, 0x1234).busError);
    EXPECT_EQ(g_BlitterRegs[0xFE], 0x12);
    EXPECT_EQ(g_BlitterRegs[0xFF], 0x34);
    EXPECT_EQ(Bus(Op::kReadWord, 0xFF8AFE).value, 0x1234u);
    EXPECT_FALSE(Bus(Op::kReadByte, 0xFF8901).busError);
    const Access joystick = Bus(Op::kReadWord, 0xFF9200);
    EXPECT_FALSE(joystick.busError);
    EXPECT_EQ(joystick.value, 0xFFFFu) << "nothing plugged into the joystick ports";
    EXPECT_EQ(Bus(Op::kReadByte, 0xFF9201).value, 0xFFu);
    EXPECT_TRUE(Bus(Op::kReadByte, 0xFF8E09).busError) << "no system control unit on an STE either";
}

TEST_F(MachineTest, AciaWordAccessesReadAllOnes) {
    EXPECT_EQ(Bus(Op::kReadWord, 0xFFFC00).value, 0xFFFFu);
    EXPECT_EQ(Bus(Op::kReadWord, 0xFFFC02).waits, 0);
}

TEST_F(MachineTest, MfpAccessesWaitFourCycles) {
    for (Op op : {Op::kReadByte, Op::kReadWord, Op::kWriteByte, Op::kWriteWord}) {
        // The comparison adds 1 for the byte operations, which puts them at the odd address
        // $FFFA01 and the word ones at $FFFA00.
        EXPECT_EQ(Bus(op, 0xFFFA00 | (op == Op::kReadByte || op == Op::kWriteByte)).waits, 4);
        EXPECT_EQ(Bus(op, 0xFFFA00, 0, false, true).waits, 4) << "every access, not only the first";
    }
}

// Waits of consecutive accesses of one kind to the YM page within one instruction.
std::string YmWaits(Op op, int accesses) {
    std::string pattern;
    // Only the first access starts a new instruction; the later ones leave the marker that Bus
    // would clear, and so continue its count. Any wait at all becomes a W, so the string shows
    // where waits fall and not how long they are.
    for (int i = 0; i < accesses; ++i) pattern += Bus(op, 0xFF8800, 0, false, i > 0).waits ? 'W' : '.';
    return pattern;
}

TEST_F(MachineTest, YmPageWaitStates) {
    // Byte reads wait on accesses 1, 9 and 18 and word reads on 1, 5 and 10, so the second gap is
    // one access longer than the first. The writes show no such step: word writes wait on 1, 5 and
    // 9.
    EXPECT_EQ(YmWaits(Op::kReadByte, 19), "W.......W........W.");
    EXPECT_EQ(YmWaits(Op::kWriteByte, 10), "W.......W.");
    EXPECT_EQ(YmWaits(Op::kReadWord, 11), "W...W....W.");
    EXPECT_EQ(YmWaits(Op::kWriteWord, 10), "W...W...W.");
    EXPECT_EQ(Bus(Op::kReadByte, 0xFF8800).waits, 4) << "a new instruction pays again";
}

TEST_F(MachineTest, RomAndCartridgeRead) {
    MoveRomWindow(0xFC0000, 0x30000);
    // The ROM block is held in host word order as well: index 0 is the low byte of the first word,
    // which the CPU finds at the odd address $FC0001.
    g_StRomHost[0] = 0x34;
    g_StRomHost[1] = 0x12;
    EXPECT_EQ(Bus(Op::kReadWord, 0xFC0000).value, 0x1234u);
    EXPECT_EQ(Bus(Op::kReadByte, 0xFC0001).value, 0x34u);
    EXPECT_EQ(Bus(Op::kReadWord, 0xFA0000).value, 0xFFFFu) << "no cartridge: all ones";
}

}  // namespace
