#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// Writes `bytes` to a new file beside `target` and then renames it over `target`, so an old
// file is replaced only by a complete new one. On failure no new file is left behind and
// `target` is as it was.
bool ReplaceFile(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes);
