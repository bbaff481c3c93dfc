/*
 * Checks the options page's model against fakes for its view, prompts and machine, with no window
 * involved. A test sets the global settings and the display choices, calls `Create` to fill the
 * page, then sends commands or selections and reads the outcome from three places: the fake view's
 * controls, the settings, and the recorded prompts and machine calls. The settings are globals
 * that outlive a test, so the fixture puts the ones used here back to known values first. Two
 * plain tests at the end of the formatting part cover the ROM cells and the file dialog's buffer,
 * which need no model.
 */
#include "frontend/pages/options/options_model.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "frontend/resources/options_ids.h"
#include "frontend/pages/tests/enabling_cases.h"
#include "frontend/pages/tests/page_fakes.h"
#include "frontend/pages/tests/rom_headers.h"
#include "frontend/pages/tests/stored_zip.h"
#include "machine/rom_list.h"
#include "machine/settings.h"

namespace {

// Keeps what the model puts in the combos and the ROM list in plain public maps, so that a test
// can compare whole contents. The check, text, enabling and visibility state comes from
// `FakeControls`.
class FakeOptionsView : public FakeControls<IOptionsView> {
public:
    struct Combo {
        std::vector<std::string> entries;
        int selected;
    };
    // Replaces the combo's former content, so after a second `Create` the test sees that call's
    // entries and not a mixture.
    void FillCombo(int id, const std::vector<std::string>& entries, int selected) override {
        combos[id] = {entries, selected};
    }
    void RomListClear() override { rows.clear(); }
    void RomListAdd(const std::string& fileName, int id) override { rows[id] = fileName; }
    int RomListSelectedId() override { return selectedId; }
    // Erases by `selectedId` and leaves that value alone; a test that deletes must point it at a
    // row first, and with no such row nothing is erased.
    void RomListDeleteSelected() override { rows.erase(selectedId); }
    void RomListRedraw() override { ++redraws; }

    std::map<int, Combo> combos;
    // Keyed by ROM id, so iterating gives the rows in id order, not in the order of the
    // `RomListAdd` calls.
    std::map<int, std::string> rows;
    // -1 stands for no selected line, which the Set-Active test relies on for its first click.
    int selectedId = -1;
    int redraws = 0;
};

constexpr const char* kRestart = "You must restart Kovra to validate that change.";

// A failed write marks the test as failed but does not stop it, and the path is returned either
// way. The caller removes the file.
std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = ::testing::TempDir() + name;
    EXPECT_TRUE(WriteBytes(path, bytes));
    return path;
}

class OptionsModelTest : public ::testing::Test {
protected:
    // Runs after the members are built, so `model` already exists when these values are set. That
    // works because the page is filled in `Create`, which each test calls later.
    void SetUp() override {
        g_RomList.Clear();
        g_TosLoaded = false;
        g_TosPath.clear();
        g_bFullscreen = 0;
        g_ForceVBLSync = 0;
        g_FrameSkip = 1;
        g_Machine = 0;
        g_bUseTexture = 0;
        g_bUseTextureFiltering = 0;
        g_VideoAdapter = 0;
        g_VideoRefresh = 60;
        g_RAMSize = 1;
        g_FastDisk = 0;
        g_FullSpeed = 1;
        g_bSoundStereo = 1;
        g_bDACSound = 1;
        g_bForceDesktop = 0;
        g_bArrowForJoystick = 0;
        display.adapters = {"First card", "Second card"};
        // 60 appears twice on purpose: it shows which of two equal rates the page selects.
        display.refreshRates = {60, 75, 60, 85};
        display.desktopWidth = 1920;
        display.desktopHeight = 1080;
        display.textureUsable = display.backBufferUsable = display.textureReady = true;
    }

    FakeOptionsView view;
    DisplayChoices display;
    FakePrompts prompts;
    FakeMachine machine;
    bool joystick = false;
    // Must stay the last member: members are initialised in declaration order, and the model is
    // built from the five above it.
    OptionsModel model{view, display, prompts, machine, joystick};
};

TEST_F(OptionsModelTest, TheEnablingRulesFollowScreenSyncMachineJoystickAndTheAdapter) {
    for (const EnablingCase& c : kEnablingCases) {
        SCOPED_TRACE(EnablingCaseName(c));
        ApplyEnablingCase(c, display);
        // A fresh page for each case, so no check or enabling left by the previous case can
        // satisfy this one.
        FakeOptionsView page;
        OptionsModel(page, display, prompts, machine, c.joystick).Create();
        ExpectEnabling(c, [&](int id) { return page.Enabled(id); });
        // Full screen runs at the ST's speed whatever the setting.
        EXPECT_EQ(page.Checked(IDC_OPT_SPEED_ST), c.fullscreen);
        // `SetUp` left `g_FullSpeed` at 1, so a window shows full speed, while full screen shows
        // the ST's speed with the setting still at 1.
        EXPECT_EQ(page.Checked(IDC_OPT_SPEED_FULL), !c.fullscreen);
        // The text depends on the sync setting alone, not on the enabling: the second case is a
        // window with sync on, where the box is disabled yet shows "1".
        EXPECT_EQ(page.Text(IDC_OPT_FRAME_SKIP), c.vbl ? "1" : "");
    }
}

TEST_F(OptionsModelTest, CreatingThePageShowsTheSettings) {
    g_bFullscreen = 1;
    g_VideoRefresh = 60;
    model.Create();
    for (int id : {IDC_OPT_RAM_1MB, IDC_OPT_DRIVE_REAL_TIME, IDC_OPT_STEREO, IDC_OPT_STFM, IDC_OPT_CPU_RENDERING})
        EXPECT_TRUE(view.Checked(id)) << id;
    EXPECT_FALSE(view.Checked(IDC_OPT_RAM_512K) || view.Checked(IDC_OPT_MONO) || view.Checked(IDC_OPT_GPU_TEXTURE));
    EXPECT_EQ(view.combos[IDC_OPT_ADAPTER].entries, display.adapters);
    EXPECT_EQ(view.combos[IDC_OPT_ADAPTER].selected, 0);
    EXPECT_EQ(view.combos[IDC_OPT_REFRESH].entries, (std::vector<std::string>{"60 Hz", "75 Hz", "60 Hz", "85 Hz"}));
    EXPECT_EQ(view.combos[IDC_OPT_REFRESH].selected, 2);  // the last entry of the rate
    EXPECT_EQ(view.Text(IDC_OPT_DESKTOP_SIZE), "( 1920*1080 )");
    // Bilinear filtering needs GPU rendering, and `g_bUseTexture` is 0 here.
    EXPECT_FALSE(view.Enabled(IDC_OPT_BILINEAR));

    g_VideoRefresh = 100;  // no such rate: the first entry, which full screen then uses
    model.Create();
    EXPECT_EQ(view.combos[IDC_OPT_REFRESH].selected, 0);
    EXPECT_EQ(g_VideoRefresh, 60);
}

// A window's mode lists the rate 0, the display's own: named, never "0 Hz".
TEST_F(OptionsModelTest, TheDisplaysOwnRateIsNamedDefault) {
    display.refreshRates = {0};
    g_VideoRefresh = 0;
    model.Create();
    EXPECT_EQ(view.combos[IDC_OPT_REFRESH].entries, std::vector<std::string>{"Default"});
    EXPECT_EQ(view.combos[IDC_OPT_REFRESH].selected, 0);
}

// A negative delta raises the value and a positive one lowers it, clamped to 1..9: from 1, a delta
// of -4 gives 5.
TEST_F(OptionsModelTest, TheFrameSkipStaysWithinOneToNineWhateverTheArrows) {
    g_bFullscreen = 1;
    g_ForceVBLSync = 1;
    g_FrameSkip = 3;
    model.Create();
    // Six steps take 3 to 9; the other 19 must change nothing. The loop below likewise needs only
    // 8 of its 40 steps.
    for (int i = 0; i < 25; ++i) model.OnFrameSkipArrows(-1);  // up
    EXPECT_EQ(g_FrameSkip, 9);
    EXPECT_EQ(view.Text(IDC_OPT_FRAME_SKIP), "9");
    for (int i = 0; i < 40; ++i) model.OnFrameSkipArrows(1);
    EXPECT_EQ(g_FrameSkip, 1);
    EXPECT_EQ(view.Text(IDC_OPT_FRAME_SKIP), "1");
    model.OnFrameSkipArrows(-4);
    EXPECT_EQ(g_FrameSkip, 5);
    EXPECT_EQ(StepFrameSkip(5, -2000000000), 9);
    EXPECT_EQ(StepFrameSkip(5, 2000000000), 1);
    // A stored value outside the range is pulled into it even when the arrows have not moved.
    EXPECT_EQ(StepFrameSkip(-7, 0), 1);

    // The box is flipped before the command is sent, as a click on it would do, because the model
    // takes the new state from the view.
    view.Toggle(IDC_OPT_FORCE_VBL_SYNC);
    model.OnCommand(IDC_OPT_FORCE_VBL_SYNC);
    EXPECT_EQ(view.Text(IDC_OPT_FRAME_SKIP), "");
    EXPECT_FALSE(view.Enabled(IDC_OPT_FRAME_SKIP) || view.Enabled(IDC_OPT_FRAME_SKIP_ARROWS));
}

TEST_F(OptionsModelTest, RestartNoticesComeOnlyWithARealChange) {
    g_VideoRefresh = 75;
    model.Create();
    model.OnAdapterSelected(0);
    model.OnRefreshSelected(1);
    // The list has four entries, so index 9 is out of range and must be ignored without a notice.
    model.OnRefreshSelected(9);
    EXPECT_TRUE(prompts.asked.empty());
    model.OnAdapterSelected(1);
    // Choosing the same entry again is no change, so the two pairs of selections, adapter and
    // rate, give two notices and not four.
    model.OnAdapterSelected(1);
    EXPECT_EQ(g_VideoAdapter, 1);
    model.OnRefreshSelected(3);
    model.OnRefreshSelected(3);
    EXPECT_EQ(g_VideoRefresh, 85);
    EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{kRestart, kRestart}));
    EXPECT_EQ(prompts.asked[0].caption, "Kovra Message");

    struct Case {
        int id;
        std::vector<std::string> boxes;  // when checked
    };
    const Case cases[] = {
        {IDC_OPT_FULLSCREEN, {kRestart}},
        {IDC_OPT_KEEP_SOUND, {kRestart}},
        {IDC_OPT_DESKTOP_RESOLUTION,
         {"The screen will be streched to the desktop resolution only in GPU mode. (not CPU)", kRestart}},
        {IDC_OPT_CONFIRM_QUIT, {}},
        {IDC_OPT_YM2149, {}},
        {IDC_OPT_PROFILE, {}},
    };
    for (const Case& c : cases) {
        prompts.asked.clear();
        view.Toggle(c.id);
        model.OnCommand(c.id);
        EXPECT_EQ(prompts.Texts(), c.boxes) << c.id;
        prompts.asked.clear();
        view.Toggle(c.id);
        model.OnCommand(c.id);
        // Unchecking asks at most one question: the desktop resolution box has two texts when
        // checked but one when unchecked, as the note on stretching belongs to switching it on.
        EXPECT_EQ(prompts.asked.size(), c.boxes.empty() ? 0u : 1u) << c.id;
    }
}

TEST_F(OptionsModelTest, TheControlsWriteTheirSettings) {
    model.Create();
    struct Case {
        int id;
        int32_t* setting;
        int32_t value;
    };
    // Each row differs from the value its setting holds at that point, RAM going 1, 3, 0 and
    // stereo 1, 0, 1, so a command that wrote nothing would fail.
    const Case radios[] = {
        {IDC_OPT_RAM_4MB, &g_RAMSize, 3},           {IDC_OPT_RAM_512K, &g_RAMSize, 0},
        {IDC_OPT_DRIVE_ULTRA_FAST, &g_FastDisk, 1}, {IDC_OPT_SPEED_ST, &g_FullSpeed, 0},
        {IDC_OPT_MONO, &g_bSoundStereo, 0},         {IDC_OPT_STEREO, &g_bSoundStereo, 1},
    };
    for (const Case& c : radios) {
        // Radios need no `Toggle` first: the id alone says which value to write.
        model.OnCommand(c.id);
        EXPECT_EQ(*c.setting, c.value) << c.id;
    }
    // Only the RAM size is passed on to the machine; the drive, speed and sound radios just write
    // their settings.
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"ram 3", "ram 0"}));

    machine.calls.clear();
    view.Toggle(IDC_OPT_ARROW_JOYSTICK);
    model.OnCommand(IDC_OPT_ARROW_JOYSTICK);
    EXPECT_EQ(g_bArrowForJoystick, 1);
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"arrow keys"}));

    // STE warns each time; STFM disables the DAC box and keeps its setting.
    for (int i = 0; i < 2; ++i) model.OnCommand(IDC_OPT_STE);
    // The count also shows that none of the commands before the STE clicks asked anything.
    EXPECT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[1].caption, "Warning !");
    EXPECT_TRUE(g_Machine == 1 && view.Enabled(IDC_OPT_STE_DAC));
    model.OnCommand(IDC_OPT_STFM);
    EXPECT_TRUE(g_Machine == 0 && !view.Enabled(IDC_OPT_STE_DAC) && g_bDACSound == 1);

    // No check is set beforehand, so the checks tested next are the model's own work.
    model.OnCommand(IDC_OPT_GPU_TEXTURE);
    EXPECT_TRUE(g_bUseTexture == 1 && view.Enabled(IDC_OPT_BILINEAR) && view.Checked(IDC_OPT_GPU_TEXTURE));
    model.OnCommand(IDC_OPT_CPU_RENDERING);
    EXPECT_TRUE(g_bUseTexture == 0 && !view.Enabled(IDC_OPT_BILINEAR) && view.Checked(IDC_OPT_CPU_RENDERING));
    display.textureReady = false;  // without a texture the click is ignored
    // Sets the check as the click itself would, so the test proves that the model puts both radios
    // back.
    view.SetCheck(IDC_OPT_GPU_TEXTURE, true);
    model.OnCommand(IDC_OPT_GPU_TEXTURE);
    EXPECT_TRUE(g_bUseTexture == 0 && !view.Checked(IDC_OPT_GPU_TEXTURE) && view.Checked(IDC_OPT_CPU_RENDERING));
}

// The note stays while the choices differ from what TOS booted with; the page changes the
// settings only, the cold reset is Run's.
TEST_F(OptionsModelTest, TheColdResetNoteShowsWhileTheMachineTypeOrRamSizeDiffersFromTheBoot) {
    // Boots with the values of `SetUp`, STFM and RAM size 1, which the note then compares against.
    machine.Boot();
    model.Create();
    EXPECT_FALSE(view.Shown(IDC_OPT_COLD_RESET_NOTE));
    struct Step {
        int id;
        bool noteShown;
    };
    // The steps build on each other. After STE with 2 MB, going back to 1 MB still leaves the
    // machine type different, so the note stays until STFM is chosen too. The last step shows that
    // the drive speed does not clear a note caused by 512K.
    const Step steps[] = {
        {IDC_OPT_STE, true},     {IDC_OPT_STFM, false}, {IDC_OPT_RAM_2MB, true},  {IDC_OPT_STE, true},
        {IDC_OPT_RAM_1MB, true}, {IDC_OPT_STFM, false}, {IDC_OPT_RAM_512K, true}, {IDC_OPT_DRIVE_ULTRA_FAST, true},
    };
    for (const Step& step : steps) {
        model.OnCommand(step.id);
        EXPECT_EQ(view.Shown(IDC_OPT_COLD_RESET_NOTE), step.noteShown) << step.id;
    }
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"ram 2", "ram 1", "ram 0"}));

    FakeOptionsView again;  // the page made again before the Run
    OptionsModel(again, display, prompts, machine, false).Create();
    EXPECT_TRUE(again.Shown(IDC_OPT_COLD_RESET_NOTE));
    // The reset makes the current choices, STFM with 512K, the new reference, so the note goes
    // although no setting changed.
    machine.Reset(true);  // the Run's cold reset
    OptionsModel(again, display, prompts, machine, false).Create();
    EXPECT_FALSE(again.Shown(IDC_OPT_COLD_RESET_NOTE));
}

TEST(RomCells, AreFormattedFromTheHeader) {
    struct Case {
        int32_t kind;
        std::vector<uint8_t> header;
        bool active;
        std::vector<std::string> cells;  // Type, Base, Ver, Date, Country, Active
    };
    // Day, month and year are hex digits read as decimal, so 0x22 shows as 22, and the minor
    // version prints in hex, so 62 shows as 3E. The last word holds PAL in its lowest bit and the
    // country above it: 3 is country 1 with PAL, 34 is country 17 with NTSC. Cartridges leave
    // version, date and country blank.
    const Case cases[] = {
        {kRomTos,
         TosHeader(1, 0, 0xFC0000, 0x04, 0x06, 0x1986, 0x0000),
         false,
         {"TOS ROM", "$FC0000", "1.0", "6/4/1986", "USA (NTSC)", ""}},
        {kRomTos,
         TosHeader(1, 4, 0xFC0000, 0x04, 0x22, 0x1989, 0x0003),
         true,
         {"TOS ROM", "$FC0000", "1.4", "22/4/1989", "Germany (PAL)", "Yes"}},
        {kRomTos,
         TosHeader(2, 6, 0xE00000, 0x12, 0x31, 0x1991, 16 << 1 | 1),
         false,
         {"TOS ROM", "$E00000", "2.6", "31/12/1991", "Hungary (PAL)", ""}},
        {kRomTos,
         TosHeader(1, 62, 0xE00000, 0x01, 0x01, 0x1990, 17 << 1),
         false,
         {"TOS ROM", "$E00000", "1.3E", "1/1/1990", "Unknown 17 (NTSC)", ""}},
        {kRomTos,
         TosHeader(1, 0, 0xFC0000, 0x01, 0x01, 0x1990, 0xFFFF),
         false,
         {"TOS ROM", "$FC0000", "1.0", "1/1/1990", "Unknown 32767 (PAL)", ""}},
        {kRomDiagnosticCart, CartridgeHeader(), true, {"Diagnostic", "$FA0000", "", "", "", "Yes"}},
        {kRomApplicationCart, CartridgeHeader(), false, {"Application", "$FA0000", "", "", "", ""}},
    };
    for (const Case& c : cases)
        for (int column = 1; column <= 6; ++column)
            EXPECT_EQ(RomCellText(column, c.kind, c.header.data(), c.active), c.cells[column - 1])
                << c.cells[0] << " column " << column;
}

// The buffer holds strings ended by a NUL, with an empty one closing the list. A lone string is a
// full path; otherwise the first is the folder for the names after it. A folder that already ends
// in a backslash, such as a drive's root, gets no second one.
TEST(ChosenFiles, AreOnePathOrTheFolderWithEachName) {
    struct Case {
        std::string buffer;
        std::vector<std::string> paths;
    };
    // The lengths are given explicitly because a string built from the literal alone would stop at
    // the first NUL.
    const Case cases[] = {
        {std::string("C:\\roms\\tos.img\0\0", 17), {"C:\\roms\\tos.img"}},
        {std::string("C:\\roms\0a.img\0b.img\0\0", 21), {"C:\\roms\\a.img", "C:\\roms\\b.img"}},
        {std::string("C:\\\0a.img\0\0", 11), {"C:\\a.img"}},
        {std::string("\0\0", 2), {}},
        {std::string("C:\\roms\0a.img", 13), {}},  // not terminated inside the buffer
    };
    for (const Case& c : cases) EXPECT_EQ(SplitChosenFiles(c.buffer.data(), c.buffer.size()), c.paths) << c.buffer;
}

TEST_F(OptionsModelTest, AddOffersEveryChosenFileAndWarnsOfOtherTosVersions) {
    const std::string tos100 = WriteFile("pages_tos100.img", TosHeader(1, 0, 0xFC0000, 4, 6, 0x1986, 1));
    const std::string tos104 = WriteFile("pages_tos104.img", TosHeader(1, 4, 0xFC0000, 4, 6, 0x1989, 1));
    const std::string cart = WriteFile("pages_cart.img", CartridgeHeader());
    const std::string junk = WriteFile("pages_junk.img", std::vector<uint8_t>(64, 0));
    model.Create();
    // The zero-filled file and the second `tos100` must add no row, which leaves three of the
    // five.
    prompts.chosenFiles = {tos100, junk, tos104, cart, tos100};
    model.OnCommand(IDC_OPT_ROM_ADD);
    EXPECT_EQ(g_RomList.Count(), 3);
    std::vector<std::string> names;
    for (const auto& [id, name] : view.rows) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{tos100, tos104, cart}));  // no backslash: the whole path
    const std::string tosWarning =
        "Kovra prefer TOS 1.00 version. If you encounter problems, please use a TOS 1.00 instead.";
    // The reminder to activate comes once, after the warnings, however many ROMs were added.
    EXPECT_EQ(prompts.Texts(),
              (std::vector<std::string>{tosWarning, tosWarning,
                                        "Don't forget to activate the new ROM by clicking on the Set-Active button"}));
    EXPECT_EQ(prompts.asked[0].caption, "TOS Warning !");

    prompts.asked.clear();
    prompts.chosenFiles = {junk};
    model.OnCommand(IDC_OPT_ROM_ADD);
    // When nothing was added, even the reminder is left out.
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(view.rows.size(), 3u);

    // Re-created, the page lists what the ROM list holds.
    FakeOptionsView again;
    OptionsModel(again, display, prompts, machine, false).Create();
    // Compares ids as well as names, since later clicks find a ROM by its row's id.
    EXPECT_EQ(again.rows, view.rows);
    for (const std::string& path : {tos100, tos104, cart, junk}) std::remove(path.c_str());
}

TEST_F(OptionsModelTest, SetActiveLoadsAndResetsOrKeepsTheRunningTosAndSaysWhy) {
    const std::string good = WriteFile("pages_good.img", TosHeader(1, 0, 0xFC0000, 4, 6, 0x1986, 1));
    // Same bytes as the good file, so the list accepts both and only the path tells them apart.
    const std::string bad = WriteFile("pages_bad.img", TosHeader(1, 0, 0xFC0000, 4, 6, 0x1986, 1));
    const int32_t goodId = g_RomList.Add(good.c_str());
    const int32_t badId = g_RomList.Add(bad.c_str());
    model.Create();

    model.OnCommand(IDC_OPT_ROM_SET_ACTIVE);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{
                                   "Please select a line in the ROM-List before clicking on the SET-Active button."});
    EXPECT_TRUE(machine.calls.empty());

    view.selectedId = goodId;
    model.OnCommand(IDC_OPT_ROM_SET_ACTIVE);
    // The order counts: the TOS is loaded first, and the cold reset follows only once that has
    // succeeded.
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"tos " + good, "reset cold"}));
    EXPECT_EQ(model.RomCell(goodId, 6), "Yes");
    EXPECT_EQ(view.redraws, 1);

    machine.calls.clear();
    prompts.asked.clear();
    view.selectedId = badId;
    model.OnCommand(IDC_OPT_ROM_SET_ACTIVE);
    // When the new TOS fails to load, the former one is loaded again and no reset is made, so the
    // path and the Active cell still name the good ROM.
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"tos " + bad, "tos " + good}));
    EXPECT_TRUE(g_TosLoaded && g_TosPath == good);
    EXPECT_EQ(model.RomCell(goodId, 6), "Yes");
    EXPECT_EQ(model.RomCell(badId, 6), "");
    // Stops the test here if no prompt came, as the lines below index the first one.
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_NE(prompts.asked[0].text.find(bad), std::string::npos);
    EXPECT_NE(prompts.asked[0].text.find("The running TOS is kept."), std::string::npos);

    view.selectedId = badId;
    model.OnCommand(IDC_OPT_ROM_DELETE);
    EXPECT_EQ(g_RomList.Count(), 1);
    EXPECT_EQ(view.rows.count(badId), 0u);
    // An id no longer in the list gives an empty cell instead of an error.
    EXPECT_EQ(model.RomCell(badId, 1), "");
    std::remove(good.c_str());
    std::remove(bad.c_str());
}

}  // namespace
