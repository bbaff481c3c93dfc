#include "image_writer.h"

#include "image_stream.h"
#include "msa_codec.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// A name beside the target that nothing has yet; empty when none is found.
std::string UnusedTemporaryPath(const std::string& target)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = target + ".~" + std::to_string(attempt);
        std::error_code error;
        const auto status = std::filesystem::symlink_status(candidate, error);
        if (status.type() == std::filesystem::file_type::not_found)
            return candidate;
    }
    return {};
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fflush(file) == 0 && written;
    return std::fclose(file) == 0 && written;
}

// True when the file at `path` begins as a zip archive does.
bool IsZipArchiveFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    unsigned char signature[4] = {};
    const bool read = std::fread(signature, 1, sizeof signature, file) == sizeof signature;
    std::fclose(file);
    return read && signature[0] == 'P' && signature[1] == 'K' && signature[2] == 3 && signature[3] == 4;
}

} // namespace

bool ReplaceFileContents(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::string temporary = UnusedTemporaryPath(path);
    if (temporary.empty())
        return false;
    std::error_code error;
    if (WriteWholeFile(temporary, bytes)) {
        std::filesystem::rename(temporary, path, error);
        if (!error)
            return true;
    }
    std::filesystem::remove(temporary, error);
    return false;
}

bool WriteBackDiskImage(const std::string& path, const DiskImage& image, std::string& message)
{
    std::string archive;
    std::string member;
    if (SplitArchiveMemberPath(path, archive, member) || IsZipArchiveFile(path)) {
        message = "Disk images inside zip archives are never written back: " + path + ".";
        return false;
    }
    const size_t capacity = static_cast<size_t>(image.sides) * static_cast<size_t>(image.tracks) *
                            static_cast<size_t>(image.sectorsPerTrack) * kSectorBytes;
    std::vector<uint8_t> bytes;
    if (image.type == kDiskImageSt && image.size >= 0 && static_cast<size_t>(image.size) <= image.data.size()) {
        bytes.assign(image.data.begin(), image.data.begin() + image.size);
    } else if (image.type == kDiskImageMsa && image.sides >= 1 && image.sides <= 2 && image.tracks >= 1 &&
               image.tracks <= 65536 && image.sectorsPerTrack >= 1 &&
               image.sectorsPerTrack <= kMaxMsaSectorsPerTrack && capacity <= image.data.size()) {
        bytes = EncodeMsa(image.data.data(), image.sides, image.tracks, image.sectorsPerTrack);
    } else {
        message = "This disk image cannot be written back: " + path + ".";
        return false;
    }
    if (!ReplaceFileContents(path, bytes)) {
        message = "Unable to write the disk image back to " + path + "; the file is unchanged.";
        return false;
    }
    return true;
}
