#pragma once

#include <filesystem>
#include <optional>
#include <string>

struct ImagePath {
    std::filesystem::path path;
    std::string shown;  // as printed
};

// Where the image of the folder named by `argument` goes: beside the folder, named after it
// with ".msa" added, however the folder is spelt ("dir", "dir/", "./dir", "."). A folder spelt
// by name keeps the spelling ("dir/" gives "dir.msa"); "." and ".." are resolved to the real
// folder. Nothing when the folder is a root, which has no place beside it.
std::optional<ImagePath> ImagePathFor(const std::string& argument);
