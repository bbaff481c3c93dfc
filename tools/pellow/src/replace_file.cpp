/*
 * Writes the bytes under an unused name in the target's own folder, where a rename need not cross
 * file systems, then renames; failure is reported without a reason.
 */
#include "replace_file.h"

#include <fstream>
#include <string>
#include <system_error>

namespace {

// A name beside the target that nothing has yet; empty when none is found.
std::filesystem::path UnusedTemporaryPath(const std::filesystem::path& target)
{
    // For "a.msa" the names run from "a.msa.~0" to "a.msa.~999".
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::filesystem::path candidate = target;
        candidate += ".~" + std::to_string(attempt);
        std::error_code error;
        // Links are not followed, so a dangling link counts as a taken name.
        const std::filesystem::file_status status = std::filesystem::symlink_status(candidate, error);
        if (status.type() == std::filesystem::file_type::not_found)
            return candidate;
        // Tested after not_found, because a library may set the error for a missing path too.
        if (error)
            break;
    }
    return {};
}

bool WriteWhole(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a full disk may show only now.
    file.close();
    return !file.fail();
}

} // namespace

bool ReplaceFile(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes)
{
    const std::filesystem::path temporary = UnusedTemporaryPath(target);
    if (temporary.empty())
        return false;
    std::error_code error;
    if (WriteWhole(temporary, bytes)) {
        std::filesystem::rename(temporary, target, error);
        if (!error)
            return true;
    }
    std::filesystem::remove(temporary, error);
    return false;
}
