/*
 * Reads a host folder and its subfolders into a tree of nodes, each with its short name.
 * ScanDirectory lists one folder, drops what doesn't belong on the disk, sorts, assigns the short
 * names and then calls itself for each subfolder. Any unreadable folder prints a message and fails
 * the whole scan, and BuildHostTree then returns null, not a partial tree.
 */
#include "tools/pellow/src/host_tree.h"

#include <algorithm>
#include <cstdio>

#include "tools/pellow/src/read_failure.h"

namespace {

bool BelongsOnDisk(const HostEntry& entry) {
    if (entry.hidden || entry.system) return false;
    switch (entry.kind) {
        case HostEntry::Kind::File: return true;
        // A leading dot keeps out folders only; a file such as `.profile` is taken.
        case HostEntry::Kind::Directory: return entry.name.empty() || entry.name[0] != '.';
        case HostEntry::Kind::DirectoryLink:
        case HostEntry::Kind::Other: return false;
    }
    return false;
}

std::string ChildPath(const std::string& parent, const std::string& name) {
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    // A parent such as `/` ends in a separator already and must not get a second one.
    if (!parent.empty() && (parent.back() == separator || parent.back() == '/')) return parent + name;
    return parent + separator + name;
}

bool ScanDirectory(const std::filesystem::path& folder, const std::string& shownPath, HostNodeList& list) {
    std::vector<HostEntry> entries;
    std::string failure;
    if (!ListHostDirectory(folder, entries, failure)) {
        std::printf("ERROR: Could not read host directory \"%s\" (%s)\n", shownPath.c_str(),
                    WhyFolderUnreadable(folder, failure).c_str());
        return false;
    }
    entries.erase(
        std::remove_if(entries.begin(), entries.end(), [](const HostEntry& entry) { return !BelongsOnDisk(entry); }),
        entries.end());
    // Name order on every host, so one folder always gives the same disk.
    std::sort(entries.begin(), entries.end(), [](const HostEntry& a, const HostEntry& b) { return a.name < b.name; });

    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const HostEntry& entry : entries) names.push_back(entry.name);
    // Done for the whole folder in one call and after the sort, so shortNames[i] belongs to
    // entries[i].
    const std::vector<ShortName> shortNames = AssignShortNames(names);

    list.nodes.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Nodes are stored last name first: of three entries, entries[0] lands in nodes[2].
        HostNode& node = list.nodes[entries.size() - 1 - i];
        node.hostPath = ChildPath(shownPath, entries[i].name);
        node.shortName = shortNames[i];
        // Moving the entry empties its name, so hostPath has to be built before this.
        node.entry = std::move(entries[i]);
        if (node.IsDirectory() && !ScanDirectory(node.entry.path, node.hostPath, node.children)) return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<HostNodeList> BuildHostTree(const std::filesystem::path& folder, const std::string& shownPath) {
    auto root = std::make_unique<HostNodeList>();
    if (!ScanDirectory(folder, shownPath, *root)) return nullptr;
    return root;
}
