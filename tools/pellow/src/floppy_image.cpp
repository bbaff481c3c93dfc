/*
 * Holds a floppy image in memory and hands out its clusters in rising order. Format must come
 * first, as it sizes the image and the cluster table; TakeClusters then links chains in that table
 * alone, and Finish carries them into the image.
 */
#include "tools/pellow/src/floppy_image.h"

#include <algorithm>
#include <new>

#include "tools/pellow/src/boot_sector.h"
#include "tools/pellow/src/fat12.h"

bool FloppyImage::Format(int sidesCount, int sectorsPerTrackCount, int trackCount) {
    Release();
    sides = sidesCount;
    sectorsPerTrack = sectorsPerTrackCount;
    tracks = trackCount;
    const int totalSectors = sides * sectorsPerTrack * tracks;
    imageSize = totalSectors * kSectorSize;
    try {
        data.assign(static_cast<std::size_t>(imageSize), kFillByte);
        WriteBootSector(data.data(), sides, sectorsPerTrack, tracks);
        nextCluster = 2;
        // 1440 sectors leave (1440 - 18) / 2 = 711 clusters. They are numbered from 2, hence the
        // two extra table entries.
        clusterCount = (totalSectors - kSectorsBeforeData) / kSectorsPerCluster;
        freeClusters = clusterCount;
        clusterTable.assign(static_cast<std::size_t>(clusterCount) + 2, 0);
    } catch (const std::bad_alloc&) {
        Release();
        return false;
    }
    return true;
}

void FloppyImage::Release() {
    data = {};
    clusterTable = {};
}

std::uint8_t* FloppyImage::ClusterAddress(int cluster) {
    return data.data() + kSectorsBeforeData * kSectorSize + static_cast<std::size_t>(cluster - 2) * kClusterSize;
}

// Taking 3 clusters from 2 on links 2 to 3 and 3 to 4 and ends the chain at 4. The caller must ask
// for at least 1 and at most freeClusters.
int FloppyImage::TakeClusters(int count) {
    const int first = nextCluster;
    for (int i = 0; i < count - 1; ++i) clusterTable[first + i] = first + i + 1;
    clusterTable[first + count - 1] = kEndOfChain;
    nextCluster += count;
    freeClusters -= count;
    return first;
}

void FloppyImage::WriteFat() {
    std::uint8_t* fat = data.data() + kFatOffset;
    std::fill(fat, fat + kFatSize, 0);
    PackFat12(clusterTable, kMediaByte, fat);
    std::copy(fat, fat + kFatSize, data.data() + kSecondFatOffset);
}

void FloppyImage::Finish() {
    // The FATs go first, because the serial number is hashed over them too.
    WriteFat();
    WriteSerialNumber(data.data(), data.data() + kSectorSize, data.size() - kSectorSize);
}
