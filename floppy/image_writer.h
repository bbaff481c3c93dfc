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
// replaced, rewritten, touched or removed since. False with the reason for the user.
bool DiskFileIsUnchanged(const std::string& path, const DiskImage& image, std::string& reason);

// When the image cannot go to its own file: writes it under a new name beside it ("disk.st":
// "disk-changed.st"), or in the working folder when its own folder takes no new file. The message
// names the new file, or says why none could be written.
bool WriteDiskImageElsewhere(const std::string& path, const DiskImage& image, std::string& message);
