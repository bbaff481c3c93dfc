#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A folder of the test's own under the temporary folder, removed with everything in it.
class FixtureFolder {
public:
    FixtureFolder();
    ~FixtureFolder();
    FixtureFolder(const FixtureFolder&) = delete;
    FixtureFolder& operator=(const FixtureFolder&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path Folder(const std::string& relative) const;
    std::filesystem::path File(const std::string& relative, const std::vector<std::uint8_t>& bytes) const;

private:
    std::filesystem::path root_;
};

// Bytes that differ from file to file and from cluster to cluster, with no long runs.
std::vector<std::uint8_t> PatternBytes(std::size_t count, unsigned seed);

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path);
