/*
 * Works through Win32 handles: a path is opened, often with no access rights asked for, and the
 * type of what opened decides the answer, since attributes alone do not tell a disk file from a
 * device or a pipe. Open files travel as FileHandle integers, with kNoFile equal to
 * INVALID_HANDLE_VALUE. A failed create, write, seek or rename leaves its reason in GetLastError,
 * which LastFailureText reads, so no other call may come between the two.
 */
#include "host_files/file_target.h"

#include "host_files/entry_kind.h"
#include "host_files/file_identity.h"
#include "host_files/replace_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// The attributes CreateNewFile carries over from the old file to the new one; other bits of its
// mode, such as read-only, are dropped.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool Missing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

FileProblem OpenProblem(DWORD error) {
    return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME)
               ? FileProblem::kMissing
               : FileProblem::kUnreadable;
}

}  // namespace

TargetStatus StatusOf(const std::string& path) {
    TargetStatus status;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // Only a plain not-found ends here as kMissing; another failure to get attributes goes on to
    // the open below and can end only as kOther.
    if (attributes == INVALID_FILE_ATTRIBUTES && Missing(GetLastError())) return status;
    status.kind = TargetKind::kOther;
    // Device names (CON, NUL, COM1) and pipes open as something other than a disk file.
    const HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return status;
    const bool diskFile = GetFileType(handle) == FILE_TYPE_DISK;
    CloseHandle(handle);
    if (!diskFile || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return status;
    status.kind = TargetKind::kRegular;
    status.mode = attributes;
    // The file's access list may still deny writing, or its volume (ERROR_WRITE_PROTECT); a file
    // another program holds open is no refusal.
    const HANDLE writer =
        CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    if (writer != INVALID_HANDLE_VALUE) {
        CloseHandle(writer);
        status.writable = true;
    } else {
        const DWORD error = GetLastError();
        status.writable = error == ERROR_SHARING_VIOLATION;
        status.onReadOnlyVolume = error == ERROR_WRITE_PROTECT;
    }
    // The read-only attribute is applied last, because it must win over a sharing violation, which
    // has just set writable to true.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) status.writable = false;
    return status;
}

FileIdentity IdentityOf(const std::string& path) {
    FileIdentity identity;
    // Full sharing lets other programs go on writing, renaming or deleting the file while it is
    // looked at. A folder does not open without backup semantics and so yields an identity with
    // exists false.
    const HANDLE handle =
        CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return identity;
    BY_HANDLE_FILE_INFORMATION information;
    FILE_BASIC_INFO basic;
    // The order of the tests matters: the attributes in `information` may be read only after
    // GetFileInformationByHandle has filled it. ChangeTime comes from the second query, as the
    // first does not give it.
    const bool known = GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &information) &&
                       GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) &&
                       (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    CloseHandle(handle);
    if (!known) return identity;
    // Puts two 32-bit halves together: high 1 and low 5 give 4294967301. The cast comes before the
    // shift, since shifting a 32-bit value by 32 is undefined.
    const auto wide = [](DWORD high, DWORD low) { return (static_cast<uint64_t>(high) << 32) | low; };
    identity.exists = true;
    identity.size = wide(information.nFileSizeHigh, information.nFileSizeLow);
    identity.modified = static_cast<int64_t>(
        wide(information.ftLastWriteTime.dwHighDateTime, information.ftLastWriteTime.dwLowDateTime));
    identity.changed = basic.ChangeTime.QuadPart;
    identity.volume = information.dwVolumeSerialNumber;
    identity.file = wide(information.nFileIndexHigh, information.nFileIndexLow);
    return identity;
}

EntryKind EntryKindOf(const std::string& path) {
    // Links followed; a folder opens only with backup semantics.
    const HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_CANT_RESOLVE_FILENAME) return EntryKind::kLinkLoop;
        if (!Missing(error)) return EntryKind::kUnreachable;
        // Nothing at the end of the path: the name itself may be a link that leads there.
        const DWORD attributes = GetFileAttributesA(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0
                   ? EntryKind::kBrokenLink
                   : EntryKind::kNothing;
    }
    EntryKind kind = EntryKind::kDevice;
    BY_HANDLE_FILE_INFORMATION information;
    switch (GetFileType(handle)) {
        case FILE_TYPE_DISK:
            kind = GetFileInformationByHandle(handle, &information) &&
                           (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                       ? EntryKind::kFolder
                       : EntryKind::kRegularFile;
            break;
        case FILE_TYPE_PIPE: kind = EntryKind::kFifo; break;
        default: break;
    }
    CloseHandle(handle);
    return kind;
}

bool EntryExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool ResolveLinks(const std::string& path, std::string& target) {
    target = path;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // Only a reparse point at the end of the path is resolved; a name that does not exist, or is
    // no link, is its own target.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return true;
    const HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    char final[MAX_PATH * 4];
    const DWORD length = GetFinalPathNameByHandleA(handle, final, sizeof final, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(handle);
    // On success the length leaves out the closing null, while a buffer too small returns the size
    // needed, so one comparison catches it. The resulting path is absolute and begins with \\?\.
    if (length == 0 || length >= sizeof final) return false;
    target.assign(final, length);
    return true;
}

// The system's own form: the folder joined to a relative path, every '/' a backslash.
std::string FullPathOf(const std::string& path) {
    if (path.empty()) return path;
    // Without a buffer the call returns the size with the closing null, with one the length
    // without it: C:\a gives 5, then 4. A second result of 5 or more would mean that the full path
    // has grown in between, as after a change of the working folder, and the path goes back as
    // given.
    const DWORD length = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) return path;
    std::string full(length, '\0');
    const DWORD written = GetFullPathNameA(path.c_str(), length, &full[0], nullptr);
    if (written == 0 || written >= length) return path;
    full.resize(written);
    return full;
}

CreateResult CreateNewFile(const std::string& path, const TargetStatus& like, FileHandle& file) {
    file = kNoFile;
    // A mode of read-only and archive (0x21) leaves archive (0x20); when nothing is left,
    // FILE_ATTRIBUTE_NORMAL stands for a file without attributes.
    const DWORD attributes = like.kind == TargetKind::kRegular && (like.mode & kKeptAttributes) != 0
                                 ? like.mode & kKeptAttributes
                                 : FILE_ATTRIBUTE_NORMAL;
    // CREATE_NEW fails when the name is taken. Share mode 0 keeps others from opening the file
    // while it is written, so it must be closed before RenameOver or RemoveFile can work on it.
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? CreateResult::kExists
                                                                           : CreateResult::kFailed;
    }
    file = reinterpret_cast<FileHandle>(handle);
    return CreateResult::kCreated;
}

bool WriteToFile(FileHandle file, const void* bytes, size_t size) {
    const auto* data = static_cast<const uint8_t*>(bytes);
    for (size_t done = 0; done < size;) {
        // WriteFile counts in 32 bits, so large data goes out in pieces of at most 1 GiB: 2.5 GiB
        // is written as 1, 1 and 0.5. A piece written short is a failure and is not tried again.
        const DWORD chunk = static_cast<DWORD>(size - done > (1u << 30) ? (1u << 30) : size - done);
        DWORD count = 0;
        if (!WriteFile(reinterpret_cast<HANDLE>(file), data + done, chunk, &count, nullptr) || count != chunk)
            return false;
        done += count;
    }
    return true;
}

bool SeekInFile(FileHandle file, uint64_t offset) {
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(reinterpret_cast<HANDLE>(file), position, nullptr, FILE_BEGIN) != 0;
}

bool FlushAndClose(FileHandle file) {
    const bool flushed = FlushFileBuffers(reinterpret_cast<HANDLE>(file)) != 0;
    return CloseHandle(reinterpret_cast<HANDLE>(file)) != 0 && flushed;
}

void CloseFile(FileHandle file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }

bool RenameOver(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING an existing target would make the call fail;
    // MOVEFILE_WRITE_THROUGH holds the return back until the move has reached the disk.
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void RemoveFile(const std::string& path) { DeleteFileA(path.c_str()); }

std::string LastFailureText() {
    const DWORD error = GetLastError();
    char text[512] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                  MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
    // "There is not enough space on the disk.\r\n": as a message's end, without the full stop.
    while (length > 0 &&
           (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == '.' || text[length - 1] == ' '))
        --length;
    if (length == 0) return "system error " + std::to_string(error);
    if (text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return std::string(text, length);
}

void FailWritesBeyondFileSizeLimit() {}

// A handle on what the path names, then its type: only a disk file that is no folder is kept.
std::FILE* OpenRegularForReading(const std::string& path, FileProblem& problem) {
    // Backup semantics let a folder open, so that it is reported below as kNotRegular and not as
    // unreadable. Without delete sharing, other programs cannot rename or delete the file while it
    // is being read.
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
    // Ownership passes on in steps: CloseHandle frees the handle until _open_osfhandle succeeds,
    // then _close on the descriptor does, and after _fdopen it is fclose on the stream.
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
