/*
 * Lists a folder with the Win32 find functions, which deliver attributes, size and time along with
 * each name, so no entry has to be opened. Names are converted to the ANSI code page for `name`,
 * while `path` keeps the wide form and still leads to the file when a character has no ANSI
 * counterpart.
 */
#include "tools/pellow/src/host_dir.h"

#include <windows.h>

#include "host_files/file_target.h"

namespace {

std::string NarrowName(const wchar_t* name) {
    // With -1 as input length the result counts the closing NUL: 0 means failure and 1 an empty
    // name. The second call writes that NUL as well, and the resize drops it.
    const int length = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return {};
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, name, -1, narrow.data(), length, nullptr, nullptr);
    narrow.resize(static_cast<std::size_t>(length) - 1);
    return narrow;
}

// FILETIME counts 100 ns steps since 1601-01-01 UTC.
std::int64_t UnixSecondsOf(const FILETIME& time) {
    const std::int64_t ticks =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    constexpr std::int64_t kTicksPerSecond = 10000000;
    constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
    // 116444736000000000 ticks are 11644473600 seconds, which gives 0, the start of 1970.
    return ticks / kTicksPerSecond - kSecondsFrom1601To1970;
}

bool IsDotOrDotDot(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

}  // namespace

bool ListHostDirectory(const std::filesystem::path& folder, std::vector<HostEntry>& entries, std::string& failure) {
    const std::wstring pattern = (folder / L"*").wstring();
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND) return true;  // an empty drive root lists nothing at all
        failure = LastFailureText();
        return false;
    }
    do {
        // In a do-while loop `continue` jumps to the condition, so the next entry is still
        // fetched.
        if (IsDotOrDotDot(found.cFileName)) continue;
        HostEntry entry;
        entry.name = NarrowName(found.cFileName);
        entry.path = folder / found.cFileName;
        const DWORD attributes = found.dwFileAttributes;
        // The reparse flag is tested only on folders; a file that carries it still counts as a
        // file.
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            entry.kind =
                attributes & FILE_ATTRIBUTE_REPARSE_POINT ? HostEntry::Kind::DirectoryLink : HostEntry::Kind::Directory;
        else if (attributes & FILE_ATTRIBUTE_DEVICE) entry.kind = HostEntry::Kind::Other;
        else entry.kind = HostEntry::Kind::File;
        entry.hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
        entry.system = (attributes & FILE_ATTRIBUTE_SYSTEM) != 0;
        if (entry.kind == HostEntry::Kind::File)
            entry.size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        entry.lastWrite = UnixSecondsOf(found.ftLastWriteTime);
        entries.push_back(std::move(entry));
    } while (FindNextFileW(search, &found));
    // FindNextFileW returns false both at the end and on a failure, and only the error code tells
    // them apart. It is read before FindClose, which could change it.
    const bool listed = GetLastError() == ERROR_NO_MORE_FILES;
    if (!listed) failure = LastFailureText();
    FindClose(search);
    return listed;
}
