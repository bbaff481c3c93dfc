#pragma once

// The probe's rules over bytes already read, shared by the probe and the loader.

#include "floppy/disk_image.h"

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kProbeBytes = 512;

// Where the bytes come from. A raw image has no header of its own: it is taken only from a file
// named ".st" or from an archive, so that no other host file is ever taken for a writable disk.
enum class ImageOrigin {
    kStFile,     // a host file named ".st" (any case)
    kOtherFile,  // any other host file: only images with a header (MSA, DIM, STX)
    kArchive,    // a member of a zip archive: never written back
};

ImageOrigin OriginOf(const std::string& path, bool inArchive);

// Identifies an image by its first bytes (fewer than kProbeBytes: only an MSA header) and its size, and fills
// `info`: geometry, type, file size, fill percentage and whether it may be written back.
bool RecogniseImage(const uint8_t* head, size_t headBytes, int64_t fileSize, ImageOrigin origin, DiskInfo& info);

// Why RecogniseImage takes no image from these bytes, to follow the image's name in a message: "is
// empty", "cannot be read: its MSA header starts at track 5; only MSA images from track 0 are
// read", "is no ST image: its 1000 bytes are no whole number of 512-byte sectors, and it has no
// MSA, DIM or STX header", ...
std::string UnrecognisedImageReason(const uint8_t* head, size_t headBytes, int64_t fileSize, ImageOrigin origin);

// The image's name in a message: the path, and for an archive given directly the member it reads
// as ("pack.zip (its first member readme.txt)").
std::string ImageNameInMessage(const std::string& path, const char* memberName);
