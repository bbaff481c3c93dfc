/*
 * Lists a folder with std::filesystem and asks lstat and stat for the kind, size and time of each
 * entry. The first failure ends the listing with its reason in `failure`, and entries already
 * appended stay in the list. The hidden and system flags keep their default, false.
 */
#include "tools/pellow/src/host_dir.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "host_files/file_target.h"

namespace {

HostEntry::Kind KindOf(mode_t mode) {
    if (S_ISREG(mode)) return HostEntry::Kind::File;
    if (S_ISDIR(mode)) return HostEntry::Kind::Directory;
    return HostEntry::Kind::Other;
}

// The C++ library's error, which holds an errno value, in the host's words.
std::string ReasonOf(const std::error_code& error) {
    // The value goes through errno because LastFailureText takes no argument.
    errno = error.value();
    return LastFailureText();
}

}  // namespace

bool ListHostDirectory(const std::filesystem::path& folder, std::vector<HostEntry>& entries, std::string& failure) {
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        HostEntry entry;
        entry.path = it->path();
        entry.name = entry.path.filename().string();

        struct stat info;
        // lstat describes a link itself, which is how links are recognised; stat below then
        // overwrites info with the target's data, so a link to a file carries the size and time of
        // that file.
        if (::lstat(entry.path.c_str(), &info) != 0) {
            failure = LastFailureText();
            return false;
        }
        if (S_ISLNK(info.st_mode)) {
            // A link is taken as what it points to; links to folders are not followed.
            if (::stat(entry.path.c_str(), &info) != 0) entry.kind = HostEntry::Kind::Other;
            else if (S_ISDIR(info.st_mode)) entry.kind = HostEntry::Kind::DirectoryLink;
            else entry.kind = KindOf(info.st_mode);
        } else {
            entry.kind = KindOf(info.st_mode);
        }
        entry.size = entry.kind == HostEntry::Kind::File ? static_cast<std::uint64_t>(info.st_size) : 0;
        entry.lastWrite = static_cast<std::int64_t>(info.st_mtime);
        entries.push_back(std::move(entry));
    }
    if (error) failure = ReasonOf(error);
    return !error;
}
