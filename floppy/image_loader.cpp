/*
 * Reads a disk image, a plain file or an archive member, whole into memory and turns it into a
 * DiskImage for the drive. The probe's rules settle its kind and geometry, then each kind is
 * unpacked or moved into the image's data. The file's identity and checksum go with it, because
 * the write-back compares them with what is on disk. A failed load gives false, a message and a
 * default image.
 */
#include "floppy/disk_image.h"

#include "floppy/image_probe.h"
#include "floppy/image_stream.h"
#include "floppy/image_writer.h"
#include "floppy/msa_codec.h"
#include "host_files/replace_file.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kDimHeaderBytes = 32;

std::string UnreadableMessage(ZipFile* stream, const std::string& path) {
    const ZipError error = ZipLastError(stream);
    return "Unable to read the disk image " + path +
           (error != ZipError::kNone ? std::string(": ") + ZipErrorText(error) : std::string()) + ".";
}

// Pads the contents with zeros to at least kProbeBytes, so a 100-byte file gives 512 bytes: the
// vector's size is not the file's.
bool ReadWholeStream(ZipFile* stream, const std::string& path, std::vector<uint8_t>& bytes, std::string& message) {
    int64_t length = -1;
    if (ZipSeek(stream, 0, 2) == 0) length = ZipTell(stream);
    if (length < 0 || ZipSeek(stream, 0, 0) != 0) {
        message = UnreadableMessage(stream, path);
        return false;
    }
    if (length > kMaxImageFileBytes) {
        message = "The disk image " + path + " is larger than 16 MB.";
        return false;
    }
    // The drive's whole buffer is made only for a file that is an image: most are small or none.
    bytes.assign(std::max<size_t>(static_cast<size_t>(length), kProbeBytes), 0);
    // One item of the whole length is asked for, so a short read is a failure. An empty file skips
    // the read.
    if (length > 0 && ZipRead(bytes.data(), static_cast<size_t>(length), 1, stream) != 1) {
        message = UnreadableMessage(stream, path);
        return false;
    }
    return true;
}

// Widened before multiplying, so a large header geometry does not overflow an int: 2 sides of 80
// tracks of 9 sectors take 737280 bytes.
size_t Capacity(const DiskImage& image) {
    return static_cast<size_t>(image.sides) * static_cast<size_t>(image.tracks) *
           static_cast<size_t>(image.sectorsPerTrack) * kSectorBytes;
}

}  // namespace

bool LoadDiskImage(const std::string& path, DiskImage& image, std::string& message) {
    image = DiskImage{};
    // Taken before the read: a file changed while it is read is then not the one written back over.
    const FileIdentity file = IdentityOf(path);
    ZipFile* stream = OpenImageStream(path);
    if (stream == nullptr) {
        message = "Unable to open the disk image " + path + ".";
        return false;
    }
    std::vector<uint8_t> bytes;
    const bool read = ReadWholeStream(stream, path, bytes, message);
    // Measured again because the padded vector no longer tells the file's length.
    const int64_t fileSize = ZipSeek(stream, 0, 2) == 0 ? ZipTell(stream) : -1;
    const bool inArchive = ZipIsArchive(stream) != 0;
    const std::string name = ImageNameInMessage(path, inArchive ? ZipMemberName(stream) : nullptr);
    ZipClose(stream);
    if (!read) return false;
    DiskInfo info;
    const ImageOrigin origin = OriginOf(path, inArchive);
    if (!RecogniseImage(bytes.data(), static_cast<size_t>(fileSize), fileSize, origin, info)) {
        message = "The file " + name + " " +
                  UnrecognisedImageReason(bytes.data(), static_cast<size_t>(fileSize), fileSize, origin) + ".";
        return false;
    }

    DiskImage loaded;
    // Taken before padding, decoding or shifting changes the bytes, so it matches a checksum of
    // the file itself.
    if (info.writable != 0) loaded.fileCrc = ImageFileCrc(bytes.data(), static_cast<size_t>(fileSize));
    loaded.type = info.imageType;
    // An ST write-back stores exactly this many bytes, without the padding added below.
    loaded.size = static_cast<int>(fileSize);
    loaded.sides = info.sides;
    loaded.tracks = info.tracks;
    loaded.sectorsPerTrack = info.sectorsPerTrack;
    if (bytes.size() < static_cast<size_t>(kImageBufferBytes) && info.imageType != kDiskImageMsa)
        bytes.resize(kImageBufferBytes, 0);
    switch (info.imageType) {
        case kDiskImageSt:
        case kDiskImageStx: loaded.data = std::move(bytes); break;
        case kDiskImageMsa:
            if (!DecodeMsa(bytes.data(), static_cast<size_t>(fileSize), loaded, message)) return false;
            break;
        case kDiskImageDim:
            // The header goes; sectors beyond a short file read as zeros.
            std::memmove(bytes.data(), bytes.data() + kDimHeaderBytes, bytes.size() - kDimHeaderBytes);
            // After the move the last 32 bytes still hold their old contents, so they are cleared.
            std::fill(bytes.end() - kDimHeaderBytes, bytes.end(), 0);
            loaded.data = std::move(bytes);
            break;
        default: message = "The disk image " + path + " is of an unknown kind."; return false;
    }
    // An STX image has a geometry of zeros here, so its capacity is 0 and it passes.
    if (Capacity(loaded) > loaded.data.size()) {
        message = "The disk image " + path + " gives a geometry larger than its data.";
        return false;
    }
    loaded.writable = info.writable != 0 && FileIsWritable(path);  // else the ST sees it write-protected
    loaded.file = file;
    // Handed over only now, so no error above leaves a half-filled image with the caller.
    image = std::move(loaded);
    return true;
}
