// Stand-ins for the pages not built yet: empty black pages, so the launcher can switch to
// them. Each goes when its page is built.
#include "frontend/window/gui.h"

namespace {

INT_PTR EmptyPage(UINT message, WPARAM wParam) { return AnswerPageColours(message, wParam); }

}  // namespace

INT_PTR CALLBACK DebuggerDlgProc(HWND, UINT message, WPARAM wParam, LPARAM) { return EmptyPage(message, wParam); }
INT_PTR CALLBACK DiskBrowserDlgProc(HWND, UINT message, WPARAM wParam, LPARAM) { return EmptyPage(message, wParam); }
INT_PTR CALLBACK OptionsDlgProc(HWND, UINT message, WPARAM wParam, LPARAM) { return EmptyPage(message, wParam); }
INT_PTR CALLBACK ToolsDlgProc(HWND, UINT message, WPARAM wParam, LPARAM) { return EmptyPage(message, wParam); }
