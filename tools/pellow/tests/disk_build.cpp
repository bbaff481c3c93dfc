#include "disk_build.h"

#include <gtest/gtest.h>

#include "floppy_image.h"
#include "host_tree.h"
#include "msa_decoder.h"
#include "msa_writer.h"

DiskBuild BuildDisk(const std::filesystem::path& folder)
{
    DiskBuild build;
    testing::internal::CaptureStdout();
    const std::unique_ptr<HostNodeList> tree = BuildHostTree(folder, folder.string());
    FloppyImage image;
    build.ok = tree && image.Format(2, 10, 81) && image.WriteRootDirectory(*tree);
    build.output = testing::internal::GetCapturedStdout();
    if (!build.ok)
        return build;
    image.WriteFat();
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
