// The disk browser's dialog: translates the tree's, the list's and the buttons' messages for
// the model and carries out its tree and list calls.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "frontend/pages/disk_browser/disk_browser_model.h"
#include "frontend/pages/page_shell_win32.h"
#include "frontend/resources/resource.h"
#include "frontend/window/gui_win32.h"

namespace {

constexpr int kTreeIcons[] = {IDI_TREE_DRIVE, IDI_TREE_FOLDER, IDI_TREE_ARCHIVE};  // only the first is shown

class DiskBrowserView : public DialogControls<IDiskBrowserView> {
public:
    using DialogControls::DialogControls;

    // The handles in m_items die with the tree's items, so both are emptied together. A node
    // number can be used again only after a new TreeAppend.
    void TreeClear() override {
        TreeView_DeleteAllItems(Item(IDC_DISK_TREE));
        m_items.clear();
    }
    // The parent must have been appended before its children, because its handle is looked up in
    // m_items. The node number travels in lParam, which is how Notify gets back from a tree item
    // to the model's node.
    void TreeAppend(int node, int parent, const std::string& name, bool opens) override {
        TVINSERTSTRUCTA insert = {};
        insert.hParent = parent < 0 ? TVI_ROOT : m_items[parent];
        insert.hInsertAfter = TVI_LAST;  // the model gives the names in order
        // The image fields are asked for but left at 0, so a node shows the first icon whether it
        // is selected or not.
        insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        insert.item.pszText = const_cast<char*>(name.c_str());
        // The button appears before the node has any children; the model adds them when
        // OnExpanding reports the first opening.
        insert.item.cChildren = opens ? 1 : 0;
        insert.item.lParam = node;
        // Node numbers index m_items directly, so the vector grows to hold the new number: node 5
        // in a vector of 3 makes it 6 long.
        if (static_cast<int>(m_items.size()) <= node) m_items.resize(node + 1);
        m_items[node] = reinterpret_cast<HTREEITEM>(
            SendMessageA(Item(IDC_DISK_TREE), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    }
    void TreeRemoveButton(int node) override {
        TVITEMA item = {};
        // Only the children field is marked valid and it stays 0, which takes the expand button
        // away and leaves the text and lParam alone.
        item.mask = TVIF_CHILDREN;
        item.hItem = m_items[node];
        SendMessageA(Item(IDC_DISK_TREE), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    void TreeExpand(int node) override { TreeView_Expand(Item(IDC_DISK_TREE), m_items[node], TVE_EXPAND); }
    void TreeSelect(int node) override { TreeView_SelectItem(Item(IDC_DISK_TREE), m_items[node]); }
    void ListClear() override {
        // A batch still waiting belongs to the rows being thrown away, so its timer is stopped
        // before the list is emptied.
        KillTimer(m_page, kListTimer);
        ListView_DeleteAllItems(Item(IDC_DISK_LIST));
    }
    // One redraw for the whole batch.
    void ListAdd(const std::vector<std::string>& names) override {
        HWND list = Item(IDC_DISK_LIST);
        SendMessageA(list, WM_SETREDRAW, FALSE, 0);
        for (const std::string& name : names) {
            LVITEMA row = {};
            row.mask = LVIF_TEXT;
            row.iItem = ListView_GetItemCount(list);
            row.pszText = const_cast<char*>(name.c_str());
            SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row));
        }
        // Nothing was drawn while redrawing was off, so the list must be invalidated once it is on
        // again or the new rows would not show.
        SendMessageA(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
    }
    // A timer's message comes after the page's painting and input.
    void ListContinueLater() override { SetTimer(m_page, kListTimer, USER_TIMER_MINIMUM, nullptr); }
    // Measured as the static control draws it: broken into lines at its width (within a word too
    // when it breaks as an edit control does).
    bool ShowsWhole(int id, const std::string& text) override {
        HWND control = Item(id);
        RECT client = {}, needed = {};
        GetClientRect(control, &client);
        // DT_CALCRECT breaks lines at the width given here and then grows the rectangle. A word
        // too long for a line pushes the right edge out, and too many lines push the bottom down,
        // hence both tests at the end. With 13-pixel lines in a control 26 high, three lines need
        // 39 and the answer is false.
        needed.right = client.right;
        HDC dc = GetDC(control);
        HGDIOBJ font = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
        const LONG style = GetWindowLongA(control, GWL_STYLE);
        // Without SS_NOPREFIX the control takes an ampersand as a prefix mark and does not draw it
        // as such, so the measurement has to follow the same style bit.
        const UINT flags = ((style & SS_EDITCONTROL) ? DT_EDITCONTROL : 0) | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &needed,
                  DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | flags);
        SelectObject(dc, font);
        ReleaseDC(control, dc);
        return needed.right <= client.right && needed.bottom <= client.bottom;
    }

    static constexpr UINT_PTR kListTimer = 1;

private:
    // The tree's item handles, indexed by the model's node numbers.
    std::vector<HTREEITEM> m_items;
};

// Everything one page owns. The members are built in the order declared, and the model keeps
// references to the view and the prompts, so those two must stay ahead of it.
struct DiskBrowserShell {
    explicit DiskBrowserShell(HWND page)
        : view(page),
          prompts(page),
          model(view, *g_PageServices.files, *g_PageServices.drive(), prompts, *g_PageServices.machine) {}

    DiskBrowserView view;
    DialogPrompts prompts;
    DiskBrowserModel model;
    HIMAGELIST icons = nullptr;
};

// The column and the icons are set up before Create, which starts filling the tree and the list.
void CreatePage(HWND page, DiskBrowserShell& shell) {
    HWND list = GetDlgItem(page, IDC_DISK_LIST);
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 150;
    column.pszText = const_cast<char*>("Filename");
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    // A hint that lets the list reserve room ahead; it adds no rows and sets no limit.
    ListView_SetItemCount(list, 100);

    shell.icons = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR32, 3, 0);
    for (int icon : kTreeIcons) ImageList_AddIcon(shell.icons, LoadIconA(g_hInstance, MAKEINTRESOURCEA(icon)));
    // The tree does not take ownership of a normal image list, so the page destroys it itself at
    // WM_DESTROY.
    TreeView_SetImageList(GetDlgItem(page, IDC_DISK_TREE), shell.icons, TVSIL_NORMAL);
    shell.model.Create();
}

std::string RowText(HWND list, int row) {
    char name[MAX_PATH] = {};
    LVITEMA item = {};
    item.iSubItem = 0;
    item.pszText = name;
    item.cchTextMax = sizeof name;
    SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return name;
}

// Both the ANSI and the wide codes are accepted, since the control chooses between them by the
// window's format. The two structures differ only in the type of their text pointers, so the
// handle and lParam read here are right for either.
void Notify(DiskBrowserShell& shell, const NMHDR& header) {
    switch (header.code) {
        case TVN_ITEMEXPANDINGA:
        case TVN_ITEMEXPANDINGW: {
            const auto& change = reinterpret_cast<const NMTREEVIEWA&>(header);
            // Collapsing sends the same notification with another action and is passed over.
            if (change.action & TVE_EXPAND) shell.model.OnExpanding(static_cast<int>(change.itemNew.lParam));
            break;
        }
        case TVN_SELCHANGEDA:
        case TVN_SELCHANGEDW: {
            const auto& change = reinterpret_cast<const NMTREEVIEWA&>(header);
            // The new item is null when the selection is merely cleared, and then there is no node
            // number to pass.
            if (change.itemNew.hItem) shell.model.OnFolderSelected(static_cast<int>(change.itemNew.lParam));
            break;
        }
        case LVN_ITEMCHANGED: {
            // Only a row that becomes selected: deselections and focus changes insert nothing.
            const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
            const bool selected = (change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_SELECTED) &&
                                  !(change.uOldState & LVIS_SELECTED);
            if (selected && change.iItem >= 0) shell.model.OnRowSelected(RowText(header.hwndFrom, change.iItem));
            break;
        }
        default: break;
    }
}

}  // namespace

INT_PTR CALLBACK DiskBrowserDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    DiskBrowserShell* shell = PageShell<DiskBrowserShell>(page, message);
    if (!shell) return FALSE;
    switch (message) {
        case WM_INITDIALOG:  // no control takes the focus: a tree given it would select its first drive
            CreatePage(page, *shell);
            return FALSE;
        // FALSE leaves the notification's result at 0, which lets the tree go on with an
        // expansion; a nonzero result would forbid it.
        case WM_NOTIFY: Notify(*shell, *reinterpret_cast<const NMHDR*>(lParam)); return FALSE;
        case WM_COMMAND: shell->model.OnCommand(LOWORD(wParam)); return TRUE;
        case WM_TIMER:
            if (wParam != DiskBrowserView::kListTimer) return FALSE;
            // A window timer repeats until killed. It is stopped before the model runs, so that a
            // ListContinueLater made during OnListTimer starts a new one that stays alive.
            KillTimer(page, wParam);
            shell->model.OnListTimer();
            return TRUE;
        case WM_DESTROY:
            KillTimer(page, DiskBrowserView::kListTimer);
            ImageList_Destroy(shell->icons);
            return FALSE;
        default: return AnswerPageTextColours(message, wParam);
    }
}
