/*
 * Gives a test a real folder on disk and content to put in it. The constructor creates a randomly
 * named folder, Folder and File build paths below it with the parents they need, and the
 * destructor removes the whole tree. PatternBytes makes repeatable content, and ReadWholeFile
 * reads a result back for comparison.
 */
#include "tools/pellow/tests/fixture_folder.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

FixtureFolder::FixtureFolder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            std::filesystem::temp_directory_path() / ("pellow-test-" + std::to_string(random()));
        // A name already in use makes create_directory return false and leads to another try;
        // adopting that folder would let the destructor delete files of others.
        if (std::filesystem::create_directory(candidate)) {
            root_ = candidate;
            return;
        }
    }
    throw std::runtime_error("no fixture folder");
}

FixtureFolder::~FixtureFolder() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(root_, error);
}

std::filesystem::path FixtureFolder::Folder(const std::string& relative) const {
    const std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path);
    return path;
}

std::filesystem::path FixtureFolder::File(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
    const std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
    return path;
}

std::vector<std::uint8_t> PatternBytes(std::size_t count, unsigned seed) {
    std::vector<std::uint8_t> bytes(count);
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::uint8_t& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after short
        // periods.
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
