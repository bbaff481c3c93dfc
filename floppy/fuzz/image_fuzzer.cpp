// libFuzzer target over the image and zip readers. The first byte of an input picks the one
// reader call the other bytes go to, so that every input costs one call's work (an archive's
// member is inflated whole each time it is opened): a deflate stream, an MSA file, or a file
// opened as an archive (every member read), probed or loaded as an image named .zip (a plain
// image when it is no archive), refused or loaded as an archive member, or probed or loaded as
// an image named .st (the raw ST rules). run_fuzzer.sh gives every seed file to every reader.

#include "floppy/disk_image.h"
#include "floppy/image_stream.h"
#include "floppy/inflate.h"
#include "floppy/msa_codec.h"
#include "floppy/zip_reader.h"

#include <cstdio>
#include <cstdlib>
#include <string>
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
    kReaders
};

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto reader = static_cast<Reader>(data[0] % kReaders);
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
