#pragma once

// Writing an image back to its file: ST images raw, MSA images coded.

#include "floppy/disk_image.h"

#include <string>

// Writes the image to `path` through ReplaceFileSafely (a new file beside it that replaces it only
// once written; links followed, the mode kept, a protected file or one that is no regular file
// refused). False with a message for the user when the image may not be written (not ST or MSA, a
// path into an archive, an archive file, an unusable geometry), when the file at `path` is no
// longer the one it was read from (DiskFileIsUnchanged), or when the writing fails; the file is
// then as it was.
bool WriteBackDiskImage(const std::string& path, const DiskImage& image, std::string& message);

// Whether the file at `path` is still the one the image was read from (`image.file`): not
// replaced, rewritten, touched or removed since. A file whose identity differs only in its change
// time (its protection changed, or it was renamed away and back) is the one read when it still
// holds the same bytes (`image.fileCrc`). False with the reason for the user, which says what is
// there now when it is no regular file ("it is now a folder, not a regular file").
bool DiskFileIsUnchanged(const std::string& path, const DiskImage& image, std::string& reason);

// The CRC-32 of an image file's bytes.
uint32_t ImageFileCrc(const uint8_t* bytes, size_t size);
// The CRC-32 of the image file at `path`, read whole; false when it cannot be read.
bool ReadImageFileCrc(const std::string& path, uint32_t& crc);

// When the image cannot go to its own file: writes it under a new name beside it ("disk.st":
// "disk-changed.st"), or in the working folder when its own folder takes no new file. The message
// names the new file by its whole path, or says why none could be written; `saved`, when given,
// receives that path.
bool WriteDiskImageElsewhere(const std::string& path, const DiskImage& image, std::string& message,
                             std::string* saved = nullptr);
