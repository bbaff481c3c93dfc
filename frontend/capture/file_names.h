// The capture files' names: numbered screenshots and recordings (formats are told by suffix
// with EndsWithNoCase of name_case.h).
#pragma once

#include <string>

// prefix + the number n with at least three digits + suffix, for the first n from 0 whose file
// cannot be opened for reading.
std::string FirstFreeNumberedName(const std::string& prefix, const std::string& suffix);
