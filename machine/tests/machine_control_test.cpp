// Reset, run state, the RESET instruction, memory files and the crash log.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "machine/memory_files.h"
#include "machine/tests/machine_fixture.h"

namespace {

std::string TempPath(const char* name) { return ::testing::TempDir() + name; }

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller goes on to load it. Binary mode keeps the bytes as given on hosts that
// translate line ends.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Stores the two longs as host-order words, high word first, the way the ROM block holds them: an
// SSP of $7000 and a PC of $FC0030 become the words $0000, $7000, $00FC, $0030.
void PutRomVectors(uint32_t ssp, uint32_t pc) {
    const uint16_t words[4] = {uint16_t(ssp >> 16), uint16_t(ssp), uint16_t(pc >> 16), uint16_t(pc)};
    std::memcpy(g_StRomHost, words, 8);
}

TEST_F(MachineTest, WarmResetKeepsRamColdResetClearsIt) {
    MoveRomWindow(0xFC0000, 0x30000);
    PutRomVectors(0x7000, 0xFC0030);
    StRamWriteByte(0x1000, 0x5A);
    ResetMachine(false);
    EXPECT_EQ(StRamReadByte(0x1000), 0x5A);
    // The reset brings the ROM's first eight bytes to RAM addresses 0 to 7, SSP first, and the CPU
    // starts with the same two values.
    EXPECT_EQ(StRamReadLong(0), 0x7000u);
    EXPECT_EQ(StRamReadLong(4), 0xFC0030u);
    EXPECT_EQ(g_Cpu.pc, 0xFC0030u);
    EXPECT_EQ(g_Cpu.a[7], 0x7000u);
    ResetMachine(true);
    EXPECT_EQ(StRamReadByte(0x1000), 0);
    EXPECT_EQ(StRamReadByte(g_RamBytes - 1), 0);
    EXPECT_EQ(StRamReadByte(0x3FFFFF), 0xFF) << "above the RAM's size there is nothing to clear";
    // The vectors read back after the clearing too, so a cold reset has to store them after it
    // empties the RAM.
    EXPECT_EQ(StRamReadLong(4), 0xFC0030u);
    EXPECT_EQ(g_Cpu.elapsedCycles, 0);
}

// The cycle count starts again at 0, and so does the frame's video log: a write after the reset
// is logged at its own cycle, and the colours written before it stay shown.
TEST_F(MachineTest, AResetInTheMiddleOfAFrameRestartsTheVideoLogWithTheCycleCount) {
    ShifterRegWriteWord(0xFF8240, 0x0700, nullptr, 100000);
    uint32_t shown[16];
    // Taken before the reset, as the colours on show then are what the palette has to start from
    // afterwards.
    ShifterShownPaletteNow(shown);
    ResetMachine(false);
    ShifterRegWriteWord(0xFF8242, 0x0070, nullptr, 1000);
    ASSERT_EQ(g_VideoLog.next, g_VideoLogBuffer + 1);
    // A record's delta counts from the write before it. Had the reset left lastCycle at 100000,
    // this write at cycle 1000 would come out as 1000 - 100000, a negative distance in an unsigned
    // field.
    EXPECT_EQ(g_VideoLogBuffer[0].delta, 1000u);
    EXPECT_EQ(g_VideoLog.lastCycle, 1000u);
    EXPECT_EQ(g_HostPalette[0], shown[0]);
}

// Calls the instruction's handler directly. The registers are first given values other than the
// expected ones, so that a chip the handler passed over would show.
TEST_F(MachineTest, IoResetAndTheResetInstruction) {
    g_MfpRegs[kMfpVr] = 0x40;
    g_MfpRegs[kMfpIpra] = 0xFF;
    g_YmRegs[7] = 0;
    g_VideoBase = 0x78000;
    g_Cpu.d[0] = 0x1234;
    OnResetInstruction();
    EXPECT_EQ(g_MfpRegs[kMfpVr], 8);
    EXPECT_EQ(g_MfpRegs[kMfpIera], 0xFF);
    EXPECT_EQ(g_MfpRegs[kMfpIpra], 0);
    EXPECT_EQ(g_YmRegs[7], 0xFF);
    EXPECT_EQ(g_VideoBase, 0u);
    EXPECT_EQ(g_Cpu.d[0], 0x1234u) << "the CPU's own registers stay";
}

// How far each reset reaches: the machine reset resets every part (the keyboard processor
// apart), the RESET instruction only what the chips' reset line reaches.
struct ResetReach {
    const char* what;
    // Gives the part a value that isReset does not accept. Both are lambdas without captures
    // working on the globals, which is why plain function pointers do.
    void (*spoil)();
    bool (*isReset)();
    // What isReset has to return after ResetMachine; true in every row.
    bool byMachineReset;
    // What isReset has to return after OnResetInstruction. False is a check as well: the spoiled
    // value must still be there.
    bool byResetInstruction;
};

// A shifter register's index is the low byte of its address, so $FF8260 is g_ShifterRegs[0x60].
// The two line offset rows differ on purpose: the RESET instruction clears $FF820F and leaves
// $FF820E. Timer A goes through the MFP's own read and write routines, as its counter is kept
// apart from the data written.
const ResetReach kResetReach[] = {
    {"MFP VR", [] { g_MfpRegs[kMfpVr] = 0x40; }, [] { return g_MfpRegs[kMfpVr] == 8; }, true, true},
    {"MFP Timer A's counter", [] { MfpWriteByte(0xFFFA1F, 77, nullptr, 0); },
     [] { return MfpReadByte(0xFFFA1F, nullptr, 0) == 255; }, true, false},
    {"video base", [] { g_VideoBase = 0x78000; }, [] { return g_VideoBase == 0; }, true, true},
    {"frame's video base", [] { g_FrameVideoBase = 0x78000; }, [] { return g_FrameVideoBase == 0; }, true, true},
    {"shift mode $FF8260", [] { g_ShifterRegs[0x60] = 1; }, [] { return g_ShifterRegs[0x60] == 0; }, true, true},
    {"line offset $FF820F", [] { g_ShifterRegs[0x0F] = 5; }, [] { return g_ShifterRegs[0x0F] == 0; }, true, true},
    {"line offset $FF820E", [] { g_ShifterRegs[0x0E] = 5; }, [] { return g_ShifterRegs[0x0E] == 0; }, true, false},
    {"horizontal scroll $FF8264", [] { g_ShifterRegs[0x64] = 5; }, [] { return g_ShifterRegs[0x64] == 0; }, true,
     false},
    {"YM2149 mixer", [] { g_YmRegs[7] = 0; }, [] { return g_YmRegs[7] == 0xFF; }, true, true},
    {"YM2149 volume A", [] { g_YmRegs[8] = 15; }, [] { return g_YmRegs[8] == 0; }, true, true},
    {"YM2149 log", [] { g_YmLog.next = g_YmLogBuffer + 3; }, [] { return g_YmLog.next == g_YmLogBuffer; }, true, false},
    {"blitter registers", [] { g_BlitterRegs[0] = 0x12; }, [] { return g_BlitterRegs[0] == 0; }, true, false},
    {"CPU's D0", [] { g_Cpu.d[0] = 0x1234; }, [] { return g_Cpu.d[0] == 0; }, true, false},
};

TEST_F(MachineTest, TheMachineResetReachesEveryPart) {
    // Every part is spoiled before the one reset, so all rows are judged on the same reset and a
    // failing row does not stop the others.
    for (const ResetReach& r : kResetReach) r.spoil();
    ResetMachine(false);
    for (const ResetReach& r : kResetReach) EXPECT_EQ(r.isReset(), r.byMachineReset) << r.what;
}

TEST_F(MachineTest, TheResetInstructionReachesTheResetLineOnly) {
    for (const ResetReach& r : kResetReach) r.spoil();
    OnResetInstruction();
    for (const ResetReach& r : kResetReach) EXPECT_EQ(r.isReset(), r.byResetInstruction) << r.what;
}

TEST_F(MachineTest, RunStateChangesStartAndStopTheHost) {
    g_HostFake.recording = true;
    // Set directly and not through SetRunState, so that reaching the start state adds no host call
    // to the recording.
    g_RunState = kRunStopped;
    SetRunState(kRunRunning);
    SetRunState(kRunRunning);  // no change: nothing happens
    SetRunState(kRunWaitResetKey);
    SetRunState(kRunRunning);
    SetRunState(kRunStopped);
    SetRunState(kRunWaitResetKeyDebug);
    // Three start pairs stand for the two changes to running and the change to waiting for the
    // reset key between them, so a start is repeated even when the host already runs. The last two
    // changes together give a single stop pair.
    const std::vector<std::string> expected = {"AudioOutStart",    "HostInputAcquire",  "AudioOutStart",
                                               "HostInputAcquire", "AudioOutStart",     "HostInputAcquire",
                                               "AudioOutStop",     "HostInputUnacquire"};
    EXPECT_EQ(g_HostFake.calls, expected);
    EXPECT_EQ(g_RunState, kRunWaitResetKeyDebug);
    EXPECT_EQ(g_RunStateSeen, -1);
}

// TOS learns the machine type and the RAM size only at boot: a run from the pages after either
// changed starts cold, any other run goes on with the RAM as it was.
TEST_F(MachineTest, ARunFromThePagesStartsColdOnlyAfterTheMachineTypeOrRamSizeChanged) {
    struct Case {
        const char* what;
        void (*change)();
        // Whether RunFromPages has to reset cold, which shows in the mark being cleared.
        bool cold;
    };
    // Going to STE and back counts as no change, so the state in force is compared with the one at
    // boot and no flag is kept. A warm reset leaves the difference standing; a cold one takes the
    // new state as the booted one.
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"STE", [] { g_Machine = 1; }, true},
        {"RAM 512 KB", [] { ApplyRamSize(0); }, true},
        {"RAM 4 MB, which gives the 2 MB in force", [] { ApplyRamSize(3); }, false},
        {"STE and back to ST", [] { g_Machine = 1, g_Machine = 0; }, false},
        {"STE, then a warm reset", [] { g_Machine = 1, ResetMachine(false); }, true},
        {"STE, then a cold reset", [] { g_Machine = 1, ResetMachine(true); }, false},
    };
    constexpr uint32_t kMark = 0x1000;
    for (const Case& c : cases) {
        // Each case starts from an ST with 2 MB, whatever the case before left. The type and size
        // are set before the cold reset, because that reset records them as the booted state.
        g_Machine = 0;
        ApplyRamSize(2);
        ResetMachine(true);
        g_RunState = kRunStopped;
        c.change();
        // Written after the change, since a change may itself reset cold and clear it. From here
        // on only RunFromPages can wipe the mark.
        StRamWriteByte(kMark, 0x5A);
        EXPECT_EQ(MachineChangedSinceBoot(), c.cold) << c.what;
        RunFromPages();
        EXPECT_EQ(g_RunState, kRunRunning) << c.what;
        EXPECT_EQ(StRamReadByte(kMark), c.cold ? 0 : 0x5A) << c.what;
        EXPECT_FALSE(MachineChangedSinceBoot()) << c.what;
    }
}

// The byte at file offset n lands at n ^ 1: offsets 0, 1 and 2 go to 1, 0 and 3. With an odd
// length, index 2 therefore gets nothing and keeps its 9. The result is the number of file bytes,
// not of bytes spanned.
TEST_F(MachineTest, LoadFileSwappedPlacesWordsInHostOrder) {
    const std::string path = TempPath("three.bin");
    WriteFile(path, {1, 2, 3});
    uint8_t dest[4] = {9, 9, 9, 9};
    EXPECT_EQ(LoadFileSwapped(path.c_str(), dest, sizeof dest), 3);
    EXPECT_EQ(dest[0], 2);
    EXPECT_EQ(dest[1], 1);
    EXPECT_EQ(dest[2], 9) << "the even byte of the last word is left";
    EXPECT_EQ(dest[3], 3);
}

TEST_F(MachineTest, LoadFileSwappedRefusals) {
    uint8_t dest[4] = {7, 7, 7, 7};
    EXPECT_EQ(LoadFileSwapped("x", dest, sizeof dest), -1);
    EXPECT_EQ(LoadFileSwapped(TempPath("does-not-exist").c_str(), dest, sizeof dest), -1);
    const std::string path = TempPath("five.bin");
    WriteFile(path, {1, 2, 3, 4, 5});
    EXPECT_EQ(LoadFileSwapped(path.c_str(), dest, sizeof dest), -1) << "longer than its destination";
    // The length is checked before the destination is touched, so a refused load leaves this byte
    // as it was.
    EXPECT_EQ(dest[0], 7);
}

TEST_F(MachineTest, CrashLogFormat) {
    g_Cpu.pc = 0xFC1234;
    g_Cpu.sr = 0x2700;
    g_Cpu.d[3] = 0xDEADBEEF;
    g_Cpu.a[3] = 0x1000;
    g_Cpu.otherSp = 0x8000;
    g_Cpu.elapsedCycles = 0x400;
    // The long at $466 spans $466 to $469. Setting its first and last byte shows the byte order in
    // the log: $12, two zero bytes, $34.
    StRamWriteByte(0x466, 0x12);
    StRamWriteByte(0x469, 0x34);
    const std::string log = CrashLogText();
    EXPECT_NE(log.find("PC: $00fc1234  SR: $2700\n"), std::string::npos);
    EXPECT_NE(log.find("D3: $deadbeef  A3: $00001000\n"), std::string::npos);
    EXPECT_NE(log.find("ASP: $00008000\nOdometer: $00000400\n$466 = $12000034\n"), std::string::npos);
}

TEST_F(MachineTest, DumpMemoryWritesSt68000Order) {
    StRamWriteByte(0x100, 0xAA);
    StRamWriteByte(0x101, 0xBB);
    const std::string path = TempPath("out.bin");
    std::string error;
    // The address counts through one block, the 4 MB RAM area with the ROM directly behind it at
    // $400000; it is not the ST's own address of the ROM.
    ASSERT_TRUE(DumpMemorySwapped(path.c_str(), 0x100, 2, error)) << error;
    EXPECT_EQ(ReadText(path), "\xAA\xBB");
    EXPECT_EQ(StRamReadByte(0x100), 0xAA) << "the block is not swapped in place";
    g_StRomHost[1] = 0x4E;  // the first ROM byte in ST order
    ASSERT_TRUE(DumpMemorySwapped(path.c_str(), 0x3FFFFF, 2, error))
        << "the RAM area's last byte (above the RAM's size: all ones) and the ROM's first";
    EXPECT_EQ(ReadText(path), "\xFF\x4E");
    // The block ends before $460000, so two bytes from $45FFFF reach one byte too far.
    EXPECT_FALSE(DumpMemorySwapped(path.c_str(), 0x45FFFF, 2, error)) << "past the end of the block";
    EXPECT_EQ(error, path + ": $2 bytes from $45ffff lie outside the emulated memory");
    EXPECT_FALSE(DumpMemorySwapped(path.c_str(), 0x460000, 1, error));
    EXPECT_EQ(error, path + ": $1 byte from $460000 lies outside the emulated memory");
    // In 32 bits $FFFFFFFF + 2 wraps to 1, and $100 + $FFFFFFFF below wraps to $FF. A bounds check
    // on the plain sum would accept both.
    EXPECT_FALSE(DumpMemorySwapped(path.c_str(), 0xFFFFFFFF, 2, error)) << "a start far outside, no overflow";
    EXPECT_FALSE(DumpMemorySwapped(path.c_str(), 0x100, 0xFFFFFFFF, error));
    // The file still holds the last good dump, so the range is checked before the file is opened
    // for writing, which would empty it.
    EXPECT_EQ(ReadText(path), "\xFF\x4E") << "a refused dump leaves the file";
}

}  // namespace
