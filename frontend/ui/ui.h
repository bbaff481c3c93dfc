// The one seam for everything modal: message boxes, the open and save dialogs, the codec
// dialog. Kovra.exe links ui_win32.cpp (the real calls); test programs link ui_scripted.cpp,
// which records every question and answers it from a script, so no test waits on a window.
// Same arguments and results as the calls they stand for.
#pragma once

#include <windows.h>
#include <commdlg.h>
#include <vfw.h>

int UiMessageBox(HWND owner, const char* text, const char* caption, UINT type);
BOOL UiGetOpenFileName(OPENFILENAMEA* dialog);
BOOL UiGetSaveFileName(OPENFILENAMEA* dialog);
BOOL UiAviSaveOptions(HWND owner, UINT flags, int streamCount, PAVISTREAM* streams, LPAVICOMPRESSOPTIONS* options);
