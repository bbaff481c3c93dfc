#pragma once

// Disk image files: what the probe finds in one, the image as the drive holds it, and the limits
// every image is checked against before use.

#include "host_files/file_identity.h"

#include <cstdint>
#include <string>
#include <vector>

enum DiskImageType : int {
    kDiskImageSt = 0,  // raw 512-byte sectors
    kDiskImageMsa = 1,
    kDiskImageDim = 2,
    kDiskImageStx = 4,         // handed whole to the STX library
    kDiskImageRealFloppy = 5,  // the real drive, not a file
};

struct DiskInfo {
    int sides = 0;
    int tracks = 0;
    int sectorsPerTrack = 0;
    int fileSize = 0;
    float fillPercent = 0.0f;  // file size against the geometry's capacity, at most 100.0
    int writable = 0;          // 0/1: may be written back to its file
    int imageType = 0;         // DiskImageType
};

constexpr int kSectorBytes = 512;
// The drive's image buffer holds at least this much; decoded MSA images may not exceed it.
constexpr int kImageBufferBytes = 1048576;
// No image file is read into memory beyond this size.
constexpr int64_t kMaxImageFileBytes = 16 * 1024 * 1024;
// A track of an MSA image is coded in a work buffer of 32,768 bytes: at worst 2.5 bytes a byte.
constexpr int kMaxMsaSectorsPerTrack = 25;

// An inserted image: for ST, MSA and DIM the raw sectors, track after track with the sides
// interleaved; for STX the whole file. `data` holds at least kImageBufferBytes bytes and at least
// the geometry's sectors (those beyond a short DIM file read as zeros).
struct DiskImage {
    std::vector<uint8_t> data;
    int size = 0;  // bytes of the image (DIM: the file's size)
    int type = kDiskImageSt;
    int sides = 0;
    int tracks = 0;
    int sectorsPerTrack = 0;
    bool writable = false;  // from the probe: a host file of type ST or MSA
    FileIdentity file;      // the host file it was read from, as it was just before the read
    uint32_t fileCrc = 0;   // the CRC-32 of that file's bytes (a writable image's only)
};

// Identifies the file and fills `info` (its file size even when nothing is recognised). True when
// the file is an image. Paths through ".zip" name archive members (image_stream.h).
bool ProbeDiskImage(const std::string& path, DiskInfo& info);

// Why the probe takes no image from `path`, for the user: its file (or archive) does not exist, is
// not a regular file, cannot be read, or holds no image. Empty when the probe recognises one.
std::string DiskImageRefusal(const std::string& path);

// Loads and decodes the image. False with a message for the user when it cannot be used; the
// image is then left empty.
bool LoadDiskImage(const std::string& path, DiskImage& image, std::string& message);
