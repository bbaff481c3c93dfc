#pragma once

// What a path names, links followed: a regular file, a folder, or something else that has taken
// a file's place, told apart from nothing at all, a link to nothing and a loop of links. For the
// messages that say what is there instead of a file, and for telling a folder from a file.
// file_target_posix.cpp and file_target_win32.cpp; the texts in entry_kind.cpp.

#include <string>

enum class EntryKind {
    kNothing,      // nothing has the name (or a folder on the way is no folder)
    kRegularFile,  // a regular file, or a link to one
    kFolder,       // a folder, or a link to one
    kFifo,         // a FIFO or a pipe
    kDevice,       // a device (/dev/zero, NUL, CON)
    kSocket,
    kBrokenLink,   // a symbolic link to nothing
    kLinkLoop,     // symbolic links that lead back to themselves
    kUnreachable,  // it cannot be looked at (a folder on the way may not be searched)
};

EntryKind EntryKindOf(const std::string& path);

// "a folder", "a FIFO", "a broken link", "out of reach", ... to follow "it is now" in a message.
const char* EntryKindText(EntryKind kind);
