// Lays the host tree out on the disk: clusters are handed out in rising order from 2 with no
// gaps, in pre-order, a folder's clusters before its contents and its contents before its next
// sibling. The listing is printed as the entries are laid out.
#include <cstdio>
#include <cstring>

#include "tools/pellow/src/dir_entry.h"
#include "tools/pellow/src/dos_time.h"
#include "tools/pellow/src/floppy_image.h"
#include "tools/pellow/src/host_tree.h"
#include "tools/pellow/src/read_failure.h"
#include "host_files/file_target.h"
#include "host_files/regular_file.h"

namespace {

void PrintListingLine(const HostNode& node, int depth) {
    for (int i = 0; i < depth; ++i) std::fputs("  ", stdout);
    std::printf(node.IsDirectory() ? "[%s]\n" : "%s\n", node.entry.name.c_str());
}

void PrintNoSpace() { std::fputs("ERROR: No more space on the disk.\n", stdout); }

// Reads exactly `size` bytes of the file: empty, or why not. One that is no longer a regular file
// (a FIFO put in its place since the folder was listed is refused, never waited on), cannot be
// opened or has shrunk fails.
std::string LoadHostFile(const std::filesystem::path& path, std::uint8_t* destination, std::uint64_t size) {
    std::FILE* file = OpenRegularFile(path.string());
    if (file == nullptr) {
        const std::string hostReason = LastFailureText();
        return WhyFileUnreadable(path, hostReason);
    }
    std::string failure;
    if (std::fread(destination, 1, static_cast<std::size_t>(size), file) != size)
        failure = std::ferror(file) != 0 ? LastFailureText() : "it is shorter than when its folder was listed";
    std::fclose(file);
    return failure;
}

DosDateTime LastWrite(const HostNode& node) { return DosDateTimeFromUnix(node.entry.lastWrite); }

void WriteNodeEntry(std::uint8_t* entry, const HostNode& node, int firstCluster) {
    WriteDirEntry(entry, node.shortName, node.IsDirectory() ? kAttributeDirectory : 0, LastWrite(node), firstCluster,
                  node.IsDirectory() ? 0 : static_cast<std::uint32_t>(node.entry.size));
}

}  // namespace

bool FloppyImage::WriteRootDirectory(const HostNodeList& root) {
    if (root.count() + 1 > kRootEntries) {  // the label takes one entry
        std::printf("ERROR: Too much files in root directory (%d > %d)\n", root.count() + 1, kRootEntries);
        return false;
    }
    if (!WriteDirectory(data.data() + kRootOffset, root, 0, 0, kRootSize, 0, {0, 0})) return false;
    std::printf("Free data cluster: %d\n", freeClusters);
    return true;
}

bool FloppyImage::WriteDirectory(std::uint8_t* directory, const HostNodeList& list, int ownCluster, int parentCluster,
                                 int size, int depth, DosDateTime folderWrite) {
    std::memset(directory, 0, static_cast<std::size_t>(size));
    std::uint8_t* entry = directory;
    if (ownCluster <= 0) {
        WriteVolumeLabel(entry);
        entry += kDirEntrySize;
    } else {
        WriteDotEntry(entry, ".", ownCluster, folderWrite);
        WriteDotEntry(entry + kDirEntrySize, "..", parentCluster, folderWrite);
        entry += 2 * kDirEntrySize;
    }

    for (const HostNode& node : list.nodes) {
        PrintListingLine(node, depth);
        if (node.IsDirectory()) {
            // Room for its entries plus "." and "..", in whole clusters.
            const std::int64_t clusters = (static_cast<std::int64_t>(node.children.count()) * kDirEntrySize +
                                           2 * kDirEntrySize + kClusterSize - 1) /
                                          kClusterSize;
            if (clusters > freeClusters) {
                PrintNoSpace();
                return false;
            }
            const int count = static_cast<int>(clusters);
            const int first = TakeClusters(count);
            WriteNodeEntry(entry, node, first);
            if (!WriteDirectory(ClusterAddress(first), node.children, first, ownCluster, count * kClusterSize,
                                depth + 1, LastWrite(node)))
                return false;
        } else {
            const std::uint64_t clusters = (node.entry.size + kClusterSize - 1) / kClusterSize;
            if (clusters == 0) {
                WriteNodeEntry(entry, node, 0);
            } else if (clusters > static_cast<std::uint64_t>(freeClusters)) {
                PrintNoSpace();
                return false;
            } else {
                const int first = nextCluster;
                WriteNodeEntry(entry, node, first);
                const std::string failure = LoadHostFile(node.entry.path, ClusterAddress(first), node.entry.size);
                if (!failure.empty()) {
                    std::printf("ERROR: Could not load host file \"%s\" (%s)\n", node.hostPath.c_str(),
                                failure.c_str());
                    return false;
                }
                TakeClusters(static_cast<int>(clusters));
            }
        }
        entry += kDirEntrySize;
    }
    return true;
}
