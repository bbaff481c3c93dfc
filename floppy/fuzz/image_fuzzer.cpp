// libFuzzer target over the image and zip readers: the input is written as a file and opened as a
// plain image, as an archive and as an archive member; it is also decoded as a deflate stream and
// as an MSA file.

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

const std::string& InputPath()
{
    static const std::string path = "/tmp/kovra-image-fuzz-" + std::to_string(getpid()) + ".zip";
    return path;
}

void ReadEveryMember(const std::string& path)
{
    ZipFile* zip = ZipOpen(path, "rb");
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

    const std::string& path = InputPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    ReadEveryMember(path);
    DiskInfo info;
    ProbeDiskImage(path, info);
    LoadDiskImage(path, image, message);
    LoadDiskImage(path + "\\disk.st", image, message);
    std::remove(path.c_str());
    return 0;
}
