/*
 * Collects the names of an archive's members, skipping those without one; a file that cannot be
 * opened or is no archive gives an empty list.
 */
#include "floppy/zip_reader.h"
#include "frontend/pages/disk_browser/disk_browser_port.h"

std::vector<std::string> ReadArchiveMemberNames(const std::string& path) {
    std::vector<std::string> names;
    ZipFile* zip = ZipOpen(path);
    if (!zip) return names;
    if (ZipIsArchive(zip)) {
        do {
            if (const char* name = ZipMemberName(zip)) names.emplace_back(name);
        } while (ZipNextMember(zip) == 0);
    }
    ZipClose(zip);
    return names;
}
