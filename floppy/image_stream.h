#pragma once

// Opening disk images through the zip layer: a plain file reads as itself, and a path with a folder
// that ends in ".zip" (any case) names a member of that archive: C:\games\pack.zip\disk1.msa, or
// one in a folder of the archive: C:\games\pack.zip\side b\disk2.msa.

#include "floppy/zip_reader.h"

#include <string>

// Splits "<archive>.zip\<member>" (either separator; the member may have folders) into its two
// halves: the archive is the first folder ending in ".zip" that is a file on the host, or, when
// none is, the last such that is no host folder (an archive that is not there). False for any
// other path: one that names a regular host file, or whose folders ending in ".zip" are all host
// folders.
bool SplitArchiveMemberPath(const std::string& path, std::string& archive, std::string& member);

// Whether a member may be offered at all: never an empty or absolute name, one with a drive
// ("c:"), one with ".." as a folder or a folder's own entry ("games/"). Members in folders are.
bool IsOfferedMemberName(const char* name);

// Whether a member path of SplitArchiveMemberPath names the member: ASCII letters without
// regard to case, '\\' and '/' alike.
bool SameMemberName(const std::string& path, const char* name);

// The image's stream, or null. A member path opens only that member of the archive (SameMemberName),
// and never a host file of that name. An archive given directly reads as its first member that
// may be offered.
// Null also when the path names no regular file (the problem then says why).
ZipFile* OpenImageStream(const std::string& path, FileProblem* problem = nullptr);
