// The controller's interrupt line, GPIP bit 5 (low while pulled): pulled when a command completes
// and by a forced interrupt that asks for it, released by a status read and by a command write,
// untouched by disks going in and out; the reset line releases it.
#include "floppy/tests/drive_fixture.h"

namespace {

// Each event and each releasing step is a public method with no arguments and no result, so that
// the tables below can hold it as a `Step` and call it through `this`. The private helpers take
// the command byte and settle how much time passes after it.
class FdcInterrupt : public DriveTest {
public:
    // A disk in, the motor running down after a restore; the line pulled by that restore's
    // completion or released by the status read after it, nothing pending.
    void Prepare(bool pulled) {
        // The reset comes first because a $D8 or $D4 from the previous case would go on acting on
        // the line. Clearing the write protection undoes what RefusedWrite left behind.
        FdcReset();
        fake.writeProtected = 0;
        // Only the eject cases leave the drive empty; otherwise the disk of the case before stays
        // in.
        if (!drive.ImagePresent) InsertPatternDisk();
        Command(0x00);
        RunCommand();
        if (!pulled) ReadReg(kSelStatus);
        // The restore's completion also made a request in the MFP. Clearing it lets a pending
        // request seen later be put down to the event under test.
        fake.mfp[0x0D] = 0;
    }

    void Restore() { Run(0x03); }
    void Seek() {
        WriteReg(kSelData, 5);
        Run(0x13);
    }
    void ReadSector() {
        WriteReg(kSelSector, 1);
        SetDmaAddress(0x10000);
        Run(0x80);
    }
    void WriteSector() {
        WriteReg(kSelSector, 1);
        SetDmaAddress(0x10000);
        Run(0xA0, kToDisk);
    }
    // The protection is set before the command goes out and stays set; the next Prepare takes it
    // away.
    void RefusedWrite() {
        fake.writeProtected = 1;
        WriteSector();
    }
    void Plain() { Force(0xD0); }
    void Immediate() { Force(0xD8); }
    void ImmediateThenPlain() {
        Force(0xD8);
        Force(0xD0);
    }
    // $D4 does nothing to the line until an index pulse comes, so a whole turn of the disk has to
    // pass, not the short wait that Force gives.
    void OnIndex() {
        Command(0xD4);
        Advance(kIndexCycles);
    }
    void Insert() { InsertPatternDisk("other.st"); }
    void Eject() { drive.EjectDisk(); }

    void StatusRead() { ReadReg(kSelStatus); }
    // Only issues the command and does not run it: its completion would pull the line again and
    // hide whether the write released it. The data register gets the current track first, so that
    // the seek has nowhere to go.
    void NewCommand() {
        WriteReg(kSelData, drive.TrackRegister);
        Command(0x13);  // a seek where the head is
    }
    void Reset() { FdcReset(); }

private:
    void Run(int command, int directionBits = 0) {
        Command(command, directionBits);
        RunCommand();
    }
    // A forced interrupt also goes through the command timer, so a little time must pass before
    // the line can show its effect.
    void Force(int command) {
        Command(command);
        Advance(512);
    }
};

using Step = void (FdcInterrupt::*)();

// One row gives the line's state after the event, then after each of three alternative next steps.
// The $D8 row, for example, expects the line to stay pulled through a status read and a new
// command and to be freed by the reset alone.
struct LineCase {
    const char* what;
    bool startPulled;
    Step event;
    bool pulled, pending;  // after the event
    bool afterStatusRead, afterCommand, afterReset;
};

TEST_F(FdcInterrupt, LineAfterEachEventAndWhatReleasesIt) {
    // A $D0 over a completion's pull ends with the line free, since writing any command releases
    // that pull. After $D8 the line withstands the write of the $D0, and it takes the next status
    // read or command to free it.
    const LineCase cases[] = {
        {"restore", false, &FdcInterrupt::Restore, true, true, false, false, false},
        {"seek", false, &FdcInterrupt::Seek, true, true, false, false, false},
        {"read sector", false, &FdcInterrupt::ReadSector, true, true, false, false, false},
        {"write sector", false, &FdcInterrupt::WriteSector, true, true, false, false, false},
        {"refused write", false, &FdcInterrupt::RefusedWrite, true, false, false, false, false},
        {"$D0 over a pulled line", true, &FdcInterrupt::Plain, false, false, false, false, false},
        {"$D0", false, &FdcInterrupt::Plain, false, false, false, false, false},
        {"$D8", false, &FdcInterrupt::Immediate, true, true, true, true, false},
        {"$D8 then $D0", false, &FdcInterrupt::ImmediateThenPlain, true, true, false, false, false},
        {"$D4, an index pulse later", false, &FdcInterrupt::OnIndex, true, true, false, false, false},
        {"insert", false, &FdcInterrupt::Insert, false, false, false, false, false},
        {"insert over a pulled line", true, &FdcInterrupt::Insert, true, false, false, false, false},
        {"eject", false, &FdcInterrupt::Eject, false, false, false, false, false},
        {"eject over a pulled line", true, &FdcInterrupt::Eject, true, false, false, false, false},
    };
    // Each entry pairs a step with the LineCase column that holds its expected result, so the loop
    // needs no branch: for "a new command", `c.*then.pulled` reads `c.afterCommand`.
    const struct {
        const char* what;
        Step step;
        bool LineCase::*pulled;
    } thens[] = {
        {"a status read", &FdcInterrupt::StatusRead, &LineCase::afterStatusRead},
        {"a new command", &FdcInterrupt::NewCommand, &LineCase::afterCommand},
        {"a reset", &FdcInterrupt::Reset, &LineCase::afterReset},
    };
    for (const LineCase& c : cases) {
        for (const auto& then : thens) {
            SCOPED_TRACE(std::string(c.what) + ", then " + then.what);
            // Prepared anew for each pair, because the previous step may have released the line or
            // started a command.
            Prepare(c.startPulled);
            (this->*c.event)();
            EXPECT_EQ(fake.IrqLinePulled(), c.pulled);
            EXPECT_EQ(fake.IrqPending(), c.pending);
            (this->*then.step)();
            EXPECT_EQ(fake.IrqLinePulled(), c.*then.pulled);
        }
    }
}

TEST_F(FdcInterrupt, IndexPulsesPullTheLineEachTurnWhileTheMotorRuns) {
    Prepare(false);
    Command(0xD4);
    int pulses = 0;
    // Twelve turns must outlast the motor's run-on after the restore. The status read at the end
    // of each turn releases the line, so a pulled line in the next turn means a new pulse.
    for (int turn = 0; turn < 12; ++turn) {
        Advance(kIndexCycles);
        if (fake.IrqLinePulled()) ++pulses;
        ReadReg(kSelStatus);
    }
    EXPECT_EQ(pulses, kMotorOffCycles / kIndexCycles) << "until the motor stops";
    EXPECT_FALSE(drive.MotorOn);

    Prepare(false);
    Command(0xD4);
    Advance(kIndexCycles);
    EXPECT_TRUE(fake.IrqPending());
    // The request is cleared but the line is left pulled, so the next pulse brings no edge. Only
    // after the status read does a pulse make a request again.
    fake.mfp[0x0D] = 0;
    Advance(kIndexCycles);
    EXPECT_FALSE(fake.IrqPending()) << "a line still pulled makes no new request";
    ReadReg(kSelStatus);
    Advance(kIndexCycles);
    EXPECT_TRUE(fake.IrqPending());

    for (const Step stop : {&FdcInterrupt::NewCommand, &FdcInterrupt::Reset}) {
        Prepare(false);
        Command(0xD4);
        (this->*stop)();
        RunCommand();
        // The new command's own completion pulls the line; this read releases it, so that a pulled
        // line after the two turns could only come from a surviving $D4.
        ReadReg(kSelStatus);
        Advance(2 * kIndexCycles);
        EXPECT_FALSE(fake.IrqLinePulled()) << "no index interrupts after a command or a reset";
    }
}

// The MFP takes the line's edge: a completion while $D8 holds the line pulled makes no new request.
TEST_F(FdcInterrupt, ACompletionOverTheHeldLineMakesNoNewRequest) {
    Prepare(false);
    Immediate();
    ASSERT_TRUE(fake.IrqPending());
    fake.mfp[0x0D] = 0;
    Seek();
    EXPECT_TRUE(fake.IrqLinePulled());
    EXPECT_FALSE(fake.IrqPending());
    // The $D0 ends the hold but does not free the line itself, hence the status read before the
    // second seek. That seek starts on its target track and still completes with an edge.
    ImmediateThenPlain();
    StatusRead();
    Seek();
    EXPECT_TRUE(fake.IrqPending()) << "released by the status read after a $D0: a request again";
}

}  // namespace
