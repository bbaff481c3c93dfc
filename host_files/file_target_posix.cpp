#include "file_target.h"

#include "replace_file.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TargetStatus StatusOf(const std::string& path)
{
    TargetStatus status;
    struct stat information;
    if (stat(path.c_str(), &information) != 0) {
        status.kind = errno == ENOENT ? TargetKind::kMissing : TargetKind::kOther;
        return status;
    }
    if (!S_ISREG(information.st_mode)) {
        status.kind = TargetKind::kOther;
        return status;
    }
    status.kind = TargetKind::kRegular;
    status.mode = information.st_mode & 07777;
    // A file without any write bit is protected even where access() lets the super-user through.
    status.writable = (information.st_mode & 0222) != 0 && access(path.c_str(), W_OK) == 0;
    return status;
}

bool ResolveLinks(const std::string& path, std::string& target)
{
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat information;
        if (lstat(target.c_str(), &information) != 0 || !S_ISLNK(information.st_mode))
            return true;
        std::string link(static_cast<size_t>(information.st_size > 0 ? information.st_size : 4096) + 1, '\0');
        const ssize_t length = readlink(target.c_str(), &link[0], link.size());
        if (length <= 0 || static_cast<size_t>(length) >= link.size())
            return false;
        link.resize(static_cast<size_t>(length));
        target = link[0] == '/' ? link : FolderOf(target) + "/" + link;
    }
    return false;
}

CreateResult CreateNewFile(const std::string& path, const std::vector<uint8_t>& bytes, const TargetStatus& like)
{
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor < 0)
        return errno == EEXIST ? CreateResult::kExists : CreateResult::kFailed;
    bool written = like.kind != TargetKind::kRegular || fchmod(descriptor, static_cast<mode_t>(like.mode)) == 0;
    for (size_t done = 0; written && done < bytes.size();) {
        const ssize_t count = write(descriptor, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        written = count > 0;
        done += written ? static_cast<size_t>(count) : 0;
    }
    written = written && fsync(descriptor) == 0;
    written = close(descriptor) == 0 && written;
    if (written)
        return CreateResult::kWritten;
    unlink(path.c_str());
    return CreateResult::kFailed;
}

bool RenameOver(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

void RemoveFile(const std::string& path) { unlink(path.c_str()); }

void FailWritesBeyondFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }
