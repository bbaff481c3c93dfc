/*
 * Opens files through OpenRegularForReading and handles the cases around it: an empty path counts
 * as missing without asking the host, and the reader with a byte limit empties its output on
 * failure, so a half-read file is not handed on.
 */
#include "host_files/regular_file.h"

#include "host_files/file_target.h"

const char* FileProblemText(FileProblem problem) {
    switch (problem) {
        case FileProblem::kNone: return "is fine";
        case FileProblem::kMissing: return "does not exist";
        case FileProblem::kNotRegular: return "is not a regular file";
        case FileProblem::kUnreadable: return "cannot be read";
        case FileProblem::kTooLarge: return "is too large";
    }
    return "cannot be read";
}

std::FILE* OpenRegularFile(const std::string& path, FileProblem* problem) {
    FileProblem found = FileProblem::kNone;
    std::FILE* file = path.empty() ? (found = FileProblem::kMissing, nullptr) : OpenRegularForReading(path, found);
    if (problem != nullptr) *problem = found;
    return file;
}

bool RegularFileOpens(const std::string& path) {
    std::FILE* file = OpenRegularFile(path);
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

FileProblem ReadRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes) {
    bytes.clear();
    FileProblem problem = FileProblem::kNone;
    std::FILE* file = OpenRegularFile(path, &problem);
    if (file == nullptr) return problem;
    // Read in blocks up to one byte past the limit: the file may grow while it is read.
    uint8_t block[65536];
    for (;;) {
        const size_t read = std::fread(block, 1, sizeof block, file);
        // With a limit of 100000 the first block brings 65536 bytes; a second one of 34465 would
        // make 100001 and is refused before it is stored.
        if (bytes.size() + read > maxBytes) {
            problem = FileProblem::kTooLarge;
            break;
        }
        bytes.insert(bytes.end(), block, block + read);
        // A short block means the end or an error, and ferror tells which. A file of exactly 65536
        // bytes takes a second, empty read to end.
        if (read < sizeof block) {
            if (std::ferror(file) != 0) problem = FileProblem::kUnreadable;
            break;
        }
    }
    std::fclose(file);
    if (problem != FileProblem::kNone) bytes.clear();
    return problem;
}
