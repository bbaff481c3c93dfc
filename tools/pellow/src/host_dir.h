#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// What the host tells about one entry of a folder. This and ListHostDirectory are the only
// host-specific part of the tool (host_dir_win32.cpp, host_dir_posix.cpp).
struct HostEntry {
    enum class Kind {
        File,
        Directory,
        DirectoryLink,  // symbolic link, junction or other reparse point to a folder
        Other,          // device, pipe, socket, dangling link: nothing to copy
    };

    std::string name;            // as the host spells it, in the host's narrow character set
    std::filesystem::path path;  // full host path of the entry
    Kind kind = Kind::Other;
    bool hidden = false;
    bool system = false;
    std::uint64_t size = 0;      // bytes, for a file
    std::int64_t lastWrite = 0;  // seconds since 1970-01-01 00:00 UTC
};

// Appends the entries of `folder` (without "." and "..") in the order the host gives them.
// Returns false when the folder cannot be read, with the host's reason in `failure`.
bool ListHostDirectory(const std::filesystem::path& folder, std::vector<HostEntry>& entries, std::string& failure);
