#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tools/pellow/src/host_dir.h"
#include "tools/pellow/src/short_name.h"

struct HostNode;

// The entries of one folder that go on the disk, in disk order: the reverse of name order.
struct HostNodeList {
    std::vector<HostNode> nodes;
    int count() const { return static_cast<int>(nodes.size()); }
};

struct HostNode {
    HostEntry entry;
    std::string hostPath;   // the path as printed: the parent's, a separator and the name
    ShortName shortName;    // the 8.3 name, distinct within its folder
    HostNodeList children;  // a folder's entries; empty for a file

    bool IsDirectory() const { return entry.kind == HostEntry::Kind::Directory; }
};

// Reads the tree under `folder` (printed as `shownPath` in messages). Hidden and system entries,
// folders whose name begins with '.', links to folders and entries that are neither file nor
// folder are left out. Returns null, after printing why, when a folder cannot be read.
std::unique_ptr<HostNodeList> BuildHostTree(const std::filesystem::path& folder, const std::string& shownPath);
