// DebuggerDlgProc: the debugger page's dialog procedure (dialog 135). It hands creation, paint,
// commands, keys and the pump's forwarded mouse messages to the page's behaviour with a view that
// draws with GDI on the page window and asks through the input dialogs.
#include <windows.h>

#include "frontend/pages/debugger/input_dialogs_win32.h"
#include "debugger/debugger_page.h"
#include "frontend/resources/resource.h"
#include "frontend/ui/ui_win32.h"
#include "frontend/window/gui_win32.h"
#include "debugger/panes.h"

namespace {

constexpr int kCaretWidth = 2, kCaretHeight = 14;
constexpr UINT kCaretBlinkMs = 600;

COLORREF Colour(PaneColour c) { return RGB(c.r, c.g, c.b); }

// A view lives for one message and keeps nothing for the next: what lasts is in the page's windows
// or behind the DebuggerPage functions. context_ is either lent by WM_PAINT or fetched on demand,
// and owned_ records which, because the two are given back in different ways.
class PageView final : public IDebuggerView {
public:
    // With paintContext, draws on it (WM_PAINT); otherwise on the window's own context, taken when
    // first needed.
    explicit PageView(HWND page, HDC paintContext = nullptr) : page_(page), context_(paintContext) {}
    // A context from GetDC goes back here. One passed in belongs to the BeginPaint and EndPaint
    // pair and must not be released by the view.
    ~PageView() {
        if (owned_) ReleaseDC(page_, context_);
    }
    // A copy would hold the same context and the same owned_ flag, and both destructors would
    // release it.
    PageView(const PageView&) = delete;
    PageView& operator=(const PageView&) = delete;

    // GetWindowRect answers in screen coordinates. MapWindowPoints treats the rectangle as two
    // points and turns them into the page's client coordinates, the ones Text() and Disc() draw
    // in.
    PanePoint Anchor(int control) override {
        RECT r = {};
        GetWindowRect(GetDlgItem(page_, control), &r);
        MapWindowPoints(nullptr, page_, reinterpret_cast<POINT*>(&r), 2);
        return {r.left, r.top};
    }
    void Text(int32_t x, int32_t y, const char* text, int32_t length, PaneFont font, PaneColour ink,
              PaneColour paper) override {
        HDC dc = Context();
        const HGDIOBJ before =
            SelectObject(dc, GetStockObject(font == PaneFont::kFixed ? ANSI_FIXED_FONT : ANSI_VAR_FONT));
        // With an opaque background the cells behind the characters are filled with the paper
        // colour, so new text covers the old without an erase first.
        SetBkMode(dc, OPAQUE);
        SetTextColor(dc, Colour(ink));
        SetBkColor(dc, Colour(paper));
        TextOutA(dc, x, y, text, length);
        // The previous font goes back because the context may be used again, by later calls or by
        // the painting code that lent it.
        SelectObject(dc, before);
    }
    void Disc(int32_t left, int32_t top, int32_t right, int32_t bottom) override {
        HDC dc = Context();
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        const HGDIOBJ before = SelectObject(dc, red);
        Ellipse(dc, left, top, right, bottom);
        // A brush still selected into a context cannot be deleted, so the old one is put back
        // before DeleteObject.
        SelectObject(dc, before);
        DeleteObject(red);
    }
    // The leading colons reach the Win32 function, as the plain name would find this member.
    // Windows counts hides, so each one needs its own ShowCaret() before the caret is seen again.
    void HideCaret() override { ::HideCaret(page_); }
    void MoveCaret(int32_t x, int32_t y) override { SetCaretPos(x, y); }
    void ShowCaret() override { ::ShowCaret(page_); }
    void SetField(int control, const char* text) override { SetDlgItemTextA(page_, control, text); }
    void AddBreakpointRow(const char* text) override {
        SendDlgItemMessageA(page_, IDC_DBG_BREAKPOINTS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    void DeleteBreakpointRow(int32_t row) override {
        SendDlgItemMessageA(page_, IDC_DBG_BREAKPOINTS, LB_DELETESTRING, WPARAM(row), 0);
    }
    void SetCheck(int control, bool checked) override {
        CheckDlgButton(page_, control, checked ? BST_CHECKED : BST_UNCHECKED);
    }
    bool IsChecked(int control) override { return IsDlgButtonChecked(page_, control) == BST_CHECKED; }
    // A new caret starts hidden, hence the ShowCaret at the end.
    void CreateCaret() override {
        ::CreateCaret(page_, nullptr, kCaretWidth, kCaretHeight);
        SetCaretBlinkTime(kCaretBlinkMs);
        ::ShowCaret(page_);
    }
    void FocusMainWindow() override { SetFocus(g_hMainWnd); }
    bool AskAddress(int32_t* value) override { return DebuggerAskAddress(g_hMainWnd, value); }
    bool AskNopCount(int32_t* value) override { return DebuggerAskNopCount(g_hMainWnd, value); }
    void Warn(const char* text, const char* caption) override {
        UiMessageBox(g_hMainWnd, text, caption, MB_OK | MB_ICONWARNING);
    }

private:
    // Takes the window's context on the first drawing call and keeps it until the view ends; a
    // view that touches controls alone never takes one.
    HDC Context() {
        if (!context_) {
            context_ = GetDC(page_);
            owned_ = true;
        }
        return context_;
    }

    HWND page_;
    HDC context_;
    bool owned_ = false;
};

// The mouse messages the page looks at: moves, presses and double-clicks with the left button
// down, and the left button's release (which the control under it has handled already).
void ForwardedMouse(HWND page, const MSG& m) {
    PaneMouse kind;
    switch (m.message) {
        case WM_MOUSEMOVE: kind = PaneMouse::kMove; break;
        case WM_LBUTTONDOWN: kind = PaneMouse::kPress; break;
        case WM_LBUTTONDBLCLK: kind = PaneMouse::kDoubleClick; break;
        case WM_LBUTTONUP: kind = PaneMouse::kRelease; break;
        default: return;
    }
    // Messages for windows that are not direct children of the page are dropped, so the control id
    // below is one of the page's own.
    if (GetParent(m.hwnd) != page) return;
    PageView view(page);
    // The position is relative to the control under the mouse, not to the page, so it goes
    // together with that control's id.
    DebuggerPageMouse(view, GetDlgCtrlID(m.hwnd), kind, (m.wParam & MK_LBUTTON) != 0, LOWORD(m.lParam),
                      HIWORD(m.lParam));
}

}  // namespace

INT_PTR CALLBACK DebuggerDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            const auto fixed = reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT));
            SendDlgItemMessageA(page, IDC_DBG_BREAKPOINTS, WM_SETFONT, fixed, FALSE);
            PageView view(page);
            DebuggerPageCreate(view);
            view.FocusMainWindow();
            // FALSE keeps the focus just given to the main window; TRUE would let the dialog
            // manager move it to a control of the page.
            return FALSE;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(page, &paint);
            {
                // The inner block ends the view before EndPaint, so no view is left holding a
                // context that has been given back.
                PageView view(page, dc);
                DebuggerRefresh(view);
            }
            EndPaint(page, &paint);
            return TRUE;
        }
        case WM_COMMAND: {
            PageView view(page);
            // The control id is passed on without the notification code in the high word, so
            // different notifications of one control look the same to the page.
            DebuggerPageCommand(view, LOWORD(wParam));
            return TRUE;
        }
        case WM_KEYDOWN: {
            PageView view(page);
            DebuggerPageKey(view, int(wParam));
            return TRUE;
        }
        case WM_GUI_FORWARD:
            // lParam points to the pump's MSG, which is read during this call and not kept.
            if (lParam) ForwardedMouse(page, *reinterpret_cast<const MSG*>(lParam));
            return FALSE;
        // The caret made by the view's CreateCaret() outlives that view, so it is removed here
        // with the page.
        case WM_DESTROY: DestroyCaret(); return FALSE;
        default:
            return AnswerPageColours(message, wParam, true);  // opaque: a shorter value leaves nothing of a longer one
    }
}
