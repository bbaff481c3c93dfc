#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A FAT12 reader written for the tests alone, from the boot sector's own fields: every file and
// folder of a disk by its 8.3 path ("DIR/FILE.EXT"), with the problems it meets. It follows each
// chain and checks that no cluster is used twice and that a file's chain matches its size.
struct FatFile {
    std::uint8_t attribute = 0;
    std::uint16_t date = 0;
    std::uint16_t time = 0;
    int firstCluster = 0;
    std::uint32_t size = 0;
    std::vector<int> clusters;
    std::vector<std::uint8_t> contents;  // a file's bytes
};

// The date and time of one directory entry: "DIR/." and "DIR/.." for a folder's dots.
struct FatStamp {
    std::string path;
    std::uint16_t date = 0;
    std::uint16_t time = 0;
};

struct FatVolume {
    std::string label;
    std::vector<std::string> order;  // paths in directory order, pre-order
    std::vector<FatStamp> stamps;    // every entry but the label, dots included, in directory order
    std::map<std::string, FatFile> files;
    std::vector<std::string> problems;
    int usedClusters = 0;
};

FatVolume ReadFatVolume(const std::vector<std::uint8_t>& disk);
