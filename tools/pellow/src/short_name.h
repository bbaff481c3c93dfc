#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The 11 bytes of a directory entry's name (8) and extension (3), space padded, as stored.
using ShortName = std::array<std::uint8_t, 11>;

// Copies `source` into a field of `width` bytes: it ends at the first '.' or at the end of the
// source, is cut at the width and padded with spaces.
void CopyNameField(std::uint8_t* field, std::string_view source, int width);

// The 8.3 name of one host name: the base before the last '.' and the extension after it, a-z
// upper-cased. Characters FAT does not allow become '_'; a name whose base would be blank
// (".profile") is taken without its leading dots; a first byte $E5 is stored as $05.
ShortName MapShortName(std::string_view hostName);

// The 8.3 names of one directory's entries, given in the directory's name order: a name that
// an earlier entry already maps to gets a "~N" tail, so every entry's name is distinct.
std::vector<ShortName> AssignShortNames(const std::vector<std::string>& hostNames);
