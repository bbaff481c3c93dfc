#pragma once

// A fresh folder for one test, removed with all it holds at the end, and a picture of everything
// in it (names, kinds, contents, modes, link targets) to show that an action left it unchanged.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& Root() const { return root_; }
    std::string Path(const std::string& name) const { return root_ + "/" + name; }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    // Waits until a change made now gets a later change time than the file at `path` has (file
    // systems may stamp changes with a clock that steps only every few milliseconds).
    void AwaitANewChangeTime(const std::string& path) const;

    // Every entry below the root, by its path from the root: "file 420 <ContentsMark>",
    // "link -> x", "folder 493", "other 384" (modes in decimal).
    std::map<std::string, std::string> Picture() const;

private:
    std::string root_;
};

std::vector<uint8_t> ReadBytes(const std::string& path);
// The path as the host writes a whole path (on Windows every separator a backslash), for
// comparing with the paths the program names.
std::string InHostForm(std::string path);
// The size and a hash of the bytes, as a picture shows a file's contents.
std::string ContentsMark(const std::vector<uint8_t>& bytes);
