/*
 * Finds unused numbered names for capture files and words the message for one that could not be
 * made.
 */
#include "host_io/capture/file_names.h"

#include <cstdio>

#include "host_files/replace_file.h"

std::string FirstFreeNumberedName(const std::string& prefix, const std::string& suffix) {
    for (unsigned n = 0;; ++n) {
        char number[16];
        // Three digits are a minimum: 7 gives "007", 1000 gives "1000".
        std::snprintf(number, sizeof number, "%03u", n);
        const std::string name = prefix + number + suffix;
        if (!NameIsTaken(name)) return name;
    }
}

std::string UnableToCreate(const std::string& name, const std::string& reason) {
    return "Unable to create " + name + " ! (" + reason + ")";
}
