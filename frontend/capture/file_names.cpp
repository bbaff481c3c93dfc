/*
 * Finds unused numbered file names by trying to open each candidate, and compares name endings
 * without regard to case.
 */
#include "frontend/capture/file_names.h"

#include <cctype>
#include <cstdio>
#include <cstring>

std::string FirstFreeNumberedName(const std::string& prefix, const std::string& suffix) {
    for (unsigned n = 0;; ++n) {
        char number[16];
        // Three digits are a minimum: 7 gives "007", 1000 gives "1000".
        std::snprintf(number, sizeof number, "%03u", n);
        const std::string name = prefix + number + suffix;
        std::FILE* file = std::fopen(name.c_str(), "rb");
        if (!file) return name;
        std::fclose(file);
    }
}

// Only the name is lowered, so the suffix must be passed in lower case: "CLIP.AVI" matches ".avi".
bool HasSuffixIgnoringCase(const std::string& name, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (name.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != suffix[i]) return false;
    return true;
}
