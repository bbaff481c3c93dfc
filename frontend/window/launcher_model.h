// The launcher's decisions as plain C++: which icons it handles, which icon the pointer is
// over, which pictures are lit, and what a click on the hovered icon does.
#pragma once

#include <array>
#include <cstdint>

#include "machine/host.h"  // PageIndex

namespace launcher {

constexpr int32_t kIconCount = 6;
// A page's icon is the page's index.
enum Icon : int32_t {
    kDebugger = kPageDebugger,
    kDiskBrowser = kPageDiskBrowser,
    kOptions = kPageOptions,
    kTools = kPageTools,
    kRun,
    kQuit
};
constexpr int32_t kNoIcon = -1;

// The two pictures of each icon, by index (control ids of the launcher dialog).
struct IconPictures {
    int32_t lit, unlit;
};
extern const std::array<IconPictures, kIconCount> g_IconPictures;

// The debugger icon exists only with -debug.
constexpr int32_t FirstIcon(bool debug) { return debug ? kDebugger : kDiskBrowser; }

struct Rect {
    int32_t left, top, right, bottom;
};

// The icon whose picture rectangle (launcher client coordinates) holds the position packed as a
// mouse message's lParam (x low 16 bits, y high 16 bits, both unsigned), or kNoIcon.
int32_t IconAt(const std::array<Rect, kIconCount>& pictures, bool debug, uint32_t position);

// An icon is lit while its page is shown or the pointer is over it.
constexpr bool IconLit(int32_t icon, int32_t currentPage, int32_t hoverIcon) {
    return icon == currentPage || icon == hoverIcon;
}

enum class ClickAction {
    kHover,      // nothing but the hover update
    kShowPage,   // g_StopPage = page, ShowPage(page), then the hover update
    kRun,        // hover none, hide the pages, run the machine
    kRefuseRun,  // the "no TOS" warning; the machine stays stopped
    kQuit,       // post the quit at once, then the hover update from (0, 0)
    kAskQuit,    // the quit question; Yes posts the quit; then the hover update from (0, 0)
};

struct Click {
    ClickAction action;
    int32_t page;  // for kShowPage
};

// What a left-button release over the launcher does with the icon hovered at the last move.
Click OnClick(int32_t hoverIcon, bool debug, bool tosLoaded, bool confirmQuit);

}  // namespace launcher
