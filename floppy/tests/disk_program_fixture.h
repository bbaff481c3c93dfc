#pragma once

// The whole machine with drive A writable, for the tests whose 68000 program on a disk tells how
// far it got by a mark it writes at $200 (user vector $80).

#include <cstdint>
#include <initializer_list>

#include "floppy/drive/disk_drive.h"
#include "machine/machine_control.h"
#include "machine/run_loop.h"
#include "machine/tests/machine_fixture.h"

constexpr uint32_t kMarkAddress = 0x200;

class DiskProgramTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        static const bool driveCreated = DriveCreate();
        ASSERT_TRUE(driveCreated);
        g_FloppyAProtected = 0;
    }
    void TearDown() override {
        DriveEjectDisk();
        StopToPages();
    }

    // Runs frames until the mark is one of `marks`; the mark then.
    uint32_t RunUntilMark(std::initializer_list<uint32_t> marks, int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            const uint32_t mark = StRamReadLong(kMarkAddress);
            for (uint32_t wanted : marks)
                if (mark == wanted) return mark;
            if (!RunLoopPass()) break;
        }
        return StRamReadLong(kMarkAddress);
    }
};
