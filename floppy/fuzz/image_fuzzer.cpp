// libFuzzer target over the image and zip readers and the drive. The first byte of an input picks
// the one reader call the other bytes go to, so that every input costs one call's work (an
// archive's member is inflated whole each time it is opened): a deflate stream, an MSA file, or a
// file opened as an archive (every member read), probed or loaded as an image named .zip (a plain
// image when it is no archive), refused or loaded as an archive member, or probed or loaded as an
// image named .st (the raw ST rules); raw sectors coded as MSA and decoded again; or a drive
// session (drive_session.h): an image inserted, controller commands run on it, ejected and
// written back; or a dynamic deflate block made from a description of its code lengths.
// Its tests give every seed file to every reader (CMakeLists.txt).
//
// With KOVRA_FUZZ_WHOLE_DISKS set the first byte picks only among the readers of whole raw disks
// (probe, load, MSA coding, a drive session on an .st file), for a run with long inputs.

#include "floppy/disk_image.h"
#include "floppy/fuzz/drive_session.h"
#include "floppy/image_stream.h"
#include "floppy/inflate.h"
#include "floppy/msa_codec.h"
#include "floppy/zip_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

enum Reader : uint8_t {
    kDeflate,
    kMsa,
    kArchiveMembers,
    kProbe,
    kLoad,
    kMemberRefusal,
    kMemberLoad,
    kRawProbe,
    kRawLoad,
    kMsaRoundTrip,
    kDriveSessionSt,
    kDriveSessionMsa,
    kDynamicBlock,
    kReaders
};

constexpr Reader kWholeDiskReaders[] = {kRawProbe, kRawLoad, kMsaRoundTrip, kDriveSessionSt};

bool g_wholeDisks = false;

std::string InputPath(const char* extension) { return "/tmp/kovra-image-fuzz-" + std::to_string(getpid()) + extension; }

bool WriteInput(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    return true;
}

// The first byte picks the sides and sectors a track, the other bytes are the sectors, as many
// whole tracks as they fill (at least one, repeated to fill it), up to 1 MB. Decoding what the
// encoder wrote gives them back.
void MsaRoundTrip(const uint8_t* data, size_t size) {
    if (size < 2) return;
    const int sides = 1 + (data[0] & 1);
    const int sectorsPerTrack = 1 + (data[0] >> 1) % kMaxMsaSectorsPerTrack;
    const size_t cylinderBytes = static_cast<size_t>(sides * sectorsPerTrack) * kSectorBytes;
    const size_t mostTracks = kImageBufferBytes / cylinderBytes;
    const int tracks = static_cast<int>(std::clamp<size_t>((size - 1) / cylinderBytes, 1, mostTracks));
    std::vector<uint8_t> sectors(static_cast<size_t>(sides * tracks * sectorsPerTrack) * kSectorBytes);
    for (size_t i = 0; i < sectors.size(); ++i) sectors[i] = data[1 + i % (size - 1)];
    const std::vector<uint8_t> file = EncodeMsa(sectors.data(), sides, tracks, sectorsPerTrack);
    DiskImage image;
    std::string message;
    if (!DecodeMsa(file.data(), file.size(), image, message) || image.sides != sides || image.tracks != tracks ||
        image.sectorsPerTrack != sectorsPerTrack || !std::equal(sectors.begin(), sectors.end(), image.data.begin())) {
        std::fprintf(stderr, "an MSA image does not decode to the sectors coded: %s\n", message.c_str());
        std::abort();
    }
}

// Deflate bit fields, least significant bit first.
class BitWriter {
public:
    void Bits(uint32_t value, int count) {
        for (int i = 0; i < count; ++i, ++used_) {
            if (used_ % 8 == 0) bytes_.push_back(0);
            bytes_.back() |= static_cast<uint8_t>(((value >> i) & 1) << (used_ % 8));
        }
    }
    std::vector<uint8_t>& Bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    size_t used_ = 0;
};

// A final dynamic block from its description, so that mutations reach every set of code lengths:
// the literal/length and distance counts (a byte each), their code lengths (a nibble each), then
// the block's codes. The code-length code gives each length 0-15 four bits.
void InflateDynamicBlock(const uint8_t* data, size_t size) {
    static constexpr int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    if (size < 2) return;
    const int literals = 257 + data[0] % 32;
    const int distances = 1 + data[1] % 32;
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(2, 2);
    w.Bits(static_cast<uint32_t>(literals - 257), 5);
    w.Bits(static_cast<uint32_t>(distances - 1), 5);
    w.Bits(19 - 4, 4);
    for (int symbol : kOrder) w.Bits(symbol < 16 ? 4 : 0, 3);
    size_t at = 2;
    for (int i = 0; i < literals + distances; ++i) {
        const uint32_t length = at < size ? (data[at] >> (i % 2 * 4)) & 15 : 0;
        at += i % 2;
        for (int bit = 3; bit >= 0; --bit)  // the code of length n is n, most significant bit first
            w.Bits((length >> bit) & 1, 1);
    }
    std::vector<uint8_t>& stream = w.Bytes();
    if (at < size) stream.insert(stream.end(), data + at, data + size);
    InflateState* state = InflateCreate(
        nullptr, [](void*, const uint8_t*, size_t) { return 0; }, std::malloc, std::free);
    InflateFeed(state, stream.data(), stream.size());
    InflateEnd(state);
}

void ReadEveryMember(const std::string& path) {
    ZipFile* zip = ZipOpen(path);
    if (zip == nullptr) return;
    uint8_t buffer[4096];
    for (int members = 0; members < 64; ++members) {
        while (ZipRead(buffer, 1, sizeof buffer, zip) > 0) {
        }
        ZipSeek(zip, -10, 2);
        ZipTell(zip);
        if (ZipNextMember(zip) != 0) break;
    }
    ZipClose(zip);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_wholeDisks = std::getenv("KOVRA_FUZZ_WHOLE_DISKS") != nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto reader = g_wholeDisks ? kWholeDiskReaders[data[0] % std::size(kWholeDiskReaders)]
                                     : static_cast<Reader>(data[0] % kReaders);
    ++data;
    --size;
    DiskImage image;
    std::string message;
    if (reader == kDeflate) {
        InflateState* state = InflateCreate(
            nullptr, [](void*, const uint8_t*, size_t) { return 0; }, std::malloc, std::free);
        InflateFeed(state, data, size);
        InflateEnd(state);
        return 0;
    }
    if (reader == kMsa) {
        DecodeMsa(data, size, image, message);
        return 0;
    }
    if (reader == kDynamicBlock) {
        InflateDynamicBlock(data, size);
        return 0;
    }
    if (reader == kMsaRoundTrip) {
        MsaRoundTrip(data, size);
        return 0;
    }
    if (reader == kDriveSessionSt || reader == kDriveSessionMsa) {
        RunDriveSession(data, size, InputPath(reader == kDriveSessionSt ? ".st" : ".msa"));
        return 0;
    }
    const bool raw = reader == kRawProbe || reader == kRawLoad;
    const std::string file = InputPath(raw ? ".st" : ".zip");
    if (!WriteInput(file, data, size)) return 0;
    const bool member = reader == kMemberRefusal || reader == kMemberLoad;
    const std::string path = member ? file + "\\disk.st" : file;
    DiskInfo info;
    switch (reader) {
        case kArchiveMembers: ReadEveryMember(path); break;
        case kProbe:
        case kRawProbe: ProbeDiskImage(path, info); break;
        case kMemberRefusal: DiskImageRefusal(path); break;
        default: LoadDiskImage(path, image, message); break;
    }
    std::remove(file.c_str());
    return 0;
}
