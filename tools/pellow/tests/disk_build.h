#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/pellow/tests/fat12_reader.h"

// One run of the tool's pipeline on a folder, in process, with what it printed and the disk
// read back through the tests' own MSA decoder and FAT reader.
struct DiskBuild {
    bool ok = false;
    std::string output;
    std::vector<std::uint8_t> msa;
    std::vector<std::uint8_t> disk;  // decoded from `msa`
    FatVolume volume;
    int freeClusters = 0;
};

DiskBuild BuildDisk(const std::filesystem::path& folder);
