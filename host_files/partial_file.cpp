/*
 * Sends writes to a new file beside the target, which a rename in Commit puts in the target's
 * place. The order is Begin, then Write or WriteAt, then Commit, with Release in between when the
 * file must be closed early. partial_ names the file still to be removed; the first failure stays
 * in failure_, stops later writes and makes Commit give up.
 */
#include "host_files/partial_file.h"

#include "host_files/file_target.h"

bool PartialFile::Begin(const std::string& path, std::string& error, const std::string& suffix) {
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
        error = path + (status.onReadOnlyVolume ? " is on a read-only file system" : " is write-protected");
        return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For out.wav and the suffix .wav the names tried are out.wav.~0.wav, out.wav.~1.wav and
        // so on up to ~99. The file lies in the target's folder because the rename cannot cross
        // volumes.
        const std::string partial = target + ".~" + std::to_string(attempt) + suffix;
        const CreateResult created = CreateNewFile(partial, status, file_);
        if (created == CreateResult::kExists) continue;
        if (created == CreateResult::kFailed) {
            error = "a new file could not be written beside " + path + ": " + LastFailureText();
            return false;
        }
        path_ = path;
        target_ = target;
        partial_ = partial;
        failure_.clear();
        return true;
    }
    error = "no free name for a new file beside " + path;
    return false;
}

bool PartialFile::Write(const void* bytes, size_t size) {
    // A write after Release is recorded as a failure too, so that Commit refuses a file from which
    // bytes were left out.
    if (failure_.empty() && file_ == kNoFile) failure_ = "it was closed before all was written";
    else if (failure_.empty() && !WriteToFile(file_, bytes, size)) failure_ = LastFailureText();
    return failure_.empty();
}

bool PartialFile::WriteAt(uint64_t offset, const void* bytes, size_t size) {
    if (failure_.empty() && file_ != kNoFile && !SeekInFile(file_, offset)) failure_ = LastFailureText();
    return Write(bytes, size);
}

std::string PartialFile::WriteError() const {
    return failure_.empty() ? std::string() : "a new file could not be written beside " + path_ + ": " + failure_;
}

void PartialFile::Release() {
    if (file_ == kNoFile) return;
    // An error that shows only on flushing counts as a failed write, but does not replace an
    // earlier reason.
    if (!FlushAndClose(file_) && failure_.empty()) failure_ = LastFailureText();
    file_ = kNoFile;
}

bool PartialFile::Commit(std::string& error, bool keepWhenNotRenamed) {
    if (!active()) {
        error = "no file was begun";
        return false;
    }
    Release();
    if (!failure_.empty()) {
        error = WriteError();
        Abandon();
        return false;
    }
    if (!RenameOver(partial_, target_)) {
        error = path_ + " could not be replaced: " + LastFailureText();
        if (keepWhenNotRenamed) {
            error += "; the file is kept as " + partial_;
            // With the name cleared, Abandon finds nothing to remove and the file stays.
            partial_.clear();
        }
        Abandon();
        return false;
    }
    partial_.clear();
    return true;
}

void PartialFile::Abandon() {
    // Closing comes before removing, since Windows does not delete a file that is held open
    // without sharing.
    if (file_ != kNoFile) CloseFile(file_);
    file_ = kNoFile;
    if (active()) RemoveFile(partial_);
    partial_.clear();
}
