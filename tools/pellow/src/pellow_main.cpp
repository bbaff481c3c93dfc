// Pellow: turns a host folder into a double-sided, 81-track, 10-sector FAT12 floppy image and
// writes it as an MSA file beside the folder.
#include <cstdio>
#include <string>

#include "tools/pellow/src/floppy_image.h"
#include "tools/pellow/src/host_tree.h"
#include "tools/pellow/src/image_path.h"
#include "tools/pellow/src/read_failure.h"
#include "tools/pellow/src/stop_request.h"
#include "host_files/entry_kind.h"
#include "host_files/file_target.h"
#include "host_files/replace_file.h"

namespace {

// A POSIX shell sees this as 255, apart from the stop codes 129, 130 and 143.
constexpr int kFailure = -1;

constexpr char kBanner[] = "Pellow v1.0\nMake an ATARI floppy disk image using a windows directory.\n";
constexpr char kUsage[] =
    "Usage: pellow <directory path>\n"
    "ex: pellow c:\\harddisk\\demo1\n"
    "    copy every files and folders from c:\\harddisk\\demo1\\*.* to\n"
    "    c:\\harddisk\\demo1.msa file.\n";

}  // namespace

// Each step ends the program when it fails. The whole disk is laid out in memory before the image
// file is touched, so a folder that does not fit or cannot be read leaves an older image as it
// was.
int main(int argc, char** argv) {
    FailWritesBeyondFileSizeLimit();
    CatchStopRequests();
    std::fputs(kBanner, stdout);
    std::fputs("\n", stdout);
    if (argc != 2) {
        std::fputs(kUsage, stdout);
        return kFailure;
    }
    const std::string argument = argv[1];

    const EntryKind kind = EntryKindOf(argument);
    // Fetched straight after the check, since WhyFolderUnreadable probes the path again and could
    // replace the last failure.
    const std::string hostReason = LastFailureText();
    if (kind == EntryKind::kNothing || kind == EntryKind::kBrokenLink || kind == EntryKind::kLinkLoop ||
        kind == EntryKind::kUnreachable) {
        std::printf("ERROR: \"%s\" is not a valid path (%s)\n", argument.c_str(),
                    WhyFolderUnreadable(argument, hostReason).c_str());
        return kFailure;
    }
    if (kind != EntryKind::kFolder) {
        std::printf("ERROR: \"%s\" is not a directory\n", argument.c_str());
        return kFailure;
    }
    // Settled before the tree is read, so that a root folder is refused without listing it first.
    const std::optional<ImagePath> image = ImagePathFor(argument);
    if (!image) {
        std::printf("ERROR: No place beside \"%s\" for the image\n", argument.c_str());
        return kFailure;
    }

    std::fputs("Parsing directory tree...\n", stdout);
    const std::unique_ptr<HostNodeList> tree = BuildHostTree(argument, argument);
    if (!tree) return kFailure;

    FloppyImage disk;
    // Sides, sectors per track, tracks: 1620 sectors in all.
    if (!disk.Format(2, 10, 81)) {
        std::fputs("ERROR: Not enough memory for the disk image.\n", stdout);
        return kFailure;
    }
    // Prints its own error, as BuildHostTree does, so only the exit code is left to give.
    if (!disk.WriteRootDirectory(*tree)) return kFailure;

    std::printf("\nWriting file \"%s\"\n", image->shown.c_str());
    std::string reason;
    if (disk.WriteMsa(image->path, reason)) return 0;  // in place: whatever stop came, the work is done
    // WriteMsa also returns false for a stop, leaving the reason unset, so the stop has to be
    // looked for before an error is printed.
    if (const int stop = StopRequestCode()) return stop;
    std::printf("ERROR: Could not write file \"%s\" (%s)\n", image->shown.c_str(), reason.c_str());
    return kFailure;
}
