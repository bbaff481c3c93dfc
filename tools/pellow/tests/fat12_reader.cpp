/*
 * Parses a raw FAT12 disk into a FatVolume and notes damage as problem texts instead of stopping
 * at it. The Reader's constructor takes the layout from the boot sector; Read then compares the
 * FAT copies, walks the tree from the root and looks for allocated clusters that the walk did not
 * reach. ReadDirectory gets an entry's clusters from Chain and their bytes from Contents, and
 * calls itself for folders. The set used_ is shared by the whole walk, so the last check is valid
 * only after it.
 */
#include "tools/pellow/tests/fat12_reader.h"

#include <set>

namespace {

unsigned Little16(const std::uint8_t* at) { return at[0] | at[1] << 8; }
std::uint32_t Little32(const std::uint8_t* at) {
    return Little16(at) | static_cast<std::uint32_t>(Little16(at + 2)) << 16;
}

std::string Trimmed(const std::uint8_t* field, int width) {
    std::string text(reinterpret_cast<const char*>(field), width);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& disk, FatVolume& volume) : disk_(disk), volume_(volume) {
        const std::uint8_t* boot = disk.data();
        bytesPerSector_ = Little16(boot + 0x0B);
        sectorsPerCluster_ = boot[0x0D];
        const unsigned reserved = Little16(boot + 0x0E);
        fats_ = boot[0x10];
        rootEntries_ = Little16(boot + 0x11);
        sectorsPerFat_ = Little16(boot + 0x16);
        fatStart_ = reserved * bytesPerSector_;
        rootStart_ = fatStart_ + fats_ * sectorsPerFat_ * bytesPerSector_;
        dataStart_ = rootStart_ + rootEntries_ * 32;
        // Sectors before the data area are taken off the total. Clusters are numbered from 2, so
        // the highest valid number is clusters_ + 1.
        clusters_ = (Little16(boot + 0x13) * bytesPerSector_ - dataStart_) / ClusterSize();
    }

    void Read() {
        // Further copies are compared with the first; the break leaves only the byte loop, so a
        // differing copy is reported once.
        for (unsigned copy = 1; copy < fats_; ++copy)
            for (unsigned i = 0; i < sectorsPerFat_ * bytesPerSector_; ++i)
                if (disk_[fatStart_ + i] != disk_[fatStart_ + copy * sectorsPerFat_ * bytesPerSector_ + i]) {
                    Problem("FAT copies differ");
                    break;
                }
        // The root lies outside the clusters and has no number: 0 stands for it, and is what ".."
        // must hold in its direct subfolders.
        ReadDirectory(std::vector<std::uint8_t>(disk_.begin() + rootStart_, disk_.begin() + dataStart_), "", 0, 0);
        volume_.usedClusters = static_cast<int>(used_.size());
        for (unsigned cluster = 2; cluster < clusters_ + 2; ++cluster)
            if (Next(cluster) != 0 && !used_.count(static_cast<int>(cluster)))
                Problem("cluster " + std::to_string(cluster) + " is allocated but in no chain");
    }

private:
    unsigned ClusterSize() const { return bytesPerSector_ * sectorsPerCluster_; }

    unsigned Next(unsigned cluster) const {
        // Two 12-bit entries share three bytes. Cluster 4 starts at byte 6 and takes the low 12
        // bits of the pair; cluster 5 starts at byte 7 (15 / 2) and takes the high 12.
        const std::uint8_t* at = disk_.data() + fatStart_ + cluster * 3 / 2;
        const unsigned pair = Little16(at);
        return cluster % 2 == 0 ? pair & 0xFFF : pair >> 4;
    }

    void Problem(const std::string& text) { volume_.problems.push_back(text); }

    std::vector<int> Chain(int first, const std::string& path) {
        std::vector<int> chain;
        for (unsigned cluster = static_cast<unsigned>(first);;) {
            // A chain that runs into a free entry, 0, ends here too.
            if (cluster < 2 || cluster >= clusters_ + 2) {
                Problem(path + ": chain leaves the disk at " + std::to_string(cluster));
                break;
            }
            // Finds a cluster shared by two files as well as a loop within one chain, and so
            // guarantees that the loop ends.
            if (!used_.insert(static_cast<int>(cluster)).second) {
                Problem(path + ": cluster " + std::to_string(cluster) + " used twice");
                break;
            }
            chain.push_back(static_cast<int>(cluster));
            const unsigned next = Next(cluster);
            // $FF8 to $FFF mark the last cluster of a chain.
            if (next >= 0xFF8) break;
            cluster = next;
        }
        return chain;
    }

    std::vector<std::uint8_t> Contents(const std::vector<int>& chain) {
        std::vector<std::uint8_t> bytes;
        for (int cluster : chain) {
            // Cluster 2 is the first in the data area. Chain lets through only numbers within the
            // disk, so the range is valid.
            const auto at = disk_.begin() + dataStart_ + (cluster - 2) * ClusterSize();
            bytes.insert(bytes.end(), at, at + ClusterSize());
        }
        return bytes;
    }

    // The numbers own and parent are what the "." and ".." entries of this table must point at.
    void ReadDirectory(const std::vector<std::uint8_t>& table, const std::string& prefix, int own, int parent) {
        for (std::size_t offset = 0; offset + 32 <= table.size(); offset += 32) {
            const std::uint8_t* entry = table.data() + offset;
            // A zero first byte means that no entry follows.
            if (entry[0] == 0) break;
            std::string name = Trimmed(entry, 8);
            if (entry[0] == 0x05) name[0] = static_cast<char>(0xE5);
            const std::string extension = Trimmed(entry + 8, 3);
            const std::uint8_t attribute = entry[0x0B];
            const int first = static_cast<int>(Little16(entry + 0x1A));
            const std::uint16_t time = static_cast<std::uint16_t>(Little16(entry + 0x16));
            const std::uint16_t date = static_cast<std::uint16_t>(Little16(entry + 0x18));
            // The label is accepted only as the first entry of the root, the one table with an
            // empty prefix.
            if (attribute & 0x08) {
                if (!prefix.empty() || offset != 0) Problem("volume label out of place");
                volume_.label = name + extension;
                continue;
            }
            const std::string path = prefix + name + (extension.empty() ? "" : "." + extension);
            volume_.stamps.push_back({path, date, time});
            // Their stamps are kept, but following them would lead back into this folder or its
            // parent.
            if (name == "." || name == "..") {
                if (first != (name == "." ? own : parent))
                    Problem(prefix + name + " points at cluster " + std::to_string(first));
                continue;
            }
            if (volume_.files.count(path)) Problem(path + " appears twice");
            FatFile file;
            file.attribute = attribute;
            file.time = time;
            file.date = date;
            file.firstCluster = first;
            file.size = Little32(entry + 0x1C);
            // An empty file has first cluster 0 and no chain.
            if (first != 0) file.clusters = Chain(first, path);
            volume_.order.push_back(path);
            if (attribute & 0x10) {
                const std::vector<std::uint8_t> children = Contents(file.clusters);
                volume_.files[path] = file;
                // This folder's own number becomes the parent of the next level.
                ReadDirectory(children, path + "/", first, own);
            } else {
                // Size rounded up to whole clusters: with 1024-byte clusters, 1025 bytes need 2.
                if ((file.size + ClusterSize() - 1) / ClusterSize() != file.clusters.size())
                    Problem(path + ": chain of " + std::to_string(file.clusters.size()) + " clusters for " +
                            std::to_string(file.size) + " bytes");
                file.contents = Contents(file.clusters);
                // Drops the unused end of the last cluster; after a broken chain the contents may
                // be shorter than the size and stay so.
                if (file.contents.size() > file.size) file.contents.resize(file.size);
                volume_.files[path] = file;
            }
        }
    }

    // Both refer to the caller's objects, which must outlive the Reader.
    const std::vector<std::uint8_t>& disk_;
    FatVolume& volume_;
    unsigned bytesPerSector_, sectorsPerCluster_, fats_, rootEntries_, sectorsPerFat_;
    unsigned fatStart_, rootStart_, dataStart_, clusters_;
    std::set<int> used_;
};

}  // namespace

FatVolume ReadFatVolume(const std::vector<std::uint8_t>& disk) {
    FatVolume volume;
    // The constructor reads the boot fields at once, so a shorter disk is turned away before one
    // is made.
    if (disk.size() < 512) {
        volume.problems.push_back("no boot sector");
        return volume;
    }
    Reader(disk, volume).Read();
    return volume;
}
