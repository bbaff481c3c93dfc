// Small text helpers of the page models.
#pragma once

#include <string>

#include "host_files/name_case.h"  // StartsWithNoCase, EndsWithNoCase

// Ordering of names ignoring case, then by their bytes.
bool LessNoCase(const std::string& a, const std::string& b);
// The part after the last backslash, or the whole text when it has none.
std::string FileNamePart(const std::string& path);
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
