// Stand-in for the page not built yet: an empty black page, so the launcher can switch to it.
// It goes when its page is built.
#include "frontend/window/gui.h"

INT_PTR CALLBACK DebuggerDlgProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    return AnswerPageColours(message, wParam);
}
