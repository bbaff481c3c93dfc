/*
 * Decides from the first bytes, the size and the origin of a file whether it is a disk image, and
 * of which kind and geometry. RecogniseImage tries the formats with a header first and guesses at
 * raw ST sectors last; the loader uses it on a whole file, ProbeDiskImage on the first 512 bytes.
 * When it refuses, UnrecognisedImageReason goes through the same facts again to word the reason.
 * The format probes fill the info only once their checks have passed, so a failed one leaves
 * nothing behind for the next.
 */
#include "floppy/image_probe.h"

#include "floppy/image_stream.h"
#include "floppy/msa_codec.h"
#include "host_files/replace_file.h"

#include <climits>

namespace {

// The same as 2 sides of 83 tracks of 11 sectors: 934912 bytes.
constexpr int kMaxStSectors = 1826;

// Both header orders occur: MSA words are big-endian, DIM and boot sector words little-endian.
// Bytes 0x02 0x00 are 512 to Be16 and 2 to Le16.
int Be16(const uint8_t* p) { return (p[0] << 8) | p[1]; }
int Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }

bool HasMsaMagic(const uint8_t* head) { return head[0] == 0x0E && head[1] == 0x0F; }
bool HasDimMagic(const uint8_t* head) { return head[0] == 0x42 && head[1] == 0x42; }

// The header stores the side count less one and the number of the last track, hence the added
// ones: words 9, 1, 0, 79 mean 9 sectors, 2 sides and 80 tracks. The third word is the start
// track, and a partial image that starts later is refused.
bool ProbeMsa(const uint8_t* head, DiskInfo& info) {
    if (!HasMsaMagic(head) || Be16(head + 6) != 0) return false;
    info.imageType = kDiskImageMsa;
    info.sectorsPerTrack = Be16(head + 2);
    info.sides = Be16(head + 4) + 1;
    info.tracks = Be16(head + 8) + 1;
    return true;
}

// Sides and last track are stored less one, as in MSA. The limits matter because the magic is just
// two equal bytes, which other files may begin with too.
bool ProbeDim(const uint8_t* head, DiskInfo& info) {
    if (!HasDimMagic(head)) return false;
    const int sides = Le16(head + 6);
    const int sectors = Le16(head + 8);
    const int lastTrack = Le16(head + 12);
    if (sides > 1 || sectors > 11 || Le16(head + 10) != 0 || lastTrack > 84) return false;
    info.imageType = kDiskImageDim;
    info.sides = sides + 1;
    info.tracks = lastTrack + 1;
    info.sectorsPerTrack = sectors;
    return true;
}

// No geometry is read here. The zeros make the capacity 0, which RecogniseImage and the loader
// both let through.
bool ProbeStx(const uint8_t* head, DiskInfo& info) {
    if (head[0] != 'R' || head[1] != 'S' || head[2] != 'Y' || head[3] != 0) return false;
    info.imageType = kDiskImageStx;
    info.sides = info.tracks = info.sectorsPerTrack = 0;
    return true;
}

// Takes the geometry from the boot sector's parameter block: total sectors at byte 19, sectors a
// track at 24, sides at 26. A raw image has no magic, so the total must also match the file size
// exactly. With 720 sectors, 1 side and 9 a track, the file must have 368640 bytes and gets 80
// tracks.
bool ProbeStBootSector(const uint8_t* head, int64_t fileSize, DiskInfo& info) {
    const int sectors = Le16(head + 24);
    const int sides = Le16(head + 26);
    const int total = Le16(head + 19);
    if (sectors < 9 || sectors > 11 || sides < 1 || sides > 2 || total < 1 || total > kMaxStSectors ||
        fileSize != static_cast<int64_t>(total) * kSectorBytes)
        return false;
    info.imageType = kDiskImageSt;
    info.sides = sides;
    info.sectorsPerTrack = sectors;
    info.tracks = total / (sides * sectors);
    return true;
}

// Guesses the geometry from the size alone, for disks whose boot sector does not describe them.
// From 913 sectors, half the maximum, two sides are assumed. The largest sector count that divides
// a side evenly wins: 1458 sectors give 729 a side, which neither 11 nor 10 divides, so 9 a track
// and 81 tracks.
bool ProbeStSize(int64_t fileSize, DiskInfo& info) {
    if (fileSize % kSectorBytes != 0 || fileSize > static_cast<int64_t>(kMaxStSectors) * kSectorBytes) return false;
    const int sectors = static_cast<int>(fileSize / kSectorBytes);
    const int sides = sectors >= 913 ? 2 : 1;
    const int perSide = sectors / sides;
    int perTrack = 0;
    for (int candidate : {11, 10, 9}) {
        if (perSide % candidate == 0) {
            perTrack = candidate;
            break;
        }
    }
    if (perTrack == 0) return false;
    info.imageType = kDiskImageSt;
    info.sides = sides;
    info.sectorsPerTrack = perTrack;
    info.tracks = static_cast<int>(fileSize / (static_cast<int64_t>(sides) * perTrack * kSectorBytes));
    return true;
}

// What is wrong with an MSA or DIM header that RecogniseImage did not take; empty when the bytes
// have no such header.
std::string HeaderFault(const uint8_t* head, size_t headBytes) {
    // An MSA header that starts at track 0 gets no fault here, since ProbeMsa takes it.
    if (headBytes >= static_cast<size_t>(kMsaHeaderBytes) && HasMsaMagic(head)) {
        const int start = Be16(head + 6);
        const int end = Be16(head + 8);
        const std::string starts = "its MSA header starts at track " + std::to_string(start);
        if (start > end) return starts + ", after its end track " + std::to_string(end);
        if (start != 0) return starts + "; only MSA images from track 0 are read";
    }
    if (headBytes >= static_cast<size_t>(kProbeBytes) && HasDimMagic(head))
        return "its DIM header gives a disk no DIM image holds (1 or 2 sides, at most 11 sectors a track and 85 "
               "tracks)";
    return {};
}

}  // namespace

// The archive is asked about first, so a member named .st counts as archived and is never
// writable.
ImageOrigin OriginOf(const std::string& path, bool inArchive) {
    if (inArchive) return ImageOrigin::kArchive;
    const size_t length = path.size();
    // Setting bit 0x20 folds upper case to lower, so .ST and .St match too.
    const bool namedSt =
        length >= 3 && path[length - 3] == '.' && (path[length - 2] | 0x20) == 's' && (path[length - 1] | 0x20) == 't';
    return namedSt ? ImageOrigin::kStFile : ImageOrigin::kOtherFile;
}

bool RecogniseImage(const uint8_t* head, size_t headBytes, int64_t fileSize, ImageOrigin origin, DiskInfo& info) {
    info.fillPercent = 100.0f;
    info.fileSize = fileSize > INT_MAX ? INT_MAX : static_cast<int>(fileSize);
    // Without this, any host file of a fitting size could pass as a writable raw disk.
    const bool rawTaken = origin != ImageOrigin::kOtherFile;
    // An MSA image of a disk of runs codes into fewer bytes than a sector (its header and short
    // track records), as its write-back may leave it.
    const bool recognised = (headBytes >= static_cast<size_t>(kMsaHeaderBytes) && ProbeMsa(head, info)) ||
                            (headBytes >= static_cast<size_t>(kProbeBytes) &&
                             (ProbeDim(head, info) || ProbeStx(head, info) ||
                              (rawTaken && (ProbeStBootSector(head, fileSize, info) || ProbeStSize(fileSize, info)))));
    if (recognised) {
        // An STX capacity of 0 would divide by zero, so its percentage stays at the 100 set above.
        // An MSA file of 92160 bytes for a 368640-byte disk gives 25; a full DIM is over 100 by
        // its header and is capped.
        const double capacity = static_cast<double>(info.sides) * info.tracks * info.sectorsPerTrack * kSectorBytes;
        if (capacity != 0.0) {
            const double percent = static_cast<double>(fileSize) * 100.0 / capacity;
            info.fillPercent = percent > 100.0 ? 100.0f : static_cast<float>(percent);
        }
        info.writable =
            (origin != ImageOrigin::kArchive && (info.imageType == kDiskImageSt || info.imageType == kDiskImageMsa))
                ? 1
                : 0;
    }
    return recognised;
}

// Expects bytes that RecogniseImage has refused. The header fault comes before the size checks, so
// a short MSA file with a bad start track is told about its track, not its length.
std::string UnrecognisedImageReason(const uint8_t* head, size_t headBytes, int64_t fileSize, ImageOrigin origin) {
    const std::string size = std::to_string(fileSize) + " bytes";
    if (fileSize <= 0) return "is empty";
    const std::string fault = HeaderFault(head, headBytes);
    if (!fault.empty()) return "cannot be read: " + fault;
    if (fileSize < kProbeBytes)
        return "is not a disk image: its " + (fileSize == 1 ? "1 byte is" : size + " are") + " fewer than the " +
               std::to_string(kProbeBytes) + " every disk image has";
    if (origin == ImageOrigin::kOtherFile)
        return "is not a disk image: it has no MSA, DIM or STX header, and only a file named .st or an archive "
               "member is taken for an ST image";
    std::string why;
    if (fileSize % kSectorBytes != 0)
        why = "its " + size + " are no whole number of " + std::to_string(kSectorBytes) + "-byte sectors";
    else if (fileSize > static_cast<int64_t>(kMaxStSectors) * kSectorBytes)
        why = "its " + size + " are more than the largest ST image holds (" +
              std::to_string(kMaxStSectors * kSectorBytes) + " bytes)";
    else why = "its " + size + " fit no ST geometry (9, 10 or 11 sectors a track)";
    return "is no ST image: " + why + ", and it has no MSA, DIM or STX header";
}

std::string ImageNameInMessage(const std::string& path, const char* memberName) {
    std::string archive;
    std::string member;
    // A path that already names its member needs no addition; the two halves of the split are not
    // used.
    if (memberName == nullptr || SplitArchiveMemberPath(path, archive, member)) return path;
    return path + " (its first member " + memberName + ")";
}

// Reads only the first sector, then seeks to the end for the size, so the data behind the header
// is not checked.
bool ProbeDiskImage(const std::string& path, DiskInfo& info) {
    info.fillPercent = 100.0f;
    ZipFile* stream = OpenImageStream(path);
    if (stream == nullptr) return false;
    uint8_t head[kProbeBytes];
    const size_t headBytes = ZipRead(head, 1, sizeof head, stream);
    int64_t fileSize = 0;
    if (ZipSeek(stream, 0, 2) == 0) fileSize = ZipTell(stream);
    const bool recognised =
        RecogniseImage(head, headBytes, fileSize < 0 ? 0 : fileSize, OriginOf(path, ZipIsArchive(stream) != 0), info);
    ZipClose(stream);
    // A file the user may not write is a write-protected disk.
    info.writable = info.writable != 0 && FileIsWritable(path) ? 1 : 0;
    return recognised;
}

std::string DiskImageRefusal(const std::string& path) {
    std::string archive;
    std::string member;
    // A failure to open concerns the archive file, not the member, so the message names the
    // archive.
    const std::string file = SplitArchiveMemberPath(path, archive, member) ? archive : path;
    FileProblem problem = FileProblem::kNone;
    ZipFile* stream = OpenImageStream(path, &problem);
    if (stream == nullptr)
        return problem != FileProblem::kNone ? file + " " + FileProblemText(problem) + "."
                                             : path + " names no member of its archive that can be used.";
    uint8_t head[kProbeBytes];
    const size_t headBytes = ZipRead(head, 1, sizeof head, stream);
    // The error, the member's name and the size all come from the stream, so they are collected
    // before it closes.
    const ZipError error = ZipLastError(stream);
    const bool inArchive = ZipIsArchive(stream) != 0;
    const std::string name = ImageNameInMessage(path, inArchive ? ZipMemberName(stream) : nullptr);
    const int64_t fileSize = ZipSeek(stream, 0, 2) == 0 ? ZipTell(stream) : 0;
    ZipClose(stream);
    if (error != ZipError::kNone) return name + ": " + ZipErrorText(error) + ".";
    DiskInfo info;
    // An empty string means the image is not refused. The probe opens the path again by itself.
    if (ProbeDiskImage(path, info)) return {};
    return name + " " + UnrecognisedImageReason(head, headBytes, fileSize, OriginOf(path, inArchive)) + ".";
}
