// What the disk browser's model needs from its dialog and from the host's folders.
#pragma once

#include <string>
#include <vector>

#include "frontend/pages/page_port.h"

// The dialog: its controls, the folder tree (nodes by the model's numbers) and the image list.
class IDiskBrowserView : public IPageControls {
public:
    virtual void TreeClear() = 0;
    // Appends a node under parent (-1: a root); one that can open has an expand button.
    virtual void TreeAppend(int node, int parent, const std::string& name, bool opens) = 0;
    virtual void TreeRemoveButton(int node) = 0;
    virtual void TreeExpand(int node) = 0;
    virtual void TreeSelect(int node) = 0;
    virtual void ListClear() = 0;
    // Adds rows; the list sorts them by name.
    virtual void ListAdd(const std::vector<std::string>& names) = 0;
    // Asks for OnListTimer once the window has drawn and taken its input: the next batch of rows.
    virtual void ListContinueLater() = 0;
    // Whether the text control shows `text` whole on the lines it has.
    virtual bool ShowsWhole(int id, const std::string& text) = 0;

protected:
    ~IDiskBrowserView() = default;
};

struct FolderEntry {
    std::string name;
    bool folder;
};

// The host's drives, folders and archives.
class IDiskFiles {
public:
    virtual bool DrivePresent(char letter) = 0;
    // The entries of a folder (path ends with a backslash); none when it cannot be searched.
    virtual std::vector<FolderEntry> ListFolder(const std::string& path) = 0;
    // The member names of a zip archive, in file order; none when it does not open.
    virtual std::vector<std::string> ArchiveMembers(const std::string& path) = 0;

protected:
    ~IDiskFiles() = default;
};

// The member names of a zip archive through the zip reader.
std::vector<std::string> ReadArchiveMemberNames(const std::string& path);
