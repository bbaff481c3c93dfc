// The drive's delays in 68000 cycles: spin-up, step rates and settling, sector times, errors,
// the motor running down, the frame wrap, and the jitter's generator.
#include "floppy/tests/drive_fixture.h"

#include <algorithm>
#include <climits>

namespace {

using DriveTiming = DriveTest;

// Jitter scales the next draw to the range 0 to its argument, both ends included. With 32767 the
// draw 41 comes through unchanged; the second draw gives 18467 * 4000 / 32767 = 2254, rounded
// down.
TEST(DriveRandomTest, IsTheClassic15BitGeneratorFromSeedOne) {
    DriveRandom random;
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected) EXPECT_EQ(random.Next(), value);
    DriveRandom other;
    EXPECT_EQ(other.Jitter(32767), 41);
    EXPECT_EQ(other.Jitter(4000), 18467 * 4000 / 32767);
}

TEST_F(DriveTiming, FirstCommandSpinsTheMotorUpAndTheNextDoesNot) {
    Command(0x00);  // restore from track 0, 6 ms steps
    // Five to six turns of 1600000 cycles for the spin-up, then 120000 for settling and up to 4000
    // of jitter.
    EXPECT_GE(drive.Countdown, 8000000 + 120000);
    EXPECT_LE(drive.Countdown, 9600000 + 124000);
    EXPECT_TRUE(drive.MotorOn);
    ASSERT_EQ(fake.noises.size(), 1u);
    EXPECT_EQ(fake.noises[0], DriveNoise::kMotorOn);
    RunCommand();
    Command(0x00);
    EXPECT_EQ(drive.StatusRegister, 0xA5) << "spun up, busy, track 0";
    EXPECT_GE(drive.Countdown, 120000);
    EXPECT_LE(drive.Countdown, 124000);
}

// Six index pulses from the motor's start, the first within a turn: 1.0 to 1.2 s, inside the 1.5 s
// TOS waits for a command, whatever the jitter.
TEST_F(DriveTiming, EverySpinUpEndsAtTheSixthIndexPulse) {
    constexpr int kSettling = 120000, kSettlingJitter = 4000;
    int shortest = INT_MAX, longest = 0;
    for (int start = 0; start < 200; ++start) {
        // Makes the next command start from a standstill again. Only the delay is read, so no
        // command has to run to its end.
        drive.MotorOn = false;
        Command(0x00);  // restore from track 0: the spin-up and the settling
        // What remains is the spin-up plus the settling jitter, which is why the upper bound below
        // allows 4000 cycles more than six turns.
        shortest = std::min(shortest, drive.Countdown - kSettling);
        longest = std::max(longest, drive.Countdown - kSettling);
    }
    EXPECT_GE(shortest, 5 * kIndexCycles);
    EXPECT_LE(longest, 6 * kIndexCycles + kSettlingJitter);
    EXPECT_LE(longest + kSettling, 12000000) << "within TOS's time-out";
    EXPECT_GT(longest - shortest, kIndexCycles / 2) << "the index is anywhere under the head at the start";
}

TEST_F(DriveTiming, MotorOnFlagSkipsTheSpinUpAndItsStatusBit) {
    Command(0x08);
    // $A5 without the spun-up bit $20.
    EXPECT_EQ(drive.StatusRegister, 0x85);
    EXPECT_FALSE(drive.MotorOn);
    EXPECT_LE(drive.Countdown, 124000);
}

TEST_F(DriveTiming, SeekCostsTheStepRateTimesTheTracksPlusSettling) {
    // Cycles a step, indexed by the command's low two bits: 6, 12, 2 and 3 ms at 8 MHz. From track
    // 10 to 30 at rate 0 that makes 48000 * 20 + 120000 = 1080000.
    const int rates[4] = {48000, 96000, 16000, 24000};
    for (int rate = 0; rate < 4; ++rate) {
        // The seek before left the register at 30, so each round has to set its start again.
        drive.TrackRegister = 10;
        WriteReg(kSelData, 30);
        Command(0x18 | rate);
        const int travel = rates[rate] * 20 + 120000;
        EXPECT_GE(drive.Countdown, travel) << rate;
        EXPECT_LE(drive.Countdown, travel + 4000) << rate;
        RunCommand();
    }
    EXPECT_EQ(fake.noises.back(), DriveNoise::kSeekLong);
    drive.TrackRegister = 10;
    WriteReg(kSelData, 15);
    Command(0x18);
    EXPECT_EQ(fake.noises.back(), DriveNoise::kSeekShort);
}

TEST_F(DriveTiming, SectorTimesSettlingAndErrors) {
    InsertPatternDisk();
    WriteReg(kSelSector, 1);
    Command(0x88);
    EXPECT_GE(drive.Countdown, 160000);
    EXPECT_LE(drive.Countdown, 168000);
    RunCommand();
    // The flag adds the 120000 cycles of settling to the plain read's 160000 to 168000.
    Command(0x8C);  // E: the head settles first
    EXPECT_GE(drive.Countdown, 280000);
    EXPECT_LE(drive.Countdown, 288000);
    RunCommand();
    WriteReg(kSelSector, 20);
    Command(0x88);
    // A sector that is not found costs far more than a read: four turns, 6400000 cycles, and
    // another 160000.
    EXPECT_GE(drive.Countdown, 6560000);
    EXPECT_LE(drive.Countdown, 6568000);
}

TEST_F(DriveTiming, CompletionComesWhenTheCountdownHasRunOut) {
    drive.TrackRegister = 0;
    Command(0x08);
    const int due = drive.Countdown;
    // Steps of 4 cycles stop just short of the end; the command must still be busy with 4 cycles
    // left and complete when they have passed.
    Advance(due - 4, 4);
    EXPECT_EQ(drive.TimerState, kTimerCommand);
    EXPECT_EQ(drive.StatusRegister & 1, 1);
    Advance(4, 4);
    EXPECT_EQ(drive.TimerState, kTimerMotorRunDown);
    EXPECT_EQ(drive.StatusRegister, 0xA4);
}

TEST_F(DriveTiming, MotorStops14400000CyclesAfterTheCompletion) {
    Command(0x00);
    RunCommand();
    ASSERT_TRUE(fake.IrqPending());
    // Nine turns of 1600000 cycles, less one 512-cycle step.
    Advance(14400000 - 512);
    EXPECT_TRUE(drive.MotorOn);
    EXPECT_EQ(drive.StatusRegister, 0xA4);
    Advance(512);
    EXPECT_FALSE(drive.MotorOn);
    EXPECT_EQ(drive.StatusRegister, 0);
    EXPECT_EQ(drive.TimerState, kTimerIdle);
    // The pending request and the line are separate: the request is gone by now, while the line
    // stays pulled because nothing has read the status register through the bus.
    EXPECT_FALSE(fake.IrqPending());
    EXPECT_TRUE(fake.IrqLinePulled());
    EXPECT_EQ(fake.noises.back(), DriveNoise::kMotorOff);
}

TEST_F(DriveTiming, AFrameWrapBetweenTwoUpdatesCountsTheCyclesAcrossIt) {
    drive.Update(160200);
    Command(0x08);
    const int due = drive.Countdown;
    drive.Update(100);
    // A frame has 160256 cycles, so from 160200 to 100 in the next one it is 56 + 100 = 156.
    EXPECT_EQ(drive.Countdown, due - 156);
}

TEST_F(DriveTiming, NothingCountsWhileIdle) {
    // 20000 frames are about 3.2 billion cycles, more than a 32-bit int can hold, so a countdown
    // that ran on while idle would show.
    for (int frame = 0; frame < 20000; ++frame) {
        drive.Update(80000);
        drive.Update(0);
    }
    EXPECT_EQ(drive.Countdown, 0);
    EXPECT_EQ(drive.TimerState, kTimerIdle);
}

// Each drive has its own generator starting from the same seed, so the first drive's draws do not
// shift the second's.
TEST_F(DriveTiming, EveryDriveGivesTheSameDelays) {
    CFileDiskDrive second;
    std::vector<int> first;
    for (int i = 0; i < 4; ++i) {
        Command(i == 0 ? 0x00 : 0x08);
        first.push_back(drive.Countdown);
        RunCommand();
    }
    g_Drive = &second;
    for (int i = 0; i < 4; ++i) {
        Command(i == 0 ? 0x00 : 0x08);
        EXPECT_EQ(second.Countdown, first[static_cast<size_t>(i)]);
        // Ends the command by hand, as only its delay is compared.
        second.TimerState = kTimerIdle;
    }
}

}  // namespace
