// libFuzzer target over the image and zip readers and the drive. The first byte of an input picks
// the one reader call the other bytes go to, so that every input costs one call's work (an
// archive's member is inflated whole each time it is opened): a deflate stream, an MSA file, or a
// file opened as an archive (every member read), probed or loaded as an image named .zip (a plain
// image when it is no archive), refused or loaded as an archive member, or probed or loaded as an
// image named .st (the raw ST rules); raw sectors coded as MSA and decoded again; or a drive
// session (drive_session.h): an image inserted, controller commands run on it, ejected and
// written back. run_fuzzer.sh gives every seed file to every reader.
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
    kReaders
};

constexpr Reader kWholeDiskReaders[] = {kRawProbe, kRawLoad, kMsaRoundTrip, kDriveSessionSt};

bool g_wholeDisks = false;

std::string InputPath(const char* extension)
{
    return "/tmp/kovra-image-fuzz-" + std::to_string(getpid()) + extension;
}

bool WriteInput(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    return true;
}

// The first byte picks the sides and sectors a track, the other bytes are the sectors, as many
// whole tracks as they fill (at least one, repeated to fill it), up to 1 MB. Decoding what the
// encoder wrote gives them back.
void MsaRoundTrip(const uint8_t* data, size_t size)
{
    if (size < 2)
        return;
    const int sides = 1 + (data[0] & 1);
    const int sectorsPerTrack = 1 + (data[0] >> 1) % kMaxMsaSectorsPerTrack;
    const size_t cylinderBytes = static_cast<size_t>(sides * sectorsPerTrack) * kSectorBytes;
    const size_t mostTracks = kImageBufferBytes / cylinderBytes;
    const int tracks = static_cast<int>(std::clamp<size_t>((size - 1) / cylinderBytes, 1, mostTracks));
    std::vector<uint8_t> sectors(static_cast<size_t>(sides * tracks * sectorsPerTrack) * kSectorBytes);
    for (size_t i = 0; i < sectors.size(); ++i)
        sectors[i] = data[1 + i % (size - 1)];
    const std::vector<uint8_t> file = EncodeMsa(sectors.data(), sides, tracks, sectorsPerTrack);
    DiskImage image;
    std::string message;
    if (!DecodeMsa(file.data(), file.size(), image, message) || image.sides != sides || image.tracks != tracks ||
        image.sectorsPerTrack != sectorsPerTrack || !std::equal(sectors.begin(), sectors.end(), image.data.begin())) {
        std::fprintf(stderr, "an MSA image does not decode to the sectors coded: %s\n", message.c_str());
        std::abort();
    }
}

void ReadEveryMember(const std::string& path)
{
    ZipFile* zip = ZipOpen(path);
    if (zip == nullptr)
        return;
    uint8_t buffer[4096];
    for (int members = 0; members < 64; ++members) {
        while (ZipRead(buffer, 1, sizeof buffer, zip) > 0) {
        }
        ZipSeek(zip, -10, 2);
        ZipTell(zip);
        if (ZipNextMember(zip) != 0)
            break;
    }
    ZipClose(zip);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_wholeDisks = std::getenv("KOVRA_FUZZ_WHOLE_DISKS") != nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto reader = g_wholeDisks ? kWholeDiskReaders[data[0] % std::size(kWholeDiskReaders)]
                                     : static_cast<Reader>(data[0] % kReaders);
    ++data;
    --size;
    DiskImage image;
    std::string message;
    if (reader == kDeflate) {
        InflateState* state = InflateCreate(nullptr, [](void*, const uint8_t*, size_t) { return 0; }, std::malloc, std::free);
        InflateFeed(state, data, size);
        InflateEnd(state);
        return 0;
    }
    if (reader == kMsa) {
        DecodeMsa(data, size, image, message);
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
    if (!WriteInput(file, data, size))
        return 0;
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
