#pragma once

#include "host_files/tests/temp_tree.h"

#include <cstdint>
#include <string>
#include <vector>

// A fresh folder for one test, removed with everything in it at the end.
class TempFolder : public TempTree {
public:
    // Names in the folder, sorted.
    std::vector<std::string> Names() const;
};

std::string Fixture(const std::string& name);
