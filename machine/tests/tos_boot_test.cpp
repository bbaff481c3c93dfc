// EmuTOS learns the machine type at its boot and reports it in its cookie jar: after a change of
// type the run from the pages boots it again, on the new machine.
#include <fstream>

#include "floppy/drive/disk_drive.h"
#include "machine/rom_list.h"
#include "machine/run_loop.h"
#include "machine/tests/machine_fixture.h"

namespace {

constexpr uint32_t kCookieJarPointer = 0x5A0;
constexpr uint32_t kMachineCookie = 0x5F4D4348;  // "_MCH"
constexpr int64_t kNoCookie = -1;

// The value of the _MCH cookie, or kNoCookie while TOS has not told it.
int64_t MachineCookie() {
    const uint32_t jar = StRamReadLong(kCookieJarPointer);
    if (jar == 0 || jar >= g_RamBytes) return kNoCookie;
    for (uint32_t entry = jar; entry + 8 <= g_RamBytes; entry += 8) {
        const uint32_t id = StRamReadLong(entry);
        if (id == 0) break;
        if (id == kMachineCookie) return StRamReadLong(entry + 4);
    }
    return kNoCookie;
}

int64_t RunUntilTosTellsTheMachine() {
    constexpr int kMaxFrames = 600;
    for (int frame = 0; frame < kMaxFrames && MachineCookie() == kNoCookie; ++frame)
        if (!RunLoopPass()) break;
    return MachineCookie();
}

TEST_F(MachineTest, AfterAMachineTypeChangeTheRunFromThePagesBootsTosOnTheNewType) {
    if (!std::ifstream(KOVRA_ETOS256)) GTEST_SKIP() << "no " << KOVRA_ETOS256;
    static const bool driveCreated = DriveCreate();
    ASSERT_TRUE(driveCreated);
    ASSERT_TRUE(LoadTosImage(KOVRA_ETOS256));
    PowerOnMachine();
    g_RunState = kRunStopped;
    RunFromPages();
    EXPECT_EQ(RunUntilTosTellsTheMachine(), 0) << "an ST";

    StopToPages();
    g_Machine = 1;
    RunFromPages();
    EXPECT_EQ(RunUntilTosTellsTheMachine(), 0x10000) << "an STE";
    StopToPages();
}

}  // namespace
