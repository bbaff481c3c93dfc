/*
 * Writes a changed disk back to the file it was loaded from, or saves it under a new name. Both
 * ways first encode the image in its own format, which refuses archives and kinds that have no
 * encoder here. The write-back then compares the file on disk with the identity and checksum the
 * loader stored in the image, and replaces it only if they agree. Saving elsewhere makes no such
 * comparison, as it leaves the original alone.
 */
#include "floppy/image_writer.h"

#include "floppy/crc32.h"
#include "floppy/image_stream.h"
#include "floppy/msa_codec.h"
#include "host_files/entry_kind.h"
#include "host_files/regular_file.h"
#include "host_files/replace_file.h"

#include <cstdio>
#include <vector>

namespace {

// True when the file at `path` begins as a zip archive does.
bool IsZipArchiveFile(const std::string& path) {
    // Judged by content, so an archive under another name, such as .st, is found too. A file
    // shorter than the signature is no archive.
    std::FILE* file = OpenRegularFile(path);
    if (file == nullptr) return false;
    unsigned char signature[4] = {};
    const bool read = std::fread(signature, 1, sizeof signature, file) == sizeof signature;
    std::fclose(file);
    return read && signature[0] == 'P' && signature[1] == 'K' && signature[2] == 3 && signature[3] == 4;
}

// The file's contents for the image; false with a message when it may not be written back.
bool EncodeImageFile(const std::string& path, const DiskImage& image, std::vector<uint8_t>& bytes,
                     std::string& message) {
    std::string archive;
    std::string member;
    // The first test catches a path to a member inside an archive, the second a path to the
    // archive itself.
    if (SplitArchiveMemberPath(path, archive, member) || IsZipArchiveFile(path)) {
        message = "Disk images inside zip archives are never written back: " + path + ".";
        return false;
    }
    const size_t capacity = static_cast<size_t>(image.sides) * static_cast<size_t>(image.tracks) *
                            static_cast<size_t>(image.sectorsPerTrack) * kSectorBytes;
    // Only the file's own length is written, not the whole drive buffer: a 368640-byte image stays
    // that long. The sign is tested before the cast, which would turn a negative size into a huge
    // one.
    if (image.type == kDiskImageSt && image.size >= 0 && static_cast<size_t>(image.size) <= image.data.size()) {
        bytes.assign(image.data.begin(), image.data.begin() + image.size);
    } else if (image.type == kDiskImageMsa && image.sides >= 1 && image.sides <= 2 && image.tracks >= 1 &&
               image.tracks <= 65536 && image.sectorsPerTrack >= 1 && image.sectorsPerTrack <= kMaxMsaSectorsPerTrack &&
               capacity <= image.data.size()) {
        // The ranges are tested before the capacity, which means nothing for negative counts. The
        // limit of 65536 tracks is what a 16-bit last track number can express.
        bytes = EncodeMsa(image.data.data(), image.sides, image.tracks, image.sectorsPerTrack);
    } else {
        message = "This disk image cannot be written back: " + path + ".";
        return false;
    }
    return true;
}

constexpr const char* kReplacedReason = "it was replaced or changed since the disk was inserted";

// Why no regular file is at `path` any more: what is there instead.
std::string WhatTookItsPlace(const std::string& path) {
    // Looks at the path afresh, so the answer may differ from the identity read a moment earlier.
    const EntryKind kind = EntryKindOf(path);
    switch (kind) {
        case EntryKind::kNothing: return "it was removed since the disk was inserted";
        case EntryKind::kRegularFile: return kReplacedReason;  // put there just now
        case EntryKind::kBrokenLink:
        case EntryKind::kLinkLoop:
        case EntryKind::kUnreachable: return std::string("it is now ") + EntryKindText(kind);
        default: return std::string("it is now ") + EntryKindText(kind) + ", not a regular file";
    }
}

// What is at `path` after a write-back that did not happen: the user's file, or what took its place,
// as it was; after a removal, still nothing.
const char* WhatIsLeft(const std::string& path) {
    switch (EntryKindOf(path)) {
        case EntryKind::kRegularFile: return "the file is unchanged";
        case EntryKind::kNothing: return "no file was made in its place";
        default: return "what is there is left as it is";
    }
}

}  // namespace

// On success the image still carries the identity and checksum of the old file, as it is const
// here. Another write-back needs them refreshed, or it is compared with a file that is gone.
bool WriteBackDiskImage(const std::string& path, const DiskImage& image, std::string& message) {
    std::vector<uint8_t> bytes;
    if (!EncodeImageFile(path, image, bytes, message)) return false;
    std::string reason;
    // The comparison comes right before the replacement and stops it on a mismatch. Whichever step
    // fails supplies the reason.
    if (!DiskFileIsUnchanged(path, image, reason) || !ReplaceFileSafely(path, bytes, reason)) {
        message = "Unable to write the disk image back to " + path + " (" + reason + "); " + WhatIsLeft(path) + ".";
        return false;
    }
    return true;
}

// Equal identities settle it without reading the file.
bool DiskFileIsUnchanged(const std::string& path, const DiskImage& image, std::string& reason) {
    const FileIdentity now = IdentityOf(path);
    if (now == image.file) return true;
    // Only the file's entry changed, or a rewrite with its last write time put back: the bytes tell.
    FileIdentity entryChanged = image.file;
    // With this one field copied over, the comparison below ignores it and still demands that all
    // the others match. Only then is the file read for its checksum.
    entryChanged.changed = now.changed;
    uint32_t crc = 0;
    if (now == entryChanged && ReadImageFileCrc(path, crc) && crc == image.fileCrc) return true;
    reason = now.exists ? kReplacedReason : WhatTookItsPlace(path);
    return false;
}

// The loader and the later check must both use this function, or their checksums could not be
// compared.
uint32_t ImageFileCrc(const uint8_t* bytes, size_t size) { return Crc32Update(0xFFFFFFFF, bytes, size) ^ 0xFFFFFFFFu; }

// Leaves crc untouched on failure. The size limit is the loader's, so a file that could be loaded
// can be read again.
bool ReadImageFileCrc(const std::string& path, uint32_t& crc) {
    std::vector<uint8_t> bytes;
    if (ReadRegularFile(path, static_cast<size_t>(kMaxImageFileBytes), bytes) != FileProblem::kNone) return false;
    crc = ImageFileCrc(bytes.data(), bytes.size());
    return true;
}

// Sets the message on success as well as on failure; savedPath is written only on success.
bool WriteDiskImageElsewhere(const std::string& path, const DiskImage& image, std::string& message,
                             std::string* savedPath) {
    std::vector<uint8_t> bytes;
    if (!EncodeImageFile(path, image, bytes, message)) return false;
    std::string reason;
    std::string saved = WriteUnderNewName(path, FolderOf(path), bytes, reason);
    // Falls back to the current folder when the image's own folder takes no new file, unless they
    // are the same. If both fail, the reason comes from the second try.
    if (saved.empty() && FolderOf(path) != ".") saved = WriteUnderNewName(path, ".", bytes, reason);
    if (saved.empty()) {
        message = "Its changes could not be saved under another name either (" + reason + ").";
        return false;
    }
    message = "Its changes were saved as " + saved + ".";
    if (savedPath != nullptr) *savedPath = saved;
    return true;
}
