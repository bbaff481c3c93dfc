#pragma once

// What the whole-machine disk tests do on the host: run a command (Pellow, mtools), write a file,
// read the sectors of an image file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The command's standard output and error; the exit status in `status`.
std::string Shell(const std::string& command, int& status);
std::string Quoted(const std::string& text);
void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
// The raw sectors of an ST or MSA image file.
Bytes Sectors(const std::string& path);
// The MSA image Pellow makes of `folder` beside it; its path.
std::string PellowDisk(const std::string& pellow, const std::filesystem::path& folder);
// fsck.fat's findings on the image, but for its remark on a Pellow disk, whose label stands in
// the root folder only (the one finding that may make it report an error).
std::string FileSystemProblems(const std::string& image);
