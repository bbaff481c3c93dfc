// The launcher bar (dialog 125): icons lit under the pointer and for the page shown; a click
// switches pages, runs the machine or quits. The decisions are launcher_model's.
#include "frontend/resources/resource.h"
#include "frontend/ui/ui_win32.h"
#include "frontend/window/gui_win32.h"
#include "frontend/window/launcher_model.h"
#include "machine/host.h"
#include "machine/machine_control.h"
#include "machine/rom_list.h"
#include "machine/run_loop.h"
#include "machine/settings.h"

// Index of the icon the last position update found, -1 for none. A click acts on this icon, not on
// its own coordinates.
int32_t g_HoverIcon = -1;

namespace {

void LightIcon(HWND launcher, int32_t icon) {
    const bool lit = launcher::IconLit(icon, g_CurrentPage, g_HoverIcon);
    const launcher::IconPictures& pictures = launcher::g_IconPictures[icon];
    ShowWindow(GetDlgItem(launcher, pictures.lit), lit ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(launcher, pictures.unlit), lit ? SW_HIDE : SW_SHOW);
}

void LightIcons(HWND launcher) {
    // Without g_OptDebug this starts at 1, so the debugger icon's two pictures stay hidden.
    for (int32_t icon = launcher::FirstIcon(g_OptDebug); icon < launcher::kIconCount; ++icon) LightIcon(launcher, icon);
}

// The icon under a position of the launcher's client area, then every icon lit or not.
void HoverUpdate(HWND launcher, LPARAM position) {
    std::array<launcher::Rect, launcher::kIconCount> pictures = {};
    for (int32_t icon = launcher::FirstIcon(g_OptDebug); icon < launcher::kIconCount; ++icon) {
        HWND unlit = GetDlgItem(launcher, launcher::g_IconPictures[icon].unlit);
        RECT r = {};
        GetClientRect(unlit, &r);
        // The RECT is mapped as two corner points: a picture of 83 x 28 placed at (20, 26) goes
        // from {0, 0, 83, 28} to {20, 26, 103, 54}. Hidden pictures keep their size, so measuring
        // the unlit one works while the icon is lit.
        MapWindowPoints(unlit, launcher, reinterpret_cast<POINT*>(&r), 2);
        pictures[icon] = {r.left, r.top, r.right, r.bottom};
    }
    g_HoverIcon = launcher::IconAt(pictures, g_OptDebug, static_cast<uint32_t>(position));
    LightIcons(launcher);
}

void OnClick(HWND launcher, const MSG& message) {
    const launcher::Click click = launcher::OnClick(g_HoverIcon, g_OptDebug, g_TosLoaded, g_bConfirmQuit != 0);
    switch (click.action) {
        case launcher::ClickAction::kHover: HoverUpdate(launcher, message.lParam); return;
        case launcher::ClickAction::kShowPage:
            g_StopPage = click.page;
            ShowPage(click.page);
            // Comes after ShowPage, since lighting reads the g_CurrentPage it sets; the launcher
            // itself outlives a switch between pages.
            HoverUpdate(launcher, message.lParam);
            return;
        case launcher::ClickAction::kRun:  // destroys this dialog
            // Cleared first because the next launcher lights its icons from this value on
            // creation: a leftover 4 would show Run lit with no pointer over it.
            g_HoverIcon = -1;
            ShowPage(kPageNone);
            RunFromPages();
            return;
        case launcher::ClickAction::kRefuseRun:
            UiMessageBox(launcher, "Unable to run, no TOS ROM selected!\nPlease select a TOS ROM in the options.",
                         "Can't run...", MB_OK | MB_ICONWARNING);
            return;
        case launcher::ClickAction::kAskQuit:
            if (UiMessageBox(launcher, "Do you really want to quit Kovra?", "Quit...", MB_YESNO | MB_ICONQUESTION) ==
                IDYES)
                PostMessageA(g_hMainWnd, WM_QUIT, 0, 0);
            // Position 0 is the top-left corner, off the icons: Quit goes dark and g_HoverIcon
            // becomes -1, so another click needs a mouse move first.
            HoverUpdate(launcher, 0);
            return;
        case launcher::ClickAction::kQuit:
            PostMessageA(g_hMainWnd, WM_QUIT, 0, 0);
            HoverUpdate(launcher, 0);
            return;
    }
}

}  // namespace

INT_PTR CALLBACK LauncherDlgProc(HWND launcher, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            LightIcons(launcher);
            if (!g_OptDebug) {
                ShowWindow(GetDlgItem(launcher, IDC_ICON_DEBUG_LIT), SW_HIDE);
                ShowWindow(GetDlgItem(launcher, IDC_ICON_DEBUG_UNLIT), SW_HIDE);
            }
            // FALSE keeps the dialog manager from giving a control the focus.
            return FALSE;
        case WM_GUI_FORWARD: {
            // Points at the pump's own MSG, valid only during this call because SendMessageA waits
            // for the answer.
            const MSG& forwarded = *reinterpret_cast<const MSG*>(lParam);
            if (forwarded.message == WM_LBUTTONUP) OnClick(launcher, forwarded);
            else if (forwarded.message == WM_MOUSEMOVE) HoverUpdate(launcher, forwarded.lParam);
            return TRUE;
        }
        default: return AnswerPageColours(message, wParam);
    }
}
