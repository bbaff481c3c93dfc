/*
 * Builds FAT directory entries in place. WriteDirEntry does the storing for the other two writers,
 * which differ from it only in how they make the name and in passing size 0.
 */
#include "tools/pellow/src/dir_entry.h"

#include <algorithm>
#include <cstring>

#include "tools/pellow/src/byte_order.h"

namespace {

constexpr int kEntrySize = 32;
constexpr char kVolumeLabel[] = "VORLANE";

ShortName FieldsOf(std::string_view name, std::string_view extension) {
    ShortName fields;
    CopyNameField(fields.data(), name, 8);
    CopyNameField(fields.data() + 8, extension, 3);
    return fields;
}

}  // namespace

void WriteDirEntry(std::uint8_t* entry, const ShortName& name, std::uint8_t attribute, DosDateTime lastWrite,
                   int firstCluster, std::uint32_t size) {
    // Must come first: a freshly formatted image is filled with 0xE5, not 0, and the stores below
    // leave bytes 0x0C to 0x15 untouched.
    std::memset(entry, 0, kEntrySize);
    std::copy(name.begin(), name.end(), entry);
    entry[0x0B] = attribute;
    PutLittle16(entry + 0x16, lastWrite.time);
    PutLittle16(entry + 0x18, lastWrite.date);
    PutLittle16(entry + 0x1A, static_cast<std::uint32_t>(firstCluster) & 0xFFFF);
    PutLittle32(entry + 0x1C, size);
}

void WriteVolumeLabel(std::uint8_t* entry) {
    WriteDirEntry(entry, FieldsOf(kVolumeLabel, ""), kAttributeVolumeLabel, {0, 0}, 0, 0);
}

void WriteDotEntry(std::uint8_t* entry, std::string_view dots, int cluster, DosDateTime folderWrite) {
    // CopyNameField stops at a dot, so the dots are placed by hand.
    ShortName name;
    // The name field is padded with spaces, so `..` becomes two dots and nine spaces.
    name.fill(' ');
    std::copy(dots.begin(), dots.end(), name.begin());
    WriteDirEntry(entry, name, kAttributeDirectory, folderWrite, cluster, 0);
}
