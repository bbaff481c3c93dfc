#pragma once

// Opening the files a path names — TOS and cartridge images, disk images, snapshots, key scripts,
// settings — when the path comes from outside (a snapshot, the settings, a command line). Only
// regular files are opened: a FIFO, a device or a folder is refused before anything is read, and
// the open itself never waits on one.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum class FileProblem {
    kNone,
    kMissing,     // nothing at the path
    kNotRegular,  // a folder, a FIFO, a device
    kUnreadable,  // it exists but does not open or read
    kTooLarge,    // beyond the reader's limit
};

// "does not exist", "is not a regular file", ... to follow the file's name in a message.
const char* FileProblemText(FileProblem problem);

// An existing regular file opened for binary reading, or null with the problem.
std::FILE* OpenRegularFile(const std::string& path, FileProblem* problem = nullptr);

// Whether the path names a regular file that opens for reading.
bool RegularFileOpens(const std::string& path);

// All of a regular file of at most maxBytes.
FileProblem ReadRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes);
