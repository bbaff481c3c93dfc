/*
 * Lists the entries directly inside a test's folder, sorted because directory_iterator promises no
 * order, and builds fixture paths under the FLOPPY_FIXTURES directory.
 */
#include "floppy/tests/temp_folder.h"

#include <algorithm>
#include <filesystem>

std::vector<std::string> TempFolder::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Root()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Fixture(const std::string& name) { return std::string(FLOPPY_FIXTURES) + "/" + name; }
