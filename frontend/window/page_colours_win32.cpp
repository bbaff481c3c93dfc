/*
 * Gives dialogs a black background and pale blue static text; any other message gets 0, which
 * leaves it to default handling.
 */
#include "frontend/window/gui_win32.h"

namespace {

constexpr COLORREF kPageTextColour = RGB(200, 200, 255);

}  // namespace

INT_PTR AnswerPageColours(UINT message, WPARAM wParam, bool opaqueText) {
    // A stock brush, so nobody has to delete it.
    const auto black = reinterpret_cast<INT_PTR>(GetStockObject(BLACK_BRUSH));
    switch (message) {
        case WM_CTLCOLORDLG: return black;
        case WM_CTLCOLORSTATIC: {
            const auto context = reinterpret_cast<HDC>(wParam);
            SetTextColor(context, kPageTextColour);
            SetBkColor(context, RGB(0, 0, 0));
            SetBkMode(context, opaqueText ? OPAQUE : TRANSPARENT);
            return black;
        }
        default: return 0;
    }
}
