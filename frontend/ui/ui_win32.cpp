// The UI seam on the real calls (Kovra.exe).
#include "frontend/ui/ui_win32.h"

#include "frontend/ui/message_box_text_win32.h"

int UiMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    const MessageBoxTextFit fit;
    return MessageBoxA(owner, text, caption, type);
}

BOOL UiGetOpenFileName(OPENFILENAMEA* dialog) { return GetOpenFileNameA(dialog); }

BOOL UiGetSaveFileName(OPENFILENAMEA* dialog) { return GetSaveFileNameA(dialog); }

BOOL UiAviSaveOptions(HWND owner, UINT flags, int streamCount, PAVISTREAM* streams, LPAVICOMPRESSOPTIONS* options) {
    return AVISaveOptions(owner, flags, streamCount, streams, options);
}

INT_PTR UiDialogBox(HINSTANCE instance, int dialog, HWND owner, DLGPROC procedure) {
    return DialogBoxParamA(instance, MAKEINTRESOURCEA(dialog), owner, procedure, 0);
}
