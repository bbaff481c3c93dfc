// The program's entry: the start-up, the run-state loop and the exit in their fixed order.
#include <windows.h>

#include "frontend/host_devices_win32.h"
#include "frontend/window/gui_win32.h"
#include "frontend/window/main_window_win32.h"
#include "machine/machine_control.h"
#include "machine/run_loop.h"
#include "machine/startup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
    ConnectFrontendHost();
    ParseCommandLine(commandLine);
    if (!StartupBeforeWindow()) return 0;
    CreateMainWindow(instance, showCommand);
    // The window must exist by now, as all three take its handle. The chain stops at the first
    // failure, and the exit then runs without StartupAfterWindow or the loop.
    if (!DisplayInit(g_hMainWnd, DisplayWindow(), MakeMainWindowWindowed) || !HostInputInit(instance, g_hMainWnd) ||
        !AudioOutInit(g_hMainWnd)) {
        ShutdownHost();
        DestroyWindow(g_hMainWnd);
        return -1;
    }
    StartupAfterWindow();
    // The body is empty because the condition does the work: each call is one pass, and false ends
    // the loop.
    while (RunLoopPass()) {
    }
    // ScreenShotHasFrame is asked before the shutdown begins, and the window is destroyed only
    // after it.
    const int result = ShutdownAfterLoop(ScreenShotHasFrame());
    DestroyWindow(g_hMainWnd);
    return result;
}
