// The three pages in real dialogs under Wine, driven by control id with the messages a user's
// clicks produce, their state read back from the controls. Modal boxes go to the scripted UI
// seam; the machine is a recording fake, the drive the real file-image drive.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>

#include "chips/sound/ym2149.h"
#include "floppy/drive/disk_drive.h"
#include "floppy/msa_codec.h"
#include "floppy/tests/failing_writes.h"
#include "frontend/pages/disk_browser/disk_browser_model.h"
#include "frontend/capture/movie_recorder_win32.h"
#include "host_io/capture/screen_shot.h"
#include "host_io/capture/sound_recorder.h"
#include "frontend/display/display_output.h"
#include "frontend/host_devices_win32.h"
#include "frontend/pages/tests/enabling_cases.h"
#include "frontend/pages/tests/page_fakes.h"
#include "frontend/pages/tests/rom_headers.h"
#include "frontend/pages/tests/stored_zip.h"
#include "frontend/pages/tools/tools_model.h"
#include "frontend/pages/page_shell_win32.h"
#include "frontend/resources/resource.h"
#include "frontend/ui/ui_scripted.h"
#include "frontend/window/gui_win32.h"
#include "machine/devices.h"
#include "machine/settings.h"
#include "machine/snapshot/memory_snapshot.h"
#include "machine/version.h"

namespace {

// 2 sides of 80 tracks of 9 sectors are 1440 sectors. At 512 bytes each the image has 737,280
// bytes, which is the "720KB" the information test expects for disk.st.
constexpr int kStSectors = 1440;

// An ST image whose boot sector gives 2 sides of 80 tracks of 9 sectors.
std::vector<uint8_t> StImage() {
    // The rest of the image stays zero, as the page needs only the boot sector's numbers to tell
    // the format. The two-byte values are stored low byte first: 512 is 0x0200, so 0x00 then 0x02,
    // and 1440 is 0x05A0, so 0xA0 then 0x05.
    std::vector<uint8_t> image(kStSectors * 512, 0);
    image[11] = 0x00, image[12] = 0x02;  // bytes per sector
    image[19] = kStSectors & 0xFF, image[20] = kStSectors >> 8;
    image[24] = 9;
    image[26] = 2;
    return image;
}

// One side of 81 tracks of 10 sectors, of bytes that do not pack.
std::vector<uint8_t> MsaImage() {
    std::vector<uint8_t> sectors(10 * 81 * 512);
    // Neighbouring bytes differ by 7, or by 8 where i / 256 steps up, so no two equal bytes stand
    // together and run-length packing finds nothing to shorten. For example i = 255 gives 1785,
    // kept as 249, and i = 256 gives 1793, kept as 1.
    for (size_t i = 0; i < sectors.size(); ++i) sectors[i] = static_cast<uint8_t>(i * 7 + i / 256);
    return EncodeMsa(sectors.data(), 1, 81, 10);
}

// A DIM header (2 sides, 9 sectors, last track 79) and a few sectors.
std::vector<uint8_t> DimImage() {
    // The header's 32 bytes and 4 sectors make 2080 bytes, far fewer than the geometry below calls
    // for. The information test uses that gap: it expects "2KB" from the file, but 80 tracks, 9
    // sectors and 2 sides from the header.
    std::vector<uint8_t> image(32 + 4 * 512, 0);
    image[0] = image[1] = 0x42;
    image[6] = 1;
    image[8] = 9;
    image[12] = 79;
    return image;
}

// Reads at most 511 characters and cuts a longer text there. The buffer starts zeroed, so a
// control without text gives an empty string.
std::string Text(HWND page, int id) {
    char text[512] = {};
    GetDlgItemTextA(page, id, text, sizeof text);
    return text;
}

bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
// Reads the control's own style bit and not IsWindowVisible, which also asks the parents: the
// fixture's top window stays hidden, so IsWindowVisible would be false for every control on the
// page.
bool Shown(HWND page, int id) { return (GetWindowLongA(GetDlgItem(page, id), GWL_STYLE) & WS_VISIBLE) != 0; }
bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

// Sends what a control sends its dialog: the id and notification code in one parameter, the
// control's handle in the other. SendMessage returns after the page has handled it, so a test can
// check the results on its next line. Combo boxes pass their CBN_ codes in place of BN_CLICKED.
void Command(HWND page, int id, int code = BN_CLICKED) {
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

// A click on a check box or radio button: the platform changes its state, then tells the page.
void Click(HWND page, int id, bool checked) {
    // CheckDlgButton changes the state without notifying the page, hence the Command after it. It
    // touches this one control only: the other radio buttons of a group keep their marks, so a
    // test that switches between them sets each one itself.
    CheckDlgButton(page, id, checked ? BST_CHECKED : BST_UNCHECKED);
    Command(page, id);
}

std::string TreeText(HWND tree, HTREEITEM item) {
    char text[MAX_PATH] = {};
    TVITEMA query = {};
    query.mask = TVIF_TEXT;
    query.hItem = item;
    query.pszText = text;
    query.cchTextMax = sizeof text;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query));
    return text;
}

// A null parent lists the roots. The names come in the tree's own order, so a test that compares
// them with a vector checks the sorting too.
std::vector<std::string> TreeChildren(HWND tree, HTREEITEM parent) {
    std::vector<std::string> names;
    HTREEITEM item = parent ? TreeView_GetChild(tree, parent) : TreeView_GetRoot(tree);
    for (; item; item = TreeView_GetNextSibling(tree, item)) names.push_back(TreeText(tree, item));
    return names;
}

// Looks only at the direct children the tree holds at this moment, or at the roots for a null
// parent, and ignores case as Windows does in file names. Returns null when there is no match;
// tests check for that before they use the item.
HTREEITEM TreeChild(HWND tree, HTREEITEM parent, const std::string& name) {
    HTREEITEM item = parent ? TreeView_GetChild(tree, parent) : TreeView_GetRoot(tree);
    for (; item; item = TreeView_GetNextSibling(tree, item))
        if (lstrcmpiA(TreeText(tree, item).c_str(), name.c_str()) == 0) return item;
    return nullptr;
}

// The item's label, scrolled into view.
bool LabelRect(HWND tree, HTREEITEM item, RECT* label) {
    // The tree gives no rectangle for an item that is not visible, so the item is brought into
    // view first. This may scroll the tree and open the item's parents, so rectangles taken
    // earlier may no longer hold.
    TreeView_EnsureVisible(tree, item);
    std::memcpy(label, &item, sizeof item);  // the item goes in where the rectangle comes back
    // TRUE asks for the rectangle of the text alone. With FALSE it would span the whole row, and
    // HasExpandButton would have no space left of the label to search.
    return SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(label)) != FALSE;
}

// Whether the item's row shows an expand button: the item tells it has children, and its row has
// a button's place left of the label (a root has none without lines at the root).
bool HasExpandButton(HWND tree, HTREEITEM item) {
    TVITEMA query = {};
    query.mask = TVIF_CHILDREN;
    query.hItem = item;
    if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query)) || query.cChildren == 0) return false;
    RECT label = {};
    if (!LabelRect(tree, item, &label)) return false;
    // Tries each pixel left of the label at half the row's height until the tree itself reports
    // this item's button there. This needs no knowledge of indents or button sizes. A label that
    // starts at the left edge leaves nothing to try and gives false.
    for (int x = 0; x < label.left; ++x) {
        TVHITTESTINFO hit = {};
        hit.pt = {x, (label.top + label.bottom) / 2};
        if (TreeView_HitTest(tree, &hit) == item && (hit.flags & TVHT_ONITEMBUTTON)) return true;
    }
    return false;
}

// A double-click on the item's label, as the mouse makes it. A press makes the tree wait for the
// release in its queue (a drag would start from there): it is posted first.
void DoubleClick(HWND tree, HTREEITEM item) {
    // Expects an item that can be brought into view: the click goes to the middle of its label, in
    // the tree's client coordinates. Everything but the first release is sent, so the page has
    // reacted by the time this returns.
    RECT label = {};
    LabelRect(tree, item, &label);
    const LPARAM at = MAKELPARAM((label.left + label.right) / 2, (label.top + label.bottom) / 2);
    PostMessageA(tree, WM_LBUTTONUP, 0, at);
    SendMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(tree, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageA(tree, WM_LBUTTONUP, 0, at);
}

bool Expanded(HWND tree, HTREEITEM item) {
    return (TreeView_GetItemState(tree, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

// Collects the first column as a set, so the comparison ignores the order of the rows and equal
// names count once. Tests that care about the number of rows ask the list itself.
std::set<std::string> ListRows(HWND list) {
    std::set<std::string> rows;
    char text[MAX_PATH];
    for (int i = 0; i < ListView_GetItemCount(list); ++i) {
        ListView_GetItemText(list, i, 0, text, sizeof text);
        rows.insert(text);
    }
    return rows;
}

void SelectRow(HWND list, const std::string& name) {
    LVFINDINFOA find = {};
    find.flags = LVFI_STRING;
    find.psz = name.c_str();
    // The start index -1 searches from the first row, and LVFI_STRING wants the full name, not a
    // prefix.
    const int row = static_cast<int>(SendMessageA(list, LVM_FINDITEMA, -1, reinterpret_cast<LPARAM>(&find)));
    // In a helper this assertion ends only the helper: the test is marked as failed but carries on
    // with the old selection.
    ASSERT_GE(row, 0) << name;
    // Changing the state makes the list notify the page at once, as a click on the row would. Any
    // box the page opens is answered during this call, so scripted answers must be pushed before
    // SelectRow.
    ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Whether a static text shows whole: drawn as the control draws it (broken into lines at its
// width), it fits the control.
bool ShowsWhole(HWND page, int id) {
    HWND control = GetDlgItem(page, id);
    const std::string text = Text(page, id);
    RECT client = {}, needed = {};
    GetClientRect(control, &client);
    // The text is wrapped at the control's own width. DT_CALCRECT draws nothing: it sets the
    // bottom to the height the lines need, and widens the right edge if a word is longer than a
    // line. Either overflow makes the final comparison false.
    needed.right = client.right;
    HDC dc = GetDC(control);
    // A fresh device context has the system font, so the control's own font must be selected or
    // the measured size would belong to another text. The previous font goes back before the
    // context is released.
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    const bool edit = (GetWindowLongA(control, GWL_STYLE) & SS_EDITCONTROL) != 0;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &needed,
              DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | (edit ? DT_EDITCONTROL : 0));
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return needed.right <= client.right && needed.bottom <= client.bottom;
}

// Base of the three page suites. It makes a temporary folder, a hidden parent window and a
// recording machine for each test, and puts the program's page services back afterwards. The drive
// and other program globals outlive a test, so derived fixtures reset the ones their page reads
// before any page is opened.
class PagesTest : public ::testing::Test {
protected:
    // Runs once for each suite derived from this fixture, since none of them declares its own. The
    // drive it creates is shared by all tests of the suite, so a test must not leave a disk in it.
    static void SetUpTestSuite() {
        ConnectFrontendHost();
        g_hInstance = GetModuleHandleA(nullptr);
        // The dialogs hold tree, list and up-down controls. Their window classes must be
        // registered first, or creating a dialog that uses them fails.
        INITCOMMONCONTROLSEX controls = {
            sizeof controls, ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        ASSERT_TRUE(DriveCreate());
    }

    void SetUp() override {
        // The services are saved before anything is replaced. TearDown restores them from here,
        // and one options test takes the program's own display hook back out of this copy.
        defaults = g_PageServices;
        g_PageServices.machine = &machine;
        ui::ScriptedSession().Clear();
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        // The process id and the test's name keep test processes that run at once out of each
        // other's folders. The bare name is kept apart from the path because the tree shows only
        // that.
        folderName = "kovra_pages_" + std::to_string(GetCurrentProcessId()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Ends in a backslash, as GetTempPathA's result does, so tests can append file names
        // directly and RemoveTree can append its search pattern.
        root = std::string(temp) + folderName + "\\";
        ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
        // Never shown: other tests click on the same screen.
        window = CreateWindowExA(0, "STATIC", "pages", WS_OVERLAPPEDWINDOW, 0, 0, 820, 620, nullptr, nullptr,
                                 g_hInstance, nullptr);
        ASSERT_NE(window, nullptr);
    }

    void TearDown() override {
        // The windows go first, while g_PageServices still points at the fakes their messages may
        // reach. A test that destroys its page and opens no other must set page to null, or it
        // would be destroyed again here.
        if (page) DestroyWindow(page);
        DestroyWindow(window);
        // The drive outlives the test, so its disk is taken out before the files are deleted and
        // the next test starts.
        g_Drive->EjectDisk();
        g_PageServices = defaults;
        RemoveTree(root);
    }

    // The folder must end in a backslash, because the pattern and the names are simply appended. A
    // missing folder is no error: the search finds nothing and the result of the removal is not
    // checked, so tests also use this to make sure a folder is absent.
    static void RemoveTree(const std::string& folder) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = found.cFileName;
                // Each folder lists itself and its parent. Following "." would recurse without
                // end, and following ".." would delete outside the test's folder.
                if (name == "." || name == "..") continue;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(folder + name + "\\");
                else DeleteFileA((folder + name).c_str());
            } while (FindNextFileA(search, &found));
            // The search holds the folder open, so it is closed before the folder, by now empty,
            // is removed.
            FindClose(search);
        }
        RemoveDirectoryA(folder.c_str());
    }

    // Makes a modeless dialog, so the call returns once the page is initialised and the test
    // drives it from there. Globals and services the page reads at its start must be set before
    // this. The handle replaces the previous one, so a test that reopens a page destroys the old
    // one first.
    HWND Open(int dialog, DLGPROC procedure) {
        page = CreateDialogParamA(g_hInstance, MAKEINTRESOURCEA(dialog), window, procedure, 0);
        EXPECT_NE(page, nullptr);
        ShowWindow(page, SW_SHOW);
        return page;
    }

    // The texts of all boxes since the session was last cleared, oldest first. File boxes are
    // among them, with their filter as the text.
    std::vector<std::string> Asked() const {
        std::vector<std::string> texts;
        for (const ui::Question& q : ui::ScriptedSession().Questions()) texts.push_back(q.text);
        return texts;
    }

    PageServices defaults;
    FakeMachine machine;
    std::string folderName, root;
    HWND window = nullptr, page = nullptr;
};

// ---- disk browser ---------------------------------------------------------------------------

class DiskBrowserPageTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        // The page writes these settings, and they persist between tests. With both automatic
        // options off, selecting a row only probes the file. g_Directory is not set here: a test
        // that needs a folder sets it before Open.
        g_DriveA.clear();
        g_AutoInsertDiskA = 0;
        g_AutoAskReset = 0;
        g_FloppyAProtected = 0;
        ASSERT_TRUE(WriteBytes(root + "disk.st", StImage()));
        ASSERT_TRUE(WriteBytes(root + "UPPER.ST", StImage()));
        ASSERT_TRUE(WriteBytes(root + "image.msa", MsaImage()));
        ASSERT_TRUE(WriteBytes(root + "image.dim", DimImage()));
        // 100 bytes are less than one sector, so no format fits, yet the extension still puts the
        // file in the list. notes.txt is the opposite case: it must not be listed at all.
        ASSERT_TRUE(WriteBytes(root + "bad.st", std::vector<uint8_t>(100, 1)));
        ASSERT_TRUE(WriteBytes(root + "notes.txt", {'h', 'i'}));
        // Two of the four names lie at the top, one in a folder and one is no disk image. The list
        // should show the first three, the one in the folder with a backslash, and leave out
        // readme.txt.
        ASSERT_TRUE(WriteBytes(root + "pack.zip", StoredZip({"one.msa", "TWO.ST", "sub/three.st", "readme.txt"})));
        ASSERT_TRUE(CreateDirectoryA((root + "sub").c_str(), nullptr));
        ASSERT_TRUE(WriteBytes(root + "sub\\inner.st", StImage()));
    }

    HWND Tree() const { return GetDlgItem(page, IDC_DISK_TREE); }
    HWND List() const { return GetDlgItem(page, IDC_DISK_LIST); }
};

TEST_F(DiskBrowserPageTest, TheTreeOpensAtTheDirectoryAndListsItsImages) {
    g_Directory = root;
    Open(IDD_DISK_BROWSER, DiskBrowserDlgProc);
    // The roots of the tree are the host's drives; A: and B: must not be among them.
    for (const std::string& drive : TreeChildren(Tree(), nullptr)) {
        EXPECT_NE(drive, "A:");
        EXPECT_NE(drive, "B:");
    }
    HTREEITEM selected = TreeView_GetSelection(Tree());
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(TreeText(Tree(), selected), folderName);
    EXPECT_EQ(Text(page, IDC_DISK_VERSION), kVersionText);
    // The archive and the folder are missing here because they belong to the tree, not the list,
    // and inner.st is missing because only the directory's own files are listed.
    EXPECT_EQ(ListRows(List()), (std::set<std::string>{"bad.st", "disk.st", "image.dim", "image.msa", "UPPER.ST"}));

    TreeView_Expand(Tree(), selected, TVE_EXPAND);
    EXPECT_EQ(TreeChildren(Tree(), selected), (std::vector<std::string>{"pack.zip", "sub"}));
    TreeView_SelectItem(Tree(), TreeChild(Tree(), selected, "pack.zip"));
    // Selecting an archive makes it the current directory, written like a folder with a backslash
    // at its end.
    EXPECT_EQ(g_Directory, root + "pack.zip\\");
    EXPECT_EQ(ListRows(List()), (std::set<std::string>{"one.msa", "TWO.ST", "sub\\three.st"}));
}

// A host folder named like an archive opens as a folder; its plain disk probes as writable and
// inserts as any other; an archive inside it lists its members.
TEST_F(DiskBrowserPageTest, AFolderNamedLikeAnArchiveListsAndInsertsItsDisks) {
    const std::string games = root + "games.zip\\";
    // The name alone suggests an archive. The checks that follow hold only if the page looks at
    // what is on the disk and not just at the extension.
    ASSERT_TRUE(CreateDirectoryA(games.c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(games + "plain.st", StImage()));
    ASSERT_TRUE(WriteBytes(games + "inner.zip", StoredZip({"member.st"})));
    g_Directory = root;
    Open(IDD_DISK_BROWSER, DiskBrowserDlgProc);
    HTREEITEM selected = TreeView_GetSelection(Tree());
    ASSERT_NE(selected, nullptr);
    TreeView_Expand(Tree(), selected, TVE_EXPAND);
    HTREEITEM folder = TreeChild(Tree(), selected, "games.zip");
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(HasExpandButton(Tree(), folder));
    TreeView_SelectItem(Tree(), folder);
    EXPECT_EQ(g_Directory, games);
    // inner.zip is absent from the rows for the same reason as pack.zip elsewhere: archives appear
    // in the tree, below the folder that holds them.
    EXPECT_EQ(ListRows(List()), (std::set<std::string>{"plain.st"}));
    SelectRow(List(), "plain.st");
    EXPECT_EQ(Text(page, IDC_DISK_FILE_FORMAT), "Standard ST Disk Image.");
    EXPECT_EQ(Text(page, IDC_DISK_WRITE_FLUSH), "Supported");
    Command(page, IDC_DISK_INSERT);
    EXPECT_TRUE(g_Drive->ImagePresent);
    EXPECT_EQ(g_DriveA, games + "plain.st");
    EXPECT_EQ(Text(page, IDC_DISK_IMAGE_NAME), "plain.st");

    TreeView_Expand(Tree(), folder, TVE_EXPAND);
    EXPECT_EQ(TreeChildren(Tree(), folder), std::vector<std::string>{"inner.zip"});
    TreeView_SelectItem(Tree(), TreeChild(Tree(), folder, "inner.zip"));
    EXPECT_EQ(ListRows(List()), std::set<std::string>{"member.st"});
}

TEST_F(DiskBrowserPageTest, DrivesAndFoldersOpenByADoubleClickBehindAButtonAnArchiveHasNone) {
    ASSERT_TRUE(CreateDirectoryA((root + "sub\\deeper").c_str(), nullptr));
    g_Directory = root;
    Open(IDD_DISK_BROWSER, DiskBrowserDlgProc);
    HTREEITEM folder = TreeView_GetSelection(Tree());
    ASSERT_NE(folder, nullptr);
    TreeView_Expand(Tree(), folder, TVE_EXPAND);
    HTREEITEM sub = TreeChild(Tree(), folder, "sub"), archive = TreeChild(Tree(), folder, "pack.zip");
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(HasExpandButton(Tree(), sub));
    EXPECT_FALSE(HasExpandButton(Tree(), archive));
    DoubleClick(Tree(), archive);
    // The double-click must add nothing below the archive, but its first press still selects it,
    // so the list shows the members.
    EXPECT_TRUE(TreeChildren(Tree(), archive).empty());
    EXPECT_EQ(ListRows(List()), (std::set<std::string>{"one.msa", "TWO.ST", "sub\\three.st"}));
    DoubleClick(Tree(), sub);
    EXPECT_TRUE(Expanded(Tree(), sub)) << "a folder opens by a double-click";
    EXPECT_EQ(TreeChildren(Tree(), sub), std::vector<std::string>{"deeper"});

    const std::vector<std::string> drives = TreeChildren(Tree(), nullptr);
    ASSERT_FALSE(drives.empty());
    for (const std::string& drive : drives) {
        SCOPED_TRACE(drive);
        HTREEITEM item = TreeChild(Tree(), nullptr, drive);
        EXPECT_TRUE(HasExpandButton(Tree(), item));
        // The drive that holds the test's folder is already open, since the tree was opened down
        // to that folder. It is closed first, or the double-click would close it instead of
        // opening it.
        if (Expanded(Tree(), item)) TreeView_Expand(Tree(), item, TVE_COLLAPSE);
        DoubleClick(Tree(), item);
        EXPECT_TRUE(Expanded(Tree(), item)) << "a drive opens by a double-click";
        EXPECT_FALSE(TreeChildren(Tree(), item).empty());
    }
}

TEST_F(DiskBrowserPageTest, AStaleDirectoryOpensTheTreeAsFarAsItMatches) {
    g_Directory = root + "gone\\deeper\\";
    Open(IDD_DISK_BROWSER, DiskBrowserDlgProc);
    // No item stands for the missing folder, so nothing is selected and the list is empty, rather
    // than showing the files of the last folder that matched.
    EXPECT_EQ(TreeView_GetSelection(Tree()), nullptr);
    EXPECT_EQ(ListView_GetItemCount(List()), 0);
    // The folder that is still there is open.
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    HTREEITEM item = nullptr;
    std::string path = temp;
    for (size_t start = 0, end; (end = path.find('\\', start)) != std::string::npos; start = end + 1) {
        item = TreeChild(Tree(), item, path.substr(start, end - start));
        ASSERT_NE(item, nullptr) << path.substr(0, end);
    }
    HTREEITEM folder = TreeChild(Tree(), item, folderName);
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(TreeView_GetItemState(Tree(), folder, TVIS_EXPANDED) & TVIS_EXPANDED);
}

TEST_F(DiskBrowserPageTest, TheInformationTextsTellEachImageType) {
    struct Case {
        const char* row;
        // An empty string means the text is not compared, as with the MSA sizes, which depend on
        // the encoder. For bad.st the empty strings are compared as well: an unknown format must
        // leave those lines blank.
        std::vector<std::string> texts;  // format, size, tracks, sectors, sides, compression, flush
    };
    const Case cases[] = {
        {"disk.st", {"Standard ST Disk Image.", "720KB", "80", "9", "2", "100.00%", "Supported"}},
        {"image.msa", {"MSA Disk Image.", "", "81", "10", "1", "", "Supported"}},
        {"image.dim", {"FCopy Disk Image.", "2KB", "80", "9", "2", "", "Not supported"}},
        {"bad.st", {"Unknown image format.", "", "", "", "", "", "Not supported"}},
    };
    // In the order of Case::texts, which the loop below indexes together with this array. A new
    // entry must go to the same place in both.
    const int ids[] = {IDC_DISK_FILE_FORMAT, IDC_DISK_FILE_SIZE,   IDC_DISK_TRACKS,     IDC_DISK_SECTORS,
                       IDC_DISK_SIDES,       IDC_DISK_COMPRESSION, IDC_DISK_WRITE_FLUSH};
    g_Directory = root;
    Open(IDD_DISK_BROWSER, DiskBrowserDlgProc);
    for (const Case& c : cases) {
        SelectRow(List(), c.row);
        EXPECT_EQ(Text(page, IDC_DISK_FILENAME), c.row);
        for (size_t i = 0; i < c.texts.size(); ++i)
            if (!c.texts[i].empty() || std::string(c.row) == "bad.st") {
                EXPECT_EQ(Text(page, ids[i]), c.texts[i]) << c.row << " " << ids[i];
            }
    }
    // Four selections with automatic insertion off: probing a file must not put it in the drive.
    EXPECT_FALSE(g_Drive->ImagePresent);
}

// A long name shows whole on the Filename line, broken over its lines where it must be (a static
// text breaks a line at a "-"), and the line below starts under it. One too long for its two lines
// shows its start and its end around a "...", and so does the Image line once it is inserted.
TEST_F(DiskBrowserPageTest, TheFilenameLineShowsALongNameWholeAndMarksACutOne) {
    // The first name has dashes where a line can break. The second has none, so it tests breaking
    // inside one long word.
    const std::string names[] = {"longname-walkdisk-changed.msa", "averyveryverylongdiskimagenamewithnodash.st"};
    const std::string tooLong = "a-disk-image-name-much-longer-than-the-two-lines-of-the-filename-text-give-it.st";
    for (const std::string& name : names) ASSERT_TRUE(WriteBytes(root + name, StImage()));
    ASSERT_TRUE(WriteBytes(root + tooLong, StImage()));
    g_Directory = root;
    Open(IDD_DISK_BROWSER, DiskBrowserDlgProc);
    for (const std::string& name : names) {
        SelectRow(List(), name);
        EXPECT_EQ(Text(page, IDC_DISK_FILENAME), name);
        EXPECT_TRUE(ShowsWhole(page, IDC_DISK_FILENAME)) << name;
    }
    SelectRow(List(), tooLong);
    Command(page, IDC_DISK_INSERT);
    EXPECT_EQ(g_DriveA, root + tooLong);
    for (int id : {IDC_DISK_FILENAME, IDC_DISK_IMAGE_NAME}) {
        const std::string shown = Text(page, id);
        const size_t mark = shown.find("...");
        ASSERT_NE(mark, std::string::npos) << id << ": " << shown;
        // The characters left after the three dots. The two comparisons below then check that the
        // text before the dots is the name's start and the text after them its end, wherever the
        // page chose to cut.
        const size_t tail = shown.size() - mark - 3;
        // More than three characters must remain at the end, so that the tail shows more than the
        // bare ".st".
        EXPECT_TRUE(mark > 0 && tail > 3) << id << ": " << shown;
        EXPECT_EQ(shown.substr(0, mark), tooLong.substr(0, mark)) << id;
        EXPECT_EQ(shown.substr(mark + 3), tooLong.substr(tooLong.size() - tail)) << id;
        EXPECT_TRUE(ShowsWhole(page, id)) << id << ": " << shown;
    }
    RECT filename = {}, below = {};
    GetWindowRect(GetDlgItem(page, IDC_DISK_FILENAME), &filename);
    GetWindowRect(GetDlgItem(page, IDC_DISK_FILE_SIZE), &below);
    EXPECT_LE(filename.bottom, below.top);
}

TEST_F(DiskBrowserPageTest, AutoInsertAsksToResetAndRunsUnlessTheAnswerIsNo) {
    g_Directory = root;
    Open(IDD_DISK_BROWSER, DiskBrowserDlgProc);
    // The options are set through the page, not in the globals, so that the check below also
    // proves the check boxes reach the settings.
    Click(page, IDC_DISK_AUTO_INSERT, true);
    Click(page, IDC_DISK_ASK_RESET, true);
    EXPECT_TRUE(g_AutoInsertDiskA && g_AutoAskReset);

    // The box opens inside SelectRow, because automatic insertion acts on the selection, so its
    // answer has to be waiting beforehand.
    ui::ScriptedSession().Push("yes");
    SelectRow(List(), "disk.st");
    // The order matters: the disk must be in the drive and the machine reset before it runs.
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"reset cold", "run"}));
    EXPECT_EQ(g_DriveA, root + "disk.st");
    ASSERT_EQ(ui::ScriptedSession().Questions().size(), 1u);
    EXPECT_EQ(ui::ScriptedSession().Questions()[0].text, "Do you want to RESET and run the ST ?");
    EXPECT_EQ(ui::ScriptedSession().Questions()[0].caption, root + "disk.st");

    machine.calls.clear();
    ui::ScriptedSession().Push("no");
    SelectRow(List(), "UPPER.ST");
    // "No" cancels only the reset and the run. The insertion has happened all the same, as the
    // checks below show.
    EXPECT_TRUE(machine.calls.empty());
    EXPECT_EQ(g_DriveA, root + "UPPER.ST");
    EXPECT_TRUE(g_Drive->ImagePresent);
    EXPECT_EQ(Text(page, IDC_DISK_IMAGE_NAME), "UPPER.ST");
    EXPECT_TRUE(Shown(page, IDC_DISK_PICTURE_INSERTED) && !Shown(page, IDC_DISK_PICTURE_EMPTY));
    EXPECT_TRUE(Enabled(page, IDC_DISK_PROTECT));
}

TEST_F(DiskBrowserPageTest, ReselectingTheInsertedRowDoesNotProbeAgainAndEjectEmptiesDriveA) {
    g_Directory = root;
    Open(IDD_DISK_BROWSER, DiskBrowserDlgProc);
    SelectRow(List(), "disk.st");
    Command(page, IDC_DISK_INSERT);
    EXPECT_EQ(g_DriveA, root + "disk.st");
    SelectRow(List(), "image.dim");
    EXPECT_EQ(Text(page, IDC_DISK_FILE_FORMAT), "FCopy Disk Image.");
    SelectRow(List(), "disk.st");
    EXPECT_EQ(Text(page, IDC_DISK_FILENAME), "disk.st");
    // The text still describes image.dim although the file name is now disk.st. That leftover is
    // the evidence: a new probe of disk.st would have replaced it with the ST format.
    EXPECT_EQ(Text(page, IDC_DISK_FILE_FORMAT), "FCopy Disk Image.");

    Click(page, IDC_DISK_PROTECT, true);
    EXPECT_EQ(g_FloppyAProtected, 1);
    Command(page, IDC_DISK_EJECT);
    EXPECT_EQ(g_DriveA, "");
    EXPECT_FALSE(g_Drive->ImagePresent);
    EXPECT_EQ(Text(page, IDC_DISK_IMAGE_NAME), "");
    // Ejecting must both clear and disable the protect box, since the mark was set for the disk
    // that has gone.
    EXPECT_FALSE(Enabled(page, IDC_DISK_PROTECT) || Checked(page, IDC_DISK_PROTECT));
    EXPECT_TRUE(!Shown(page, IDC_DISK_PICTURE_INSERTED) && Shown(page, IDC_DISK_PICTURE_EMPTY));
}

// The old disk went out and the new one did not load: drive A is empty and named so, and the page
// shows the empty drive, no information of the file picked.
TEST_F(DiskBrowserPageTest, AFailedInsertThatEmptiesTheDriveShowsItEmptyAndNamesNoDisk) {
    // An MSA header without its tracks: it probes, and does not load.
    std::vector<uint8_t> broken(64, 0);
    // The file is 64 bytes long, so the header can be recognised while the track data it announces
    // is missing. That separates the two stages: the page names the format on selection, and only
    // the insertion fails.
    broken[0] = 0x0E, broken[1] = 0x0F, broken[3] = 9, broken[5] = 1, broken[9] = 79;
    ASSERT_TRUE(WriteBytes(root + "broken.msa", broken));
    // The disk is inserted before the page opens, so the page must also pick up a disk it did not
    // insert itself.
    ASSERT_TRUE(DriveInsertDisk(root + "disk.st"));
    g_Directory = root;
    Open(IDD_DISK_BROWSER, DiskBrowserDlgProc);
    EXPECT_EQ(Text(page, IDC_DISK_IMAGE_NAME), "disk.st");
    SelectRow(List(), "broken.msa");
    EXPECT_EQ(Text(page, IDC_DISK_FILE_FORMAT), "MSA Disk Image.");
    Command(page, IDC_DISK_INSERT);
    EXPECT_EQ(g_DriveA, "");
    EXPECT_FALSE(g_Drive->ImagePresent);
    EXPECT_EQ(Text(page, IDC_DISK_IMAGE_NAME), "");
    EXPECT_TRUE(!Shown(page, IDC_DISK_PICTURE_INSERTED) && Shown(page, IDC_DISK_PICTURE_EMPTY));
    for (int id : {IDC_DISK_FILENAME, IDC_DISK_FILE_FORMAT, IDC_DISK_FILE_SIZE, IDC_DISK_WRITE_FLUSH})
        EXPECT_EQ(Text(page, id), "") << id;
}

// The disk in the drive keeps changes that cannot be written back: the insert of another is
// refused, and the page, its information too, goes on showing the disk that stays in the drive.
TEST_F(DiskBrowserPageTest, ARefusedInsertShowsTheDiskThatStaysInTheDrive) {
    const std::string disk = root + "disk.st";
    ASSERT_TRUE(DriveInsertDisk(disk));
    // With unsaved changes in the drive, the insertion has to write the old disk back before it
    // can take the new one.
    g_Drive->Dirty = true;  // the ST wrote to it
    g_Directory = root;
    Open(IDD_DISK_BROWSER, DiskBrowserDlgProc);
    SelectRow(List(), "image.dim");
    EXPECT_EQ(Text(page, IDC_DISK_FILE_FORMAT), "FCopy Disk Image.");
    {
        // Writes to this file fail only while the object lives. The braces limit that to the
        // insertion, so nothing after it is affected.
        const FailingWrites failing(disk);
        Command(page, IDC_DISK_INSERT);
    }
    ASSERT_EQ(ui::ScriptedSession().Questions().size(), 1u);
    EXPECT_NE(ui::ScriptedSession().Questions()[0].text.find("The disk stays in the drive with its changes."),
              std::string::npos)
        << ui::ScriptedSession().Questions()[0].text;
    EXPECT_TRUE(g_Drive->ImagePresent && g_Drive->Dirty);
    EXPECT_EQ(g_DriveA, disk);
    EXPECT_EQ(Text(page, IDC_DISK_IMAGE_NAME), "disk.st");
    EXPECT_TRUE(Shown(page, IDC_DISK_PICTURE_INSERTED) && !Shown(page, IDC_DISK_PICTURE_EMPTY));
    // The selection was image.dim a moment ago. After the refusal all three information texts must
    // have gone back to the disk that is still in the drive.
    EXPECT_EQ(Text(page, IDC_DISK_FILENAME), "disk.st");
    EXPECT_EQ(Text(page, IDC_DISK_FILE_FORMAT), "Standard ST Disk Image.");
    EXPECT_EQ(Text(page, IDC_DISK_FILE_SIZE), "720KB");
    // The mark is cleared so that the ejection has no changes to write back and leaves the drive
    // empty.
    g_Drive->Dirty = false;
    DriveEjectDisk();
}

// A big folder (here of 4,000 images, making the files costs under Wine; the model's test takes
// 20,000): the page is made with its first rows at once, the rest come in batches as the messages
// are pumped, and the page answers a click between them. The times are printed, never checked.
TEST_F(DiskBrowserPageTest, ABigFolderDrawsAtOnceAndFillsItsListInBatches) {
    constexpr int kImages = 4000;
    const std::string big = root + "big\\";
    ASSERT_TRUE(CreateDirectoryA(big.c_str(), nullptr));
    // The files are empty, because only their names matter: the list is filled without any of them
    // being selected or probed.
    for (int i = 0; i < kImages; ++i) {
        HANDLE file = CreateFileA((big + "disk" + std::to_string(i) + ".st").c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
    }
    g_Directory = big;
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const Clock::time_point start = Clock::now();
    Open(IDD_DISK_BROWSER, DiskBrowserDlgProc);
    UpdateWindow(page);
    const double shownMs = ms(Clock::now() - start);
    // No message has been taken from the queue yet, so exactly one batch may be there. More rows
    // would mean that the page makes the user wait for the whole folder.
    EXPECT_EQ(ListView_GetItemCount(List()), static_cast<int>(kListBatchRows)) << "the first rows at once";

    double longestBatchMs = 0;
    // Starts at 1 for the batch that Open has already added.
    int batches = 1;
    bool clickedWhileFilling = false;
    MSG message;
    // Ends when all rows are there, or when GetMessage returns 0 for a quit message or -1 for an
    // error. It waits while the queue is empty, so it relies on the page to keep posting messages
    // until the list is full.
    while (ListView_GetItemCount(List()) < kImages && GetMessageA(&message, nullptr, 0, 0) > 0) {
        const int before = ListView_GetItemCount(List());
        const Clock::time_point dispatched = Clock::now();
        DispatchMessageA(&message);
        // Other messages pass through the queue as well. Only those that added rows count as
        // batches and are timed.
        if (ListView_GetItemCount(List()) == before) continue;
        longestBatchMs = std::max(longestBatchMs, ms(Clock::now() - dispatched));
        // The click comes after the third batch, so the folder must hold more than three batches
        // of rows, or the list would be full by then and the check for a click during filling
        // would fail.
        if (++batches == 3) {
            // BM_CLICK makes the button change its own state and notify the page, so the setting
            // goes from 0 to 1 only if the page handles the click between two batches.
            SendMessageA(GetDlgItem(page, IDC_DISK_AUTO_INSERT), BM_CLICK, 0, 0);
            clickedWhileFilling = g_AutoInsertDiskA == 1 && ListView_GetItemCount(List()) < kImages;
        }
    }
    const double filledMs = ms(Clock::now() - start);
    std::printf(
        "big folder: %d images, page shown with %d rows after %.0f ms, %d batches, the longest %.0f ms, "
        "all rows after %.0f ms\n",
        kImages, static_cast<int>(kListBatchRows), shownMs, batches, longestBatchMs, filledMs);
    EXPECT_EQ(ListView_GetItemCount(List()), kImages);
    // The division rounds up, so a last batch that is not full counts too. With batches of 300,
    // say, (4000 + 299) / 300 gives 14: 13 full ones and one of 100 rows.
    EXPECT_EQ(batches, static_cast<int>((kImages + kListBatchRows - 1) / kListBatchRows));
    EXPECT_TRUE(clickedWhileFilling) << "the page answers while its list fills";
}

TEST_F(DiskBrowserPageTest, StaticTextsAnswerWithAnOpaqueBlackBackground) {
    Open(IDD_DISK_BROWSER, DiskBrowserDlgProc);
    HDC context = CreateCompatibleDC(nullptr);
    // The test plays the part of the static control: it asks the page for its colours with a
    // device context of its own, then reads from that context what the page set. The answer is the
    // brush for the background.
    const LRESULT brush = SendMessageA(page, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(context),
                                       reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_DISK_FILE_FORMAT)));
    EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH)));
    // Opaque text paints its own background, so a shorter text drawn over a longer one leaves no
    // old letters behind.
    EXPECT_EQ(GetBkMode(context), OPAQUE);
    EXPECT_EQ(GetBkColor(context), RGB(0, 0, 0));
    EXPECT_EQ(GetTextColor(context), RGB(200, 200, 255));
    DeleteDC(context);
}

// ---- options --------------------------------------------------------------------------------

DisplayChoices g_TestDisplay;
// The hooks set below capture nothing, so the values they return lie outside the fixture. A test
// changes what the page sees by assigning to these before it opens the page.
bool g_TestJoystick = false;

class OptionsPageTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        g_PageServices.display = [] { return g_TestDisplay; };
        g_PageServices.joystickPresent = [] { return g_TestJoystick; };
        g_TestDisplay = DisplayChoices{};
        g_TestDisplay.adapters = {"First card", "Second card"};
        g_TestDisplay.refreshRates = {60, 75};
        g_TestDisplay.desktopWidth = 1280;
        g_TestDisplay.desktopHeight = 1024;
        g_TestDisplay.textureUsable = g_TestDisplay.backBufferUsable = g_TestDisplay.textureReady = true;
        g_TestJoystick = false;
        g_bFullscreen = g_ForceVBLSync = 0;
        g_Machine = 0;
        g_FrameSkip = 1;
        g_VideoAdapter = 0;
        // 60 is the first entry of the refresh rates above and adapter 0 the first card, so
        // choosing entry 0 in either box changes nothing. The restart notice test depends on that.
        g_VideoRefresh = 60;
        g_bUseTexture = 0;
        g_RomList.Clear();
    }
    void TearDown() override {
        // One test points g_Adapter into the adapter table and fills in the count. Both are
        // cleared so that no later test sees those made-up cards.
        g_Adapter = nullptr;
        g_AdapterCount = 0;
        g_TextureReady = false;
        PagesTest::TearDown();
    }
};

TEST_F(OptionsPageTest, TheEnablingRulesFollowScreenSyncMachineJoystickAndTheAdapter) {
    for (const EnablingCase& c : kEnablingCases) {
        SCOPED_TRACE(EnablingCaseName(c));
        // The case is applied to the settings and the display before the page opens, because the
        // page works out its first enabling from them. Each case gets a new page, so no state
        // carries over from the one before.
        ApplyEnablingCase(c, g_TestDisplay);
        g_TestJoystick = c.joystick;
        Open(IDD_OPTIONS, OptionsDlgProc);
        ExpectEnabling(c, [&](int id) { return Enabled(page, id); });
        EXPECT_EQ(Text(page, IDC_OPT_DESKTOP_SIZE), "( 1280*1024 )");
        DestroyWindow(page);
        page = nullptr;
    }
}

TEST_F(OptionsPageTest, TheFrameSkipStaysWithinOneToNineAfterManyArrowSteps) {
    g_bFullscreen = g_ForceVBLSync = 1;
    Open(IDD_OPTIONS, OptionsDlgProc);
    // Sends the notification an up-down control gives for one step, without a real arrow click. A
    // negative step raises the number and a positive one lowers it.
    const auto step = [&](int delta) {
        NMUPDOWN change = {};
        change.hdr.hwndFrom = GetDlgItem(page, IDC_OPT_FRAME_SKIP_ARROWS);
        change.hdr.idFrom = IDC_OPT_FRAME_SKIP_ARROWS;
        change.hdr.code = UDN_DELTAPOS;
        change.iDelta = delta;
        // The result 0: the change is accepted.
        EXPECT_EQ(SendMessageA(page, WM_NOTIFY, IDC_OPT_FRAME_SKIP_ARROWS, reinterpret_cast<LPARAM>(&change)), 0);
    };
    // Starting at 1, the first 8 steps reach 9 and the other 12 must change nothing. The 30 steps
    // back reach 1 after 8 in the same way.
    for (int i = 0; i < 20; ++i) step(-1);
    EXPECT_EQ(Text(page, IDC_OPT_FRAME_SKIP), "9");
    for (int i = 0; i < 30; ++i) step(1);
    EXPECT_EQ(Text(page, IDC_OPT_FRAME_SKIP), "1");
    EXPECT_EQ(g_FrameSkip, 1);
    Click(page, IDC_OPT_FORCE_VBL_SYNC, false);
    EXPECT_EQ(Text(page, IDC_OPT_FRAME_SKIP), "");
    EXPECT_FALSE(Enabled(page, IDC_OPT_FRAME_SKIP));
}

TEST_F(OptionsPageTest, RestartNoticesComeOnlyWithARealChange) {
    g_bFullscreen = 1;
    Open(IDD_OPTIONS, OptionsDlgProc);
    const auto choose = [&](int id, int entry) {
        // Setting the selection by message does not notify the page, so the two messages a user's
        // choice produces are sent by hand: the change first, then the closing of the list.
        SendDlgItemMessageA(page, id, CB_SETCURSEL, entry, 0);
        Command(page, id, CBN_SELCHANGE);
        Command(page, id, CBN_CLOSEUP);
    };
    // Both boxes are closed on the entry that is already set. Opening and closing a list without a
    // real change must not ask for a restart.
    choose(IDC_OPT_ADAPTER, 0);
    choose(IDC_OPT_REFRESH, 0);
    EXPECT_TRUE(Asked().empty());
    choose(IDC_OPT_ADAPTER, 1);
    choose(IDC_OPT_REFRESH, 1);
    const std::string notice = "You must restart Kovra to validate that change.";
    // One notice for each box. The settings have changed all the same, the refresh rate to 75, the
    // second entry of the list.
    EXPECT_EQ(Asked(), (std::vector<std::string>{notice, notice}));
    EXPECT_EQ(g_VideoAdapter, 1);
    EXPECT_EQ(g_VideoRefresh, 75);
}

TEST_F(OptionsPageTest, AddedRomsShowTheirCellsAndSetActiveLoadsAndResets) {
    const std::string path = root + "tos100.img";
    // The date is given in hexadecimal digits that read as decimal, so 0x1986 shows as 1986. 0x04
    // and 0x06 appear in the cell in the opposite order, as "6/4/1986".
    ASSERT_TRUE(WriteBytes(path, TosHeader(1, 0, 0xFC0000, 0x04, 0x06, 0x1986, 0x0001)));
    Open(IDD_OPTIONS, OptionsDlgProc);
    // The answer to the next file box. The fake machine refuses any path with "bad" in it, the
    // folders included, so the file name avoids it.
    ui::ScriptedSession().Push("file " + path);
    Command(page, IDC_OPT_ROM_ADD);
    EXPECT_EQ(Asked(),
              (std::vector<std::string>{"All Files|*.*",
                                        "Don't forget to activate the new ROM by clicking on the Set-Active button"}));
    HWND list = GetDlgItem(page, IDC_OPT_ROM_LIST);
    ASSERT_EQ(ListView_GetItemCount(list), 1);
    const std::vector<std::string> cells = {"tos100.img", "TOS ROM", "$FC0000", "1.0", "6/4/1986", "USA (PAL)", ""};
    char text[64];
    // Column 6 tells which ROM is active. It is empty here because adding a ROM does not load it.
    for (int column = 0; column < 7; ++column) {
        ListView_GetItemText(list, 0, column, text, sizeof text);
        EXPECT_EQ(text, cells[column]) << column;
    }
    Command(page, IDC_OPT_ROM_SET_ACTIVE);  // no row selected
    EXPECT_EQ(Asked().back(), "Please select a line in the ROM-List before clicking on the SET-Active button.");
    ListView_SetItemState(list, 0, LVIS_SELECTED, LVIS_SELECTED);
    Command(page, IDC_OPT_ROM_SET_ACTIVE);
    // These are all the calls of the test, so the click without a selected row loaded nothing. The
    // ROM is loaded before the cold reset, as the machine has to boot on the new one.
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"tos " + path, "reset cold"}));
    ListView_GetItemText(list, 0, 6, text, sizeof text);
    EXPECT_STREQ(text, "Yes");
}

// The width on a single line, in the control's own font. Unlike ShowsWhole it does not wrap, which
// suits the labels that have to fit on one row.
int TextWidth(HWND control, const std::string& text) {
    HDC dc = GetDC(control);
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    SIZE extent = {};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    ReleaseDC(control, dc);
    return extent.cx;
}

// The note lies in the emulation column under the machine and RAM choices, its text whole.
TEST_F(OptionsPageTest, TheColdResetNoteShowsBesideTheChoicesWhileTheyDifferFromTheBoot) {
    g_RAMSize = 2;
    // Records the current machine type and RAM size as the booted ones. They must be set before
    // this call, as the fake compares the later settings with what it stored here to tell whether
    // the next run starts cold.
    machine.Boot();
    Open(IDD_OPTIONS, OptionsDlgProc);
    EXPECT_FALSE(Shown(page, IDC_OPT_COLD_RESET_NOTE));
    Click(page, IDC_OPT_STE, true);
    ASSERT_TRUE(Shown(page, IDC_OPT_COLD_RESET_NOTE));
    const std::string note = Text(page, IDC_OPT_COLD_RESET_NOTE);
    EXPECT_EQ(note, "The next Run cold resets the ST.");

    const auto screenRect = [&](int id) {
        RECT r = {};
        GetWindowRect(GetDlgItem(page, id), &r);
        return r;
    };
    const RECT noteRect = screenRect(IDC_OPT_COLD_RESET_NOTE), ram = screenRect(IDC_OPT_RAM_4MB),
               stfm = screenRect(IDC_OPT_STFM), below = screenRect(IDC_OPT_DRIVE_REAL_TIME);
    EXPECT_GE(noteRect.top, ram.bottom);
    EXPECT_LE(noteRect.bottom, below.top);
    EXPECT_LT(noteRect.left, stfm.left);
    EXPECT_GE(noteRect.right, ram.right);
    // The note's text, and the RAM choices' beside their marks in the one row they share, show whole.
    for (int id : {IDC_OPT_COLD_RESET_NOTE, IDC_OPT_RAM_512K, IDC_OPT_RAM_1MB, IDC_OPT_RAM_2MB, IDC_OPT_RAM_4MB}) {
        const std::string text = Text(page, id);
        // A radio button needs room for its mark and a small gap besides its text. The note is
        // plain text and needs none.
        const int mark = id == IDC_OPT_COLD_RESET_NOTE ? 0 : GetSystemMetrics(SM_CXMENUCHECK) + 4;
        EXPECT_LE(TextWidth(GetDlgItem(page, id), text) + mark, screenRect(id).right - screenRect(id).left) << text;
    }

    // The note follows the difference from the boot, not the fact that something was clicked:
    // going back to the booted type hides it again.
    Click(page, IDC_OPT_STFM, true);
    EXPECT_FALSE(Shown(page, IDC_OPT_COLD_RESET_NOTE));
    Click(page, IDC_OPT_RAM_1MB, true);
    EXPECT_TRUE(Shown(page, IDC_OPT_COLD_RESET_NOTE));
    Click(page, IDC_OPT_RAM_2MB, true);
    EXPECT_FALSE(Shown(page, IDC_OPT_COLD_RESET_NOTE));
    // The fake's ApplyRamSize only records the code, and the list holds no reset, so the machine
    // is left running. The note still appeared after "ram 1", so the RAM setting itself was
    // changed apart from that call.
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"ram 1", "ram 2"})) << "the page itself resets nothing";
}

std::vector<std::string> ComboEntries(HWND page, int id) {
    std::vector<std::string> entries;
    // CB_GETLBTEXT copies an entry without being told the size of the buffer, so every entry must
    // fit in these 512 bytes with its closing zero.
    char text[512];
    const int count = static_cast<int>(SendDlgItemMessageA(page, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        SendDlgItemMessageA(page, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

TEST_F(OptionsPageTest, TheProgramShowsTheDisplaysEnumeratedAdaptersAndHonoursTheTexturePath) {
    // Takes back the program's own display hook, which SetUp had replaced, so this test covers the
    // way from the adapter table to the page.
    g_PageServices.display = defaults.display;
    const char* names[] = {"Card one", "Card two"};
    for (int i = 0; i < 2; ++i) {
        g_Adapters[i] = DisplayAdapter{};
        std::strcpy(g_Adapters[i].identifier.description, names[i]);
        g_Adapters[i].backBufferUsable = 1;
    }
    g_AdapterCount = 2;
    // The second card is the chosen one and differs from the first: it can use a texture but no
    // back buffer. The rates, the desktop size and the enabling checked below must therefore come
    // from it and not from entry 0.
    DisplayAdapter& chosen = g_Adapters[1];
    chosen.rateCount = 3;
    chosen.rates[0] = 60, chosen.rates[1] = 75, chosen.rates[2] = 85;
    chosen.desktopWidth = 1920, chosen.desktopHeight = 1080;
    chosen.textureUsable = 1;
    chosen.backBufferUsable = 0;
    g_Adapter = &chosen;
    g_VideoAdapter = 1;
    g_VideoRefresh = 75;
    // The card can use textures in both rounds, so the choice is enabled in both. Without a ready
    // texture the click must be taken back: the setting stays 0 and the button ends up unchecked.
    for (bool textureReady : {false, true}) {
        SCOPED_TRACE(textureReady);
        g_TextureReady = textureReady;
        g_bUseTexture = 0;
        Open(IDD_OPTIONS, OptionsDlgProc);
        EXPECT_EQ(ComboEntries(page, IDC_OPT_ADAPTER), (std::vector<std::string>{"Card one", "Card two"}));
        EXPECT_EQ(SendDlgItemMessageA(page, IDC_OPT_ADAPTER, CB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(ComboEntries(page, IDC_OPT_REFRESH), (std::vector<std::string>{"60 Hz", "75 Hz", "85 Hz"}));
        EXPECT_EQ(SendDlgItemMessageA(page, IDC_OPT_REFRESH, CB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(Text(page, IDC_OPT_DESKTOP_SIZE), "( 1920*1080 )");
        EXPECT_FALSE(Enabled(page, IDC_OPT_CPU_RENDERING));
        EXPECT_TRUE(Enabled(page, IDC_OPT_GPU_TEXTURE));
        Click(page, IDC_OPT_GPU_TEXTURE, true);
        EXPECT_EQ(g_bUseTexture, textureReady ? 1 : 0);
        EXPECT_EQ(Checked(page, IDC_OPT_GPU_TEXTURE), textureReady);
        EXPECT_EQ(Enabled(page, IDC_OPT_BILINEAR), textureReady);
        DestroyWindow(page);
        page = nullptr;
    }
}

// ---- tools ----------------------------------------------------------------------------------

class PreviewSlots : public ISnapshotSlots {
public:
    // Slot 4 is the only one in use, until a test erases it. Loading from it fails as well, so a
    // test with these slots covers the buttons and the preview only.
    bool Exists(int slot) override { return slot == 4 && !erased; }
    bool Read(int, std::vector<uint8_t>&, std::string&) override { return false; }
    bool Load(const std::vector<uint8_t>&, std::string&) override { return false; }
    bool Save(int) override { return false; }
    bool Erase(int slot) override { return erased = slot == 4; }
    bool LoadPreview(int slot, PreviewPicture& picture) override {
        if (slot != 4) return false;
        picture.assign(kPreviewPixels, 0x7C00);  // red
        return true;
    }
    bool erased = false;
};

class ToolsPageTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        g_ToolsChoices = ToolsChoices{};
        // -1 stands for no slot chosen, which is why the slot buttons start out disabled.
        g_nCurrentSlot = -1;
        g_VideoRate = 50;
        g_DriveA.clear();
        g_ScreenShot = CScreenShot();
        std::memset(g_PreviewBuffer, 0, sizeof g_PreviewBuffer);
        GetCurrentDirectoryA(sizeof previousFolder, previousFolder);
        // The page names its files by relative paths such as shot/blank_000.gif. Making the test's
        // folder the current one keeps them out of the real working folder, and the three folders
        // below are created in it.
        SetCurrentDirectoryA(root.c_str());
        for (const char* folder : {"MemoryShot", "shot", "sound"}) CreateDirectoryA(folder, nullptr);
    }
    void TearDown() override {
        // Recordings are stopped first because they write into the test's folder. The old working
        // folder must be restored before the base TearDown, because Windows does not remove a
        // folder that is a process's current one.
        if (g_Movie.recording()) g_Movie.Stop();
        StopSoundRecording();
        g_Snapshot.ClearChunks();
        g_ScreenShot = CScreenShot();
        SetCurrentDirectoryA(previousFolder);
        PagesTest::TearDown();
    }

    // A captured frame of one RGB565 colour.
    static void CaptureFrame(uint16_t colour) {
        std::vector<uint16_t> frame(kFrameWidth * kFrameHeight, colour);
        g_ScreenShot.Capture(frame.data(), false);
    }
    // Returns at most the given number of bytes. A shorter file gives a shorter string and a
    // missing one an empty string, so a comparison with a signature fails instead of reading
    // garbage.
    static std::string Head(const std::string& path, size_t bytes) {
        std::string data(bytes, '\0');
        std::ifstream file(path, std::ios::binary);
        file.read(&data[0], std::streamsize(bytes));
        data.resize(size_t(file.gcount()));
        return data;
    }
    static size_t FileSize(const std::string& path) {
        std::ifstream file(path, std::ios::binary | std::ios::ate);
        return file ? size_t(file.tellg()) : 0;
    }

    // The preview area's own size, from the dialog's units.
    RECT PreviewArea() {
        RECT area = {};
        GetClientRect(GetDlgItem(page, IDC_TOOLS_PREVIEW), &area);
        return area;
    }

    // The colour the preview area draws at a point of the picture.
    COLORREF PreviewPixel(int x, int y) { return PreviewPixels(PreviewArea())[size_t(y) * kPixelsWidth + size_t(x)]; }

    // Every pixel the preview area draws over white, row by row from the top, kPixelsWidth a row,
    // on a bitmap that holds the whole picture and the whole area.
    static constexpr size_t kPixelsWidth = 1024, kPixelsHeight = 1024;
    std::vector<COLORREF> PreviewPixels(const RECT& area) {
        const RECT all = {0, 0, LONG(kPixelsWidth), LONG(kPixelsHeight)};
        HDC screen = GetDC(nullptr);
        HDC context = CreateCompatibleDC(screen);
        // Made compatible with the screen because a new memory context holds only a one-pixel
        // monochrome bitmap, and a bitmap made to match that would have no colours.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, all.right, all.bottom);
        HGDIOBJ previous = SelectObject(context, bitmap);
        // The white ground makes untouched pixels stand out. Without it a black pixel might be one
        // the page never drew.
        FillRect(context, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // The preview is an owner-drawn button, so the page paints it when it is sent this
        // structure. Only the context differs from a real request: it leads to the bitmap instead
        // of the screen.
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_BUTTON;
        item.CtlID = IDC_TOOLS_PREVIEW;
        item.hwndItem = GetDlgItem(page, IDC_TOOLS_PREVIEW);
        item.hDC = context;
        item.rcItem = area;
        SendMessageA(page, WM_DRAWITEM, IDC_TOOLS_PREVIEW, reinterpret_cast<LPARAM>(&item));
        // GetDIBits requires that the bitmap is not selected into a device context, so the old one
        // goes back first.
        SelectObject(context, previous);
        BITMAPINFO format = {};
        format.bmiHeader.biSize = sizeof format.bmiHeader;
        format.bmiHeader.biWidth = all.right;
        format.bmiHeader.biHeight = -all.bottom;  // top row first
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        std::vector<uint32_t> bgra(size_t(all.right) * size_t(all.bottom));
        GetDIBits(context, bitmap, 0, UINT(all.bottom), bgra.data(), &format, DIB_RGB_COLORS);
        DeleteObject(bitmap);
        DeleteDC(context);
        ReleaseDC(nullptr, screen);
        std::vector<COLORREF> pixels;
        // The bitmap's values have red in the third byte and blue in the lowest, while COLORREF
        // has them the other way round. 0x00FF0000 is pure red in the bitmap and becomes RGB(255,
        // 0, 0), which is 0x000000FF.
        for (const uint32_t p : bgra) pixels.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
        return pixels;
    }

    char previousFolder[MAX_PATH] = {};
};

constexpr int kSlotButtons[] = {IDC_TOOLS_OVERWRITE, IDC_TOOLS_LOAD_RUN, IDC_TOOLS_ERASE};

TEST_F(ToolsPageTest, AtAFreshStartTheSlotButtonsAreDisabledAndAnEmptySlotShowsBlack) {
    Open(IDD_TOOLS, ToolsDlgProc);
    for (int id : kSlotButtons) EXPECT_FALSE(Enabled(page, id)) << id;
    EXPECT_TRUE(Checked(page, IDC_TOOLS_GIF) && Checked(page, IDC_TOOLS_WAV) && Checked(page, IDC_TOOLS_RATE_50));
    EXPECT_EQ(Text(page, IDC_TOOLS_SOUND), "Start Recording");
    // The slot buttons have consecutive ids, so the offset is the slot's number counted from 0.
    // Offset 1 is the second button on the page.
    Click(page, IDC_TOOLS_SLOT_1 + 1, true);
    EXPECT_EQ(g_nCurrentSlot, 1);
    // A chosen slot can be written even when it is empty, but there is nothing in it to load or
    // erase.
    EXPECT_TRUE(Enabled(page, IDC_TOOLS_OVERWRITE));
    EXPECT_FALSE(Enabled(page, IDC_TOOLS_LOAD_RUN) || Enabled(page, IDC_TOOLS_ERASE));
    // The two corners and the middle of the picture of 400 by 274 pixels.
    for (POINT p : {POINT{0, 0}, POINT{200, 137}, POINT{399, 273}}) EXPECT_EQ(PreviewPixel(p.x, p.y), RGB(0, 0, 0));
}

TEST_F(ToolsPageTest, ASlotWithAPreviewShowsIt) {
    PreviewSlots slots;
    g_PageServices.slots = &slots;
    Open(IDD_TOOLS, ToolsDlgProc);
    Click(page, IDC_TOOLS_SLOT_1 + 4, true);
    for (int id : kSlotButtons) EXPECT_TRUE(Enabled(page, id)) << id;
    // A preview from a slot is not a capture, so there is still no screenshot to save.
    EXPECT_FALSE(Enabled(page, IDC_TOOLS_SAVE_SHOT));
    const COLORREF colour = PreviewPixel(100, 100);
    // Full red has only five bits, and widening them to eight may give 248 or 255 depending on the
    // method, so the check leaves room for both.
    EXPECT_GE(GetRValue(colour), 240);
    EXPECT_EQ(GetGValue(colour), 0);
    EXPECT_EQ(GetBValue(colour), 0);
}

// Black to the area's last column and row, where the dialog's units make it wider than the picture
// (or taller).
TEST_F(ToolsPageTest, AnErasedSlotShowsBlackOverTheWholeArea) {
    PreviewSlots slots;
    g_PageServices.slots = &slots;
    Open(IDD_TOOLS, ToolsDlgProc);
    const RECT area = PreviewArea();
    ASSERT_LE(size_t(area.right), kPixelsWidth);
    ASSERT_LE(size_t(area.bottom), kPixelsHeight);
    Click(page, IDC_TOOLS_SLOT_1 + 4, true);
    Command(page, IDC_TOOLS_ERASE);
    EXPECT_TRUE(slots.erased);
    EXPECT_FALSE(Enabled(page, IDC_TOOLS_ERASE));
    // Counts every wrong pixel but describes only the first four, so that a failure over the whole
    // area does not print thousands of lines.
    int wrong = 0;
    const std::vector<COLORREF> pixels = PreviewPixels(area);
    for (int y = 0; y < area.bottom; ++y)
        for (int x = 0; x < area.right; ++x)
            if (pixels[size_t(y) * kPixelsWidth + size_t(x)] != RGB(0, 0, 0) && wrong++ < 4)
                ADD_FAILURE() << "pixel " << x << "," << y << " of " << area.right << " x " << area.bottom;
    EXPECT_EQ(wrong, 0);
}

// Through the program's slot files: a file the loader refuses, or one gone since the slot was
// chosen, resets nothing, and the box gives the reason after the slot.
TEST_F(ToolsPageTest, ARefusedLoadAndRunLeavesTheMachineAsItWasAndSaysWhy) {
    for (const bool erased : {false, true}) {
        SCOPED_TRACE(erased ? "erased" : "damaged");
        // Ten bytes that are no snapshot. The first four are taken as the name of a part, hence
        // the "not " in the expected message, and the file ends before that part is complete.
        ASSERT_TRUE(WriteBytes(SnapshotSlotPath(2), {'n', 'o', 't', ' ', 'a', ' ', 's', 'n', 'a', 'p'}));
        Open(IDD_TOOLS, ToolsDlgProc);
        Click(page, IDC_TOOLS_SLOT_1 + 2, true);
        // Being enabled depends on the file being there, not on its content, so the damaged file
        // can be chosen and the load gets as far as the loader.
        EXPECT_TRUE(Enabled(page, IDC_TOOLS_LOAD_RUN));
        if (erased) {
            // Deleted after the slot was chosen, so the page still offers the load and has to cope
            // with a file that has disappeared.
            ASSERT_TRUE(DeleteFileA(SnapshotSlotPath(2).c_str()));
        }
        ui::ScriptedSession().Clear();
        Command(page, IDC_TOOLS_LOAD_RUN);
        EXPECT_TRUE(machine.calls.empty());
        const std::string reason =
            erased ? "Unable to open the snapshot file MemoryShot/KovraMemoryShot_3.Kovra: it does not exist."
                   : "The snapshot is damaged: the file ends inside its \"not \" part; nothing was loaded.";
        ASSERT_EQ(ui::ScriptedSession().Questions().size(), 1u);
        // Slot 2 counted from 0 is slot 3 to the user, in the message as in the file's name.
        EXPECT_EQ(ui::ScriptedSession().Questions()[0].text, "ERROR: Unable to load slot 3\n" + reason);
        EXPECT_EQ(ui::ScriptedSession().Questions()[0].caption, kVersionText);
        DestroyWindow(page);
        page = nullptr;
    }
}

TEST_F(ToolsPageTest, ASlotFileShowsThePreviewItsShotChunkHolds) {
    g_Snapshot.ClearChunks();
    // After the clearing this is the only chunk, so the slot file holds nothing but the picture.
    // TearDown clears the chunks again for the next test.
    ASSERT_TRUE(g_Snapshot.RegisterChunk(SnapshotTag("SHOT"), LoadShotChunk, SaveShotChunk));
    CaptureFrame(0x07E0);  // green
    ASSERT_TRUE(g_Snapshot.SaveSlot(4));
    // The capture and the preview buffer are wiped after saving. If green appears later, it can
    // only have come out of the file.
    g_ScreenShot = CScreenShot();
    std::memset(g_PreviewBuffer, 0, sizeof g_PreviewBuffer);
    Open(IDD_TOOLS, ToolsDlgProc);
    EXPECT_EQ(PreviewPixel(200, 100), RGB(0, 0, 0));
    Click(page, IDC_TOOLS_SLOT_1 + 4, true);
    for (int id : kSlotButtons) EXPECT_TRUE(Enabled(page, id)) << id;
    const COLORREF colour = PreviewPixel(200, 100);
    EXPECT_EQ(GetRValue(colour), 0);
    EXPECT_GE(GetGValue(colour), 240);
    EXPECT_EQ(GetBValue(colour), 0);
}

TEST_F(ToolsPageTest, SaveScreenshotIsEnabledByACaptureAndWritesTheChosenFormat) {
    Open(IDD_TOOLS, ToolsDlgProc);
    EXPECT_FALSE(Enabled(page, IDC_TOOLS_SAVE_SHOT)) << "nothing captured";
    // The page is not told of captures made while it is open here, so it is closed and opened
    // again to read the new state.
    DestroyWindow(page);
    CaptureFrame(0x001F);  // blue
    Open(IDD_TOOLS, ToolsDlgProc);
    EXPECT_TRUE(Enabled(page, IDC_TOOLS_SAVE_SHOT));
    EXPECT_EQ(Text(page, IDC_TOOLS_PREVIEW_CAPTION), "Screen Shot Preview (400*274, 1 color) :");
    EXPECT_GE(GetBValue(PreviewPixel(10, 10)), 240) << "the capture is the preview";
    struct Case {
        int format;
        bool folder;
        const char* caption;
        const char* file;
        const char* signature;
    };
    // The cases build on each other and must stay in this order. The second GIF gets 001 because
    // 000 exists by then, the BMP starts again at 000, and the last case removes the folder. The
    // names begin with "blank" because no disk is in drive A.
    const Case cases[] = {
        {IDC_TOOLS_GIF, true, "shot/blank_000.gif saved.", "shot/blank_000.gif", "GIF87a"},
        {IDC_TOOLS_GIF, true, "shot/blank_001.gif saved.", "shot/blank_001.gif", "GIF87a"},
        {IDC_TOOLS_BMP, true, "shot/blank_000.bmp saved.", "shot/blank_000.bmp", "BM"},
        {IDC_TOOLS_GIF, false,
         "ERROR: Unable to create shot/blank_000.gif ! (a new file could not be written beside shot/blank_000.gif: "
         "path not found)",
         nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        if (!c.folder) RemoveTree(root + "shot\\");
        // Both buttons are set each time, since Click does not clear the other one of the pair.
        Click(page, IDC_TOOLS_GIF, c.format == IDC_TOOLS_GIF);
        Click(page, IDC_TOOLS_BMP, c.format == IDC_TOOLS_BMP);
        Command(page, IDC_TOOLS_SAVE_SHOT);
        EXPECT_EQ(Text(page, IDC_TOOLS_PREVIEW_CAPTION), c.caption);
        EXPECT_TRUE(ShowsWhole(page, IDC_TOOLS_PREVIEW_CAPTION));
        if (c.file) {
            EXPECT_EQ(Head(c.file, std::strlen(c.signature)), c.signature);
        }
    }
    // A failed save is reported in the caption alone, so the user has no box to close.
    EXPECT_TRUE(Asked().empty());
}

// The caption above the preview has room for a failure's reason with a long disk name in it, and
// the preview still lies below it.
TEST_F(ToolsPageTest, AScreenshotFailureShowsItsWholeReasonAboveThePreview) {
    // Only the name is set and no such disk exists: the screenshot's name is built from this text,
    // without its folder and extension.
    g_DriveA = root + "A disk image whose name is rather long, as collections name them (1989).msa";
    CaptureFrame(0x001F);
    RemoveTree(root + "shot\\");
    Open(IDD_TOOLS, ToolsDlgProc);
    Command(page, IDC_TOOLS_SAVE_SHOT);
    const std::string name = "shot/A disk image whose name is rather long, as collections name them (1989)_000.gif";
    EXPECT_EQ(
        Text(page, IDC_TOOLS_PREVIEW_CAPTION),
        "ERROR: Unable to create " + name + " ! (a new file could not be written beside " + name + ": path not found)");
    EXPECT_TRUE(ShowsWhole(page, IDC_TOOLS_PREVIEW_CAPTION));
    RECT caption = {}, preview = {};
    GetWindowRect(GetDlgItem(page, IDC_TOOLS_PREVIEW_CAPTION), &caption);
    GetWindowRect(GetDlgItem(page, IDC_TOOLS_PREVIEW), &preview);
    EXPECT_LE(caption.bottom, preview.top);
}

// With "sound" missing or a file, Start Recording (WAV or YM) records nothing and says why; nothing
// shows it as recording, then or when the page comes back.
TEST_F(ToolsPageTest, ASoundRecordingWhoseFileCannotBeMadeIsNotStartedAndSaysWhy) {
    struct Case {
        int format;
        bool soundIsAFile;
        const char* reason;
    };
    const Case cases[] = {
        {IDC_TOOLS_WAV, false, "a new file could not be written beside sound/song_000.wav: path not found"},
        {IDC_TOOLS_YM, false, "a new file could not be written beside sound/song_000.ym: path not found"},
        {IDC_TOOLS_WAV, true, "a new file could not be written beside sound/song_000.wav: path not found"},
        {IDC_TOOLS_YM, true, "a new file could not be written beside sound/song_000.ym: path not found"},
    };
    for (const Case& c : cases) {
        const std::string name = c.format == IDC_TOOLS_WAV ? "sound/song_000.wav" : "sound/song_000.ym";
        SCOPED_TRACE(name + (c.soundIsAFile ? ", \"sound\" a file" : ", no \"sound\""));
        // The previous case may have left a folder, a file or nothing under this name. The first
        // call removes a folder, the second a file, and whichever does not apply fails without
        // effect.
        RemoveTree(root + "sound\\");
        DeleteFileA("sound");
        if (c.soundIsAFile) {
            ASSERT_TRUE(WriteBytes(root + "sound", {'n', 'o'}));
        }
        Open(IDD_TOOLS, ToolsDlgProc);
        Click(page, IDC_TOOLS_WAV, c.format == IDC_TOOLS_WAV);
        Click(page, IDC_TOOLS_YM, c.format == IDC_TOOLS_YM);
        Command(page, IDC_TOOLS_SOUND);
        EXPECT_EQ(Text(page, IDC_TOOLS_SOUND), "Start Recording");
        const std::string status = Text(page, IDC_TOOLS_SOUND_STATUS);
        // Up to the bracket the text is the same in all cases. The whole reason is compared only
        // where the folder is missing; where "sound" is a file, only this beginning and the
        // closing bracket are checked.
        EXPECT_EQ(status.substr(0, status.find(" ! (")), "ERROR: Unable to create " + name);
        if (!c.soundIsAFile) {
            EXPECT_EQ(status, "ERROR: Unable to create " + name + " ! (" + c.reason + ")");
        }
        EXPECT_EQ(status.back(), ')');
        EXPECT_TRUE(ShowsWhole(page, IDC_TOOLS_SOUND_STATUS)) << status;
        EXPECT_EQ(g_SoundRecorder, nullptr);
        EXPECT_FALSE(g_ToolsChoices.soundRecording);
        DestroyWindow(page);
        // A page opened afresh takes its texts from the program's state, so this shows that the
        // failed start left nothing behind that looks like a recording.
        Open(IDD_TOOLS, ToolsDlgProc);
        EXPECT_EQ(Text(page, IDC_TOOLS_SOUND), "Start Recording");
        EXPECT_EQ(Text(page, IDC_TOOLS_SOUND_STATUS), "") << "not \"SOUND is actually recording !\"";
        DestroyWindow(page);
        page = nullptr;
        EXPECT_EQ(GetFileAttributesA(name.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    DeleteFileA("sound");
    EXPECT_TRUE(Asked().empty());
}

// A YM recording that fails while the machine runs (its buffer cannot grow) is shown ended, with
// its reason, when the page comes back.
TEST_F(ToolsPageTest, ASoundRecordingThatFailedWhileRunningIsShownEndedWithItsReason) {
    Open(IDD_TOOLS, ToolsDlgProc);
    Click(page, IDC_TOOLS_WAV, false);
    Click(page, IDC_TOOLS_YM, true);
    Command(page, IDC_TOOLS_SOUND);
    ASSERT_NE(g_SoundRecorder, nullptr);
    EXPECT_EQ(Text(page, IDC_TOOLS_SOUND_STATUS), "Recording music file sound/song_000.ym ...");
    // The recorder belongs to the program and not to the page, so it goes on after the page has
    // been closed.
    DestroyWindow(page);
    // With no room allowed, the first data the recording has to store makes it fail.
    g_SoundRecorder->LimitYmBuffer(0);
    g_Ym.reg[7] = 0x3E;  // tone A on, loud: the chip sounds
    g_Ym.reg[8] = 0x0F;
    // No samples are passed, because a YM recording is made from the chip's registers set above.
    g_SoundRecorder->AddSamples(nullptr, 882);
    // The chip is shared by all tests of the program, so it is silenced again.
    g_Ym.reg[7] = 0x3F;
    g_Ym.reg[8] = 0;
    ASSERT_EQ(g_SoundRecorder->state(), CSoundRecorder::kFailed);
    Open(IDD_TOOLS, ToolsDlgProc);
    EXPECT_EQ(Text(page, IDC_TOOLS_SOUND), "Start Recording");
    EXPECT_EQ(Text(page, IDC_TOOLS_SOUND_STATUS), "ERROR: MEMORY ALLOC Error !!!");
    // Opening the page has reported the failure and also released the recorder, which is what lets
    // the next click start a new one.
    EXPECT_EQ(g_SoundRecorder, nullptr);
    EXPECT_EQ(GetFileAttributesA("sound/song_000.ym"), INVALID_FILE_ATTRIBUTES);
    Command(page, IDC_TOOLS_SOUND);
    EXPECT_EQ(Text(page, IDC_TOOLS_SOUND), "Stop Recording") << "the next click starts again";
}

TEST_F(ToolsPageTest, TheSoundRecorderWritesItsFileBetweenItsTwoClicks) {
    Open(IDD_TOOLS, ToolsDlgProc);
    Command(page, IDC_TOOLS_SOUND);
    EXPECT_EQ(Text(page, IDC_TOOLS_SOUND), "Stop Recording");
    EXPECT_EQ(Text(page, IDC_TOOLS_SOUND_STATUS), "Recording music file sound/song_000.wav ...");
    ASSERT_NE(g_SoundRecorder, nullptr);
    // 882 pairs of left and right samples for one frame. 50 frames a second then give 44,100 pairs
    // a second.
    const std::vector<int16_t> pairs(882 * 2, 1000);
    for (int frame = 0; frame < 3; ++frame) g_SoundRecorder->AddSamples(pairs.data(), 882);
    Command(page, IDC_TOOLS_SOUND);
    EXPECT_EQ(Text(page, IDC_TOOLS_SOUND), "Start Recording");
    EXPECT_EQ(Text(page, IDC_TOOLS_SOUND_STATUS), "Music file sound/song_000.wav saved.");
    EXPECT_EQ(g_SoundRecorder, nullptr);
    // A header of 44 bytes and one 16-bit sample for each pair: 3 * 882 * 2 = 5292, so 5336 bytes
    // in all. In stereo the data would take 10,584 bytes.
    EXPECT_EQ(FileSize("sound/song_000.wav"), 44u + 3 * 882 * 2) << "mono";
}

TEST_F(ToolsPageTest, TheMovieRecorderShowsItsTimeLocksTheRateAndSavesItsFile) {
    Open(IDD_TOOLS, ToolsDlgProc);
    // Answers the file box. Cancelling it must leave everything as it was, with no second box for
    // the codec.
    ui::ScriptedSession().Push("cancel");
    Command(page, IDC_TOOLS_MOVIE);
    EXPECT_FALSE(g_Movie.recording());
    EXPECT_EQ(Text(page, IDC_TOOLS_MOVIE), "Start Recording");

    // Cleared by hand, because the Click on the other rate does not do it.
    CheckDlgButton(page, IDC_TOOLS_RATE_50, BST_UNCHECKED);
    Click(page, IDC_TOOLS_RATE_25, true);
    EXPECT_EQ(g_VideoRate, 25);
    // Starting a movie opens two boxes, first for the file and then for the codec, so two answers
    // are queued in that order. The codec's code has four characters, so the space after DIB is
    // part of it.
    ui::ScriptedSession().Push("file movie.avi");
    ui::ScriptedSession().Push("ok DIB ");
    Command(page, IDC_TOOLS_MOVIE);
    ASSERT_TRUE(g_Movie.recording());
    EXPECT_EQ(g_Movie.rate(), 25);
    EXPECT_EQ(Text(page, IDC_TOOLS_MOVIE), "Stop Recording");
    EXPECT_EQ(Text(page, IDC_TOOLS_MOVIE_STATUS), "Recording... ( 00:00 )");
    EXPECT_FALSE(Enabled(page, IDC_TOOLS_RATE_50) || Enabled(page, IDC_TOOLS_RATE_25));
    // The 2 frames after the start add nothing; then 150 frames at 25 a second are 75 pictures.
    const std::vector<int16_t> pairs(882 * 2, 0);
    for (int frame = 0; frame < 2 + 3 * 50; ++frame) g_Movie.AddFrame(pairs.data(), 882);
    // The page is closed during the recording to show that the recording goes on without it, and
    // that a new page finds the time and the rate again.
    DestroyWindow(page);
    Open(IDD_TOOLS, ToolsDlgProc);
    // The 150 frames that count are 3 seconds at 50 a second. The time depends on the machine's
    // frames and not on how many pictures were kept.
    EXPECT_EQ(Text(page, IDC_TOOLS_MOVIE_STATUS), "Recording... ( 00:03 )");
    EXPECT_TRUE(Checked(page, IDC_TOOLS_RATE_25));
    Command(page, IDC_TOOLS_MOVIE);
    EXPECT_FALSE(g_Movie.recording());
    EXPECT_EQ(Asked().back(), "AVI file has been saved. ( 00:03 )");
    EXPECT_EQ(Text(page, IDC_TOOLS_MOVIE), "Start Recording");
    EXPECT_TRUE(Enabled(page, IDC_TOOLS_RATE_50) && Enabled(page, IDC_TOOLS_RATE_25));
    EXPECT_EQ(Head("movie.avi", 4), "RIFF");
}

// A movie whose name was taken by a folder while it recorded is kept under its partial name, and
// the page says so instead of "saved".
TEST_F(ToolsPageTest, AMovieThatCannotTakeItsNameSaysWhereItIsKept) {
    Open(IDD_TOOLS, ToolsDlgProc);
    ui::ScriptedSession().Push("file blocked.avi");
    ui::ScriptedSession().Push("ok DIB ");
    Command(page, IDC_TOOLS_MOVIE);
    ASSERT_TRUE(g_Movie.recording());
    const std::vector<int16_t> pairs(882 * 2, 0);
    for (int frame = 0; frame < 2 + 50; ++frame) g_Movie.AddFrame(pairs.data(), 882);
    // This succeeds only because nothing has that name yet: while it records, the movie is written
    // under another name and takes its own at the end. The folder now stands in the way.
    ASSERT_TRUE(CreateDirectoryA("blocked.avi", nullptr));
    Command(page, IDC_TOOLS_MOVIE);
    EXPECT_FALSE(g_Movie.recording());
    EXPECT_EQ(Text(page, IDC_TOOLS_MOVIE), "Start Recording");
    const std::string said = Asked().back();
    // rfind with position 0 finds the text only at the very start, so this tests a prefix. The
    // system's own reason follows the colon and is not compared, as its wording may differ.
    EXPECT_EQ(said.rfind("ERROR: Unable to write blocked.avi ! (blocked.avi could not be replaced: ", 0), 0u) << said;
    EXPECT_NE(said.find("; the file is kept as "), std::string::npos) << said;
    // The recording must be complete under the other name, so its first bytes are read as in the
    // movie test that succeeds.
    EXPECT_EQ(Head("blocked.avi.~0.avi", 4), "RIFF");
    RemoveDirectoryA("blocked.avi");
}

}  // namespace
