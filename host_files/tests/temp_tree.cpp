/*
 * Gives a test its own folder under the system's temporary directory and a text picture of that
 * folder to compare before and after an action. The constructor settles root_, Write and Picture
 * work below it, and the destructor removes it. Picture passes each regular file through ReadBytes
 * and ContentsMark, so it keeps a size and a hash instead of the contents.
 */
#include "host_files/tests/temp_tree.h"

#include "host_files/file_identity.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

TempTree::TempTree() {
    static std::atomic<unsigned> serial{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // The stamp stays the same for all attempts while serial moves on, so each attempt tries
    // another name. create_directory returns false for a folder that already exists, which keeps
    // two tests from sharing one.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate =
            fs::temp_directory_path() / ("kovra-tree-" + std::to_string(stamp) + "-" + std::to_string(serial++));
        std::error_code error;
        if (fs::create_directory(candidate, error)) {
            root_ = candidate.generic_string();
            return;
        }
    }
    throw std::runtime_error("no test folder could be made");
}

TempTree::~TempTree() {
    std::error_code error;
    // Owner rights come back first, since a test may have taken them from the root and its entries
    // could then not be removed. Errors land in a variable because a destructor must not throw.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(root_, error);
}

std::string TempTree::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

void TempTree::AwaitANewChangeTime(const std::string& path) const {
    const int64_t changed = IdentityOf(path).changed;
    const std::string probe = Write(".change-clock", {});
    // Bounded, so that a host whose change time never moves fails the test instead of hanging it.
    for (int tries = 0; tries < 1000 && IdentityOf(probe).changed <= changed; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Write(".change-clock", {1});
    }
    std::error_code error;
    // Left in place, the probe would turn up as an extra entry in a later Picture.
    fs::remove(probe, error);
}

std::map<std::string, std::string> TempTree::Picture() const {
    std::map<std::string, std::string> picture;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root_, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        // Looks at the link itself, so a link to a folder is entered as a link.
        const fs::file_status status = fs::symlink_status(path, error);
        const std::string mode = std::to_string(static_cast<unsigned>(status.permissions()) & 0777);
        std::string entry;
        if (fs::is_symlink(status)) {
            entry = "link -> " + fs::read_symlink(path, error).generic_string();
        } else if (fs::is_regular_file(status)) {
            entry = "file " + mode + " " + ContentsMark(ReadBytes(path.string()));
        } else if (fs::is_directory(status)) {
            entry = "folder " + mode;
        } else {
            entry = "other " + mode;
        }
        picture[path.lexically_relative(root_).generic_string()] = entry;
    }
    return picture;
}

std::string ContentsMark(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 14695981039346656037u;  // FNV-1a
    for (uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211u;
    return std::to_string(bytes.size()) + " bytes, FNV-1a " + std::to_string(hash);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    // A file that cannot be opened gives an empty vector, just as an empty file does.
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

std::string InHostForm(std::string path) {
#ifdef _WIN32
    std::replace(path.begin(), path.end(), '/', '\\');
#endif
    return path;
}
