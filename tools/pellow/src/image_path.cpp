/*
 * Derives the image's path from the folder argument by path arithmetic, asking the file system
 * only when the last component is no real name.
 */
#include "tools/pellow/src/image_path.h"

#include <system_error>

std::optional<ImagePath> ImagePathFor(const std::string& argument) {
    std::filesystem::path folder(argument);
    while (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();  // trailing separators
    const std::filesystem::path name = folder.filename();
    if (name.empty() || name == "." || name == "..") {
        std::error_code error;
        folder = std::filesystem::canonical(argument, error);
        if (error || !folder.has_filename()) return std::nullopt;
    }
    ImagePath image{folder, {}};
    // += extends the last component, so dots in it survive: "disk.v1" gives "disk.v1.msa".
    image.path += ".msa";
    image.shown = image.path.string();
    return image;
}
