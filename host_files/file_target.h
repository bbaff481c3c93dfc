#pragma once

// The host's own forms of what partial_file.cpp, replace_file.cpp and regular_file.cpp need: what
// a path names, links followed, a new file made exclusively and written, a rename over a file, a
// regular file opened for reading. file_target_posix.cpp and file_target_win32.cpp.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host_files/regular_file.h"

#ifdef _WIN32
constexpr const char* kPathSeparators = "\\/";
#else
constexpr const char* kPathSeparators = "/";
#endif
constexpr char kPathSeparator = kPathSeparators[0];  // the one the host writes

enum class TargetKind { kMissing, kRegular, kOther };

struct TargetStatus {
    TargetKind kind = TargetKind::kMissing;
    bool writable = false;
    bool onReadOnlyVolume = false;  // a regular file on a file system that takes no writes (EROFS)
    uint32_t mode = 0;              // a regular file's permission bits (POSIX) or attributes (Windows)
};

TargetStatus StatusOf(const std::string& path);
// Whether something has the name, a link to nothing included (false where that cannot be seen).
bool EntryExists(const std::string& path);

// The path with every symbolic link on it followed to the file it names (which may not exist
// yet); false for a loop of links or a link that cannot be read.
bool ResolveLinks(const std::string& path, std::string& target);

// The path as the user can find it from anywhere: a relative one joined to the working folder, an
// absolute one as it stands (and any path as it stands when the working folder cannot be told);
// on Windows in the system's own form, every separator a backslash.
std::string FullPathOf(const std::string& path);

// An open file: a descriptor (POSIX) or a HANDLE (Win32).
using FileHandle = intptr_t;
constexpr FileHandle kNoFile = -1;

enum class CreateResult { kCreated, kExists, kFailed };

// Makes the file, which must not exist yet (a link or a FIFO of that name counts as existing and
// is never opened), with `like`'s mode when that is a regular file, open for writing. kFailed
// leaves nothing behind.
CreateResult CreateNewFile(const std::string& path, const TargetStatus& like, FileHandle& file);
// Writes all the bytes at the file's position, or false.
bool WriteToFile(FileHandle file, const void* bytes, size_t size);
// Moves the file's position to `offset` from its start.
bool SeekInFile(FileHandle file, uint64_t offset);
// Writes the file to the disk and closes it; false when either failed (it is closed anyway).
bool FlushAndClose(FileHandle file);
void CloseFile(FileHandle file);

bool RenameOver(const std::string& from, const std::string& to);
void RemoveFile(const std::string& path);

// The file at the path opened for binary reading when it is a regular file, or null with the
// problem; the open never waits on what the path names (a FIFO, a device).
std::FILE* OpenRegularForReading(const std::string& path, FileProblem& problem);

// The host's text for why the last of these calls failed (errno, GetLastError), to end a message:
// "no space left on device". Read it before any other call.
std::string LastFailureText();
