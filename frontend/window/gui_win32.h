// What the launcher and the pages share: the main window and the dialogs' handles, the page
// procedures, the forwarded-message id and the pages' colours.
#pragma once

#include <windows.h>

#include <cstdint>

extern HINSTANCE g_hInstance;
extern HWND g_hMainWnd;
extern HWND g_hLauncher;       // the launcher bar, or null
extern HWND g_hPage;           // the page shown, or null
extern int32_t g_CurrentPage;  // the PageIndex ShowPage shows, kPageNone while the machine runs
extern int32_t g_HoverIcon;    // launcher icon under the pointer at the last forwarded mouse message, -1 none

// Shows the emulated screen's window while the machine runs and hides it under the pages.
void ShowScreenWindow(bool shown);

// Sent by the pump to the launcher or the page after their dialog-message processing took a
// queued message; lParam points to that MSG, wParam is 0.
constexpr UINT WM_GUI_FORWARD = 0xDEAD;

// The pages' dialog procedures (the page switch's table, by PageIndex of machine/host.h) and the
// launcher's. A page hands every message it does not handle back with FALSE, as dialog
// procedures do.
INT_PTR CALLBACK DebuggerDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DiskBrowserDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK OptionsDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ToolsDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK LauncherDlgProc(HWND launcher, UINT message, WPARAM wParam, LPARAM lParam);

// The colours of the launcher and the pages, answered by each dialog (never set on the shared
// dialog class, which would blacken every message box and file dialog): a black background,
// static texts in red 200, green 200, blue 255, with a transparent background or, with
// opaqueText, an opaque black one. Returns the brush for WM_CTLCOLORDLG and WM_CTLCOLORSTATIC,
// 0 for any other message (not handled).
INT_PTR AnswerPageColours(UINT message, WPARAM wParam, bool opaqueText = false);
