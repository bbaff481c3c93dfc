/*
 * Writes a user's file in one of two ways: ReplaceFileSafely hands the bytes to a PartialFile,
 * which takes the target's name on Commit, while WriteUnderNewName creates a new file itself and
 * tries numbered names until one is free. Both give the caller a reason on failure. The small path
 * helpers split names at any of the host's separators.
 */
#include "host_files/replace_file.h"

#include "host_files/file_target.h"
#include "host_files/partial_file.h"

#include <string>

namespace {

bool EndsWithSeparator(const std::string& folder) {
    return !folder.empty() && std::string(kPathSeparators).find(folder.back()) != std::string::npos;
}

std::string FileNameOf(const std::string& path) {
    const size_t separator = path.find_last_of(kPathSeparators);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

std::string FolderOf(const std::string& path) {
    const size_t separator = path.find_last_of(kPathSeparators);
    if (separator == std::string::npos) return ".";
    // A separator at the very start is kept, so "/c.st" gives "/" and not an empty folder.
    return separator == 0 ? path.substr(0, 1) : path.substr(0, separator);
}

bool FileIsWritable(const std::string& path) {
    const TargetStatus status = StatusOf(path);
    return status.kind == TargetKind::kRegular && status.writable;
}

bool ReplaceFileSafely(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    PartialFile file;
    if (!file.Begin(path, error)) return false;
    file.Write(bytes.data(), bytes.size());  // a failed write is Commit's error
    return file.Commit(error);
}

bool NameIsTaken(const std::string& path) { return EntryExists(path); }

std::string WriteUnderNewName(const std::string& path, const std::string& folder, const std::vector<uint8_t>& bytes,
                              std::string& error) {
    const std::string name = FileNameOf(path);
    const size_t dot = name.find_last_of('.');
    // A dot at the front starts no extension: ".disk" is all stem and becomes ".disk-changed",
    // while "game.msa" splits into "game" and ".msa".
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension = stem.size() == name.size() ? std::string() : name.substr(dot);
    const std::string base = (folder == "."               ? std::string()
                              : EndsWithSeparator(folder) ? folder
                                                          : folder + kPathSeparator) +
                             stem;
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string candidate =
            base + "-changed" + (attempt == 1 ? std::string() : "-" + std::to_string(attempt)) + extension;
        FileHandle file = kNoFile;
        const CreateResult created = CreateNewFile(candidate, TargetStatus{}, file);
        // Only a taken name moves on to the next number; any other failure ends the search with
        // its reason.
        if (created == CreateResult::kExists) continue;
        std::string failure;
        if (created == CreateResult::kCreated) {
            if (!WriteToFile(file, bytes.data(), bytes.size())) failure = LastFailureText();
            // The file is closed even after a failed write, and the first failure's text is the
            // one kept.
            if (!FlushAndClose(file) && failure.empty()) failure = LastFailureText();
            if (failure.empty()) return FullPathOf(candidate);
            // The failure text is taken before this call, and the half-written file does not stay.
            RemoveFile(candidate);
        } else {
            failure = LastFailureText();
        }
        error = "no new file could be written in " + FullPathOf(folder) + ": " + failure;
        return {};
    }
    error = "no free name for a new file in " + FullPathOf(folder);
    return {};
}
