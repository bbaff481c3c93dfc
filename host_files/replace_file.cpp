#include "replace_file.h"

#include "file_target.h"

#include <string>

namespace {

bool EndsWithSeparator(const std::string& folder)
{
    return !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
}

std::string FileNameOf(const std::string& path)
{
    const size_t separator = path.find_last_of(kPathSeparators);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

} // namespace

std::string FolderOf(const std::string& path)
{
    const size_t separator = path.find_last_of(kPathSeparators);
    if (separator == std::string::npos)
        return ".";
    return separator == 0 ? path.substr(0, 1) : path.substr(0, separator);
}

bool FileIsWritable(const std::string& path)
{
    const TargetStatus status = StatusOf(path);
    return status.kind == TargetKind::kRegular && status.writable;
}

bool ReplaceFileSafely(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    std::string target;
    if (!ResolveLinks(path, target)) {
        error = path + " is a symbolic link that leads nowhere usable";
        return false;
    }
    const TargetStatus status = StatusOf(target);
    if (status.kind == TargetKind::kOther) {
        error = path + " is not a regular file";
        return false;
    }
    if (status.kind == TargetKind::kRegular && !status.writable) {
        error = path + " is write-protected";
        return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = target + ".~" + std::to_string(attempt);
        const CreateResult created = CreateNewFile(temporary, bytes, status);
        if (created == CreateResult::kExists)
            continue;
        if (created == CreateResult::kFailed) {
            error = "a new file could not be written beside " + path;
            return false;
        }
        if (RenameOver(temporary, target))
            return true;
        RemoveFile(temporary);
        error = path + " could not be replaced";
        return false;
    }
    error = "no free name for a new file beside " + path;
    return false;
}

std::string WriteUnderNewName(const std::string& path, const std::string& folder,
                              const std::vector<uint8_t>& bytes, std::string& error)
{
    const std::string name = FileNameOf(path);
    const size_t dot = name.find_last_of('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension = stem.size() == name.size() ? std::string() : name.substr(dot);
    const std::string base = (folder == "." ? std::string() : EndsWithSeparator(folder) ? folder : folder + "/") + stem;
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string candidate =
            base + "-changed" + (attempt == 1 ? std::string() : "-" + std::to_string(attempt)) + extension;
        const CreateResult created = CreateNewFile(candidate, bytes, TargetStatus{});
        if (created == CreateResult::kWritten)
            return candidate;
        if (created == CreateResult::kFailed) {
            error = "no new file could be written in " + folder;
            return {};
        }
    }
    error = "no free name for a new file in " + folder;
    return {};
}
