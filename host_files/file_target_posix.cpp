/*
 * Answers questions about paths with stat, lstat and access, and does the file work on descriptors
 * passed around as FileHandle. stat follows links and so tells what a path leads to; lstat looks
 * at the name itself and so finds a link to nothing. A failed create, write, seek or rename leaves
 * its reason in errno, which LastFailureText puts into words, so no other call may come between
 * the two.
 */
#include "host_files/file_target.h"

#include "host_files/entry_kind.h"
#include "host_files/file_identity.h"
#include "host_files/replace_file.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <system_error>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TargetStatus StatusOf(const std::string& path) {
    TargetStatus status;
    struct stat information;
    if (stat(path.c_str(), &information) != 0) {
        // Only ENOENT counts as a free name; a path through something that is no folder (ENOTDIR)
        // or a loop of links becomes kOther, which PartialFile::Begin refuses.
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
    const bool accessible = access(path.c_str(), W_OK) == 0;
    // errno tells of access() only when that call failed, so it is read behind !accessible and
    // before another call can change it.
    status.onReadOnlyVolume = !accessible && errno == EROFS;
    status.writable = (information.st_mode & 0222) != 0 && accessible;
    return status;
}

FileIdentity IdentityOf(const std::string& path) {
    FileIdentity identity;
    struct stat information;
    if (stat(path.c_str(), &information) != 0 || !S_ISREG(information.st_mode)) return identity;
    identity.exists = true;
    identity.size = static_cast<uint64_t>(information.st_size);
    const auto nanoseconds = [](const timespec& time) {
        return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    identity.modified = nanoseconds(information.st_mtim);
    identity.changed = nanoseconds(information.st_ctim);
    identity.volume = static_cast<uint64_t>(information.st_dev);
    identity.file = static_cast<uint64_t>(information.st_ino);
    return identity;
}

namespace {

EntryKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return EntryKind::kRegularFile;
    if (S_ISDIR(mode)) return EntryKind::kFolder;
    if (S_ISFIFO(mode)) return EntryKind::kFifo;
    if (S_ISSOCK(mode)) return EntryKind::kSocket;
    return EntryKind::kDevice;
}

}  // namespace

EntryKind EntryKindOf(const std::string& path) {
    struct stat information;
    if (stat(path.c_str(), &information) == 0) return KindOfMode(information.st_mode);
    if (errno == ELOOP) return EntryKind::kLinkLoop;
    // ENOENT and ENOTDIR go on to the lstat below; another error, EACCES for one, does not tell
    // whether the entry exists.
    if (errno != ENOENT && errno != ENOTDIR) return EntryKind::kUnreachable;
    // Nothing at the end of the path: the name itself may be a link that leads there.
    return lstat(path.c_str(), &information) == 0 && S_ISLNK(information.st_mode) ? EntryKind::kBrokenLink
                                                                                  : EntryKind::kNothing;
}

bool EntryExists(const std::string& path) {
    struct stat information;
    return lstat(path.c_str(), &information) == 0;
}

bool ResolveLinks(const std::string& path, std::string& target) {
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat information;
        // A name that is no link, or that lstat cannot find, ends the walk with success, so a link
        // to a file not made yet gives that file's future name.
        if (lstat(target.c_str(), &information) != 0 || !S_ISLNK(information.st_mode)) return true;
        // One byte more than the link's length, because readlink cuts a long text without saying
        // so: a result that fills the buffer may be incomplete and is refused. A reported size of
        // 0, which some file systems give for links, gets 4097 bytes.
        std::string link(static_cast<size_t>(information.st_size > 0 ? information.st_size : 4096) + 1, '\0');
        const ssize_t length = readlink(target.c_str(), &link[0], link.size());
        if (length <= 0 || static_cast<size_t>(length) >= link.size()) return false;
        link.resize(static_cast<size_t>(length));
        // A relative link counts from the folder that holds it, not from the working folder, so
        // its text is joined to the folder of the current target.
        target = link[0] == '/' ? link : FolderOf(target) + "/" + link;
    }
    return false;
}

std::string FullPathOf(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    std::string folder(4096, '\0');
    // The buffer doubles from 4096 bytes while getcwd finds it too small (ERANGE); once a buffer
    // above 1 MiB was not enough, the path goes back as given.
    while (getcwd(&folder[0], folder.size()) == nullptr) {
        if (errno != ERANGE || folder.size() > 1u << 20) return path;
        folder.resize(folder.size() * 2);
    }
    folder.resize(folder.find('\0'));
    const std::string relative = path.compare(0, 2, "./") == 0 ? path.substr(2) : path;
    return folder + (folder.back() == '/' ? "" : "/") + relative;
}

CreateResult CreateNewFile(const std::string& path, const TargetStatus& like, FileHandle& file) {
    file = kNoFile;
    // O_EXCL with O_CREAT neither follows a link nor opens a FIFO that has the name.
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor < 0) return errno == EEXIST ? CreateResult::kExists : CreateResult::kFailed;
    // The umask cuts the mode given to open, so the old file's bits are set afterwards on the
    // descriptor. When that fails the new file is removed, and errno is put back because close and
    // unlink may change it.
    if (like.kind == TargetKind::kRegular && fchmod(descriptor, static_cast<mode_t>(like.mode)) != 0) {
        const int failure = errno;
        close(descriptor);
        unlink(path.c_str());
        errno = failure;
        return CreateResult::kFailed;
    }
    file = descriptor;
    return CreateResult::kCreated;
}

bool WriteToFile(FileHandle file, const void* bytes, size_t size) {
    const auto* data = static_cast<const uint8_t*>(bytes);
    // write may take fewer bytes than asked: of 10 bytes with 4 taken, the next call gets 6 from
    // offset 4. A call interrupted by a signal is repeated; a count of 0 is a failure.
    for (size_t done = 0; done < size;) {
        const ssize_t count = write(static_cast<int>(file), data + done, size - done);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        done += static_cast<size_t>(count);
    }
    return true;
}

bool SeekInFile(FileHandle file, uint64_t offset) {
    return lseek(static_cast<int>(file), static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

bool FlushAndClose(FileHandle file) {
    const bool flushed = fsync(static_cast<int>(file)) == 0;
    return close(static_cast<int>(file)) == 0 && flushed;
}

void CloseFile(FileHandle file) { close(static_cast<int>(file)); }

bool RenameOver(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

void RemoveFile(const std::string& path) { unlink(path.c_str()); }

std::string LastFailureText() {
    std::string text = std::generic_category().message(errno);
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// By default a write past the process's file size limit raises SIGXFSZ, which ends the program;
// with the signal ignored, write fails with EFBIG and WriteToFile returns false. The setting holds
// for the whole process.
void FailWritesBeyondFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

// Opened without waiting (a FIFO would block an ordinary open until a writer comes), then known
// by its type, then made blocking again for the reads.
std::FILE* OpenRegularForReading(const std::string& path, FileProblem& problem) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        problem = errno == ENOENT || errno == ENOTDIR ? FileProblem::kMissing : FileProblem::kUnreadable;
        return nullptr;
    }
    struct stat status;
    // The type is asked of the open descriptor, not of the path, so it belongs to the very file
    // that will be read even if the name changes hands.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        problem = FileProblem::kNotRegular;
        return nullptr;
    }
    const int flags = fcntl(descriptor, F_GETFL);
    std::FILE* file =
        flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0 ? nullptr : fdopen(descriptor, "rb");
    if (file == nullptr) {
        close(descriptor);
        problem = FileProblem::kUnreadable;
    }
    return file;
}
