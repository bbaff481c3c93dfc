#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/pellow/src/dos_time.h"

struct HostNodeList;

// The disk being built: a FAT12 floppy held in memory, its sectors in logical order
// (track 0 side 0, track 0 side 1, track 1 side 0, ...), which is also the MSA record order.
class FloppyImage {
public:
    static constexpr int kSectorSize = 512;
    static constexpr int kClusterSize = 1024;
    static constexpr int kSectorsPerCluster = 2;
    // Boot sector, two FATs of 5 sectors and 7 root sectors come before the data area.
    static constexpr int kSectorsBeforeData = 18;
    static constexpr int kFatOffset = 0x0200;
    static constexpr int kSecondFatOffset = 0x0C00;
    static constexpr int kFatSectors = 5;
    static constexpr int kFatSize = kFatSectors * kSectorSize;
    static constexpr int kRootOffset = 0x1600;
    static constexpr int kRootEntries = 112;
    static constexpr int kDirEntrySize = 32;
    static constexpr int kRootSize = kRootEntries * kDirEntrySize;
    static constexpr std::uint8_t kFillByte = 0xE5;
    static constexpr std::uint8_t kMediaByte = 0xF7;
    static constexpr std::int32_t kEndOfChain = -1;

    // Obtains the disk's bytes (all $E5), writes the boot sector and resets the allocation state.
    // Returns false when the memory cannot be obtained.
    bool Format(int sides, int sectorsPerTrack, int tracks);
    void Release();

    // Lays the host tree out on the disk and prints the listing; false (message printed) when
    // it does not fit or a host file cannot be read.
    bool WriteRootDirectory(const HostNodeList& root);
    // Packs the cluster table into both FAT copies.
    void WriteFat();
    // Once the tree is laid out: packs the FAT and gives the boot sector the serial number of
    // everything after it.
    void Finish();
    // Finishes the disk and writes it as an MSA file, as ReplaceFileSafely does (an existing file
    // replaced only once the whole new one is written; one that is no regular file refused). A
    // stop that comes meanwhile (stop_request.h) removes the new file: false, with no error.
    bool WriteMsa(const std::filesystem::path& path, std::string& error);

    std::uint8_t* ClusterAddress(int cluster);
    int TrackRecordSize() const { return sectorsPerTrack * kSectorSize; }
    int TrackRecordCount() const { return sides * tracks; }

    std::int32_t sides = 0;
    std::int32_t tracks = 0;
    std::int32_t sectorsPerTrack = 0;
    std::int32_t imageSize = 0;
    std::vector<std::uint8_t> data;
    std::int32_t freeClusters = 0;
    std::int32_t nextCluster = 0;
    std::int32_t clusterCount = 0;
    // Chain link per cluster number 0 .. clusterCount + 1: 0 free, next cluster, or kEndOfChain.
    std::vector<std::int32_t> clusterTable;

private:
    // `folderWrite`: a subdirectory's own last write, which its "." and ".." carry.
    bool WriteDirectory(std::uint8_t* directory, const HostNodeList& list, int ownCluster, int parentCluster, int size,
                        int depth, DosDateTime folderWrite);
    // Hands out the next `count` clusters as one chain and returns the first.
    int TakeClusters(int count);
};
