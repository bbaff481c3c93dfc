// The launcher's decisions: which icon is under the pointer, which are lit, what a click does.
#include "frontend/window/launcher_model.h"

#include <gtest/gtest.h>

#include "frontend/resources/launcher_ids.h"

namespace {

using launcher::ClickAction;

// Six pictures side by side, 10 pixels apart, in launcher coordinates.
const std::array<launcher::Rect, launcher::kIconCount> kPictures = {{
    {20, 26, 103, 54},
    {113, 26, 246, 51},
    {256, 26, 354, 54},
    {364, 26, 456, 51},
    {466, 26, 515, 51},
    {525, 26, 576, 54},
}};

constexpr uint32_t At(uint32_t x, uint32_t y) { return x | y << 16; }

struct HitCase {
    uint32_t position;
    bool debug;
    int32_t icon;
};

TEST(LauncherModel, IconUnderThePointer) {
    const HitCase cases[] = {
        {At(20, 26), true, 0},    // top-left corner is inside
        {At(102, 53), true, 0},   // last pixel inside
        {At(103, 30), true, -1},  // right edge is outside
        {At(50, 54), true, -1},   // bottom edge is outside
        {At(50, 30), false, -1},  // the debugger icon is not there without -debug
        {At(113, 26), false, 1},         {At(300, 40), false, 2}, {At(400, 40), false, 3}, {At(490, 40), false, 4},
        {At(575, 53), false, 5},         {At(0, 0), false, -1},  // where the quit puts the position
        {At(108, 40), false, -1},                                // between two icons
        {At(0xFFFF, 0xFFFF), false, -1},                         // unsigned: far right and below, not negative
    };
    for (const HitCase& c : cases)
        EXPECT_EQ(launcher::IconAt(kPictures, c.debug, c.position), c.icon)
            << "x " << (c.position & 0xFFFF) << " y " << (c.position >> 16) << " debug " << c.debug;
}

TEST(LauncherModel, LitForThePageShownAndThePointer) {
    EXPECT_TRUE(launcher::IconLit(2, 2, -1));
    EXPECT_TRUE(launcher::IconLit(4, 1, 4));
    EXPECT_FALSE(launcher::IconLit(3, 1, 4));
    EXPECT_FALSE(launcher::IconLit(1, -1, -1)) << "nothing is lit while the machine runs";
}

TEST(LauncherModel, FirstIconNeedsDebug) {
    EXPECT_EQ(launcher::FirstIcon(true), 0);
    EXPECT_EQ(launcher::FirstIcon(false), 1);
}

struct ClickCase {
    int32_t hover;
    bool debug, tos, confirmQuit;
    ClickAction action;
    int32_t page;
};

TEST(LauncherModel, ClickOnTheHoveredIcon) {
    const ClickCase cases[] = {
        {0, true, true, false, ClickAction::kShowPage, 0},   {0, false, true, false, ClickAction::kHover, 0},
        {1, false, false, false, ClickAction::kShowPage, 1}, {2, false, false, false, ClickAction::kShowPage, 2},
        {3, true, false, false, ClickAction::kShowPage, 3},  {4, false, true, false, ClickAction::kRun, 0},
        {4, false, false, true, ClickAction::kRefuseRun, 0}, {5, false, false, true, ClickAction::kAskQuit, 0},
        {5, false, true, false, ClickAction::kQuit, 0},      {-1, true, true, true, ClickAction::kHover, 0},
    };
    for (const ClickCase& c : cases) {
        const launcher::Click click = launcher::OnClick(c.hover, c.debug, c.tos, c.confirmQuit);
        EXPECT_EQ(click.action, c.action) << "icon " << c.hover;
        if (c.action == ClickAction::kShowPage) {
            EXPECT_EQ(click.page, c.page) << "icon " << c.hover;
        }
    }
}

TEST(LauncherModel, PicturesAreTheLauncherControls) {
    EXPECT_EQ(launcher::g_IconPictures[0].lit, IDC_ICON_DEBUG_LIT);
    EXPECT_EQ(launcher::g_IconPictures[3].unlit, IDC_ICON_RECORD_UNLIT);
    EXPECT_EQ(launcher::g_IconPictures[5].lit, IDC_ICON_QUIT_LIT);
}

}  // namespace
