#pragma once

#include <cstdint>
#include <string_view>

#include "tools/pellow/src/dos_time.h"
#include "tools/pellow/src/short_name.h"

// Writers of 32-byte FAT directory entries. Each sets the whole entry; fields not named are 0.
constexpr std::uint8_t kAttributeVolumeLabel = 0x08;
constexpr std::uint8_t kAttributeDirectory = 0x10;

void WriteDirEntry(std::uint8_t* entry, const ShortName& name, std::uint8_t attribute, DosDateTime lastWrite,
                   int firstCluster, std::uint32_t size);
void WriteVolumeLabel(std::uint8_t* entry);
// "." (dots ".") or ".." (dots "..") of a subdirectory, pointing at `cluster`, dated as the
// subdirectory itself.
void WriteDotEntry(std::uint8_t* entry, std::string_view dots, int cluster, DosDateTime folderWrite);
