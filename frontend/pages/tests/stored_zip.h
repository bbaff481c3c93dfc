// A zip archive of stored members (local headers only) for the pages' tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> StoredZip(const std::vector<std::string>& names);
// Writes bytes to a new file; false when it cannot be written.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
