/*
 * Runs the tool's steps on a folder without writing an image file, then decodes the encoded bytes
 * so that tests can check the disk.
 */
#include "tools/pellow/tests/disk_build.h"

#include <gtest/gtest.h>

#include "tools/pellow/src/floppy_image.h"
#include "tools/pellow/src/host_tree.h"
#include "tools/pellow/tests/msa_decoder.h"
#include "tools/pellow/src/msa_writer.h"

DiskBuild BuildDisk(const std::filesystem::path& folder) {
    DiskBuild build;
    testing::internal::CaptureStdout();
    const std::unique_ptr<HostNodeList> tree = BuildHostTree(folder, folder.string());
    FloppyImage image;
    // Stops at the first step that fails, so a null tree is not dereferenced.
    build.ok = tree && image.Format(2, 10, 81) && image.WriteRootDirectory(*tree);
    build.output = testing::internal::GetCapturedStdout();
    if (!build.ok) return build;
    // EncodeMsa takes the data as it stands, so the disk must be finished first, as WriteMsa does.
    image.Finish();
    build.freeClusters = image.freeClusters;
    build.msa = EncodeMsa(image);
    const std::optional<DecodedMsa> decoded = DecodeMsa(build.msa);
    if (decoded) {
        build.disk = decoded->disk;
        build.volume = ReadFatVolume(build.disk);
    } else {
        build.volume.problems.push_back("the MSA file does not decode");
    }
    return build;
}
