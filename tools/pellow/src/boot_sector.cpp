/*
 * Fills in the boot sector of a FAT12 floppy in two separate steps. WriteBootSector stores the
 * geometry and the FAT layout, low byte first, and leaves bytes 8 to 10 alone; WriteSerialNumber
 * puts a hash there, so it has to run once the hashed content is final.
 */
#include "tools/pellow/src/boot_sector.h"

#include <cstring>

#include "tools/pellow/src/byte_order.h"
#include "tools/pellow/src/floppy_image.h"

void WriteBootSector(std::uint8_t* sector, int sides, int sectorsPerTrack, int tracks) {
    const int totalSectors = sides * sectorsPerTrack * tracks;
    sector[0x00] = 0xE9;
    sector[0x01] = 0x00;
    PutLittle16(sector + 0x0B, FloppyImage::kSectorSize);
    sector[0x0D] = FloppyImage::kSectorsPerCluster;
    PutLittle16(sector + 0x0E, 1);  // reserved sectors: the boot sector
    sector[0x10] = 2;               // FAT copies
    PutLittle16(sector + 0x11, FloppyImage::kRootEntries);
    // 2 sides of 9 sectors and 80 tracks give 1440 = 0x05A0, stored as A0 05.
    PutLittle16(sector + 0x13, static_cast<std::uint32_t>(totalSectors) & 0xFFFF);
    sector[0x15] = FloppyImage::kMediaByte;
    PutLittle16(sector + 0x16, FloppyImage::kFatSectors);
    PutLittle16(sector + 0x18, static_cast<std::uint32_t>(sectorsPerTrack) & 0xFFFF);
    PutLittle16(sector + 0x1A, static_cast<std::uint32_t>(sides) & 0xFFFF);
    PutLittle16(sector + 0x1C, 0);  // hidden sectors
    std::memset(sector + 0x1E, 0x4E, 30);
}

void WriteSerialNumber(std::uint8_t* sector, const std::uint8_t* content, std::size_t size) {
    // FNV-1a, 32 bits, of which the serial takes the low 24.
    std::uint32_t hash = 2166136261u;
    // The product is meant to wrap at 32 bits, which unsigned arithmetic guarantees.
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ content[i]) * 16777619u;
    sector[0x08] = static_cast<std::uint8_t>(hash);
    sector[0x09] = static_cast<std::uint8_t>(hash >> 8);
    sector[0x0A] = static_cast<std::uint8_t>(hash >> 16);
}
