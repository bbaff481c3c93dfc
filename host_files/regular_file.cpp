#include "host_files/regular_file.h"

#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

const char* FileProblemText(FileProblem problem) {
    switch (problem) {
        case FileProblem::kNone: return "is fine";
        case FileProblem::kMissing: return "does not exist";
        case FileProblem::kNotRegular: return "is not a regular file";
        case FileProblem::kUnreadable: return "cannot be read";
        case FileProblem::kTooLarge: return "is too large";
    }
    return "cannot be read";
}

namespace {

#ifdef _WIN32

FileProblem OpenProblem(DWORD error) {
    return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME)
               ? FileProblem::kMissing
               : FileProblem::kUnreadable;
}

// A handle on what the path names, then its type: only a disk file that is no folder is kept.
std::FILE* Open(const std::string& path, FileProblem& problem) {
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        problem = OpenProblem(GetLastError());
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        problem = FileProblem::kNotRegular;
        return nullptr;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        problem = FileProblem::kUnreadable;
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, "rb");
    if (file == nullptr) {
        _close(descriptor);
        problem = FileProblem::kUnreadable;
    }
    return file;
}

#else

// Opened without waiting (a FIFO would block an ordinary open until a writer comes), then known
// by its type, then made blocking again for the reads.
std::FILE* Open(const std::string& path, FileProblem& problem) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        problem = errno == ENOENT || errno == ENOTDIR ? FileProblem::kMissing : FileProblem::kUnreadable;
        return nullptr;
    }
    struct stat status;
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

#endif

}  // namespace

std::FILE* OpenRegularFile(const std::string& path, FileProblem* problem) {
    FileProblem found = FileProblem::kNone;
    std::FILE* file = path.empty() ? (found = FileProblem::kMissing, nullptr) : Open(path, found);
    if (problem != nullptr) *problem = found;
    return file;
}

bool RegularFileOpens(const std::string& path) {
    std::FILE* file = OpenRegularFile(path);
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

FileProblem ReadRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes) {
    bytes.clear();
    FileProblem problem = FileProblem::kNone;
    std::FILE* file = OpenRegularFile(path, &problem);
    if (file == nullptr) return problem;
    // Read in blocks up to one byte past the limit: the file may grow while it is read.
    uint8_t block[65536];
    for (;;) {
        const size_t read = std::fread(block, 1, sizeof block, file);
        if (bytes.size() + read > maxBytes) {
            problem = FileProblem::kTooLarge;
            break;
        }
        bytes.insert(bytes.end(), block, block + read);
        if (read < sizeof block) {
            if (std::ferror(file) != 0) problem = FileProblem::kUnreadable;
            break;
        }
    }
    std::fclose(file);
    if (problem != FileProblem::kNone) bytes.clear();
    return problem;
}
