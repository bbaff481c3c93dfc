// The disk browser page: the lazily filled tree of drives, folders and zip archives, the list of
// disk images in the chosen one, the selected image's information, and drive A's insert, eject
// and write protection. Reads and writes the "Disks" settings and acts on the drive object.
#pragma once

#include <string>
#include <vector>

#include "frontend/pages/disk_browser/disk_browser_port.h"

class CDiskDrive;

// The text of a disk image type on the page.
const char* DiskImageTypeText(int type);
// Whether a file or member name is listed as a disk image (.msa, .st, .dim, .stx, any case).
bool IsListedImageName(const std::string& name);

class DiskBrowserModel {
public:
    DiskBrowserModel(IDiskBrowserView& view, IDiskFiles& files, CDiskDrive& drive, IPagePrompts& prompts,
                     IMachineActions& machine);

    // The page is created: everything it shows is rebuilt from the settings and the drive.
    void Create();
    // The tree is about to open a node (only its first expansion fills it).
    void OnExpanding(int node);
    void OnFolderSelected(int node);
    // A row of the list became selected (deselections and focus changes are not passed).
    void OnRowSelected(const std::string& name);
    void OnCommand(int id);
    // A big folder fills the list in batches, one per call, so that the page draws at once and
    // stays responsive; true while rows are still to come.
    bool OnListTimer();
    size_t RowsToCome() const { return m_rows.size() - m_rowsAdded; }

    // A node's path: the names from its root down, each followed by a backslash.
    std::string NodePath(int node) const;
    const std::string& SelectedImage() const { return m_selectedImage; }

private:
    struct Node {
        std::string name;
        int parent;
        bool opens;  // a drive or folder; an archive shows its members in the list, not in the tree
        bool filled;
        std::vector<int> children;
    };

    int AddNode(int parent, const std::string& name, bool opens);
    void Fill(int node);
    void OpenAt(const std::string& directory);
    void ListFolderImages(const std::string& path);
    void ListArchiveImages(const std::string& path);
    void AddRowBatch();
    void ShowProbe(const std::string& path);
    // The probe's information texts; false (and "Unknown image format.") when it fails.
    bool ShowInformation(const std::string& path);
    // The information texts and the file name emptied, as for an empty drive.
    void ShowNoInformation();
    void InsertSelected();
    void Eject();
    // The drive as it is: its disk's name, picture and information, or the empty drive.
    void ShowDrive();
    void ShowInserted(const std::string& path);
    void ShowEmpty();
    // A file name in a text control: whole where it fits, else cut as little as it must be.
    void ShowName(int id, const std::string& name);

    IDiskBrowserView& m_view;
    IDiskFiles& m_files;
    CDiskDrive& m_drive;
    IPagePrompts& m_prompts;
    IMachineActions& m_machine;
    std::vector<Node> m_nodes;
    std::vector<int> m_roots;
    std::string m_selectedImage;
    std::string m_selectedName;       // its row's name
    std::string m_shownImage;         // the image the information texts describe; empty when none
    std::vector<std::string> m_rows;  // the chosen folder's images, added to the list in batches
    size_t m_rowsAdded = 0;
};

// Rows added to the list per batch.
constexpr size_t kListBatchRows = 500;
