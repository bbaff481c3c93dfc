// The options page's dialog: the controls' commands, the frame-skip arrows and the ROM list's
// cell requests go to the model; its list and drop-down calls are carried out here.
#include <windows.h>
#include <commctrl.h>

#include "frontend/pages/options/options_model.h"
#include "frontend/pages/page_shell_win32.h"
#include "frontend/resources/resource.h"
#include "frontend/window/gui_win32.h"

namespace {

// A heading and its width in pixels for the ROM list's report columns.
struct RomColumn {
    const char* title;
    int width;
};
// The position of an entry is the column number that cell requests carry in iSubItem, so the order
// has to match the columns RomCellText answers; "Type" is column 1 and "Active" column 6.
constexpr RomColumn kRomColumns[] = {{"Filename", 100}, {"Type", 80},     {"Base", 60},  {"Ver", 40},
                                     {"Date", 70},      {"Country", 100}, {"Active", 60}};
constexpr int kRomColumnCount = static_cast<int>(sizeof kRomColumns / sizeof kRomColumns[0]);

class OptionsView : public DialogControls<IOptionsView> {
public:
    using DialogControls::DialogControls;

    void FillCombo(int id, const std::vector<std::string>& entries, int selected) override {
        HWND combo = Item(id);
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        for (const std::string& entry : entries)
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
        // A selected index of -1 leaves the drop-down without a selection.
        SendMessageA(combo, CB_SETCURSEL, selected, 0);
    }
    void RomListClear() override { ListView_DeleteAllItems(Item(IDC_OPT_ROM_LIST)); }
    void RomListAdd(const std::string& fileName, int id) override {
        HWND list = Item(IDC_OPT_ROM_LIST);
        LVITEMA row = {};
        row.mask = LVIF_TEXT | LVIF_PARAM;
        row.pszText = const_cast<char*>(fileName.c_str());
        // The id travels with the row, since sorting can move the row to another index.
        row.lParam = id;
        // The list may place the row elsewhere than at the requested index 0, so the cells below
        // go to the index it returns.
        const int index = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row)));
        for (int column = 1; column < kRomColumnCount; ++column) {
            LVITEMA cell = {};
            cell.iSubItem = column;
            // The list stores no text for these cells but asks through LVN_GETDISPINFO when it
            // needs one, so a changed state shows after a redraw without rewriting rows.
            cell.pszText = LPSTR_TEXTCALLBACKA;
            SendMessageA(list, LVM_SETITEMTEXTA, index, reinterpret_cast<LPARAM>(&cell));
        }
    }
    int RomListSelectedId() override {
        const int row = SelectedRow();
        return row < 0 ? -1 : RowId(row);
    }
    void RomListDeleteSelected() override {
        const int row = SelectedRow();
        if (row >= 0) ListView_DeleteItem(Item(IDC_OPT_ROM_LIST), row);
    }
    void RomListRedraw() override {
        // This only marks the rows; UpdateWindow then has them painted at once, and painting is
        // what asks for the cells.
        ListView_RedrawItems(Item(IDC_OPT_ROM_LIST), 0, 1000);
        UpdateWindow(Item(IDC_OPT_ROM_LIST));
    }
    // Turns a row's current index into the image id stored by RomListAdd, or -1 when the row
    // cannot be read.
    int RowId(int row) {
        LVITEMA item = {};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        if (!SendMessageA(Item(IDC_OPT_ROM_LIST), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return -1;
        return static_cast<int>(item.lParam);
    }

private:
    // Starting from -1 includes the first row in the search; the result is -1 when no row is
    // selected.
    int SelectedRow() { return ListView_GetNextItem(Item(IDC_OPT_ROM_LIST), -1, LVNI_SELECTED); }
};

// The model keeps references to the view, the display choices and the prompts, and members are
// built in declaration order, so it must stay the last member. The display choices are a copy
// taken when the page opens and live as long as the model.
struct OptionsShell {
    explicit OptionsShell(HWND page)
        : view(page),
          prompts(page),
          display(g_PageServices.display()),
          model(view, display, prompts, *g_PageServices.machine, g_PageServices.joystickPresent()) {}

    OptionsView view;
    DialogPrompts prompts;
    DisplayChoices display;
    OptionsModel model;
};

// The columns go in before the model's Create, so that rows it adds find their cells' columns in
// place.
void CreatePage(HWND page, OptionsShell& shell) {
    HWND list = GetDlgItem(page, IDC_OPT_ROM_LIST);
    for (int i = 0; i < kRomColumnCount; ++i) {
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = kRomColumns[i].width;
        column.pszText = const_cast<char*>(kRomColumns[i].title);
        SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
    }
    // This reserves room ahead of the inserts; it adds no rows and sets no upper limit.
    ListView_SetItemCount(list, 100);
    shell.model.Create();
}

// A cell of the ROM list, asked for in either character set.
void AnswerCell(OptionsShell& shell, NMHDR& header) {
    // The ANSI and wide requests have the same layout and differ only in the type of the text
    // pointer, so one view of the structure serves both; the wide branch casts the pointer back.
    auto& request = reinterpret_cast<NMLVDISPINFOA&>(header);
    LVITEMA& item = request.item;
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
    // The request names a row index, while the model knows images by id.
    const std::string text = shell.model.RomCell(shell.view.RowId(item.iItem), item.iSubItem);
    if (header.code == LVN_GETDISPINFOW)
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, reinterpret_cast<LPWSTR>(item.pszText), item.cchTextMax);
    else lstrcpynA(item.pszText, text.c_str(), item.cchTextMax);
}

// The dialog manager takes a notification's result from DWLP_MSGRESULT, and only when TRUE is
// returned, so the arrows' branch needs both.
INT_PTR Notify(HWND page, OptionsShell& shell, NMHDR& header) {
    if (header.idFrom == IDC_OPT_ROM_LIST && (header.code == LVN_GETDISPINFOA || header.code == LVN_GETDISPINFOW)) {
        AnswerCell(shell, header);
    } else if (header.idFrom == IDC_OPT_FRAME_SKIP_ARROWS && header.code == UDN_DELTAPOS) {
        shell.model.OnFrameSkipArrows(reinterpret_cast<NMUPDOWN&>(header).iDelta);
        SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);  // the change is accepted
        return TRUE;
    }
    return FALSE;
}

// Every command of the drop-down lists counts: an unchanged selection changes nothing.
void Command(HWND page, OptionsShell& shell, int id) {
    // Without a selection this is CB_ERR, -1, and the model gets it unchanged.
    const auto selected = [&] { return static_cast<int>(SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0)); };
    if (id == IDC_OPT_ADAPTER) shell.model.OnAdapterSelected(selected());
    else if (id == IDC_OPT_REFRESH) shell.model.OnRefreshSelected(selected());
    else shell.model.OnCommand(id);
}

}  // namespace

// The shell is null for messages that come before WM_INITDIALOG and for WM_NCDESTROY, where
// PageShell has just deleted it. FALSE from WM_INITDIALOG keeps the dialog manager from moving the
// focus to a control.
INT_PTR CALLBACK OptionsDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    OptionsShell* shell = PageShell<OptionsShell>(page, message);
    if (!shell) return FALSE;
    switch (message) {
        case WM_INITDIALOG: CreatePage(page, *shell); return FALSE;
        case WM_NOTIFY: return Notify(page, *shell, *reinterpret_cast<NMHDR*>(lParam));
        // The low word is the control id; the notification code in the high word is not looked at.
        case WM_COMMAND: Command(page, *shell, LOWORD(wParam)); return TRUE;
        default: return AnswerPageTextColours(message, wParam);
    }
}
