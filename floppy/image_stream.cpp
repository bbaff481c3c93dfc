#include "image_stream.h"

#include "name_case.h"

#include <cstring>

namespace {

bool EndsWithZip(const std::string& folder)
{
    return EndsWithNoCase(folder, ".zip");
}

} // namespace

bool SplitArchiveMemberPath(const std::string& path, std::string& archive, std::string& member)
{
    const size_t separator = path.find_last_of("\\/");
    if (separator == std::string::npos)
        return false;
    const std::string folder = path.substr(0, separator);
    if (!EndsWithZip(folder))
        return false;
    archive = folder;
    member = path.substr(separator + 1);
    return true;
}

bool IsOfferedMemberName(const char* name)
{
    if (name == nullptr || *name == '\0')
        return false;
    return std::strpbrk(name, "\\/:") == nullptr && std::strstr(name, "..") == nullptr;
}

ZipFile* OpenImageStream(const std::string& path, FileProblem* problem)
{
    std::string archivePath;
    std::string member;
    const bool memberPath = SplitArchiveMemberPath(path, archivePath, member);
    ZipFile* zip = ZipOpen(memberPath ? archivePath : path, problem);
    if (zip == nullptr || (!memberPath && !ZipIsArchive(zip)))
        return zip;
    auto wanted = [&](const char* name) {
        return IsOfferedMemberName(name) && (!memberPath || SameNameNoCase(member, name));
    };
    while (!wanted(ZipMemberName(zip))) {
        if (ZipNextMember(zip) != 0) {
            ZipClose(zip);
            return nullptr;
        }
    }
    return zip;
}
