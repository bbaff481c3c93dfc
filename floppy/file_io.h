#pragma once

// 64-bit positions in C files, on every host.

#include <cstdint>
#include <cstdio>

inline bool FileSeek(std::FILE* file, int64_t offset) {
#ifdef _WIN32
    return _fseeki64(file, offset, SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

// The file's length, or -1.
inline int64_t FileLength(std::FILE* file) {
#ifdef _WIN32
    if (_fseeki64(file, 0, SEEK_END) != 0) return -1;
    return _ftelli64(file);
#else
    if (fseeko(file, 0, SEEK_END) != 0) return -1;
    return static_cast<int64_t>(ftello(file));
#endif
}

// Reads exactly `count` bytes at `offset`.
inline bool FileReadAt(std::FILE* file, int64_t offset, void* buffer, size_t count) {
    return FileSeek(file, offset) && std::fread(buffer, 1, count, file) == count;
}
