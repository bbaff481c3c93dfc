#pragma once

// The probe's rules over bytes already read, shared by the probe and the loader.

#include "disk_image.h"

#include <cstddef>
#include <cstdint>

constexpr int kProbeBytes = 512;

// Identifies an image by its first bytes (fewer than kProbeBytes: nothing) and its size, and fills
// `info`: geometry, type, file size, fill percentage and whether it may be written back.
bool RecogniseImage(const uint8_t* head, size_t headBytes, int64_t fileSize, bool inArchive, DiskInfo& info);
