#pragma once

// Writing an image back to its file: ST images raw, MSA images coded.

#include "disk_image.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes the image to `path` through a new file beside it that replaces it only once written and
// closed without error. False with a message for the user when the image may not be written
// (not ST or MSA, a path into an archive, an archive file, an unusable geometry) or the writing
// fails; the file is then as it was.
bool WriteBackDiskImage(const std::string& path, const DiskImage& image, std::string& message);

// Replaces the file's contents as above; false when anything fails, leaving no new file behind.
bool ReplaceFileContents(const std::string& path, const std::vector<uint8_t>& bytes);
