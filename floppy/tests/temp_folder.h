#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A fresh folder for one test, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path(const std::string& name) const { return path_ + "/" + name; }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    // Names in the folder, sorted.
    std::vector<std::string> Names() const;

private:
    std::string path_;
};

std::vector<uint8_t> ReadFile(const std::string& path);
std::string Fixture(const std::string& name);
