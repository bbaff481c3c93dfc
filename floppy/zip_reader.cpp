/*
 * Presents a file as a series of readable members by following the local headers from offset 0,
 * without using the central directory. A file that does not start with such a header is offered as
 * one plain member. ZipOpen and ZipNextMember both go through ZipOpenMember, which reads the
 * header, refuses what is not supported and prepares a decoder. The first ZipRead then checks the
 * whole member against its CRC-32 before giving out any byte, while streamed members are decoded
 * on opening. The first error stays in the handle and blocks reading, seeking and telling until
 * another member is opened.
 */
#include "floppy/zip_reader.h"

#include "floppy/crc32.h"
#include "floppy/file_io.h"
#include "floppy/inflate.h"
#include "host_files/regular_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034B50;
// The fixed part of a local header. The name and the extra field follow it, with lengths given in
// its last four bytes.
constexpr int kLocalHeaderSize = 30;
constexpr size_t kReadPiece = 8192;
// Decoded data is kept in pages allocated as it arrives, so memory follows what a stream really
// produces and not the size its header claims.
constexpr size_t kPageSize = 32768;
// A deflate stream of incompressible data is a little longer than the data.
constexpr int64_t kZipMaxCompressedSize = kZipMaxMemberSize + 65536;
constexpr uint16_t kZip64ExtraTag = 0x0001;
constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagDataDescriptor = 0x0008;  // sizes and CRC-32 follow the data
constexpr uint32_t kDescriptorSignature = 0x08074B50;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | (static_cast<uint32_t>(Le16(p + 2)) << 16); }

}  // namespace

// One open archive and its current member. Most fields describe the member and are set again by
// ZipOpenMember, but `membersWalked` and `streamedInflated` count over the life of the handle and
// must not be reset there.
struct ZipFile {
    std::FILE* archive = nullptr;
    int64_t fileLength = 0;
    ZipError error = ZipError::kNone;
    std::vector<std::unique_ptr<uint8_t[]>> pages;  // decoded bytes of a deflated member
    // `consumed` counts compressed bytes fed to the decoder, `produced` counts decoded bytes
    // written to the pages.
    int64_t consumed = 0;
    int64_t produced = 0;
    int64_t headerOffset = 0;
    int64_t dataOffset = 0;
    // Read position in the member's decoded bytes, kept between 0 and `length`.
    int64_t position = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t expectedCrc = 0;
    int64_t compressedSize = 0;
    int64_t descriptorSize = 0;  // a data descriptor's bytes after the data
    // The member's decoded size: from the header at first, replaced by the real size for a
    // streamed member, and 0 for a refused one.
    int64_t length = 0;
    // False for a plain file and once the walk has ended. ZipNextMember goes no further then, and
    // ZipVerifyMember has no CRC to check.
    bool fromHeader = false;
    bool hasName = false;
    std::string name;
    InflateState* decoder = nullptr;
    uint32_t crc = 0xFFFFFFFF;
    bool verified = false;
    int membersWalked = 0;
    int64_t streamedInflated = 0;                // bytes of streamed members, for kZipStreamedBudget
    ZipError beyondLength = ZipError::kDamaged;  // what decoding beyond `length` means
    uint8_t readBuffer[kReadPiece];
};

namespace {

// Keeps the first error, which is the nearest to the cause. When ZipOnInflated has recorded a
// reason and stopped the decoder, the kDamaged that ZipInflateAll adds afterwards does not replace
// it.
void Fail(ZipFile* zip, ZipError error) {
    if (zip->error == ZipError::kNone) zip->error = error;
}

void* ZipMalloc(size_t size) { return std::malloc(size); }
void ZipFree(void* memory) { std::free(memory); }

// Appends at `produced`. Pages fill in order, so the page index is at most the number of pages,
// and a new one is needed just when the two are equal. With 32760 bytes produced, 20 more put 8 in
// page 0 and 12 in page 1.
bool ZipCacheWrite(ZipFile* zip, const uint8_t* data, size_t count) {
    while (count > 0) {
        const size_t page = static_cast<size_t>(zip->produced / kPageSize);
        const size_t within = static_cast<size_t>(zip->produced % kPageSize);
        if (page == zip->pages.size()) {
            zip->pages.emplace_back(new (std::nothrow) uint8_t[kPageSize]);
            if (!zip->pages.back()) return false;
        }
        const size_t piece = count < kPageSize - within ? count : kPageSize - within;
        std::memcpy(zip->pages[page].get() + within, data, piece);
        zip->produced += static_cast<int64_t>(piece);
        data += piece;
        count -= piece;
    }
    return true;
}

// Receives the decoder's output. The length is checked before anything is written, so the pages
// never hold more than `length` bytes, and a return of 1 tells the decoder that the bytes were
// refused.
int ZipOnInflated(void* user, const uint8_t* data, size_t count) {
    auto* zip = static_cast<ZipFile*>(user);
    if (zip->produced + static_cast<int64_t>(count) > zip->length) {
        Fail(zip, zip->beyondLength);
        return 1;
    }
    zip->crc = Crc32Update(zip->crc, data, count);
    if (!ZipCacheWrite(zip, data, count)) {
        Fail(zip, ZipError::kNoMemory);
        return 1;
    }
    return 0;
}

void ZipCloseMember(ZipFile* zip) {
    zip->name.clear();
    zip->hasName = false;
    if (zip->decoder != nullptr) InflateEnd(zip->decoder);  // a member read only in part is no failure
    zip->decoder = nullptr;
    zip->pages.clear();
}

// Feeds the whole compressed data to the decoder, which must end exactly at its last byte.
bool ZipInflateAll(ZipFile* zip) {
    while (zip->consumed < zip->compressedSize) {
        const int64_t left = zip->compressedSize - zip->consumed;
        const size_t piece = left < static_cast<int64_t>(kReadPiece) ? static_cast<size_t>(left) : kReadPiece;
        if (!FileReadAt(zip->archive, zip->dataOffset + zip->consumed, zip->readBuffer, piece)) {
            Fail(zip, ZipError::kReadFailed);
            return false;
        }
        zip->consumed += static_cast<int64_t>(piece);
        if (InflateFeed(zip->decoder, zip->readBuffer, piece) != 0) {
            Fail(zip, ZipError::kDamaged);
            return false;
        }
    }
    // InflateEnd must report success and the output must match the header's size exactly. A stream
    // that ends early with too few bytes is damage too.
    const int ended = InflateEnd(zip->decoder);
    zip->decoder = nullptr;
    if (ended != 0 || zip->produced != zip->length) {
        Fail(zip, ZipError::kDamaged);
        return false;
    }
    return true;
}

// Runs over a stored member once for its CRC and keeps nothing. Later reads fetch the bytes from
// the archive again.
bool ZipCrcStored(ZipFile* zip) {
    for (int64_t done = 0; done < zip->length;) {
        const int64_t left = zip->length - done;
        const size_t piece = left < static_cast<int64_t>(kReadPiece) ? static_cast<size_t>(left) : kReadPiece;
        if (!FileReadAt(zip->archive, zip->dataOffset + done, zip->readBuffer, piece)) {
            Fail(zip, ZipError::kReadFailed);
            return false;
        }
        zip->crc = Crc32Update(zip->crc, zip->readBuffer, piece);
        done += static_cast<int64_t>(piece);
    }
    return true;
}

// Does its work once for each member. A decoder still present means a deflated member not yet
// decoded, otherwise the data is stored. Plain files have no expected CRC and pass.
bool ZipVerifyMember(ZipFile* zip) {
    if (zip->verified || !zip->fromHeader) return true;
    const bool complete = zip->decoder != nullptr ? ZipInflateAll(zip) : ZipCrcStored(zip);
    if (!complete) return false;
    // `crc` holds the running value from a preset of all ones. The final inversion is applied only
    // for the comparison, here and in ZipInflateStreamed.
    if ((zip->crc ^ 0xFFFFFFFFu) != zip->expectedCrc) {
        Fail(zip, ZipError::kCrcMismatch);
        return false;
    }
    zip->verified = true;
    return true;
}

// Stored members and plain files have method 0 and are read straight from the archive, deflated
// ones from their pages. The range is not checked here: ZipRead has already cut it to `length` and
// verified the member, so every page it touches exists.
bool ZipCacheRead(ZipFile* zip, int64_t offset, size_t count, uint8_t* buffer) {
    if (zip->method == 0) return FileReadAt(zip->archive, zip->dataOffset + offset, buffer, count);
    while (count > 0) {
        const size_t page = static_cast<size_t>(offset / kPageSize);
        const size_t within = static_cast<size_t>(offset % kPageSize);
        const size_t piece = count < kPageSize - within ? count : kPageSize - within;
        std::memcpy(buffer, zip->pages[page].get() + within, piece);
        buffer += piece;
        offset += static_cast<int64_t>(piece);
        count -= piece;
    }
    return true;
}

// The extra field is a chain of records, each a tag and a size of two bytes followed by that many
// bytes of data. A record of 5 bytes at 0 leads to the next at 9. Each step is at least 4, and a
// size pointing past the end simply finishes the loop.
bool HasZip64Extra(const uint8_t* extra, size_t size) {
    for (size_t at = 0; at + 4 <= size;) {
        const uint16_t tag = Le16(extra + at);
        const size_t fieldSize = Le16(extra + at + 2);
        if (tag == kZip64ExtraTag) return true;
        at += 4 + fieldSize;
    }
    return false;
}

// A deflated member written by a streaming tool: its sizes and CRC-32 come after the data. The
// stream ends by itself, so it is decoded whole here (into the member's pages, up to `length`)
// and then checked against the descriptor that follows it.
ZipError ZipInflateStreamed(ZipFile* zip) {
    // The header does not tell how long the data is, so the search for its end is bounded by the
    // end of the file and by the largest compressed size accepted.
    int64_t available = zip->fileLength - zip->dataOffset;
    if (available > kZipMaxCompressedSize) available = kZipMaxCompressedSize;
    int64_t streamLength = -1;
    while (streamLength < 0 && zip->consumed < available && zip->error == ZipError::kNone) {
        const int64_t left = available - zip->consumed;
        const size_t piece = left < static_cast<int64_t>(kReadPiece) ? static_cast<size_t>(left) : kReadPiece;
        if (!FileReadAt(zip->archive, zip->dataOffset + zip->consumed, zip->readBuffer, piece))
            return ZipError::kReadFailed;
        zip->consumed += static_cast<int64_t>(piece);
        // A reason recorded by ZipOnInflated, such as a limit reached or no memory, is more exact
        // than plain damage.
        if (InflateFeed(zip->decoder, zip->readBuffer, piece) != 0)
            return zip->error != ZipError::kNone ? zip->error : ZipError::kDamaged;
        streamLength = InflateStreamLength(zip->decoder);
    }
    InflateEnd(zip->decoder);  // what was fed past the stream's end is the descriptor
    zip->decoder = nullptr;
    if (zip->error != ZipError::kNone) return zip->error;
    // The input ran out before the stream ended: at the size limit the member is too large, before
    // it the file was cut short.
    if (streamLength < 0) return zip->consumed >= kZipMaxCompressedSize ? ZipError::kTooLarge : ZipError::kDamaged;
    uint8_t descriptor[16];
    const int64_t at = zip->dataOffset + streamLength;
    // The signature in front of a descriptor is optional, so the shortest form of 12 bytes is read
    // first and 16 only when the signature is found. The CRC-32 and the two sizes then start at 4
    // instead of 0.
    if (at + 12 > zip->fileLength || !FileReadAt(zip->archive, at, descriptor, 12)) return ZipError::kDamaged;
    int fields = 0;
    if (Le32(descriptor) == kDescriptorSignature) {
        if (at + 16 > zip->fileLength || !FileReadAt(zip->archive, at, descriptor, 16)) return ZipError::kDamaged;
        fields = 4;
    }
    zip->expectedCrc = Le32(descriptor + fields);
    if (Le32(descriptor + fields + 4) != static_cast<uint32_t>(streamLength) ||
        Le32(descriptor + fields + 8) != static_cast<uint32_t>(zip->produced))
        return ZipError::kDamaged;
    // These replace the values from the header, and ZipNextMember needs them to find the member
    // behind the descriptor.
    zip->compressedSize = streamLength;
    zip->descriptorSize = 12 + fields;
    zip->length = zip->produced;
    if ((zip->crc ^ 0xFFFFFFFFu) != zip->expectedCrc) return ZipError::kCrcMismatch;
    // The CRC has been checked, so the first ZipRead does not decode again. The decoder is already
    // gone by then.
    zip->verified = true;
    return ZipError::kNone;
}

// Within what the handle may still inflate of streamed members.
ZipError ZipReadStreamedMember(ZipFile* zip) {
    const int64_t budgetLeft = kZipStreamedBudget - zip->streamedInflated;
    // The smaller of the two limits becomes `length`, and the error names the one that applied.
    // With 32 MB in all and 16 MB for a member, 10 MB already used leave the member's limit in
    // force, while 20 MB used leave 12 MB and bind the budget.
    const bool budgetBound = budgetLeft < kZipMaxMemberSize;
    zip->length = budgetBound ? budgetLeft : kZipMaxMemberSize;
    zip->beyondLength = budgetBound ? ZipError::kStreamedBudget : ZipError::kTooLarge;
    const ZipError error = ZipInflateStreamed(zip);
    // Counted after a failure as well, so members that fail use up the budget too.
    zip->streamedInflated += zip->produced;
    // For an ordinary deflated member, output beyond the header's size means damage again.
    zip->beyondLength = ZipError::kDamaged;
    return error;
}

// Makes the member at `offset` the current one. Problems are recorded in the handle, not returned,
// and ZipCloseMember must have ended the previous member first, since the decoder pointer and the
// pages are not released here.
void ZipOpenMember(ZipFile* zip, int64_t offset) {
    // An error belongs to one member, so a refused one does not keep the next from being read.
    zip->error = ZipError::kNone;
    zip->consumed = zip->produced = zip->position = 0;
    zip->crc = 0xFFFFFFFF;
    zip->verified = false;
    zip->hasName = false;
    zip->name.clear();
    zip->headerOffset = offset;
    zip->fromHeader = false;
    zip->method = 0;
    zip->descriptorSize = 0;

    uint8_t header[kLocalHeaderSize];
    const bool got =
        offset + kLocalHeaderSize <= zip->fileLength && FileReadAt(zip->archive, offset, header, sizeof header);
    if (!got || Le32(header) != kLocalHeaderSignature) {
        // Only the start of the file may lack a header and count as plain data. Further on it is
        // recorded as damage, which is also how a walk ends when it meets the central directory
        // behind the last member.
        if (offset != 0) {
            Fail(zip, ZipError::kDamaged);
            zip->length = zip->compressedSize = 0;
            return;
        }
        zip->dataOffset = 0;
        zip->length = zip->compressedSize = zip->fileLength;
        return;
    }
    zip->fromHeader = true;
    zip->flags = Le16(header + 6);
    zip->method = Le16(header + 8);
    zip->expectedCrc = Le32(header + 14);
    const uint32_t compressed = Le32(header + 18);
    const uint32_t uncompressed = Le32(header + 22);
    const size_t nameLength = Le16(header + 26);
    const size_t extraLength = Le16(header + 28);
    zip->compressedSize = compressed;
    zip->length = uncompressed;
    zip->dataOffset = offset + kLocalHeaderSize + static_cast<int64_t>(nameLength + extraLength);

    std::vector<uint8_t> text(nameLength + extraLength);
    if (!text.empty() && !FileReadAt(zip->archive, offset + kLocalHeaderSize, text.data(), text.size())) {
        Fail(zip, ZipError::kDamaged);
        zip->length = 0;
        return;
    }
    // The name is set before any refusal, so a member that cannot be read can still be listed.
    if (nameLength > 0) {
        zip->name.assign(reinterpret_cast<const char*>(text.data()), nameLength);
        zip->hasName = true;
    }

    // The order decides which reason is reported. Zip64 comes first because its placeholder sizes
    // of 0xFFFFFFFF would otherwise count as too large.
    ZipError refusal = ZipError::kNone;
    if (compressed == 0xFFFFFFFFu || uncompressed == 0xFFFFFFFFu ||
        HasZip64Extra(text.data() + nameLength, extraLength))
        refusal = ZipError::kZip64;
    else if ((zip->flags & kFlagEncrypted) != 0 || (zip->method != 0 && zip->method != 8))
        refusal = ZipError::kUnreadable;
    else if ((zip->flags & kFlagDataDescriptor) != 0 && zip->method == 0) refusal = ZipError::kStreamedStored;
    else if (zip->length > kZipMaxMemberSize || zip->compressedSize > kZipMaxCompressedSize)
        refusal = ZipError::kTooLarge;
    else if (zip->dataOffset + zip->compressedSize > zip->fileLength ||
             (zip->method == 0 && zip->compressedSize != zip->length))
        refusal = ZipError::kDamaged;
    // `compressedSize` is left as it is, so that the walk can step over a refused member to the
    // next one.
    if (refusal != ZipError::kNone) {
        Fail(zip, refusal);
        zip->length = 0;
        return;
    }
    if (zip->method == 8) {
        // An ordinary deflated member only gets its decoder here and is decoded at the first read,
        // so walking the names inflates nothing. A streamed one must be decoded now, because its
        // end is not known otherwise.
        zip->decoder = InflateCreate(zip, ZipOnInflated, ZipMalloc, ZipFree);
        if (zip->decoder == nullptr) Fail(zip, ZipError::kNoMemory);
        else if ((zip->flags & kFlagDataDescriptor) != 0) refusal = ZipReadStreamedMember(zip);
        if (refusal != ZipError::kNone) {
            zip->error = ZipError::kNone;
            Fail(zip, refusal);
            zip->length = 0;
        }
    }
}

}  // namespace

// Returns null only when the file cannot be opened or there is no memory for the handle. A bad
// archive still gives a handle, with the reason in ZipLastError.
ZipFile* ZipOpen(const std::string& path, FileProblem* problem) {
    std::FILE* file = OpenRegularFile(path, problem);
    if (file == nullptr) return nullptr;
    auto* zip = new (std::nothrow) ZipFile;
    if (zip == nullptr) {
        std::fclose(file);
        return nullptr;
    }
    zip->archive = file;
    zip->fileLength = FileLength(file);
    if (zip->fileLength < 0) zip->fileLength = 0;
    ZipOpenMember(zip, 0);
    return zip;
}

// Works like fread and counts whole elements. An error, a null handle and the end of the member
// all return 0, and ZipLastError tells an error from the end.
size_t ZipRead(void* buffer, size_t size, size_t count, ZipFile* zip) {
    if (zip == nullptr || zip->error != ZipError::kNone || size == 0) return 0;
    if (!ZipVerifyMember(zip)) return 0;
    const int64_t left = zip->length - zip->position;
    uint64_t wanted = static_cast<uint64_t>(size) * count;
    // A product that overflows is raised to the maximum, which the next line cuts to what is left.
    if (count != 0 && wanted / count != size) wanted = UINT64_MAX;
    if (wanted > static_cast<uint64_t>(left)) wanted = static_cast<uint64_t>(left);
    // With 700 bytes left, two elements of 512 become one, and the position moves by 512, not 700.
    const size_t elements = static_cast<size_t>(wanted / size);
    const size_t bytes = elements * size;
    if (bytes == 0) return 0;
    if (!ZipCacheRead(zip, zip->position, bytes, static_cast<uint8_t*>(buffer))) {
        Fail(zip, ZipError::kReadFailed);
        return 0;
    }
    zip->position += static_cast<int64_t>(bytes);
    return elements;
}

// Does not verify the member, so before the first read it relies on the length from the header. A
// refused move leaves the position alone and records no error.
int ZipSeek(ZipFile* zip, int64_t offset, int whence) {
    if (zip == nullptr || zip->error != ZipError::kNone) return -1;
    int64_t base = 0;
    switch (whence) {
        case 0: base = 0; break;
        case 1: base = zip->position; break;
        case 2: base = zip->length; break;
        default: return -1;
    }
    // The forward test subtracts from `length` instead of adding to `base`, so a very large offset
    // cannot overflow.
    if ((offset < 0 && base + offset < 0) || (offset > 0 && offset > zip->length - base)) return -1;
    zip->position = base + offset;
    return 0;
}

int64_t ZipTell(ZipFile* zip) {
    if (zip == nullptr || zip->error != ZipError::kNone) return -1;
    return zip->position;
}

// Returns 1 if the current member has an error, or for a null handle. Errors of members passed
// earlier are gone, but a walk that ran past the last member counts as one.
int ZipClose(ZipFile* zip) {
    if (zip == nullptr) return 1;
    ZipCloseMember(zip);
    const int failed = zip->error != ZipError::kNone ? 1 : 0;
    std::fclose(zip->archive);
    delete zip;
    return failed;
}

// The pointer refers to the handle's own string and is valid only until the next ZipNextMember or
// ZipClose.
const char* ZipMemberName(const ZipFile* zip) { return zip != nullptr && zip->hasName ? zip->name.c_str() : nullptr; }

int ZipNextMember(ZipFile* zip) {
    if (zip == nullptr) return -1;
    // A member without a name is walked past, so that it hides none of those after it.
    do {
        if (!zip->fromHeader) return -1;
        const int64_t next = zip->dataOffset + zip->compressedSize + zip->descriptorSize;
        ZipCloseMember(zip);
        // The next header must lie further on and fit in the file, and the number of steps is
        // limited, nameless members included. Together these make every walk end.
        if (next <= zip->headerOffset || next + kLocalHeaderSize > zip->fileLength ||
            ++zip->membersWalked >= kZipMaxMembers) {
            // Later calls then return -1 at once, and ZipIsArchive gives 0 from here on.
            zip->fromHeader = false;
            zip->length = zip->compressedSize = 0;
            Fail(zip, ZipError::kDamaged);
            return -1;
        }
        ZipOpenMember(zip, next);
    } while (!zip->hasName);
    return 0;
}

int ZipIsArchive(const ZipFile* zip) { return zip != nullptr && zip->fromHeader ? 1 : 0; }

ZipError ZipLastError(const ZipFile* zip) { return zip != nullptr ? zip->error : ZipError::kNone; }

// The switch has no default, so a compiler can warn when a new ZipError has no text. The 16 MB and
// 32 MB are written out and have to be changed together with kZipMaxMemberSize and
// kZipStreamedBudget.
const char* ZipErrorText(ZipError error) {
    switch (error) {
        case ZipError::kNone: return "no error";
        case ZipError::kUnreadable: return "the archive member is encrypted or uses an unsupported compression method";
        case ZipError::kZip64: return "the archive member is in zip64 form, which is not supported";
        case ZipError::kTooLarge: return "the archive member is larger than 16 MB";
        case ZipError::kDamaged: return "the archive is damaged";
        case ZipError::kCrcMismatch: return "the archive member fails its CRC-32 check";
        case ZipError::kReadFailed: return "the archive could not be read";
        case ZipError::kStreamedStored:
            return "the archive member is stored with its sizes after its data, which cannot be read";
        case ZipError::kNoMemory: return "not enough memory to unpack the archive member";
        case ZipError::kStreamedBudget:
            return "the archive's members up to this one, with their sizes after their data, unpack to more than 32 MB";
    }
    return "unknown error";
}
