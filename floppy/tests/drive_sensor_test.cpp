// The drive's write-protect sensor as TOS sees it, sampling the status at each vertical blank: the
// line set for a protected disk and while the drive is empty, and for half a second while a disk
// goes in or out, in a type I status and an idle drive's; never in a sector command's status.
#include "floppy/tests/drive_fixture.h"

namespace {

using DriveSensor = DriveTest;

constexpr int kSeek = 0x13, kRead = 0x80, kForceInterrupt = 0xD0;
// The vertical blanks after a disk change that still see the pulse: 4,000,000 cycles over 160,256
// a frame.
constexpr int kPulseVbls = kDiskChangeCycles / kFrameCycles;

// The write-protect bit of the status at each of the next `vbls` vertical blanks, as "1" and "0".
std::string LineOverVbls(DriveTest& test, int vbls) {
    std::string bits;
    for (int i = 0; i < vbls; ++i) bits += (test.StatusAtNextVbl() & kStatusWriteProtect) ? '1' : '0';
    return bits;
}

std::string Repeated(char bit, int count) { return std::string(static_cast<size_t>(count), bit); }

struct SensorCase {
    const char* name;
    bool protectedSetting;
    bool inArchive;  // an archive member, never written back: a protected disk
    std::string whileIn;
};

class DiskKinds : public DriveSensor, public ::testing::WithParamInterface<SensorCase> {};

TEST_P(DiskKinds, TheLineOverAnInsertAndAnEjectAtEachVbl) {
    const SensorCase& c = GetParam();
    fake.writeProtected = c.protectedSetting ? 1 : 0;
    EXPECT_EQ(LineOverVbls(*this, 5), "11111") << "no disk";
    const std::string path = c.inArchive ? temp.Write("disks.zip", ReadBytes(Fixture("members.zip"))) + "/blank.st"
                                         : temp.Write("blank.st", ReadBytes(FLOPPY_BLANK_DISK));
    ASSERT_TRUE(drive.InsertDisk(path));
    EXPECT_EQ(LineOverVbls(*this, kPulseVbls + 25), Repeated('1', kPulseVbls) + c.whileIn) << "inserted";
    drive.EjectDisk();
    EXPECT_EQ(LineOverVbls(*this, kPulseVbls + 25), Repeated('1', kPulseVbls + 25)) << "ejected";
}

INSTANTIATE_TEST_SUITE_P(Sensor, DiskKinds,
                         ::testing::Values(SensorCase{"WritableDisk", false, false, Repeated('0', 25)},
                                           SensorCase{"ProtectedBySetting", true, false, Repeated('1', 25)},
                                           SensorCase{"ArchiveMember", false, true, Repeated('1', 25)}),
                         [](const ::testing::TestParamInfo<SensorCase>& info) { return info.param.name; });

TEST_F(DriveSensor, ASwapBetweenTwoVblsSetsTheLineForHalfASecond) {
    InsertSettledPatternDisk();
    ASSERT_TRUE(drive.InsertDisk(temp.Write("other.st", ReadBytes(FLOPPY_BLANK_DISK))));
    EXPECT_EQ(LineOverVbls(*this, kPulseVbls + 10), Repeated('1', kPulseVbls) + Repeated('0', 10));
    EXPECT_EQ(kPulseVbls, 24) << "half a second at 50 Hz";
}

TEST_F(DriveSensor, ChangingTheProtectionSettingMovesTheLineAtOnce) {
    InsertSettledPatternDisk();
    fake.writeProtected = 1;
    EXPECT_EQ(LineOverVbls(*this, 2), "11");
    fake.writeProtected = 0;
    EXPECT_EQ(LineOverVbls(*this, 2), "00");
}

// A type I status and a forced interrupt's carry the line; a sector command's does not, and the
// pulse waits until the status shows it again, so that TOS sees all of it.
TEST_F(DriveSensor, OnlyTypeOneStatusesCarryTheLine) {
    InsertSettledPatternDisk();
    fake.writeProtected = 1;
    WriteReg(kSelData, 5);
    Command(kSeek);
    EXPECT_EQ(ReadReg(kSelStatus), 0xC5) << "busy on track 0, protected";
    RunCommand();
    EXPECT_EQ(ReadReg(kSelStatus), 0xE0);
    WriteReg(kSelSector, 1);
    SetDmaAddress(0x10000);
    Command(kRead);
    EXPECT_EQ(ReadReg(kSelStatus), 0xA1) << "busy reading";
    RunCommand();
    EXPECT_EQ(ReadReg(kSelStatus), 0x80) << "read done";
    Command(kForceInterrupt);
    EXPECT_EQ(ReadReg(kSelStatus), 0xE0) << "forced interrupt";
}

TEST_F(DriveSensor, APulseDuringASectorCommandsStatusShowsOnceTheMotorHasStopped) {
    InsertSettledPatternDisk();
    WriteReg(kSelSector, 1);
    SetDmaAddress(0x10000);
    Command(kRead);
    RunCommand();
    ASSERT_TRUE(drive.InsertDisk(temp.Write("other.st", ReadBytes(FLOPPY_BLANK_DISK))));
    // The status stays 0x80 while the motor runs down; the pulse shows from the VBL after it stops.
    const std::string bits = LineOverVbls(*this, kMotorOffCycles / kFrameCycles + kPulseVbls + 10);
    const size_t stop = kMotorOffCycles / kFrameCycles;
    EXPECT_EQ(bits.substr(0, stop), Repeated('0', static_cast<int>(stop)));
    const std::string after = bits.substr(stop);
    const size_t ones = after.find('0');
    EXPECT_TRUE(ones == kPulseVbls || ones == kPulseVbls + 1) << after;
    EXPECT_EQ(after, Repeated('1', static_cast<int>(ones)) + Repeated('0', static_cast<int>(after.size() - ones)));
}

TEST_F(DriveSensor, ARefusedWriteStillAnswersWriteProtect) {
    InsertSettledPatternDisk();
    fake.writeProtected = 1;
    WriteReg(kSelSector, 1);
    SetDmaAddress(0x10000);
    Command(0xA0);
    RunCommand();
    EXPECT_EQ(ReadReg(kSelStatus), 0xC0);
}

}  // namespace
