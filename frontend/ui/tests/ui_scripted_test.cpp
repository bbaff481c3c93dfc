// The test programs' UI seam: answers from the script, every question recorded, nothing shown;
// machine/host.h's HostMessageBox goes through it.
#include <gtest/gtest.h>

#include <cstring>

#include "frontend/host_devices_win32.h"
#include "frontend/ui/ui_win32.h"
#include "frontend/ui/ui_scripted.h"
#include "machine/host.h"
#include "machine/version.h"

namespace {

// The script is one object for the whole process, so it is cleared before each test; otherwise
// unused answers and old questions would leak into the next. This also drops answers loaded from
// KOVRA_UI_SCRIPT.
class UiScripted : public testing::Test {
protected:
    void SetUp() override {
        ConnectFrontendHost();
        ui::ScriptedSession().Clear();
    }
    // Needs at least one recorded question, as back() on an empty vector is undefined. The
    // reference may dangle once another question is recorded.
    const ui::Question& Last() { return ui::ScriptedSession().Questions().back(); }
};

TEST_F(UiScripted, MessageBoxesAnswerFromTheScript) {
    // Must come before the call: the seam takes its answer at once and doesn't wait for one.
    ui::ScriptedSession().Push("no");
    EXPECT_EQ(UiMessageBox(nullptr, "Do you really want to quit Kovra?", "Quit...", MB_YESNO), IDNO);
    EXPECT_EQ(Last().caption, "Quit...");
    EXPECT_EQ(Last().text, "Do you really want to quit Kovra?");
    EXPECT_EQ(Last().answer, "no");
    // The earlier call used up "no", so this box falls back on its second button.
    EXPECT_EQ(UiMessageBox(nullptr, "text", "caption", MB_YESNO | MB_DEFBUTTON2), IDNO)
        << "nothing scripted: the default";
    EXPECT_EQ(ui::ScriptedSession().Questions().size(), 2u);
}

TEST_F(UiScripted, HostMessageBoxGoesThroughTheSeam) {
    ui::ScriptedSession().Push("no");
    EXPECT_FALSE(HostMessageBox("Do you want to run Kovra in fullscreen ?", kVersionText, HostMessageKind::kYesNo));
    EXPECT_TRUE(
        HostMessageBox("Unable to find specified autorun file !", "Autorun path error", HostMessageKind::kWarning));
    ASSERT_EQ(ui::ScriptedSession().Questions().size(), 2u);
    EXPECT_EQ(ui::ScriptedSession().Questions()[0].answer, "no");
    EXPECT_EQ(Last().caption, "Autorun path error");
    EXPECT_EQ(Last().answer, "ok");
}

TEST_F(UiScripted, OpenDialogGetsTheScriptedFile) {
    char name[64] = "";
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    // The literal's own terminator follows the written \0, giving the double NUL at which
    // FilterText stops. It joins the two pieces with '|'.
    dialog.lpstrFilter = "All Files\0*.*\0";
    dialog.lpstrFile = name;
    dialog.nMaxFile = sizeof name;
    ui::ScriptedSession().Push("file C:\\roms\\tos.img");
    ASSERT_TRUE(UiGetOpenFileName(&dialog));
    EXPECT_STREQ(name, "C:\\roms\\tos.img");
    EXPECT_EQ(name[std::strlen(name) + 1], '\0') << "a one-file multiple selection ends with two NULs";
    // "C:\roms\" takes positions 0 to 7, so the name starts at 8; the dot is at 11, so the
    // extension starts at 12.
    EXPECT_EQ(dialog.nFileOffset, 8);
    EXPECT_EQ(dialog.nFileExtension, 12);
    EXPECT_EQ(Last().kind, ui::AskKind::kOpenFile);
    EXPECT_EQ(Last().text, "All Files|*.*");

    ui::ScriptedSession().Push("cancel");
    EXPECT_FALSE(UiGetSaveFileName(&dialog));
    EXPECT_EQ(Last().kind, ui::AskKind::kSaveFile);
    EXPECT_EQ(Last().answer, "cancel");

    char tiny[8] = "";
    dialog.lpstrFile = tiny;
    dialog.nMaxFile = sizeof tiny;
    // The path has 13 characters and needs 15 bytes with its two NULs, more than the 8 of the
    // buffer, which must stay untouched.
    ui::ScriptedSession().Push("file C:\\a\\long.img");
    EXPECT_FALSE(UiGetOpenFileName(&dialog)) << "a name that does not fit is no answer";
    EXPECT_STREQ(tiny, "");
}

TEST_F(UiScripted, CodecDialogKeepsOrSetsTheCodec) {
    AVICOMPRESSOPTIONS options = {};
    options.fccHandler = mmioFOURCC('D', 'I', 'B', ' ');
    LPAVICOMPRESSOPTIONS list[1] = {&options};
    // Each call below takes one answer, in this order. The options carry over between calls, so
    // "ok" must leave the codec as it was, and "ok MRLE" replaces it with characters 3 to 6 of the
    // answer.
    ui::ScriptedSession().Push("ok");
    ui::ScriptedSession().Push("ok MRLE");
    ui::ScriptedSession().Push("cancel");
    EXPECT_TRUE(UiAviSaveOptions(nullptr, 0, 1, nullptr, list));
    EXPECT_EQ(options.fccHandler, mmioFOURCC('D', 'I', 'B', ' '));
    EXPECT_TRUE(UiAviSaveOptions(nullptr, 0, 1, nullptr, list));
    EXPECT_EQ(options.fccHandler, mmioFOURCC('M', 'R', 'L', 'E'));
    EXPECT_FALSE(UiAviSaveOptions(nullptr, 0, 1, nullptr, list));
    EXPECT_EQ(Last().kind, ui::AskKind::kAviOptions);
}

}  // namespace
