// PumpMessages of machine/host.h: the launcher's and the page's dialog-message processing first,
// each message they take forwarded to them once more as WM_GUI_FORWARD.
#include "frontend/host_devices_win32.h"
#include "frontend/window/gui_win32.h"
#include "machine/host.h"

namespace {

// The dialog whose dialog-message processing took the message, or null.
HWND DialogTaking(MSG* message) {
    if (g_hLauncher && IsDialogMessageA(g_hLauncher, message)) return g_hLauncher;
    if (g_hPage && IsDialogMessageA(g_hPage, message)) return g_hPage;
    return nullptr;
}

}  // namespace

namespace frontend {

bool PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (HWND dialog = DialogTaking(&message)) {
            SendMessageA(dialog, WM_GUI_FORWARD, 0, reinterpret_cast<LPARAM>(&message));
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
        if (message.message == WM_QUIT) return true;
    }
    DisplayResetIfResettable();
    return false;
}

}  // namespace frontend

void FillPumpHost(MachineHostLink& host) { host.pumpMessages = frontend::PumpMessages; }
