/*
 * Runs the disk browser page: a folder tree filled on demand, a list of the images in the chosen
 * folder or archive, and a panel about one image or the disk in drive A. Create() builds the tree
 * roots and comes before the other events. Choosing a node stores its path in g_Directory, and
 * choosing a row appends its name to that path, giving the image to probe and insert.
 * m_selectedImage is the row last chosen and m_shownImage the image the panel describes; the two
 * can differ.
 */
#include "frontend/pages/disk_browser/disk_browser_model.h"

#include <algorithm>

#include "floppy/drive/disk_drive.h"
#include "floppy/image_stream.h"
#include "frontend/resources/disk_browser_ids.h"
#include "frontend/pages/page_text.h"
#include "machine/floppy_wiring.h"
#include "machine/settings.h"
#include "machine/version.h"

namespace {

constexpr const char* kImageExtensions[] = {".msa", ".st", ".dim", ".stx"};
constexpr int kProbeTexts[] = {IDC_DISK_FILE_SIZE, IDC_DISK_SIDES,    IDC_DISK_SECTORS,
                               IDC_DISK_TRACKS,    IDC_DISK_CAPACITY, IDC_DISK_COMPRESSION};

// Empty parts are dropped, so the trailing backslash of a stored folder does no harm: "C:\Games\"
// gives "C:" and "Games".
std::vector<std::string> PathComponents(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The name cut in its middle to `kept` of its characters, the cut marked: "longna...ed.msa".
std::string CutName(const std::string& name, size_t kept) {
    // For an odd count the start gets the extra character: 5 kept are 3 from the start and 2 from
    // the end.
    const size_t tail = kept / 2;
    return name.substr(0, kept - tail) + "..." + name.substr(name.size() - tail);
}

}  // namespace

const char* DiskImageTypeText(int type) {
    switch (type) {
        case kDiskImageSt: return "Standard ST Disk Image.";
        case kDiskImageMsa: return "MSA Disk Image.";
        case kDiskImageDim: return "FCopy Disk Image.";
        case kDiskImageStx: return "Pasti STX Image";
        default: return "Unknown ?";
    }
}

bool IsListedImageName(const std::string& name) {
    return std::any_of(std::begin(kImageExtensions), std::end(kImageExtensions),
                       [&](const char* extension) { return EndsWithNoCase(name, extension); });
}

DiskBrowserModel::DiskBrowserModel(IDiskBrowserView& view, IDiskFiles& files, CDiskDrive& drive, IPagePrompts& prompts,
                                   IMachineActions& machine)
    : m_view(view), m_files(files), m_drive(drive), m_prompts(prompts), m_machine(machine) {}

void DiskBrowserModel::Create() {
    m_selectedImage.clear();
    m_selectedName.clear();
    m_shownImage.clear();
    m_view.SetText(IDC_DISK_VERSION, kVersionText);
    m_view.ListClear();
    m_view.SetCheck(IDC_DISK_AUTO_INSERT, g_AutoInsertDiskA != 0);
    m_view.SetCheck(IDC_DISK_ASK_RESET, g_AutoAskReset != 0);

    m_view.TreeClear();
    m_nodes.clear();
    m_roots.clear();
    // The tree offers C to Z; A and B are left out.
    for (char letter = 'C'; letter <= 'Z'; ++letter)
        if (m_files.DrivePresent(letter)) m_roots.push_back(AddNode(-1, std::string(1, letter) + ":", true));
    // The stored folder can be opened only now that the roots exist.
    if (!g_Directory.empty()) OpenAt(g_Directory);

    ShowDrive();
}

int DiskBrowserModel::AddNode(int parent, const std::string& name, bool opens) {
    // A node's number is its index in m_nodes and is also what the view knows it by. Nodes are not
    // removed one by one, so numbers hold until Create() clears the tree.
    const int node = static_cast<int>(m_nodes.size());
    m_nodes.push_back({name, parent, opens, false, {}});
    m_view.TreeAppend(node, parent, name, opens);
    return node;
}

// Walks up to the root, putting each name in front; the result ends in a backslash, as in
// "C:\Games\Old\".
std::string DiskBrowserModel::NodePath(int node) const {
    std::string path;
    for (; node >= 0; node = m_nodes[node].parent) path.insert(0, m_nodes[node].name + "\\");
    return path;
}

void DiskBrowserModel::Fill(int node) {
    if (m_nodes[node].filled || !m_nodes[node].opens) return;
    // Each folder is read once, even if it turns out empty; later changes on the host show after
    // the next Create().
    m_nodes[node].filled = true;
    std::vector<FolderEntry> shown;
    for (const FolderEntry& entry : m_files.ListFolder(NodePath(node))) {
        if (entry.name.empty()) continue;
        // Folders starting with a dot, "." and ".." among them, are hidden, and of the files just
        // the zip archives appear in the tree.
        if (entry.folder ? entry.name[0] != '.' : EndsWithNoCase(entry.name, ".zip")) shown.push_back(entry);
    }
    std::sort(shown.begin(), shown.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return LessNoCase(a.name, b.name); });
    for (const FolderEntry& entry : shown) {
        const int child = AddNode(node, entry.name, entry.folder);
        // AddNode() may move the vector's storage, so the parent is looked up by index again and
        // no reference to it is held across the loop.
        m_nodes[node].children.push_back(child);
    }
    if (shown.empty()) m_view.TreeRemoveButton(node);
}

void DiskBrowserModel::OnExpanding(int node) {
    if (node >= 0 && node < static_cast<int>(m_nodes.size())) Fill(node);
}

// Opens the tree along the folder's components as far as they match, and selects the last. A
// component matches a whole name: a stale "Old" never opens "Old2".
void DiskBrowserModel::OpenAt(const std::string& directory) {
    const std::vector<std::string> components = PathComponents(directory);
    std::vector<int> siblings = m_roots;
    for (size_t i = 0; i < components.size(); ++i) {
        const auto match = std::find_if(siblings.begin(), siblings.end(), [&](int node) {
            const std::string& name = m_nodes[node].name;
            return SameNameNoCase(name, components[i]);
        });
        // A component that no longer exists ends the walk with nothing selected; the folders
        // opened on the way stay open.
        if (match == siblings.end()) return;
        // The last component is selected without being filled: for "C:\Games\Old", "C:" and
        // "Games" are filled and expanded, and "Old" is just selected.
        if (i + 1 == components.size()) {
            m_view.TreeSelect(*match);
            return;
        }
        Fill(*match);
        if (m_nodes[*match].children.empty()) return;
        m_view.TreeExpand(*match);
        siblings = m_nodes[*match].children;
    }
}

void DiskBrowserModel::OnFolderSelected(int node) {
    if (node < 0 || node >= static_cast<int>(m_nodes.size())) return;
    const std::string path = NodePath(node);
    // The trailing backslash matters, as OnRowSelected() appends the row's name directly. An
    // archive is stored the same way, with its file name as the last folder, though the archive
    // reader gets the path without that backslash.
    g_Directory = path;
    m_view.ListClear();
    m_rows.clear();
    m_rowsAdded = 0;
    // A host folder named like an archive is listed as a folder.
    if (m_nodes[node].opens) ListFolderImages(path);
    else ListArchiveImages(path.substr(0, path.size() - 1));
    AddRowBatch();
}

// The outer loop runs over the extensions, so the rows are grouped by type in the order of
// kImageExtensions; within a group they keep the order ListFolder() gave.
void DiskBrowserModel::ListFolderImages(const std::string& path) {
    const std::vector<FolderEntry> entries = m_files.ListFolder(path);
    for (const char* extension : kImageExtensions)
        for (const FolderEntry& entry : entries)
            if (!entry.folder && EndsWithNoCase(entry.name, extension)) m_rows.push_back(entry.name);
}

// Only members the image stream can open are listed; one in a folder of the archive with its
// folder path, in the host's form ("games\\disk2.st").
void DiskBrowserModel::ListArchiveImages(const std::string& path) {
    for (std::string name : m_files.ArchiveMembers(path)) {
        // Both tests see the name as the archive stores it, before its slashes are turned into
        // backslashes.
        if (!IsOfferedMemberName(name.c_str()) || !IsListedImageName(name)) continue;
        std::replace(name.begin(), name.end(), '/', '\\');
        m_rows.push_back(name);
    }
}

// Hands the view the next slice of m_rows and asks for a timer while rows remain. With batches of
// 100, 250 rows would go in as 100, 100 and 50.
void DiskBrowserModel::AddRowBatch() {
    const size_t end = std::min(m_rows.size(), m_rowsAdded + kListBatchRows);
    if (end == m_rowsAdded) return;
    m_view.ListAdd(std::vector<std::string>(m_rows.begin() + static_cast<std::ptrdiff_t>(m_rowsAdded),
                                            m_rows.begin() + static_cast<std::ptrdiff_t>(end)));
    m_rowsAdded = end;
    if (RowsToCome() > 0) m_view.ListContinueLater();
}

// The result tells the caller whether the timer is still needed. A tick left over from an earlier
// folder does no harm, since it continues with the rows of the current one.
bool DiskBrowserModel::OnListTimer() {
    AddRowBatch();
    return RowsToCome() > 0;
}

void DiskBrowserModel::OnRowSelected(const std::string& name) {
    ShowName(IDC_DISK_FILENAME, name);
    m_selectedName = name;
    m_selectedImage = g_Directory + name;
    // Choosing the disk already in the drive neither probes it nor, with automatic insertion on,
    // inserts it again.
    if (m_drive.ImagePresent && m_selectedImage == m_drive.ImagePath) return;
    ShowProbe(m_selectedImage);
}

void DiskBrowserModel::ShowProbe(const std::string& path) {
    // An image that cannot be probed is never inserted automatically.
    if (ShowInformation(path) && g_AutoInsertDiskA) InsertSelected();
}

bool DiskBrowserModel::ShowInformation(const std::string& path) {
    // Set before the probe, because after a failure the panel still speaks of this path, as an
    // unknown format.
    m_shownImage = path;
    DiskInfo info;
    if (!m_drive.ProbeImage(path, info)) {
        for (int id : kProbeTexts) m_view.SetText(id, "");
        m_view.SetText(IDC_DISK_FILE_FORMAT, "Unknown image format.");
        return false;
    }
    // With 512 bytes to a sector, 2 sides of 80 tracks with 9 sectors make 737280 bytes, shown as
    // 720KB.
    const long long capacity = static_cast<long long>(info.sides) * info.tracks * info.sectorsPerTrack * 512;
    m_view.SetText(IDC_DISK_FILE_SIZE, Printf("%dKB", info.fileSize / 1024));
    m_view.SetText(IDC_DISK_CAPACITY, Printf("%lldKB", capacity / 1024));
    m_view.SetText(IDC_DISK_SIDES, Printf("%u", static_cast<unsigned>(info.sides)));
    m_view.SetText(IDC_DISK_TRACKS, Printf("%u", static_cast<unsigned>(info.tracks)));
    m_view.SetText(IDC_DISK_SECTORS, Printf("%u", static_cast<unsigned>(info.sectorsPerTrack)));
    m_view.SetText(IDC_DISK_COMPRESSION, Printf("%.02f%%", static_cast<double>(info.fillPercent)));
    m_view.SetText(IDC_DISK_WRITE_FLUSH, info.writable ? "Supported" : "Not supported");
    m_view.SetText(IDC_DISK_FILE_FORMAT, DiskImageTypeText(info.imageType));
    return true;
}

void DiskBrowserModel::ShowNoInformation() {
    m_shownImage.clear();
    m_view.SetText(IDC_DISK_FILENAME, "");
    for (int id : kProbeTexts) m_view.SetText(id, "");
    m_view.SetText(IDC_DISK_FILE_FORMAT, "");
    m_view.SetText(IDC_DISK_WRITE_FLUSH, "");
}

// A refused insert leaves the drive empty, or, when the changes of the disk in it could not be
// written back, that disk in it: either way the page, its information included, shows the drive.
void DiskBrowserModel::InsertSelected() {
    if (m_selectedImage.empty()) return;
    const std::string path = m_selectedImage;
    if (!DriveAInsert(m_drive, path)) {
        ShowDrive();
        return;
    }
    ShowInserted(path);
    // After an automatic insertion the panel already describes this image, so a second probe is
    // saved; otherwise it may still show another one.
    if (m_shownImage != path) {
        ShowName(IDC_DISK_FILENAME, m_selectedName);
        ShowInformation(path);
    }
    // The question appears only with the setting on, and a Yes does a cold reset before the
    // machine runs.
    if (g_AutoAskReset && m_prompts.Message("Do you want to RESET and run the ST ?", path, PromptKind::kYesNo)) {
        m_machine.Reset(true);
        m_machine.Run();
    }
}

void DiskBrowserModel::ShowDrive() {
    if (!m_drive.ImagePresent) {
        ShowEmpty();
        ShowNoInformation();
        return;
    }
    ShowInserted(m_drive.ImagePath);
    ShowName(IDC_DISK_FILENAME, FileNamePart(m_drive.ImagePath));
    ShowInformation(m_drive.ImagePath);
}

void DiskBrowserModel::ShowInserted(const std::string& path) {
    m_view.Enable(IDC_DISK_PROTECT, true);
    // The box is set from the global setting, which ShowEmpty() leaves untouched when it unticks
    // the box, so protection carries over to the next disk.
    m_view.SetCheck(IDC_DISK_PROTECT, g_FloppyAProtected != 0);
    m_view.Show(IDC_DISK_PICTURE_INSERTED, true);
    m_view.Show(IDC_DISK_PICTURE_EMPTY, false);
    ShowName(IDC_DISK_IMAGE_NAME, FileNamePart(path));
}

// A name the control cannot show whole keeps its start and its end, as many characters as the
// control shows with the mark (found by halving, as a cut that keeps fewer needs no more room).
void DiskBrowserModel::ShowName(int id, const std::string& name) {
    if (m_view.ShowsWhole(id, name)) {
        m_view.SetText(id, name);
        return;
    }
    size_t fits = 0, over = name.size();
    // fits is the largest count known to fit, or 0 before one is found, and over is a count known
    // not to. For a 20 character name with room for 12, the tries are 10, 15, 12 and 13, ending
    // with 12 kept.
    while (over - fits > 1) {
        const size_t kept = fits + (over - fits) / 2;
        (m_view.ShowsWhole(id, CutName(name, kept)) ? fits : over) = kept;
    }
    m_view.SetText(id, CutName(name, fits));
}

void DiskBrowserModel::ShowEmpty() {
    m_view.Enable(IDC_DISK_PROTECT, false);
    m_view.SetCheck(IDC_DISK_PROTECT, false);
    m_view.Show(IDC_DISK_PICTURE_INSERTED, false);
    m_view.Show(IDC_DISK_PICTURE_EMPTY, true);
    m_view.SetText(IDC_DISK_IMAGE_NAME, "");
}

// The panel's name and information on the ejected disk go with it; those of another image stay.
void DiskBrowserModel::Eject() {
    // Both values are taken before the eject, since afterwards the drive can no longer tell which
    // disk it held.
    const bool held = m_drive.ImagePresent;
    const std::string ejected = m_drive.ImagePath;
    DriveAEject(m_drive);
    if (m_drive.ImagePresent) return;  // its changes could not be written back: it stays, the user told
    ShowEmpty();
    // If the drive was empty to begin with, the panel stays as it is.
    if (held && (m_shownImage == ejected || m_selectedImage == ejected)) ShowNoInformation();
}

void DiskBrowserModel::OnCommand(int id) {
    switch (id) {
        case IDC_DISK_INSERT: InsertSelected(); break;
        case IDC_DISK_EJECT: Eject(); break;
        // The check boxes write straight into the global settings, so the new value counts from
        // the next insertion or row chosen, with no separate confirmation.
        case IDC_DISK_PROTECT: g_FloppyAProtected = m_view.IsChecked(IDC_DISK_PROTECT); break;
        case IDC_DISK_WARM_RESET: m_machine.Reset(false); break;
        case IDC_DISK_COLD_RESET: m_machine.Reset(true); break;
        case IDC_DISK_AUTO_INSERT: g_AutoInsertDiskA = m_view.IsChecked(IDC_DISK_AUTO_INSERT); break;
        case IDC_DISK_ASK_RESET: g_AutoAskReset = m_view.IsChecked(IDC_DISK_ASK_RESET); break;
        default: break;
    }
}
