#pragma once

// Why a host folder could not be listed or a listed file not read, to end Pellow's error line:
// what is at the path instead of what was wanted ("it does not exist", "it is a FIFO, not a
// folder") or, when the folder or file is there, the host's own reason ("permission denied").

#include <filesystem>
#include <string>

std::string WhyFolderUnreadable(const std::filesystem::path& path, const std::string& hostReason);
std::string WhyFileUnreadable(const std::filesystem::path& path, const std::string& hostReason);
