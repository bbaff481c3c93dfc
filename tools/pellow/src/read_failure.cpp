/*
 * Words why a path could not be read by probing it again and comparing what is there now with what
 * was wanted.
 */
#include "tools/pellow/src/read_failure.h"

#include "host_files/entry_kind.h"

namespace {

std::string WhyUnreadable(const std::filesystem::path& path, EntryKind wanted, const std::string& hostReason) {
    const EntryKind kind = EntryKindOf(path.string());
    if (kind == EntryKind::kNothing) return "it does not exist";
    // The wanted kind is there, or the probe cannot tell, so the reason the caller saved explains
    // more; when that is empty a general text stands in.
    if (kind == wanted || kind == EntryKind::kUnreachable)
        return hostReason.empty() ? std::string("it is ") + EntryKindText(EntryKind::kUnreachable) : hostReason;
    if (kind == EntryKind::kBrokenLink || kind == EntryKind::kLinkLoop)
        return std::string("it is ") + EntryKindText(kind);
    return std::string("it is ") + EntryKindText(kind) + ", not " + EntryKindText(wanted);
}

}  // namespace

std::string WhyFolderUnreadable(const std::filesystem::path& path, const std::string& hostReason) {
    return WhyUnreadable(path, EntryKind::kFolder, hostReason);
}

std::string WhyFileUnreadable(const std::filesystem::path& path, const std::string& hostReason) {
    return WhyUnreadable(path, EntryKind::kRegularFile, hostReason);
}
