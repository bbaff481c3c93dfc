// The UI seam on the real calls (Kovra.exe).
#include "frontend/ui/ui_win32.h"

#include "frontend/ui/message_box_text_win32.h"

namespace {

HWND g_programWindow = nullptr;
HWND g_screenWindow = nullptr;

// The window a box or dialog is owned by: the top-level window of the one named, else Kovra's.
HWND OwnerFor(HWND named) {
    if (named != nullptr && IsWindow(named)) return GetAncestor(named, GA_ROOT);
    return g_programWindow != nullptr && IsWindow(g_programWindow) ? g_programWindow : nullptr;
}

// While a box or dialog is open: its owner, and the screen's window out of its way.
class Modal {
public:
    explicit Modal(HWND named)
        : owner(OwnerFor(named)), screenHidden_(g_screenWindow != nullptr && IsWindowVisible(g_screenWindow)) {
        if (screenHidden_) ShowWindow(g_screenWindow, SW_HIDE);
    }
    ~Modal() {
        if (screenHidden_) ShowWindow(g_screenWindow, SW_SHOWNA);
    }
    Modal(const Modal&) = delete;
    Modal& operator=(const Modal&) = delete;

    const HWND owner;

private:
    const bool screenHidden_;
};

// A file dialog run with its owner set, the caller's structure as it was but for the answer.
template <typename Call>
BOOL OwnedFileDialog(OPENFILENAMEA* dialog, Call call) {
    const HWND named = dialog->hwndOwner;
    const Modal modal(named);
    dialog->hwndOwner = modal.owner;
    const BOOL chosen = call(dialog);
    dialog->hwndOwner = named;
    return chosen;
}

}  // namespace

void UiSetProgramWindow(HWND window, HWND screen) {
    g_programWindow = window;
    g_screenWindow = screen;
}

int UiMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    const Modal modal(owner);
    const MessageBoxTextFit fit;
    return MessageBoxA(modal.owner, text, caption, type);
}

BOOL UiGetOpenFileName(OPENFILENAMEA* dialog) { return OwnedFileDialog(dialog, GetOpenFileNameA); }

BOOL UiGetSaveFileName(OPENFILENAMEA* dialog) { return OwnedFileDialog(dialog, GetSaveFileNameA); }

BOOL UiAviSaveOptions(HWND owner, UINT flags, int streamCount, PAVISTREAM* streams, LPAVICOMPRESSOPTIONS* options) {
    const Modal modal(owner);
    return AVISaveOptions(modal.owner, flags, streamCount, streams, options);
}

INT_PTR UiDialogBox(HINSTANCE instance, int dialog, HWND owner, DLGPROC procedure) {
    const Modal modal(owner);
    return DialogBoxParamA(instance, MAKEINTRESOURCEA(dialog), modal.owner, procedure, 0);
}
