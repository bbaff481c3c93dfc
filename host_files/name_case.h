#pragma once

// Comparing file names, suffixes and paths as the host's file names compare on Windows: ASCII
// letters without regard to their case, every other byte as it is.

#include <string_view>

bool SameNameNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
