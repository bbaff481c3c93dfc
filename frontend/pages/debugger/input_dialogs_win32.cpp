/*
 * Asks for a hexadecimal address or a decimal count in a modal dialog, with one message handler
 * serving both. A Question ties the edit field to its parser and to the global that receives the
 * number. The dialog's result tells merely whether there is a number, so Ask() fetches the number
 * itself from the global after the dialog has closed.
 */
#include "frontend/pages/debugger/input_dialogs_win32.h"

#include <optional>

#include "frontend/resources/resource.h"
#include "frontend/ui/ui_win32.h"
#include "frontend/window/gui_win32.h"
#include "debugger/page_model.h"

int32_t g_AskAddressValue = 0;
int32_t g_AskNopValue = 0;

namespace {

// Longer input is cut by GetDlgItemTextA, which keeps the last byte of the buffer for the
// terminating null.
constexpr int kMaxTyped = 254;

struct Question {
    int edit;
    std::optional<int32_t> (*parse)(const char* text);
    int32_t* value;
};
const Question kAddress = {IDC_ASK_ADDRESS_EDIT, ParseHexNumber, &g_AskAddressValue};
const Question kNopCount = {IDC_ASK_NOP_EDIT, ParseDecimalNumber, &g_AskNopValue};

// OK ends with 1 on a number in range (no digits is 0), with 0 on a number out of range, as
// Cancel does.
INT_PTR Answer(const Question& q, HWND dialog, UINT message, WPARAM wParam) {
    if (message == WM_INITDIALOG) {
        // Answering 0 to WM_INITDIALOG, as the end of the function does, leaves the focus on this
        // field.
        SetFocus(GetDlgItem(dialog, q.edit));
        *q.value = 0;
    } else if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        char text[kMaxTyped + 1] = "";
        GetDlgItemTextA(dialog, q.edit, text, sizeof text);
        const std::optional<int32_t> parsed = q.parse(text);
        if (parsed) *q.value = *parsed;
        EndDialog(dialog, parsed ? 1 : 0);
    } else if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
    }
    return 0;
}

// value is a reference because the dialog fills the global while UiDialogBox runs; passed by
// value, it would be the number from before.
bool Ask(int dialog, DLGPROC procedure, const int32_t& value, HWND owner, int32_t* out) {
    if (UiDialogBox(g_hInstance, dialog, owner, procedure) != 1) return false;
    *out = value;
    return true;
}

}  // namespace

INT_PTR CALLBACK DebuggerAddressDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return Answer(kAddress, dialog, message, wParam);
}

INT_PTR CALLBACK DebuggerNopCountDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return Answer(kNopCount, dialog, message, wParam);
}

bool DebuggerAskAddress(HWND owner, int32_t* out) {
    return Ask(IDD_ASK_ADDRESS, DebuggerAddressDlgProc, g_AskAddressValue, owner, out);
}

bool DebuggerAskNopCount(HWND owner, int32_t* out) {
    return Ask(IDD_ASK_NOP_COUNT, DebuggerNopCountDlgProc, g_AskNopValue, owner, out);
}
