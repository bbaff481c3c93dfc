#pragma once

// Writing a file the user keeps (a disk image, a snapshot, a settings file, a screenshot, a
// Pellow image, a crash log) so that it is never lost: a new file is written beside it and
// replaces it only once written, flushed and closed without error (PartialFile, for a file
// written in pieces).

#include <cstdint>
#include <string>
#include <vector>

// Whether the existing regular file at `path` may be written: the user may write it, its own
// protection (no write bit, the read-only attribute) does not forbid it, nor does its file system.
bool FileIsWritable(const std::string& path);

// Replaces the contents of the file at `path` (or makes it). A symbolic link is followed: the link
// stays and the file it names gets the contents, written beside that file. The file keeps its
// mode. An existing target that is not a regular file, or is write-protected or on a read-only
// file system (FileIsWritable), is refused and left alone. A hard link to the file is split, as
// by any replace by renaming. False with a reason for the user; the target is then as it was and
// no new file is left.
bool ReplaceFileSafely(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// Whether anything has the name: a file, a folder, a FIFO, a device, a link (even to nothing).
bool NameIsTaken(const std::string& path);

// Writes `bytes` to a new file in `folder` named after `path` ("disk.st": "disk-changed.st", then
// "disk-changed-2.st", ...), never over a file that exists. The new file's whole path (from the
// root, whatever the working folder), or empty with a reason.
std::string WriteUnderNewName(const std::string& path, const std::string& folder, const std::vector<uint8_t>& bytes,
                              std::string& error);

// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path);

// Lets a write beyond the process's file-size limit fail as a full disk does instead of ending
// the process (which would leave a temporary file behind). Nothing where there is no such limit.
void FailWritesBeyondFileSizeLimit();
