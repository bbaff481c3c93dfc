// The capture files' names: numbered screenshots and recordings (formats are told by suffix
// with EndsWithNoCase of name_case.h).
#pragma once

#include <string>

// prefix + the number n with at least three digits + suffix, for the first n from 0 whose name
// nothing has (no file, folder, FIFO or link, NameIsTaken).
std::string FirstFreeNumberedName(const std::string& prefix, const std::string& suffix);

// How a capture file that could not be made is reported: "Unable to create NAME ! (reason)".
std::string UnableToCreate(const std::string& name, const std::string& reason);
