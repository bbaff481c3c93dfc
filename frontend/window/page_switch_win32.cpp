// ShowPage and DestroyGuiDialogs of machine/host.h: the launcher bar and one page while the
// machine is stopped, nothing but the emulated screen while it runs.
#include <array>

#include "frontend/host_devices_win32.h"
#include "frontend/resources/resource.h"
#include "frontend/window/gui_win32.h"
#include "machine/host.h"

namespace {

struct PageRow {
    int32_t page;
    int32_t dialog;
    DLGPROC procedure;
};

const std::array<PageRow, kPageCount> kPages = {{
    {kPageDebugger, IDD_DEBUGGER, DebuggerDlgProc},
    {kPageDiskBrowser, IDD_DISK_BROWSER, DiskBrowserDlgProc},
    {kPageOptions, IDD_OPTIONS, OptionsDlgProc},
    {kPageTools, IDD_TOOLS, ToolsDlgProc},
}};

// The row of the page, or null for kPageNone (and any other index).
const PageRow* RowOf(int32_t page) {
    for (const PageRow& row : kPages)
        if (row.page == page) return &row;
    return nullptr;
}

HWND ShowDialog(int32_t dialog, DLGPROC procedure) {
    HWND window = CreateDialogParamA(g_hInstance, MAKEINTRESOURCEA(dialog), g_hMainWnd, procedure, 0);
    if (window) {
        ShowWindow(window, SW_SHOWNORMAL);
        UpdateWindow(window);
    }
    return window;
}

}  // namespace

namespace frontend {

void ShowPage(int32_t page) {
    if (page == g_CurrentPage) return;
    g_CurrentPage = page;
    const PageRow* row = RowOf(page);
    if (!row) {
        DestroyGuiDialogs();
        ShowScreenWindow(true);
        SetCursor(nullptr);
        return;
    }
    DisplaySyncBuffers();
    ShowScreenWindow(false);
    if (!g_hLauncher) g_hLauncher = ShowDialog(IDD_LAUNCHER, LauncherDlgProc);
    if (g_hPage) DestroyWindow(g_hPage);
    g_hPage = ShowDialog(row->dialog, row->procedure);
}

void DestroyGuiDialogs() {
    if (g_hLauncher) DestroyWindow(g_hLauncher);
    if (g_hPage) DestroyWindow(g_hPage);
    g_hLauncher = nullptr;
    g_hPage = nullptr;
}

}  // namespace frontend

void FillPageSwitchHost(MachineHostLink& host) {
    host.showPage = frontend::ShowPage;
    host.destroyGuiDialogs = frontend::DestroyGuiDialogs;
}
