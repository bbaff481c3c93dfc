// What the three page shells share: the controls of a page dialog by id, the page's modal boxes
// through the UI seam, and the services the pages act on (the program's own, or a test's).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "frontend/pages/disk_browser/disk_browser_port.h"
#include "frontend/pages/options/options_port.h"
#include "frontend/pages/tools/tools_port.h"

class CDiskDrive;

template <class View>
class DialogControls : public View {
public:
    explicit DialogControls(HWND page) : m_page(page) {}

    void SetText(int id, const std::string& text) override { SetDlgItemTextA(m_page, id, text.c_str()); }
    void SetCheck(int id, bool checked) override { CheckDlgButton(m_page, id, checked ? BST_CHECKED : BST_UNCHECKED); }
    bool IsChecked(int id) const override { return IsDlgButtonChecked(m_page, id) == BST_CHECKED; }
    void Enable(int id, bool enabled) override { EnableWindow(GetDlgItem(m_page, id), enabled); }
    void Show(int id, bool shown) override { ShowWindow(GetDlgItem(m_page, id), shown ? SW_SHOW : SW_HIDE); }

protected:
    HWND Item(int id) const { return GetDlgItem(m_page, id); }
    HWND m_page;
};

class DialogPrompts : public IPagePrompts {
public:
    explicit DialogPrompts(HWND page) : m_page(page) {}
    bool Message(const std::string& text, const std::string& caption, PromptKind kind) override;
    std::vector<std::string> OpenFiles() override;

private:
    HWND m_page;
};

// The services the pages use; the program's own by default, replaced by tests.
struct PageServices {
    IMachineActions* machine;
    CDiskDrive* (*drive)();
    IDiskFiles* files;
    ISnapshotSlots* slots;
    ICapture* capture;
    DisplayChoices (*display)();
    bool (*joystickPresent)();
};
extern PageServices g_PageServices;

// The page's disabled check boxes, radio buttons and texts are drawn in a dim colour that reads
// on black, not embossed.
void DrawDisabledTextReadably(HWND page);

// Keeps a page's shell object in the dialog from WM_INITDIALOG to WM_NCDESTROY.
template <class Shell>
Shell* PageShell(HWND page, UINT message) {
    if (message == WM_INITDIALOG) {
        DrawDisabledTextReadably(page);
        auto* shell = new Shell(page);
        SetWindowLongPtrA(page, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(shell));
        return shell;
    }
    auto* shell = reinterpret_cast<Shell*>(GetWindowLongPtrA(page, GWLP_USERDATA));
    if (message == WM_NCDESTROY && shell) {
        SetWindowLongPtrA(page, GWLP_USERDATA, 0);
        delete shell;
        return nullptr;
    }
    return shell;
}

// The static texts answer with an opaque black background, so a shorter text leaves nothing of
// a longer one behind.
INT_PTR AnswerPageTextColours(UINT message, WPARAM wParam);
