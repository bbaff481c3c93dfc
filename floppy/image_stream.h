#pragma once

// Opening disk images through the zip layer: a plain file reads as itself, and a path whose folder
// part ends in ".zip" (any case) names a member of that archive: C:\games\pack.zip\disk1.msa.

#include "zip_reader.h"

#include <string>

// Splits "<archive>.zip\<member>" (either separator) into its two halves; false for any other path.
bool SplitArchiveMemberPath(const std::string& path, std::string& archive, std::string& member);

// Whether a member may be offered at all: a name with a path separator, a drive colon or ".."
// never is.
bool IsOfferedMemberName(const char* name);

// The image's stream, or null. A member path opens only that member of the archive, matched ignoring
// case, and never a host file of that name. An archive given directly reads as its first member that
// may be offered.
// Null also when the path names no regular file (the problem then says why).
ZipFile* OpenImageStream(const std::string& path, FileProblem* problem = nullptr);
