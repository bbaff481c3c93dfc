// The debugger's two questions, dialogs 142 ("Set Memory Address", hexadecimal) and 144 ("NOP to
// reach (decimal)"), run modally over the owner through the UI seam.
#pragma once

#include <windows.h>

#include <cstdint>

extern int32_t g_AskAddressValue;
extern int32_t g_AskNopValue;

// True with *out set when the user pressed OK on a number in range; *out is left alone otherwise.
bool DebuggerAskAddress(HWND owner, int32_t* out);
bool DebuggerAskNopCount(HWND owner, int32_t* out);

INT_PTR CALLBACK DebuggerAddressDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DebuggerNopCountDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
