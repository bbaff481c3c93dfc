// libFuzzer target over the image and zip readers: the input is written as a file and opened as a
// plain image (named .zip and, for the raw ST rules, .st), as an archive and as an archive member;
// it is also decoded as a deflate stream and as an MSA file.

#include "disk_image.h"
#include "image_stream.h"
#include "inflate.h"
#include "msa_codec.h"
#include "zip_reader.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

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
    InflateState* state = InflateCreate(nullptr, [](void*, const uint8_t*, size_t) { return 0; }, std::malloc, std::free);
    InflateFeed(state, data, size);
    InflateEnd(state);

    DiskImage image;
    std::string message;
    DecodeMsa(data, size, image, message);

    const std::string path = InputPath(".zip");
    const std::string raw = InputPath(".st");
    if (!WriteInput(path, data, size) || !WriteInput(raw, data, size))
        return 0;

    ReadEveryMember(path);
    DiskInfo info;
    ProbeDiskImage(path, info);
    ProbeDiskImage(raw, info);
    DiskImageRefusal(path + "\\disk.st");
    LoadDiskImage(path, image, message);
    LoadDiskImage(raw, image, message);
    LoadDiskImage(path + "\\disk.st", image, message);
    std::remove(path.c_str());
    std::remove(raw.c_str());
    return 0;
}
