#pragma once

// The host's own forms of what replace_file.cpp needs: what a path names, links followed, a new
// file made exclusively, a rename over a file. file_target_posix.cpp and file_target_win32.cpp.

#include <cstdint>
#include <string>
#include <vector>

#ifdef _WIN32
constexpr const char* kPathSeparators = "\\/";
#else
constexpr const char* kPathSeparators = "/";
#endif

enum class TargetKind { kMissing, kRegular, kOther };

struct TargetStatus {
    TargetKind kind = TargetKind::kMissing;
    bool writable = false;
    uint32_t mode = 0;  // a regular file's permission bits (POSIX) or attributes (Windows)
};

TargetStatus StatusOf(const std::string& path);

// The path with every symbolic link on it followed to the file it names (which may not exist
// yet); false for a loop of links or a link that cannot be read.
bool ResolveLinks(const std::string& path, std::string& target);

enum class CreateResult { kWritten, kExists, kFailed };

// Makes the file, which must not exist yet, with `like`'s mode when that is a regular file, and
// writes it whole to the disk. kFailed leaves nothing behind.
CreateResult CreateNewFile(const std::string& path, const std::vector<uint8_t>& bytes, const TargetStatus& like);

bool RenameOver(const std::string& from, const std::string& to);
void RemoveFile(const std::string& path);
