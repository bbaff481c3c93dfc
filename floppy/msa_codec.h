#pragma once

// The MSA format: a 10-byte big-endian header (identifier $0E0F, sectors per track, sides - 1,
// start track, end track), then one record per track and side in image order: a 2-byte length and
// the track, raw when the length is the track's size, else run-length coded ($E5 value count-high
// count-low stands for count copies of value; every $E5 of the track is coded as a run).

#include "floppy/disk_image.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kMsaHeaderBytes = 10;

// Decodes the file's tracks into image.data (at least kImageBufferBytes) and sets the size and
// geometry. False with a message when the header's geometry is not usable or a track record reads
// past the end of the file.
bool DecodeMsa(const uint8_t* file, size_t fileSize, DiskImage& image, std::string& message);

// The whole MSA file of the raw sectors. Tracks of up to kMaxMsaSectorsPerTrack sectors.
std::vector<uint8_t> EncodeMsa(const uint8_t* sectors, int sides, int tracks, int sectorsPerTrack);
