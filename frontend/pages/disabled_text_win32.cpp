// Disabled check boxes, radio buttons and texts of the pages drawn in a dim colour of their own:
// the system draws them embossed, in grey and white, which cannot be read on the pages' black.
#include <windows.h>
#include <commctrl.h>

#include "frontend/pages/page_shell_win32.h"

namespace {

constexpr COLORREF kDisabledText = RGB(130, 130, 165);
constexpr UINT_PTR kSubclassId = 1;
constexpr int kBoxGap = 4;

enum class Kind { kOther, kCheckBox, kRadioButton, kText };

// Group boxes and push buttons share the "Button" class, and icons and bitmaps the "Static" class,
// so the type bits of the style decide. Whatever gives kOther is left to the system's drawing.
Kind KindOf(HWND control) {
    char name[16] = {};
    GetClassNameA(control, name, sizeof name);
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    if (lstrcmpiA(name, "Button") == 0) {
        switch (style & BS_TYPEMASK) {
            case BS_CHECKBOX:
            case BS_AUTOCHECKBOX:
            case BS_3STATE:
            case BS_AUTO3STATE: return Kind::kCheckBox;
            case BS_RADIOBUTTON:
            case BS_AUTORADIOBUTTON: return Kind::kRadioButton;
            default: return Kind::kOther;
        }
    }
    if (lstrcmpiA(name, "Static") == 0) {
        switch (style & SS_TYPEMASK) {
            case SS_LEFT:
            case SS_CENTER:
            case SS_RIGHT:
            case SS_LEFTNOWORDWRAP: return Kind::kText;
            default: return Kind::kOther;
        }
    }
    return Kind::kOther;
}

void PaintDisabled(HWND control, Kind kind, HDC dc) {
    RECT area;
    GetClientRect(control, &area);
    // The whole client area is filled first, which removes the embossed text the system may have
    // drawn there.
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    char text[256] = {};
    GetWindowTextA(control, text, sizeof text);
    const auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    // WM_GETFONT answers null for a control using the system font; the context's default font is
    // then kept and there is nothing to restore.
    const HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kDisabledText);
    // An ampersand in the text is drawn as a character and does not underline the next one.
    UINT format = DT_NOPREFIX;
    if (kind == Kind::kText) {
        const LONG align = GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK;
        format |= align == SS_RIGHT ? DT_RIGHT : align == SS_CENTER ? DT_CENTER : DT_LEFT;
        if (align != SS_LEFTNOWORDWRAP) format |= DT_WORDBREAK;
    } else {
        const int side = GetSystemMetrics(SM_CXMENUCHECK);
        // The box is centred in height: in a control 21 high with a mark of 15, it runs from 3 to
        // 18 and the text starts at 15 + 4 = 19.
        RECT box = {0, (area.bottom - side) / 2, side, (area.bottom - side) / 2 + side};
        UINT state = (kind == Kind::kRadioButton ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | DFCS_INACTIVE;
        if (SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED) state |= DFCS_CHECKED;
        DrawFrameControl(dc, &box, DFC_BUTTON, state);
        area.left = side + kBoxGap;
        format |= DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    }
    DrawTextA(dc, text, -1, &area, format);
    if (previous) SelectObject(dc, previous);
}

LRESULT CALLBACK DisabledTextProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    const auto kind = static_cast<Kind>(data);
    switch (message) {
        case WM_PAINT:
            // An enabled control leaves the switch here and paints itself through DefSubclassProc.
            if (IsWindowEnabled(control)) break;
            {
                PAINTSTRUCT paint;
                HDC dc = BeginPaint(control, &paint);
                PaintDisabled(control, kind, dc);
                EndPaint(control, &paint);
            }
            return 0;
        case WM_ENABLE:
        case WM_SETTEXT:
        case BM_SETCHECK:
        case BM_SETSTATE: {
            // The control may draw itself at once: a disabled one is drawn again our way.
            const LRESULT result = DefSubclassProc(control, message, wParam, lParam);
            // WM_ENABLE redraws in both directions, as a control just enabled must also lose the
            // dim drawing.
            if (!IsWindowEnabled(control) || message == WM_ENABLE) InvalidateRect(control, nullptr, TRUE);
            return result;
        }
        // The subclass has to be taken off before the window is gone; the message then still goes
        // on to the control.
        case WM_NCDESTROY: RemoveWindowSubclass(control, DisabledTextProc, kSubclassId); break;
        default: break;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

BOOL CALLBACK TakeControl(HWND control, LPARAM) {
    const Kind kind = KindOf(control);
    // The kind travels as the subclass's reference data, so messages need no new look at class and
    // style. Setting the same procedure and id again updates that data and adds no second
    // subclass.
    if (kind != Kind::kOther) SetWindowSubclass(control, DisabledTextProc, kSubclassId, static_cast<DWORD_PTR>(kind));
    return TRUE;
}

}  // namespace

// The enumeration reaches nested children too, but controls created after this call keep the
// system's drawing.
void DrawDisabledTextReadably(HWND page) { EnumChildWindows(page, TakeControl, 0); }
