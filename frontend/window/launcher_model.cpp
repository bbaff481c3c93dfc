/*
 * Maps a pointer position to an icon, and a click on that icon to an action the caller carries
 * out; nothing here keeps state between calls.
 */
#include "frontend/window/launcher_model.h"

#include "frontend/resources/launcher_ids.h"

namespace launcher {

// Indexed by Icon value, so the rows must keep that order.
const std::array<IconPictures, kIconCount> g_IconPictures = {{
    {IDC_ICON_DEBUG_LIT, IDC_ICON_DEBUG_UNLIT},
    {IDC_ICON_DISK_LIT, IDC_ICON_DISK_UNLIT},
    {IDC_ICON_OPTIONS_LIT, IDC_ICON_OPTIONS_UNLIT},
    {IDC_ICON_RECORD_LIT, IDC_ICON_RECORD_UNLIT},
    {IDC_ICON_RUN_LIT, IDC_ICON_RUN_UNLIT},
    {IDC_ICON_QUIT_LIT, IDC_ICON_QUIT_UNLIT},
}};

int32_t IconAt(const std::array<Rect, kIconCount>& pictures, bool debug, uint32_t position) {
    // Position 0x00140032 gives x 50 and y 20. Coordinates are unsigned, so -1 arrives as 65535.
    const auto x = static_cast<int32_t>(position & 0xFFFF);
    const auto y = static_cast<int32_t>(position >> 16);
    int32_t hit = kNoIcon;
    for (int32_t i = FirstIcon(debug); i < kIconCount; ++i) {
        const Rect& r = pictures[i];
        // Right and bottom edges are outside; where pictures overlap, the highest index wins.
        if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) hit = i;
    }
    return hit;
}

Click OnClick(int32_t hoverIcon, bool debug, bool tosLoaded, bool confirmQuit) {
    switch (hoverIcon) {
        // Without debug the icon isn't offered, so a stale hover does nothing more.
        case kDebugger: return debug ? Click{ClickAction::kShowPage, kDebugger} : Click{ClickAction::kHover, 0};
        case kDiskBrowser:
        case kOptions:
        case kTools: return {ClickAction::kShowPage, hoverIcon};
        case kRun: return {tosLoaded ? ClickAction::kRun : ClickAction::kRefuseRun, 0};
        case kQuit: return {confirmQuit ? ClickAction::kAskQuit : ClickAction::kQuit, 0};
        default: return {ClickAction::kHover, 0};
    }
}

}  // namespace launcher
