#pragma once

// Reads one member of a zip archive as if it were a file, with calls shaped like the C library's
// file functions, and walks the members by name. A file that is not a zip archive reads as itself.
// Only local file headers are read, from the archive's first byte on; the central directory is not.
//
// A deflated member whose sizes and CRC-32 follow its data (flag bit 3, as streaming tools write
// it) is decoded whole when it is opened, to its stream's own end, and checked against that data
// descriptor, within kZipStreamedBudget; a stored one with bit 3 is refused.
//
// Outside input is checked before use: members of more than kZipMaxMemberSize bytes, in zip64
// form, encrypted or of another method than stored or deflated are refused, and the walk's
// offsets must strictly increase within the file, for at most kZipMaxMembers members. An archive
// member is verified at its first read: all of it is decoded, its deflate stream must end exactly
// at its compressed size and its CRC-32 must match; a member that fails reads nothing.

#include <cstddef>
#include <cstdint>
#include <string>

#include "host_files/regular_file.h"

struct ZipFile;

constexpr int64_t kZipMaxMemberSize = 16 * 1024 * 1024;
constexpr int kZipMaxMembers = 65535;
// A streamed member is inflated whole to find where it ends: one handle (a walk, a probe, a
// listing) inflates at most this much of them, after which a streamed member is refused as too
// large and the walk ends there.
constexpr int64_t kZipStreamedBudget = 32 * 1024 * 1024;

enum class ZipError {
    kNone,
    kUnreadable,  // encrypted, or neither stored nor deflated
    kZip64,
    kTooLarge,
    kDamaged,  // broken header, data beyond the file's end, or an invalid deflate stream
    kCrcMismatch,
    kReadFailed,
    kNoMemory,
    kStreamedStored,  // stored, with its sizes only in a data descriptor after the data
    kStreamedBudget,  // streamed, beyond what one handle inflates of streamed members
};

// Null when the path names no regular file that opens (the problem then says why); otherwise the
// handle, on the member at offset 0 (even when that member is unreadable: its error is then set).
ZipFile* ZipOpen(const std::string& path, FileProblem* problem = nullptr);
// Whole elements read: size x count bytes from the position, cut at the member's end and then to
// whole elements. 0 when the error is set, size is 0 or the read fails.
size_t ZipRead(void* buffer, size_t size, size_t count, ZipFile* zip);
// whence 0: offset; 1: position + offset; 2: member length + offset. 0, or -1 for another whence, a
// result outside the member, or a set error.
int ZipSeek(ZipFile* zip, int64_t offset, int whence);
// The position, or -1 when the error is set.
int64_t ZipTell(ZipFile* zip);
// Closes the member, the archive and frees the handle; nonzero when the member's error was set.
int ZipClose(ZipFile* zip);
// The current member's name; null for a plain file or a header without a name.
const char* ZipMemberName(const ZipFile* zip);
// Opens the next member with a name (members without one are walked past); -1 when there is none.
int ZipNextMember(ZipFile* zip);
// 1 when the current member came from a local header (the file is a zip archive).
int ZipIsArchive(const ZipFile* zip);
ZipError ZipLastError(const ZipFile* zip);
const char* ZipErrorText(ZipError error);
