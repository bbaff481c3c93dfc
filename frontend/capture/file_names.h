// The capture files' names: numbered screenshots and recordings, formats told by suffix.
#pragma once

#include <string>

// prefix + the number n with at least three digits + suffix, for the first n from 0 whose file
// cannot be opened for reading.
std::string FirstFreeNumberedName(const std::string& prefix, const std::string& suffix);

// The name ends with the lower-case suffix, compared without regard to case.
bool HasSuffixIgnoringCase(const std::string& name, const char* suffix);
