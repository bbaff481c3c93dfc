#pragma once

// Telling whether the file at a path is still the one a program read: another file moved over it,
// or the file rewritten or touched, shows in its size, its last write time, its change time or its
// id on its volume. The change time is the host's own, which no program can set back: a rewrite of
// the same size whose last write time was put back (touch -r) shows there.

#include <cstdint>
#include <string>

struct FileIdentity {
    bool exists = false;  // a regular file is there
    uint64_t size = 0;
    int64_t modified = 0;  // last write time, in the host's own unit (ns on POSIX, 100 ns on Windows)
    int64_t changed = 0;   // the last change of the file or its entry (st_ctime, ChangeTime), same unit
    uint64_t volume = 0;   // the device (POSIX) or the volume's serial number (Windows)
    uint64_t file = 0;     // the inode (POSIX) or the file index (Windows)

    bool operator==(const FileIdentity& other) const {
        return exists == other.exists && size == other.size && modified == other.modified && changed == other.changed &&
               volume == other.volume && file == other.file;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// The identity of the regular file the path names, links followed; one that does not exist (nothing
// there, or no regular file) when there is none.
FileIdentity IdentityOf(const std::string& path);
