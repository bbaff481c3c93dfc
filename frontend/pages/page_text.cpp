/*
 * Orders names, cuts paths and formats text for the page models, without shared state.
 */
#include "frontend/pages/page_text.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>

namespace {

// The cast matters: tolower is undefined for negative char values.
int Lower(char c) { return std::tolower(static_cast<unsigned char>(c)); }

}  // namespace

bool LessNoCase(const std::string& a, const std::string& b) {
    const bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                   [](char x, char y) { return Lower(x) < Lower(y); });
    const bool greater = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                                      [](char x, char y) { return Lower(x) < Lower(y); });
    // Names equal but for case fall back to bytes, so "B" (66) precedes "b" (98).
    return less || (!greater && a < b);
}

std::string FileNamePart(const std::string& path) {
    const size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Printf(const char* format, ...) {
    // Longer results are cut to 1023 characters.
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}
