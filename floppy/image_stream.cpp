#include "floppy/image_stream.h"

#include "host_files/entry_kind.h"
#include "host_files/name_case.h"

#include <cctype>
#include <cstring>
#include <string_view>

namespace {

bool EndsWithZip(const std::string& folder) { return EndsWithNoCase(folder, ".zip"); }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

bool SplitArchiveMemberPath(const std::string& path, std::string& archive, std::string& member) {
    // A path that names a regular host file is that file, and a host folder named like an archive
    // is a folder. Of the other folders ending in ".zip", the first that is a file is the archive:
    // what follows may name a member in a folder of the archive, one ending in ".zip" too. When none
    // is a file, the last one stands for the archive that is not there, so that a path into a
    // missing archive never opens a host file.
    if (EntryKindOf(path) == EntryKind::kRegularFile) return false;
    size_t split = std::string::npos;
    for (size_t separator = path.find_first_of("\\/"); separator != std::string::npos;
         separator = path.find_first_of("\\/", separator + 1)) {
        if (separator == 0 || !EndsWithZip(path.substr(0, separator))) continue;
        const EntryKind kind = EntryKindOf(path.substr(0, separator));
        if (kind == EntryKind::kFolder) continue;
        split = separator;
        if (kind == EntryKind::kRegularFile) break;
    }
    if (split == std::string::npos) return false;
    archive = path.substr(0, split);
    member = path.substr(split + 1);
    return true;
}

bool IsOfferedMemberName(const char* name) {
    if (name == nullptr || *name == '\0' || IsSeparator(*name)) return false;
    const size_t length = std::strlen(name);
    if (IsSeparator(name[length - 1]) || (std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':'))
        return false;  // a folder's own entry, or a drive
    for (const char* component = name;;) {
        const char* end = component;
        while (*end != '\0' && !IsSeparator(*end)) ++end;
        if (end - component == 2 && component[0] == '.' && component[1] == '.') return false;
        if (*end == '\0') return true;
        component = end + 1;
    }
}

bool SameMemberName(const std::string& path, const char* name) {
    if (name == nullptr || path.size() != std::strlen(name)) return false;
    for (size_t i = 0; i < path.size(); ++i) {
        const bool separators = IsSeparator(path[i]) && IsSeparator(name[i]);
        if (!separators && !SameNameNoCase(std::string_view(&path[i], 1), std::string_view(&name[i], 1))) return false;
    }
    return true;
}

ZipFile* OpenImageStream(const std::string& path, FileProblem* problem) {
    std::string archivePath;
    std::string member;
    const bool memberPath = SplitArchiveMemberPath(path, archivePath, member);
    ZipFile* zip = ZipOpen(memberPath ? archivePath : path, problem);
    if (zip == nullptr || (!memberPath && !ZipIsArchive(zip))) return zip;
    auto wanted = [&](const char* name) {
        return IsOfferedMemberName(name) && (!memberPath || SameMemberName(member, name));
    };
    while (!wanted(ZipMemberName(zip))) {
        if (ZipNextMember(zip) != 0) {
            ZipClose(zip);
            return nullptr;
        }
    }
    return zip;
}
