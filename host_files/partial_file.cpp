#include "host_files/partial_file.h"

#include "host_files/file_target.h"

bool PartialFile::Begin(const std::string& path, std::string& error, const std::string& suffix)
{
    Abandon();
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
        const std::string partial = target + ".~" + std::to_string(attempt) + suffix;
        const CreateResult created = CreateNewFile(partial, status, file_);
        if (created == CreateResult::kExists)
            continue;
        if (created == CreateResult::kFailed) {
            error = "a new file could not be written beside " + path;
            return false;
        }
        path_ = path;
        target_ = target;
        partial_ = partial;
        failed_ = false;
        return true;
    }
    error = "no free name for a new file beside " + path;
    return false;
}

bool PartialFile::Write(const void* bytes, size_t size)
{
    failed_ = failed_ || file_ == kNoFile || !WriteToFile(file_, bytes, size);
    return !failed_;
}

bool PartialFile::WriteAt(uint64_t offset, const void* bytes, size_t size)
{
    failed_ = failed_ || file_ == kNoFile || !SeekInFile(file_, offset);
    return Write(bytes, size);
}

void PartialFile::Release()
{
    if (file_ == kNoFile)
        return;
    failed_ = !FlushAndClose(file_) || failed_;
    file_ = kNoFile;
}

bool PartialFile::Commit(std::string& error, bool keepWhenNotRenamed)
{
    if (!active()) {
        error = "no file was begun";
        return false;
    }
    if (file_ != kNoFile) {
        failed_ = !FlushAndClose(file_) || failed_;
        file_ = kNoFile;
    }
    if (failed_) {
        error = "a new file could not be written beside " + path_;
        Abandon();
        return false;
    }
    if (!RenameOver(partial_, target_)) {
        error = path_ + " could not be replaced";
        if (keepWhenNotRenamed) {
            error += "; the file is kept as " + partial_;
            partial_.clear();
        }
        Abandon();
        return false;
    }
    partial_.clear();
    return true;
}

void PartialFile::Abandon()
{
    if (file_ != kNoFile)
        CloseFile(file_);
    file_ = kNoFile;
    if (active())
        RemoveFile(partial_);
    partial_.clear();
}
