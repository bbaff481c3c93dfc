// STX images through the library: the stand-in library behind the glue, on the drive's fake machine.
#include "floppy/tests/drive_fixture.h"
#include "board/snapshot_stream.h"
#include "floppy/pasti/pasti.h"
#include "floppy/pasti/standin/pasti_standin.h"

#include <sstream>

namespace {

// The CPU's place in the frame as the glue sees it; tests move it to let time pass.
int32_t g_FrameCycle = 0;
bool g_LibraryPresent = true;
int g_LibraryLoads = 0;

uint32_t ProgramCounter() { return 0xFC0030; }
int32_t FrameCycle() { return g_FrameCycle; }
// The load is counted before the check, so failed tries count too; a null result stands for a
// missing library.
PastiInitFunction LoadLibrary() {
    ++g_LibraryLoads;
    return g_LibraryPresent ? pastiInit : nullptr;
}

std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    std::istringstream log(StandinLog());
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
}

std::string LastLogLine() {
    const std::vector<std::string> lines = LogLines();
    return lines.empty() ? "" : lines.back();
}

class Pasti : public DriveTest {
public:
    void SetUp() override {
        DriveTest::SetUp();
        PastiForget();
        StandinReset();
        g_FrameCycle = 0;
        g_LibraryPresent = true;
        g_LibraryLoads = 0;
        PastiConnect({ProgramCounter, FrameCycle, LoadLibrary});
    }
    void TearDown() override {
        drive.EjectDisk();
        PastiForget();
        DriveTest::TearDown();
    }

    // Inserts a 4096-byte image with the 'RSY' mark and returns its path. The log is cleared
    // afterwards, so a test sees only the calls that follow; fill tells one image from another.
    std::string InsertStx(const std::string& name = "game.stx", uint8_t fill = 1) {
        std::vector<uint8_t> stx(4096, fill);
        stx[0] = 'R', stx[1] = 'S', stx[2] = 'Y', stx[3] = 0;
        const std::string path = temp.Write(name, stx);
        EXPECT_TRUE(drive.InsertDisk(path));
        StandinReset();
        return path;
    }
};

TEST_F(Pasti, InsertLoadsTheLibraryOnceAndHandsItTheImage) {
    // Built here and not by InsertStx, which would clear the log lines that this test is about.
    std::vector<uint8_t> stx(4096, 1);
    stx[0] = 'R', stx[1] = 'S', stx[2] = 'Y', stx[3] = 0;
    ASSERT_TRUE(drive.InsertDisk(temp.Write("game.stx", stx)));
    EXPECT_TRUE(drive.ImagePresent);
    EXPECT_EQ(drive.ImageType, kDiskImageStx);
    EXPECT_TRUE(PastiIsLoaded());
    const std::vector<std::string> expected = {"init ok", "reset 1",
                                               "insert 0 1 1 0 kind=2 version=3 ext=.stx size=4096 -> 1"};
    EXPECT_EQ(LogLines(), expected);
    InsertStx("second.stx");
    EXPECT_EQ(g_LibraryLoads, 1) << "the library stays loaded";
    EXPECT_TRUE(fake.messages.empty());
}

TEST_F(Pasti, WithoutTheLibraryEveryInsertFailsWithTheMessage) {
    g_LibraryPresent = false;
    std::vector<uint8_t> stx(4096, 1);
    stx[0] = 'R', stx[1] = 'S', stx[2] = 'Y', stx[3] = 0;
    const std::string path = temp.Write("game.stx", stx);
    EXPECT_FALSE(drive.InsertDisk(path));
    EXPECT_FALSE(drive.InsertDisk(path));
    EXPECT_FALSE(drive.ImagePresent);
    EXPECT_EQ(g_LibraryLoads, 2) << "tried again at every insert";
    const std::string message = std::string(kPastiMissingCaption) + ": " + kPastiMissingText;
    EXPECT_EQ(fake.messages, std::vector<std::string>({message, message}));
}

// Every access of the page goes to the library; the drive's own registers never change.
TEST_F(Pasti, ThePageIsRoutedToTheLibrary) {
    InsertStx();
    const CFileDiskDrive before = drive;
    struct Case {
        bool write, word;
        uint32_t address, value, answer;
        const char* log;
    };
    // In the log, io 1 is a read and io 2 a write. The byte write of 0x1234 has to reach the
    // library as 34, its low byte alone. The answer field serves the reads only.
    const Case cases[] = {
        {false, true, 0xFF8604, 0, 0x80, "io 1 ff8604 data=0 pc=fc0030 cycles=0 -> 80 irq=0"},
        {false, false, 0xFF8609, 0, 0x12, "io 1 ff8609 data=0 pc=fc0030 cycles=0 -> 12 irq=0"},
        {true, true, 0xFF8606, 0x190, 0, "io 2 ff8606 data=190 pc=fc0030 cycles=0 -> 190 irq=0"},
        {true, true, 0xFF8604, 0x1F80, 0, "io 2 ff8604 data=1f80 pc=fc0030 cycles=0 -> 1f80 irq=0"},
        {true, false, 0xFF860D, 0x1234, 0, "io 2 ff860d data=34 pc=fc0030 cycles=0 -> 34 irq=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        if (c.write && c.word) FdcWriteWord(c.address, c.value, nullptr, 0);
        else if (c.write) FdcWriteByte(c.address, c.value, nullptr, 0);
        else {
            StandinQueueRead(c.answer);
            EXPECT_EQ(c.word ? FdcReadWord(c.address, nullptr, 0) : FdcReadByte(c.address, nullptr, 0), c.answer);
        }
        EXPECT_EQ(LastLogLine(), c.log);
    }
    EXPECT_EQ(drive.StatusRegister, before.StatusRegister);
    EXPECT_EQ(drive.DmaAddress, before.DmaAddress);
    EXPECT_EQ(drive.TimerState, kTimerIdle);
    EXPECT_EQ(drive.SectorRegister, before.SectorRegister);
}

TEST_F(Pasti, ResetPortAAndTimeStepsGoToTheLibraryOnlyWithAnStxImage) {
    FdcReset();
    FdcHbl();
    FdcPortAWrite(0, 0x05);
    EXPECT_EQ(std::string(StandinLog()), "") << "no STX image: nothing reaches the library";
    InsertStx();
    g_FrameCycle = 1000;
    FdcPortAWrite(0, 0x05);
    FdcHbl();
    FdcReset();
    // A step of time reaches the library as io 0 with address 0 and no data, stamped with the
    // clock of 1000.
    const std::vector<std::string> expected = {"portA 05 cycles=1000",
                                               "io 0 000000 data=0 pc=fc0030 cycles=1000 -> 0 irq=0", "reset 1"};
    EXPECT_EQ(LogLines(), expected);
    // The frame is still at cycle 1000, so the reset takes that place as its new starting point
    // instead of counting it.
    EXPECT_EQ(PastiClock(), 0u) << "a reset starts the cycle total again";
}

TEST_F(Pasti, TheClockGrowsByAFrameAcrossTheWrap) {
    InsertStx();
    g_FrameCycle = 100000;
    EXPECT_EQ(PastiClock(), 100000u);
    g_FrameCycle = 160000;
    EXPECT_EQ(PastiClock(), 160000u);
    g_FrameCycle = 100;  // the next frame
    // A place lower than the last one means a new frame of 160256 cycles: 256 were left in the old
    // one and 100 have gone in the new, so 356 are added to 160000.
    EXPECT_EQ(PastiClock(), 160256u + 100u);
    g_FrameCycle = 100;
    EXPECT_EQ(PastiClock(), 160356u) << "no time passed";
    g_PastiCycles = 0xFFFFFF00u;
    // From 100 to 356 are 256 cycles, just what 0xFFFFFF00 lacks to 2^32.
    g_FrameCycle = 356;
    EXPECT_EQ(PastiClock(), 0u) << "the total wraps at 2^32";
}

// Only a change from idle to asserted makes a request, the FDC channel's pending bit while the
// channel is enabled; the line is GPIP bit 5, active low.
TEST_F(Pasti, TheInterruptLineCountsOnlyTheEdge) {
    InsertStx();
    StandinSetIrqLine(1);
    FdcHbl();
    EXPECT_TRUE(fake.IrqLinePulled());
    EXPECT_TRUE(fake.IrqPending());
    // The pending bit is cleared by hand, so a second request would show.
    fake.mfp[0x0D] = 0;
    FdcHbl();
    EXPECT_FALSE(fake.IrqPending()) << "still asserted: no new request";
    // The line has to be seen idle before it can make another request.
    StandinSetIrqLine(0);
    FdcHbl();
    EXPECT_FALSE(fake.IrqLinePulled());
    StandinSetIrqLine(1);
    // A register access picks up the line as well, without waiting for the next step.
    FdcReadWord(0xFF8604, nullptr, 0);
    EXPECT_TRUE(fake.IrqPending());
    fake.mfp[0x0D] = 0;
    StandinSetIrqLine(0);
    FdcHbl();
    fake.mfp[0x09] = 0x7F;  // the FDC channel disabled
    StandinSetIrqLine(1);
    FdcHbl();
    EXPECT_TRUE(fake.IrqLinePulled());
    EXPECT_FALSE(fake.IrqPending()) << "a disabled channel takes no request";
}

TEST_F(Pasti, ATrackChangePlaysTheShortSeekNoise) {
    InsertStx();
    fake.noises.clear();
    // Even track 0 counts as a change the first time. The second step finds it unchanged and stays
    // silent, so the move to 5 makes the second of the two seeks.
    StandinSetTrack(0);
    FdcHbl();  // 255 before the first status
    FdcHbl();
    StandinSetTrack(5);
    FdcHbl();
    StandinMotor(1);
    StandinMotor(0);
    const std::vector<DriveNoise> expected = {DriveNoise::kSeekShort, DriveNoise::kSeekShort, DriveNoise::kMotorOn,
                                              DriveNoise::kMotorOff};
    EXPECT_EQ(fake.noises, expected);
}

TEST_F(Pasti, DmaWritesStayInsideRam) {
    InsertStx();
    const uint8_t bytes[] = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5};
    StandinQueueDma(0x1000, bytes, 5);
    FdcHbl();
    EXPECT_EQ(fake.StByte(0x1000), 0xA1);
    EXPECT_EQ(fake.StByte(0x1003), 0xD4);
    EXPECT_EQ(fake.StByte(0x1004), 0x00) << "an odd byte count leaves its last byte";

    StandinQueueDma(fake.ramBytes - 2, bytes, 4);
    FdcHbl();
    EXPECT_EQ(fake.StByte(fake.ramBytes - 2), 0xA1);
    EXPECT_EQ(fake.StByte(fake.ramBytes), 0x00) << "nothing at or past the end of RAM";

    // 0xFFFFFFFE + 4 comes to 2 in 32 bits, so a limit check on the end address alone would let
    // this pass.
    StandinQueueDma(0xFFFFFFFEu, bytes, 4);  // would wrap to address 0
    FdcHbl();
    EXPECT_EQ(fake.StByte(0), 0x00);
    EXPECT_EQ(fake.StByte(1), 0x00);
}

// The library may read the image after an eject: the bytes live until the next STX insert.
TEST_F(Pasti, TheImageOutlivesItsEject) {
    InsertStx("first.stx", 1);
    drive.EjectDisk();
    // The mark's fourth byte is 0 and 4092 fill bytes of 1 follow; the full sum shows that they
    // can still be read after the eject.
    EXPECT_EQ(StandinImageSum(), 'R' + 'S' + 'Y' + 4092u);
    InsertStx("second.stx", 2);
    EXPECT_EQ(StandinImageSum(), 'R' + 'S' + 'Y' + 2u * 4092u);
}

std::vector<uint8_t> SaveDrive(CDiskDrive& drive) {
    SnapshotStream file;
    drive.SaveState(file);
    return file.bytes();
}

// The flag is at byte 68 of the saved drive; with an STX image a four-byte block length follows at
// 72 and the block itself at 76.
constexpr size_t kStxFlagOffset = 17 * 4;

TEST_F(Pasti, SnapshotsCarryTheLibraryBlockBehindTheStxFlag) {
    InsertPatternDisk();
    std::vector<uint8_t> plain = SaveDrive(drive);
    EXPECT_EQ(plain[kStxFlagOffset], 0);

    InsertStx();
    g_FrameCycle = 777;
    const std::vector<uint8_t> stx = SaveDrive(drive);
    EXPECT_EQ(stx[kStxFlagOffset], 1);
    const std::string blob = kStandinStateBlob;
    EXPECT_EQ(stx[kStxFlagOffset + 4], blob.size());
    EXPECT_EQ(std::string(stx.begin() + kStxFlagOffset + 8, stx.begin() + kStxFlagOffset + 8 + blob.size()), blob);
    // The flag is written in both cases, so an STX image adds just the length and the block.
    EXPECT_EQ(stx.size(), plain.size() + 4 + blob.size());
    EXPECT_EQ(LastLogLine(), "saveState cycles=777 ok");

    // Changed after the save, so the 7 below has to be taken from the library while loading.
    StandinSetTrack(7);
    SnapshotStream file(stx);
    ASSERT_TRUE(drive.LoadState(file));
    EXPECT_EQ(LastLogLine(), "loadState ok");
    EXPECT_EQ(g_PastiCycles, 1234u) << "the library's cycle total";
    EXPECT_EQ(g_PastiLastTrack, 7);
}

// The library's clock goes on from the CPU's place in the frame that the snapshot put back, not
// from where the machine stood before the load.
TEST_F(Pasti, TheClockGoesOnFromTheLoadedPlaceInTheFrame) {
    InsertStx();
    g_FrameCycle = 777;
    const std::vector<uint8_t> stx = SaveDrive(drive);
    g_FrameCycle = 5000;
    // Moves the glue's last seen place to 5000. Were that kept over the load, 1777 would look like
    // a new frame and add 160256 - 5000 + 1777 = 157033 cycles instead of 1000.
    PastiClock();
    g_FrameCycle = 777;
    SnapshotStream file(stx);
    ASSERT_TRUE(drive.LoadState(file));
    ASSERT_EQ(g_PastiCycles, 1234u);
    g_FrameCycle = 1777;
    EXPECT_EQ(PastiClock(), 1234u + 1000u);
}

TEST_F(Pasti, WithoutTheLibraryTheBlockIsSkippedAndTheRestLoaded) {
    InsertStx();
    const std::vector<uint8_t> stx = SaveDrive(drive);
    PastiForget();
    // The load has to ask for the library again and gets none, which is where the one message
    // comes from.
    g_LibraryPresent = false;
    // A value that the snapshot does not hold, so the 0 below shows that the drive's own fields
    // were loaded.
    drive.TrackRegister = 40;
    SnapshotStream file(stx);
    ASSERT_TRUE(drive.LoadState(file));
    EXPECT_EQ(file.remaining(), 0u) << "the block was skipped, not misread";
    EXPECT_EQ(drive.TrackRegister, 0);
    ASSERT_EQ(fake.messages.size(), 1u);
}

TEST_F(Pasti, ADamagedBlockLengthIsRefused) {
    InsertStx();
    std::vector<uint8_t> stx = SaveDrive(drive);
    // The first length is far past the end; the second is more than is left, since 76 bytes come
    // before the block.
    for (const uint32_t length : {0x7FFFFFFFu, static_cast<uint32_t>(stx.size())}) {
        std::vector<uint8_t> damaged = stx;
        for (int i = 0; i < 4; ++i) damaged[kStxFlagOffset + 4 + i] = static_cast<uint8_t>(length >> (8 * i));
        SnapshotStream file(damaged);
        // Clears the line logged by the save, so the log stays empty unless loading calls the
        // library.
        StandinReset();
        EXPECT_FALSE(drive.LoadState(file)) << length;
        EXPECT_EQ(std::string(StandinLog()), "") << "nothing reaches the library";
    }
}

}  // namespace
