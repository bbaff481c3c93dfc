/*
 * Tests the logic behind the disk browser page without windows, files or a real drive. The model
 * is built on five fakes: the view and prompts record what they are shown or asked, the file
 * source and drive answer from maps a test fills, and the machine records resets and runs. A test
 * sets the global settings, calls Create through SelectPath or directly, then feeds rows, commands
 * or timers to the model and checks the fakes. The view passes expansion and selection back to the
 * model, so one Create can run the whole path from setting to listed rows. The settings are
 * globals that outlive a test, hence SetUp resets them.
 */
#include "frontend/pages/disk_browser/disk_browser_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "floppy/drive/disk_drive.h"
#include "frontend/resources/disk_browser_ids.h"
#include "frontend/pages/tests/page_fakes.h"
#include "machine/settings.h"
#include "machine/version.h"

namespace {

// One tree node as the page would show it; a parent of -1 marks a root, which is how the tests
// find the drives.
struct FakeNode {
    int parent;
    std::string name;
    bool button = true;
    bool expanded = false;
};

// Stands in for the page's controls and keeps their state in public members. Besides recording, it
// calls the two notification hooks, so the model is re-entered from inside its own calls to
// TreeExpand and TreeSelect, as with a real tree.
class FakeDiskView : public FakeControls<IDiskBrowserView> {
public:
    // The selection is left as it was, so a test that builds the tree twice has to reset selected
    // itself.
    void TreeClear() override { nodes.clear(); }
    // Assigning a whole new node also puts expanded back to false, so an id used again after a
    // clear starts closed.
    void TreeAppend(int node, int parent, const std::string& name, bool opens) override {
        nodes[node] = {parent, name, opens};
    }
    void TreeRemoveButton(int node) override { nodes[node].button = false; }
    // As the tree control does: the expanding notification comes first, then the node opens.
    void TreeExpand(int node) override {
        // The hook runs before the node is marked open, so the model can append the children, or
        // remove the button, while the node is still closed.
        if (onExpanding) onExpanding(node);
        nodes[node].expanded = true;
    }
    void TreeSelect(int node) override {
        selected = node;
        // The selection is stored first, so the model's answer to it already finds the new node
        // selected.
        if (onSelected) onSelected(node);
    }
    // Clearing also cancels a pending request for a later batch. The batches history is kept on
    // purpose of the count: it covers the view's whole life, not one folder.
    void ListClear() override {
        rows.clear();
        continueAsked = false;
    }
    // Each batch drops the earlier request to continue, so the model has to ask again after adding
    // rows if more are to come. A request made before the rows would be lost here.
    void ListAdd(const std::vector<std::string>& names) override {
        rows.insert(names.begin(), names.end());
        batches.push_back(names.size());
        continueAsked = false;
    }
    void ListContinueLater() override { continueAsked = true; }
    // A control shows as many characters as its width, when it has one.
    bool ShowsWhole(int id, const std::string& text) override {
        const auto it = widths.find(id);
        return it == widths.end() || text.size() <= it->second;
    }

    // Names come in ascending node id, the order of the map, so an expected list in a test also
    // checks the order in which ids were given out.
    std::vector<std::string> Children(int parent) const {
        std::vector<std::string> names;
        for (const auto& [id, node] : nodes)
            if (node.parent == parent) names.push_back(node.name);
        return names;
    }
    // Returns -1 when there is no such child. That is also the parent of the roots, so a failed
    // lookup passed on as a parent would search the drives instead.
    int Find(int parent, const std::string& name) const {
        for (const auto& [id, node] : nodes)
            if (node.parent == parent && node.name == name) return id;
        return -1;
    }

    std::map<int, FakeNode> nodes;
    int selected = -1;
    // Kept sorted by the set, so the tests compare which rows are there and not the order they
    // were added in; a row listed twice still shows up as a difference.
    std::multiset<std::string> rows;
    std::vector<size_t> batches;  // rows per ListAdd
    bool continueAsked = false;   // a later batch asked for since the last rows
    std::map<int, size_t> widths;
    std::function<void(int)> onExpanding, onSelected;
};

// A file system made of maps. Paths are matched exactly, with case and final backslash, so a
// folder is keyed "C:\Games\" and an archive "C:\pack.ZIP". An unknown path gives an empty list,
// not an error.
class FakeFiles : public IDiskFiles {
public:
    bool DrivePresent(char letter) override {
        // Noted before the lookup, so a test can tell a drive that was asked about and found
        // absent from one that was not asked about.
        asked.push_back(letter);
        return drives.count(letter) != 0;
    }
    std::vector<FolderEntry> ListFolder(const std::string& path) override {
        // Counts unknown folders too, which lets a test prove that a path was not listed at all by
        // finding no entry for it.
        ++listings[path];
        const auto it = folders.find(path);
        return it == folders.end() ? std::vector<FolderEntry>{} : it->second;
    }
    std::vector<std::string> ArchiveMembers(const std::string& path) override {
        const auto it = archives.find(path);
        return it == archives.end() ? std::vector<std::string>{} : it->second;
    }

    std::set<char> drives;
    std::vector<char> asked;
    std::map<std::string, std::vector<FolderEntry>> folders;
    std::map<std::string, std::vector<std::string>> archives;
    std::map<std::string, int> listings;
};

// A drive with no image data: a path can be inserted if it is in images and not in refused.
// Probing looks at images alone, so a refused disk still gives its information. The controller
// commands do nothing, as no test here issues one.
class FakeDrive : public CDiskDrive {
public:
    bool Init() override { return true; }
    void Shutdown() override {}
    bool ProbeImage(const std::string& path, DiskInfo& info) override {
        // Failed probes are recorded as well. On failure info stays untouched, so the caller must
        // go by the result.
        probed.push_back(path);
        const auto it = images.find(path);
        if (it == images.end()) return false;
        info = it->second;
        return true;
    }
    // The old disk is ejected here, by the drive, so a caller that ejects first would raise the
    // count twice for a disk that cannot go out. If the old disk stays, the call fails with
    // ImagePath still naming it. If the new one is refused, ImagePath names the new file although
    // ImagePresent is false.
    bool InsertDisk(const std::string& path) override {
        ++inserts;
        if (ImagePresent) {
            EjectDisk();
            if (ImagePresent) return false;
        }
        ImagePath = path;
        ImagePresent = images.count(path) != 0 && refused.count(path) == 0;
        return ImagePresent;
    }
    // A disk whose changes cannot be written back stays in the drive.
    void EjectDisk() override {
        ++ejects;
        // ImagePath keeps the old name after an eject, so only ImagePresent tells whether a disk
        // is in the drive.
        if (!unwritable) ImagePresent = false;
    }
    void CmdRestore(int) override {}
    void CmdSeek(int, int) override {}
    void CmdReadSector(int) override {}
    void CmdWriteSector(int) override {}
    void CmdReadAddress(int) override {}
    void CmdForceInterrupt(int) override {}
    void CmdReadTrack(int) override {}
    void CmdWriteTrack(int) override {}
    bool LoadState(SnapshotStream&) override { return true; }
    bool SaveState(SnapshotStream&) override { return true; }

    std::map<std::string, DiskInfo> images;  // what probes; inserts unless refused
    std::set<std::string> refused;
    std::vector<std::string> probed;
    int inserts = 0;
    int ejects = 0;
    bool unwritable = false;  // the inserted disk's changes cannot be written back

private:
    bool DiskAbsentOrProtected() const override { return !ImagePresent; }
    bool StatusIsTypeOne() const override { return true; }
};

// Gives only the fields the information panel shows; size is in bytes and fill in percent, so
// 737280 is a plain 720KB disk.
DiskInfo Info(int type, int sides, int tracks, int sectors, int size, float fill, int writable) {
    DiskInfo info;
    info.imageType = type;
    info.sides = sides;
    info.tracks = tracks;
    info.sectorsPerTrack = sectors;
    info.fileSize = size;
    info.fillPercent = fill;
    info.writable = writable;
    return info;
}

class DiskBrowserModelTest : public ::testing::Test {
protected:
    // Also called by hand from a test that runs several cases on one fixture. It resets the
    // settings and the standard folders, but not the drive, the view or the recorded calls; such a
    // test must clean those up itself.
    void SetUp() override {
        g_Directory.clear();
        g_DriveA.clear();
        g_AutoInsertDiskA = 0;
        g_AutoAskReset = 0;
        g_FloppyAProtected = 0;
        files.drives = {'C', 'D'};
        // The entries are deliberately unsorted and mixed: a hidden folder, an archive with a
        // capital extension, and an image and a text file that belong in no tree.
        files.folders["C:\\"] = {{"Games", true},       {".hidden", true},  {"pack.ZIP", false},
                                 {"readme.txt", false}, {"boot.st", false}, {"Apps", true}};
        files.folders["C:\\Games\\"] = {{"a.msa", false}, {"B.ST", false},     {"c.dim", false}, {"d.stx", false},
                                        {"e.txt", false}, {"f.st.bak", false}, {"g.st", true}};
        // Most names here must be rejected: those that climb with "..", start at the root, name a
        // drive, end in a slash or are no image. "disk..8.st" has two dots inside a name and is
        // acceptable.
        files.archives["C:\\pack.ZIP"] = {"one.msa", "TWO.MSA",        "sub/three.st", "..\\four.st", "readme.txt",
                                          "x.stx",   "sub/../five.st", "/six.st",      "c:seven.st",  "disk..8.st",
                                          "sub/"};
        // Without these hooks TreeExpand and TreeSelect would only set flags, and Create could
        // open no folder below the root.
        view.onExpanding = [this](int node) { model.OnExpanding(node); };
        view.onSelected = [this](int node) { model.OnFolderSelected(node); };
    }

    // The setting must be written before Create, which reads it to open the tree and select the
    // folder.
    void SelectPath(const std::string& folder) {
        g_Directory = folder;
        model.Create();
    }

    FakeDiskView view;
    FakeFiles files;
    FakeDrive drive;
    FakePrompts prompts;
    FakeMachine machine;
    // Declared last because members are built in order and the model takes all the fakes above it
    // in its constructor.
    DiskBrowserModel model{view, files, drive, prompts, machine};
};

TEST_F(DiskBrowserModelTest, RootsAreThePresentDrivesFromCNeverTheFloppies) {
    files.drives = {'A', 'B', 'C', 'Z'};
    model.Create();
    EXPECT_EQ(view.Children(-1), (std::vector<std::string>{"C:", "Z:"}));
    // An absent name in the tree would not be enough: the test demands that A and B are not even
    // asked about.
    EXPECT_EQ(std::count(files.asked.begin(), files.asked.end(), 'A'), 0);
    EXPECT_EQ(std::count(files.asked.begin(), files.asked.end(), 'B'), 0);
}

TEST_F(DiskBrowserModelTest, ExpandingListsFoldersAndArchivesSortedOnlyTheFirstTime) {
    model.Create();
    const int c = view.Find(-1, "C:");
    model.OnExpanding(c);
    // The second call must add nothing: the children would otherwise appear twice and the listing
    // count would be 2.
    model.OnExpanding(c);
    EXPECT_EQ(view.Children(c), (std::vector<std::string>{"Apps", "Games", "pack.ZIP"}));
    EXPECT_EQ(files.listings["C:\\"], 1);
    EXPECT_EQ(model.NodePath(view.Find(c, "Games")), "C:\\Games\\");
    // A folder with nothing to show loses its button.
    const int apps = view.Find(c, "Apps");
    // Apps has no entry in the fake's folders, so its listing is empty.
    model.OnExpanding(apps);
    EXPECT_FALSE(view.nodes[apps].button);
    EXPECT_TRUE(view.nodes[view.Find(c, "Games")].button);
}

TEST_F(DiskBrowserModelTest, DrivesAndFoldersHaveAnExpandButtonAnArchiveNone) {
    model.Create();
    const int c = view.Find(-1, "C:");
    EXPECT_TRUE(view.nodes[c].button);
    EXPECT_TRUE(view.nodes[view.Find(-1, "D:")].button);
    model.OnExpanding(c);
    EXPECT_TRUE(view.nodes[view.Find(c, "Games")].button);
    const int archive = view.Find(c, "pack.ZIP");
    EXPECT_FALSE(view.nodes[archive].button) << "its members are listed when it is selected";
    // A notification for an archive must be harmless even though it has no button; the listing
    // count below proves no folder search was made.
    model.OnExpanding(archive);
    EXPECT_EQ(files.listings.count("C:\\pack.ZIP\\"), 0u) << "an archive is never searched as a folder";
    EXPECT_TRUE(view.Children(archive).empty());
}

TEST_F(DiskBrowserModelTest, SelectingAFolderListsItsImagesOfEveryKindAndCase) {
    SelectPath("C:\\Games\\");
    EXPECT_EQ(g_Directory, "C:\\Games\\");
    // Left out are "e.txt", "f.st.bak", whose last extension is not an image's, and "g.st", which
    // is a folder despite its name.
    EXPECT_EQ(view.rows, (std::multiset<std::string>{"a.msa", "B.ST", "c.dim", "d.stx"}));
}

TEST_F(DiskBrowserModelTest, AnArchiveListsOnlyImageMembersTheStreamCanOpen) {
    SelectPath("C:\\pack.ZIP\\");
    // A member in a subfolder is shown with a backslash: "sub/three.st" becomes "sub\three.st".
    EXPECT_EQ(view.rows, (std::multiset<std::string>{"one.msa", "TWO.MSA", "sub\\three.st", "x.stx", "disk..8.st"}));
}

// A host folder whose name ends in ".zip" is a folder: it opens in the tree and lists its images;
// an archive inside it lists its members.
TEST_F(DiskBrowserModelTest, AFolderNamedLikeAnArchiveIsListedAsAFolder) {
    files.folders["C:\\"].push_back({"old.zip", true});
    files.folders["C:\\old.zip\\"] = {{"plain.st", false}, {"inner.zip", false}, {"sub", true}};
    files.archives["C:\\old.zip\\inner.zip"] = {"disk.msa"};
    // A trap: if the model judged by the name and asked for the members of the folder, "never.st"
    // would appear among the rows.
    files.archives["C:\\old.zip"] = {"never.st"};
    SelectPath("C:\\old.zip\\");
    // Stops here on failure, since NodePath and the node lookup below need a real node id.
    ASSERT_GE(view.selected, 0);
    EXPECT_EQ(model.NodePath(view.selected), "C:\\old.zip\\");
    EXPECT_TRUE(view.nodes[view.selected].button);
    EXPECT_EQ(view.rows, (std::multiset<std::string>{"plain.st"}));
    model.OnRowSelected("plain.st");
    EXPECT_EQ(model.SelectedImage(), "C:\\old.zip\\plain.st");
    EXPECT_EQ(drive.probed, std::vector<std::string>{"C:\\old.zip\\plain.st"});

    const int folder = view.selected;
    model.OnExpanding(folder);
    EXPECT_EQ(view.Children(folder), (std::vector<std::string>{"inner.zip", "sub"}));
    view.TreeSelect(view.Find(folder, "inner.zip"));
    EXPECT_EQ(g_Directory, "C:\\old.zip\\inner.zip\\");
    EXPECT_EQ(view.rows, (std::multiset<std::string>{"disk.msa"}));
    // The opposite mistake to the one above: a real archive inside such a folder must not be
    // listed as a folder.
    EXPECT_EQ(files.listings.count("C:\\old.zip\\inner.zip\\"), 0u);
}

TEST_F(DiskBrowserModelTest, TheDirectorySettingOpensTheTreeAsFarAsItMatches) {
    struct Case {
        const char* directory;
        const char* selected;             // node path, "" for none
        std::vector<const char*> opened;  // node paths expanded
        bool listed;
    };
    // Opening goes one level at a time and ignores case. Where a level is missing, the levels
    // before it stay open but nothing is selected or listed: for "C:\Games\Gone\" both C: and
    // Games are opened, and the selection stays empty.
    const Case cases[] = {
        {"C:\\Games\\", "C:\\Games\\", {"C:\\"}, true},
        {"c:\\games\\", "C:\\Games\\", {"C:\\"}, true},
        {"C:\\Games\\Gone\\", "", {"C:\\", "C:\\Games\\"}, false},
        {"C:\\Gone\\Deeper\\", "", {"C:\\"}, false},
        {"E:\\Games\\", "", {}, false},
        {"C:\\Apps\\Sub\\", "", {"C:\\"}, false},  // Apps cannot be expanded: nothing inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory);
        // The cases share one view, and clearing the tree does not reset the selection, so
        // leftovers of the previous case would otherwise pass for results.
        view.selected = -1;
        view.rows.clear();
        // "Gone2" begins with the "Gone" that a case looks for, so a comparison of prefixes alone
        // would select it. It is removed at the end of each round to keep one copy.
        files.folders["C:\\Games\\"].push_back({"Gone2", true});  // a prefix is not the folder
        SelectPath(c.directory);
        EXPECT_EQ(view.selected < 0 ? "" : model.NodePath(view.selected), c.selected);
        std::vector<std::string> opened;
        for (const auto& [id, node] : view.nodes)
            if (node.expanded) opened.push_back(model.NodePath(id));
        EXPECT_EQ(opened, std::vector<std::string>(c.opened.begin(), c.opened.end()));
        EXPECT_EQ(!view.rows.empty(), c.listed);
        files.folders["C:\\Games\\"].pop_back();
    }
}

TEST_F(DiskBrowserModelTest, TheInformationTextsFollowTheProbe) {
    struct Case {
        DiskInfo info;
        // size, format, tracks, sectors, sides, compression, flush, capacity
        std::vector<std::string> texts;
    };
    // File sizes are bytes divided by 1024 and cut off: 209000 gives 204KB and 1023 gives 0KB.
    // Capacity is tracks x sectors x sides x 512 bytes, whatever the file's size: 81 x 10 x 1 x
    // 512 is 414720 bytes, or 405KB. A single sector is half a kilobyte and shows 0KB.
    const Case cases[] = {
        {Info(kDiskImageSt, 2, 80, 9, 737280, 100.0f, 1),
         {"720KB", "Standard ST Disk Image.", "80", "9", "2", "100.00%", "Supported", "720KB"}},
        {Info(kDiskImageMsa, 1, 81, 10, 209000, 50.444f, 1),
         {"204KB", "MSA Disk Image.", "81", "10", "1", "50.44%", "Supported", "405KB"}},
        {Info(kDiskImageDim, 2, 82, 11, 1023, 0.0f, 0),
         {"0KB", "FCopy Disk Image.", "82", "11", "2", "0.00%", "Not supported", "902KB"}},
        {Info(kDiskImageStx, 2, 84, 10, 2048, 12.5f, 0),
         {"2KB", "Pasti STX Image", "84", "10", "2", "12.50%", "Not supported", "840KB"}},
        {Info(7, 1, 1, 1, 512, 1.0f, 0), {"0KB", "Unknown ?", "1", "1", "1", "1.00%", "Not supported", "0KB"}},
    };
    const int ids[] = {IDC_DISK_FILE_SIZE, IDC_DISK_FILE_FORMAT, IDC_DISK_TRACKS,      IDC_DISK_SECTORS,
                       IDC_DISK_SIDES,     IDC_DISK_COMPRESSION, IDC_DISK_WRITE_FLUSH, IDC_DISK_CAPACITY};
    SelectPath("C:\\Games\\");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts[1]);
        // The same row is picked again with other information behind it. Since no disk is
        // inserted, each pick probes afresh.
        drive.images["C:\\Games\\a.msa"] = c.info;
        model.OnRowSelected("a.msa");
        EXPECT_EQ(view.Text(IDC_DISK_FILENAME), "a.msa");
        for (size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(view.Text(ids[i]), c.texts[i]) << ids[i];
    }
    model.OnRowSelected("B.ST");  // probes nothing
    EXPECT_EQ(view.Text(IDC_DISK_FILE_FORMAT), "Unknown image format.");
    for (int id : {IDC_DISK_FILE_SIZE, IDC_DISK_SIDES, IDC_DISK_SECTORS, IDC_DISK_TRACKS, IDC_DISK_CAPACITY,
                   IDC_DISK_COMPRESSION})
        EXPECT_EQ(view.Text(id), "") << id;
    EXPECT_EQ(view.Text(IDC_DISK_WRITE_FLUSH), "Not supported");
    // Five cases and the failed probe make six. Picking rows without auto-insert must neither
    // insert a disk nor touch the machine.
    EXPECT_TRUE(drive.probed.size() == 6u && machine.calls.empty() && !drive.ImagePresent);
}

TEST_F(DiskBrowserModelTest, AutoInsertAsksToResetAndRunsOnlyUnlessTheAnswerIsNo) {
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        machine.calls.clear();
        prompts.asked.clear();
        g_AutoInsertDiskA = 1;
        g_AutoAskReset = 1;
        drive.images["C:\\Games\\a.msa"] = Info(kDiskImageMsa, 2, 80, 9, 737280, 100.0f, 1);
        SelectPath("C:\\Games\\");
        // The second round starts with the first round's disk still in the drive; it is taken out
        // so that the pick is a new insert and not a reselection of the inserted row.
        drive.EjectDisk();
        prompts.answers = {yes};
        model.OnRowSelected("a.msa");
        EXPECT_TRUE(drive.ImagePresent);
        EXPECT_EQ(g_DriveA, "C:\\Games\\a.msa");
        EXPECT_EQ(view.Text(IDC_DISK_IMAGE_NAME), "a.msa");
        EXPECT_TRUE(view.Shown(IDC_DISK_PICTURE_INSERTED) && !view.Shown(IDC_DISK_PICTURE_EMPTY));
        EXPECT_TRUE(view.Enabled(IDC_DISK_PROTECT));
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(prompts.asked[0].text, "Do you want to RESET and run the ST ?");
        EXPECT_EQ(prompts.asked[0].caption, "C:\\Games\\a.msa");
        // The answer governs only the reset and run; the disk is inserted either way, as the
        // checks above show for both rounds.
        EXPECT_EQ(machine.calls, yes ? (std::vector<std::string>{"reset cold", "run"}) : std::vector<std::string>{});
    }
}

TEST_F(DiskBrowserModelTest, ReselectingTheInsertedRowDoesNotProbeAgain) {
    g_AutoInsertDiskA = 1;
    drive.images["C:\\Games\\a.msa"] = Info(kDiskImageMsa, 2, 80, 9, 737280, 100.0f, 1);
    drive.images["C:\\Games\\c.dim"] = Info(kDiskImageDim, 2, 80, 9, 737280, 100.0f, 0);
    SelectPath("C:\\Games\\");
    model.OnRowSelected("a.msa");
    // With auto-insert off, picking "c.dim" only probes it, and "a.msa" stays in the drive for the
    // reselection below.
    g_AutoInsertDiskA = 0;
    model.OnRowSelected("c.dim");
    const size_t probes = drive.probed.size();
    model.OnRowSelected("a.msa");
    EXPECT_EQ(drive.probed.size(), probes);
    EXPECT_EQ(view.Text(IDC_DISK_FILE_FORMAT), "FCopy Disk Image.");
    EXPECT_EQ(view.Text(IDC_DISK_FILENAME), "a.msa");
    EXPECT_EQ(drive.ImagePath, "C:\\Games\\a.msa");
}

// A name its text line cannot show whole shows its start and its end around a "...", which says
// that it is cut, as many characters as the line shows; the disk inserted is the whole name.
TEST_F(DiskBrowserModelTest, ANameTooLongForItsLineShowsCutWithAMark) {
    const std::string name = "averyveryverylongdiskimagenamewithnodash.st";  // 43 characters
    const std::string path = "C:\\Games\\" + name;
    drive.images[path] = Info(kDiskImageSt, 2, 80, 9, 737280, 100.0f, 1);
    SelectPath("C:\\Games\\");
    // The mark takes three of the characters and the rest is split between start and end, the odd
    // one going to the start. Width 42 leaves 39, so 20 and 19; width 20 leaves 17, so 9 and 8;
    // width 4 leaves one, so "a..." has no end part.
    const struct {
        size_t width;
        const char* shown;
    } cases[] = {
        {43, "averyveryverylongdiskimagenamewithnodash.st"},
        {42, "averyveryverylongdis...genamewithnodash.st"},
        {20, "averyvery...odash.st"},
        {4, "a..."},
    };
    for (const auto& c : cases) {
        view.widths[IDC_DISK_FILENAME] = c.width;
        model.OnRowSelected(name);
        EXPECT_EQ(view.Text(IDC_DISK_FILENAME), c.shown) << c.width;
    }
    // The drive's own line has its own width: 12 less the mark leaves 9, shown as 5 and 4. The
    // path given to the drive and the setting must stay uncut.
    view.widths[IDC_DISK_IMAGE_NAME] = 12;
    model.OnCommand(IDC_DISK_INSERT);
    EXPECT_EQ(drive.ImagePath, path);
    EXPECT_EQ(g_DriveA, path);
    EXPECT_EQ(view.Text(IDC_DISK_IMAGE_NAME), "avery...h.st");
}

// The old disk went out and the new one was refused: drive A is empty and named so, and the page
// shows the empty drive, no information of the file picked.
TEST_F(DiskBrowserModelTest, AFailedInsertThatEmptiesTheDriveShowsItEmptyAndNamesNoDisk) {
    g_DriveA = "C:\\old.st";
    drive.images["C:\\old.st"] = Info(kDiskImageSt, 2, 80, 9, 737280, 100.0f, 1);
    // Put straight into the drive, not through the model, so that Create finds it there as it
    // would a disk inserted earlier.
    drive.InsertDisk("C:\\old.st");
    drive.images["C:\\Games\\d.stx"] = Info(kDiskImageStx, 2, 80, 9, 737280, 100.0f, 0);
    // Still present in images, so the probe succeeds and fills the panel before the insert fails;
    // the panel then has something that must be cleared.
    drive.refused.insert("C:\\Games\\d.stx");
    SelectPath("C:\\Games\\");
    EXPECT_EQ(view.Text(IDC_DISK_IMAGE_NAME), "old.st");
    model.OnRowSelected("d.stx");
    EXPECT_EQ(view.Text(IDC_DISK_FILE_FORMAT), "Pasti STX Image");
    model.OnCommand(IDC_DISK_INSERT);
    EXPECT_FALSE(drive.ImagePresent);
    EXPECT_EQ(g_DriveA, "");
    EXPECT_EQ(view.Text(IDC_DISK_IMAGE_NAME), "");
    EXPECT_TRUE(!view.Shown(IDC_DISK_PICTURE_INSERTED) && view.Shown(IDC_DISK_PICTURE_EMPTY));
    EXPECT_FALSE(view.Enabled(IDC_DISK_PROTECT));
    for (int id :
         {IDC_DISK_FILENAME, IDC_DISK_FILE_FORMAT, IDC_DISK_FILE_SIZE, IDC_DISK_CAPACITY, IDC_DISK_WRITE_FLUSH})
        EXPECT_EQ(view.Text(id), "") << id;
}

TEST_F(DiskBrowserModelTest, InsertWithoutASelectionDoesNothingAndEjectEmptiesDriveA) {
    drive.images["C:\\Games\\a.msa"] = Info(kDiskImageMsa, 2, 80, 9, 737280, 100.0f, 1);
    SelectPath("C:\\Games\\");
    // A folder is selected but no row is, so there is no image to insert.
    model.OnCommand(IDC_DISK_INSERT);
    EXPECT_FALSE(drive.ImagePresent);
    // Set before the insert to show that the box takes its mark from this setting when a disk goes
    // in, and loses it when the drive is emptied.
    g_FloppyAProtected = 1;
    model.OnRowSelected("a.msa");
    model.OnCommand(IDC_DISK_INSERT);
    EXPECT_TRUE(drive.ImagePresent && view.Checked(IDC_DISK_PROTECT));
    model.OnCommand(IDC_DISK_EJECT);
    EXPECT_EQ(g_DriveA, "");
    EXPECT_FALSE(drive.ImagePresent);
    EXPECT_TRUE(!view.Checked(IDC_DISK_PROTECT) && !view.Enabled(IDC_DISK_PROTECT));
    EXPECT_EQ(view.Text(IDC_DISK_IMAGE_NAME), "");
}

// However the disk came to be shown, after its eject the panel shows the empty drive; an insert of
// the row still selected shows it again.
TEST_F(DiskBrowserModelTest, EjectShowsTheEmptyDriveInTheDiskInformation) {
    const std::string disk = "C:\\Games\\a.msa";
    const int panel[] = {IDC_DISK_FILENAME, IDC_DISK_FILE_SIZE,   IDC_DISK_FILE_FORMAT,
                         IDC_DISK_TRACKS,   IDC_DISK_SECTORS,     IDC_DISK_SIDES,
                         IDC_DISK_CAPACITY, IDC_DISK_COMPRESSION, IDC_DISK_WRITE_FLUSH};
    // Each case brings the same disk into the drive by another way. rowSelected tells whether a
    // row is still picked afterwards, which decides if Insert can work after the eject.
    const struct {
        const char* how;
        std::function<void()> insert;
        bool rowSelected;
    } cases[] = {
        {"at the page's creation",
         [&] {
             g_DriveA = disk;
             drive.InsertDisk(disk);
             SelectPath("C:\\Games\\");
         },
         false},
        {"by auto-insert",
         [&] {
             g_AutoInsertDiskA = 1;
             SelectPath("C:\\Games\\");
             model.OnRowSelected("a.msa");
         },
         true},
        {"by Insert",
         [&] {
             SelectPath("C:\\Games\\");
             model.OnRowSelected("a.msa");
             model.OnCommand(IDC_DISK_INSERT);
         },
         true},
        {"by Insert after reselecting the inserted row",
         [&] {
             g_DriveA = disk;
             drive.InsertDisk(disk);
             SelectPath("C:\\Games\\");
             model.OnRowSelected("c.dim");
             model.OnRowSelected("a.msa");  // the information stays c.dim's
             model.OnCommand(IDC_DISK_INSERT);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Resets settings and folders between cases; the drive is not part of it and is emptied by
        // the next line, since a case with a selected row ends with the disk inserted again.
        SetUp();
        drive.EjectDisk();
        drive.images[disk] = Info(kDiskImageMsa, 2, 80, 9, 737280, 100.0f, 1);
        drive.images["C:\\Games\\c.dim"] = Info(kDiskImageDim, 2, 80, 9, 737280, 100.0f, 0);
        c.insert();
        ASSERT_TRUE(drive.ImagePresent);
        EXPECT_EQ(view.Text(IDC_DISK_FILENAME), "a.msa");
        EXPECT_EQ(view.Text(IDC_DISK_FILE_FORMAT), "MSA Disk Image.");
        model.OnCommand(IDC_DISK_EJECT);
        EXPECT_FALSE(drive.ImagePresent);
        EXPECT_TRUE(view.Shown(IDC_DISK_PICTURE_EMPTY) && !view.Shown(IDC_DISK_PICTURE_INSERTED));
        for (int id : panel) EXPECT_EQ(view.Text(id), "") << id;
        // With the disk present from the start no row was picked, so Insert would have nothing to
        // insert.
        if (!c.rowSelected) continue;
        const size_t probes = drive.probed.size();
        model.OnCommand(IDC_DISK_INSERT);
        EXPECT_TRUE(drive.ImagePresent);
        EXPECT_EQ(view.Text(IDC_DISK_FILENAME), "a.msa");
        EXPECT_EQ(view.Text(IDC_DISK_FILE_FORMAT), "MSA Disk Image.");
        EXPECT_EQ(view.Text(IDC_DISK_CAPACITY), "720KB");
        // The eject emptied the panel, so the information has to be read again, and exactly once.
        EXPECT_EQ(drive.probed.size(), probes + 1);
    }
}

TEST_F(DiskBrowserModelTest, EjectKeepsTheInformationOfAnotherSelectedImage) {
    drive.images["C:\\Games\\a.msa"] = Info(kDiskImageMsa, 2, 80, 9, 737280, 100.0f, 1);
    drive.images["C:\\Games\\c.dim"] = Info(kDiskImageDim, 2, 80, 9, 737280, 100.0f, 0);
    SelectPath("C:\\Games\\");
    model.OnRowSelected("a.msa");
    model.OnCommand(IDC_DISK_INSERT);
    model.OnRowSelected("c.dim");
    // The disk ejected is "a.msa", while the panel describes the selected "c.dim", so there is
    // nothing of the ejected disk to clear.
    model.OnCommand(IDC_DISK_EJECT);
    EXPECT_FALSE(drive.ImagePresent);
    EXPECT_EQ(view.Text(IDC_DISK_FILENAME), "c.dim");
    EXPECT_EQ(view.Text(IDC_DISK_FILE_FORMAT), "FCopy Disk Image.");
}

// Its changes could not be written back (the drive has told the user): the page goes on showing it,
// its information too, whatever row is selected.
TEST_F(DiskBrowserModelTest, ADiskThatCannotBeWrittenBackStaysShown) {
    drive.images["C:\\Games\\a.msa"] = Info(kDiskImageMsa, 2, 80, 9, 737280, 100.0f, 1);
    drive.images["C:\\Games\\c.dim"] = Info(kDiskImageDim, 2, 80, 9, 737280, 100.0f, 0);
    SelectPath("C:\\Games\\");
    model.OnRowSelected("a.msa");
    model.OnCommand(IDC_DISK_INSERT);
    drive.unwritable = true;
    for (const char* action : {"eject", "insert another"}) {
        SCOPED_TRACE(action);
        // Taken anew for each action because the count runs on. The fake's InsertDisk ejects by
        // itself, so a model that ejected before inserting would reach two and the user would get
        // the message twice.
        const int ejects = drive.ejects;
        if (action[0] == 'e') {
            model.OnCommand(IDC_DISK_EJECT);
        } else {
            model.OnRowSelected("c.dim");
            model.OnCommand(IDC_DISK_INSERT);
        }
        EXPECT_EQ(drive.ejects, ejects + 1) << "one write-back, one message";
        EXPECT_TRUE(drive.ImagePresent && drive.ImagePath == "C:\\Games\\a.msa");
        EXPECT_EQ(g_DriveA, "C:\\Games\\a.msa");
        EXPECT_EQ(view.Text(IDC_DISK_IMAGE_NAME), "a.msa");
        EXPECT_TRUE(view.Shown(IDC_DISK_PICTURE_INSERTED) && !view.Shown(IDC_DISK_PICTURE_EMPTY));
        EXPECT_TRUE(view.Enabled(IDC_DISK_PROTECT));
        EXPECT_EQ(view.Text(IDC_DISK_FILENAME), "a.msa");
        EXPECT_EQ(view.Text(IDC_DISK_FILE_FORMAT), "MSA Disk Image.");
        EXPECT_EQ(view.Text(IDC_DISK_WRITE_FLUSH), "Supported");
    }
    // The panel goes back to the disk in the drive, but the picked row stays picked, so the panel
    // and the selection name different images here.
    EXPECT_EQ(model.SelectedImage(), "C:\\Games\\c.dim");
}

TEST_F(DiskBrowserModelTest, TheBoxesWriteTheirSettingsAndTheButtonsReset) {
    struct Case {
        int id;
        int32_t* setting;
    };
    for (const Case& c : {Case{IDC_DISK_PROTECT, &g_FloppyAProtected}, Case{IDC_DISK_AUTO_INSERT, &g_AutoInsertDiskA},
                          Case{IDC_DISK_ASK_RESET, &g_AutoAskReset}}) {
        // The box changes before its command is sent, so the handler must store the box's new
        // state. Both directions are checked, as a handler that only ever set 1 would pass the
        // first.
        view.Toggle(c.id);
        model.OnCommand(c.id);
        EXPECT_EQ(*c.setting, 1) << c.id;
        view.Toggle(c.id);
        model.OnCommand(c.id);
        EXPECT_EQ(*c.setting, 0) << c.id;
    }
    model.OnCommand(IDC_DISK_WARM_RESET);
    model.OnCommand(IDC_DISK_COLD_RESET);
    // An exact comparison, so it also proves that none of the six box commands above reset or ran
    // the machine.
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"reset warm", "reset cold"}));
}

TEST_F(DiskBrowserModelTest, CreatingThePageShowsTheSettingsAndTheDrive) {
    g_AutoInsertDiskA = 1;
    g_FloppyAProtected = 1;
    g_DriveA = "C:\\Games\\a.msa";
    drive.images[g_DriveA] = Info(kDiskImageMsa, 2, 80, 9, 737280, 100.0f, 1);
    // The one insert of this test. Create must only read the drive, even with auto-insert on, and
    // the count at the end is still 1.
    drive.InsertDisk(g_DriveA);
    model.Create();
    EXPECT_TRUE(view.Checked(IDC_DISK_AUTO_INSERT) && !view.Checked(IDC_DISK_ASK_RESET));
    EXPECT_EQ(view.Text(IDC_DISK_VERSION), kVersionText);
    EXPECT_EQ(view.Text(IDC_DISK_IMAGE_NAME), "a.msa");
    EXPECT_TRUE(view.Checked(IDC_DISK_PROTECT) && view.Enabled(IDC_DISK_PROTECT));
    EXPECT_EQ(model.SelectedImage(), "");
    // The inserted disk's information, without a second insert.
    EXPECT_EQ(view.Text(IDC_DISK_FILENAME), "a.msa");
    EXPECT_EQ(view.Text(IDC_DISK_FILE_FORMAT), "MSA Disk Image.");
    EXPECT_EQ(view.Text(IDC_DISK_FILE_SIZE), "720KB");
    EXPECT_EQ(view.Text(IDC_DISK_CAPACITY), "720KB");
    EXPECT_EQ(view.Text(IDC_DISK_WRITE_FLUSH), "Supported");
    EXPECT_EQ(drive.inserts, 1);
}

TEST_F(DiskBrowserModelTest, WithTheDriveEmptyThePageShowsNoInformation) {
    model.Create();
    EXPECT_TRUE(view.Shown(IDC_DISK_PICTURE_EMPTY) && !view.Shown(IDC_DISK_PICTURE_INSERTED));
    for (int id : {IDC_DISK_FILENAME, IDC_DISK_FILE_FORMAT, IDC_DISK_FILE_SIZE, IDC_DISK_CAPACITY})
        EXPECT_EQ(view.Text(id), "") << id;
    // No disk and no row means no path to probe, so Create must not try one.
    EXPECT_TRUE(drive.probed.empty());
}

// A big folder: the first batch at once, the rest one batch per timer, until every row is there.
TEST_F(DiskBrowserModelTest, ABigFolderFillsTheListInBatches) {
    constexpr size_t kImages = 20000;
    std::vector<FolderEntry>& big = files.folders["C:\\Big\\"];
    // The names alternate between ".ST" and ".msa", so both kinds and both cases pass through the
    // batches. "notes.txt" below must not count as a row.
    for (size_t i = 0; i < kImages; ++i) big.push_back({"disk" + std::to_string(i) + (i % 2 ? ".msa" : ".ST"), false});
    big.push_back({"notes.txt", false});
    files.folders["C:\\"].push_back({"Big", true});
    SelectPath("C:\\Big\\");
    EXPECT_EQ(view.rows.size(), kListBatchRows) << "the page shows its first rows at once";
    EXPECT_TRUE(view.continueAsked);
    int timers = 0;
    while (view.continueAsked) {
        // Lowered by hand because the fake clears it only when rows are added or the list is
        // cleared; a timer call that did neither would keep this loop running without end.
        view.continueAsked = false;
        model.OnListTimer();
        ++timers;
    }
    EXPECT_EQ(view.rows.size(), kImages);
    // The number of batches rounded up, less the first, which Create adds without a timer. If a
    // batch held 1000 rows, 20000 images would make 20 batches and 19 timers.
    EXPECT_EQ(timers, static_cast<int>((kImages + kListBatchRows - 1) / kListBatchRows) - 1);
    for (size_t rows : view.batches) EXPECT_LE(rows, kListBatchRows);
    EXPECT_FALSE(model.OnListTimer()) << "nothing more to come";
    EXPECT_EQ(model.RowsToCome(), 0u);
}

TEST_F(DiskBrowserModelTest, ChoosingAnotherFolderDropsTheRowsStillToCome) {
    std::vector<FolderEntry>& big = files.folders["C:\\Big\\"];
    // Three full batches, so two are still waiting when the other folder is chosen.
    for (size_t i = 0; i < 3 * kListBatchRows; ++i) big.push_back({"disk" + std::to_string(i) + ".msa", false});
    files.folders["C:\\"].push_back({"Big", true});
    SelectPath("C:\\Big\\");
    ASSERT_TRUE(view.continueAsked);
    view.TreeSelect(view.Find(view.Find(-1, "C:"), "Games"));
    EXPECT_EQ(view.rows, (std::multiset<std::string>{"a.msa", "B.ST", "c.dim", "d.stx"}));
    EXPECT_FALSE(view.continueAsked);
    // Models a timer already on its way when the folder changed: it must report nothing to do.
    EXPECT_FALSE(model.OnListTimer());
    EXPECT_EQ(view.rows.size(), 4u) << "a late timer adds nothing of the old folder";
}

}  // namespace
