#pragma once

// Making the write-back of an image fail, the same way on every host the tests run on.

#include <filesystem>
#include <string>
#include <utility>

#ifndef _WIN32
#include "host_files/tests/file_size_limit.h"
#endif

// The user takes away the right to write the file (on Windows, its read-only attribute).
inline void Protect(const std::string& path) {
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}
inline void Unprotect(const std::string& path) {
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

// Writing the image fails while it lives: a full disk where the host limits file sizes, the
// file's own protection where it does not. `kReason` is how the message names it.
class FailingWrites {
public:
#ifdef _WIN32
    static constexpr const char* kReason = "is write-protected";
#else
    static constexpr const char* kReason = "file too large";
#endif

#ifdef _WIN32
    explicit FailingWrites(std::string path) : path_(std::move(path)) { Protect(path_); }
    ~FailingWrites() { Unprotect(path_); }

private:
    std::string path_;
#else
    explicit FailingWrites(const std::string&) {}

private:
    FileSizeLimit limit_{4096};
#endif
};
