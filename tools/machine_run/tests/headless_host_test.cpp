// What the machine tells the user reaches machine_run's standard error: message boxes with their
// caption, the on-screen notices as notices.
#include <gtest/gtest.h>

#include <string>

#include "machine/floppy_wiring.h"
#include "machine/host.h"
#include "tools/machine_run/headless_host.h"

namespace {

TEST(HeadlessHost, PrintsMessageBoxesAndNoticesOnStandardError) {
    ConnectHeadlessHost();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(HostMessageBox("The disk is write-protected.", "Kovra Floppy", HostMessageKind::kWarning));
    EXPECT_TRUE(HostMessageBox("Do you really want to quit Kovra?", "Kovra", HostMessageKind::kYesNo));
    EXPECT_TRUE(DriveTellIfMissing("no such folder/a.st"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Kovra Floppy: The disk is write-protected.\n"
              "Kovra: Do you really want to quit Kovra?\n"
              "notice: Drive A is empty: a.st was not found\n");
}

}  // namespace
