// The one seam for everything modal: message boxes, the open and save dialogs, the codec
// dialog, the input dialogs of our own resources. Kovra.exe links ui_win32.cpp (the real calls); test programs link
// ui_scripted_win32.cpp, which records every question and answers it from a script, so no test waits on a window. Same
// arguments and results as the calls they stand for.
#pragma once

#include <windows.h>
#include <commdlg.h>
#include <vfw.h>

int UiMessageBox(HWND owner, const char* text, const char* caption, UINT type);
BOOL UiGetOpenFileName(OPENFILENAMEA* dialog);
BOOL UiGetSaveFileName(OPENFILENAMEA* dialog);
BOOL UiAviSaveOptions(HWND owner, UINT flags, int streamCount, PAVISTREAM* streams, LPAVICOMPRESSOPTIONS* options);
// DialogBoxParamA with the template of the module by id and a null parameter: a modal dialog of
// our own whose procedure ends it with EndDialog.
INT_PTR UiDialogBox(HINSTANCE instance, int dialog, HWND owner, DLGPROC procedure);

// Kovra's window, once it exists, and the emulated screen's window over it. Every box and dialog
// is owned by Kovra's window (one that names no owner, or a window inside it), so it stays above
// it and modal to it; while one is open the screen's window is hidden: under Wine it is an X
// window no window manager stacks, which would cover the box.
void UiSetProgramWindow(HWND window, HWND screen);
