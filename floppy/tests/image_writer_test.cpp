/*
 * Checks that a changed disk image reaches its file whole or leaves the file as it was. ImageOf
 * builds an image in memory together with the identity of the file it is said to come from, and
 * WriteBackDiskImage is then run against an intact, protected, altered or unsuitable target.
 * WriteDiskImageElsewhere covers the fallback of saving under a new name. Beyond the result and
 * message, the tests often compare the folder's listing, which would reveal a leftover temporary
 * file or one that should not have been made.
 */
#include "floppy/image_writer.h"

#include "floppy/tests/failing_writes.h"
#include "floppy/msa_codec.h"
#include "floppy/tests/temp_folder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// The image as read from the file at `path`.
DiskImage ImageOf(const Bytes& sectors, int type, const std::string& path) {
    // The buffer is padded with zeros to kImageBufferBytes while size keeps the real length, so
    // sectors must not be longer than the buffer. The geometry is fixed at 2 x 80 x 9, which is
    // 737280 bytes. The identity is taken at the moment of the call, so the file has to be in its
    // intended state by then.
    DiskImage image;
    image.data = sectors;
    image.data.resize(kImageBufferBytes, 0);
    image.size = static_cast<int>(sectors.size());
    image.type = type;
    image.sides = 2;
    image.tracks = 80;
    image.sectorsPerTrack = 9;
    image.writable = true;
    image.file = IdentityOf(path);
    return image;
}

}  // namespace

TEST(ImageWriter, WritesStAndMsaBackThroughANewFile) {
    Bytes sectors = ReadBytes(FLOPPY_BLANK_DISK);
    // One byte differs from the file on disk, so a write that did nothing would be noticed.
    sectors[5000] = 0x12;
    TempFolder folder;
    std::string message;

    const std::string st = folder.Write("disk.st", ReadBytes(FLOPPY_BLANK_DISK));
    ASSERT_TRUE(WriteBackDiskImage(st, ImageOf(sectors, kDiskImageSt, st), message)) << message;
    EXPECT_EQ(ReadBytes(st), sectors);

    // The old content is three bytes that are no MSA image. The write must replace them entirely
    // and not depend on what was there.
    const std::string msa = folder.Write("disk.msa", {1, 2, 3});
    ASSERT_TRUE(WriteBackDiskImage(msa, ImageOf(sectors, kDiskImageMsa, msa), message)) << message;
    const Bytes file = ReadBytes(msa);
    DiskImage decoded;
    ASSERT_TRUE(DecodeMsa(file.data(), file.size(), decoded, message));
    // The comparison covers the length of the original sectors, as the decoded buffer may be
    // longer.
    EXPECT_TRUE(std::equal(sectors.begin(), sectors.end(), decoded.data.begin()));

    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.msa", "disk.st"}));
}

TEST(ImageWriter, AFailedWriteLeavesTheImageAsItWas) {
    const Bytes original = ReadBytes(FLOPPY_BLANK_DISK);
    Bytes changed = original;
    changed[100] ^= 0xFF;
    TempFolder folder;
    const std::string st = folder.Write("disk.st", original);
    std::string message;
    {
        const FailingWrites failing(st);
        EXPECT_FALSE(WriteBackDiskImage(st, ImageOf(changed, kDiskImageSt, st), message));
    }
    EXPECT_NE(message.find("unchanged"), std::string::npos);
    EXPECT_NE(message.find(FailingWrites::kReason), std::string::npos) << message;
    EXPECT_EQ(ReadBytes(st), original);
    // Nothing but the image may remain, so a partly written new file must have been removed.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.st"}));

    // A target that cannot be replaced.
    std::filesystem::create_directory(folder.Path("folder.st"));
    // A file inside keeps the folder from being empty, and reading it back shows that the attempt
    // did not clear the folder away.
    folder.Write("folder.st/keep", {1});
    const std::string notAFile = folder.Path("folder.st");
    EXPECT_FALSE(WriteBackDiskImage(notAFile, ImageOf(changed, kDiskImageSt, notAFile), message));
    EXPECT_EQ(ReadBytes(folder.Path("folder.st/keep")), Bytes{1});
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.st", "folder.st"}));
    const std::string missing = folder.Path("no folder/disk.st");
    EXPECT_FALSE(WriteBackDiskImage(missing, ImageOf(changed, kDiskImageSt, missing), message));
}

// A write-back refused because the file is no longer the one read says what is there now and that
// it was left so: a removed file is not made again.
TEST(ImageWriter, ARefusedWriteBackSaysWhatIsLeftAtThePath) {
    // Each change is applied between reading and writing back, and the message must describe the
    // state it leaves behind.
    struct Change {
        const char* what;
        std::function<void(const std::string& path)> apply;
        const char* says;
    };
    const Change changes[] = {
        {"removed", [](const std::string& path) { std::filesystem::remove(path); },
         "(it was removed since the disk was inserted); no file was made in its place."},
        {"replaced by a folder",
         [](const std::string& path) {
             // The file has to go first, because a folder cannot be created under a name already
             // in use.
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
         },
         "(it is now a folder, not a regular file); what is there is left as it is."},
        {"rewritten with another size", [](const std::string& path) { std::filesystem::resize_file(path, 1024); },
         "(it was replaced or changed since the disk was inserted); the file is unchanged."},
    };
    const Bytes original = ReadBytes(FLOPPY_BLANK_DISK);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        TempFolder folder;
        const std::string st = folder.Write("disk.st", original);
        // The identity must be recorded before the change is applied; taken afterwards it would
        // match the altered path and there would be nothing to detect.
        const DiskImage image = ImageOf(original, kDiskImageSt, st);
        change.apply(st);
        // The listing is taken after the change, so for the removed file it is empty and would
        // show a file made again.
        const auto before = folder.Names();
        std::string message;
        EXPECT_FALSE(WriteBackDiskImage(st, image, message));
        EXPECT_EQ(message, "Unable to write the disk image back to " + st + " " + change.says);
        EXPECT_EQ(folder.Names(), before);
    }
}

TEST(ImageWriter, AnImageThatCannotGoToItsFileIsSavedUnderANewName) {
    const Bytes original = ReadBytes(FLOPPY_BLANK_DISK);
    Bytes changed = original;
    changed[100] ^= 0xFF;
    TempFolder folder;
    const std::string st = folder.Write("disk.st", original);
    Protect(st);
    std::string message;
    // ImageOf runs after Protect, so the recorded identity already matches the protected file and
    // the refusal is about protection, not about a changed file.
    EXPECT_FALSE(WriteBackDiskImage(st, ImageOf(changed, kDiskImageSt, st), message));
    EXPECT_NE(message.find("write-protected"), std::string::npos) << message;
    ASSERT_TRUE(WriteDiskImageElsewhere(st, ImageOf(changed, kDiskImageSt, st), message));
    // The new name is the old one with "-changed" before the extension, in the same folder. The
    // protected original must keep its bytes, as checked below.
    EXPECT_EQ(message, "Its changes were saved as " + InHostForm(folder.Path("disk-changed.st")) + ".");
    EXPECT_EQ(ReadBytes(folder.Path("disk-changed.st")), changed);
    EXPECT_EQ(ReadBytes(st), original);
    // A path inside an archive is refused here too, so the fallback does not save a copy for it.
    EXPECT_FALSE(WriteDiskImageElsewhere(folder.Path("pack.zip\\a.st"), ImageOf(changed, kDiskImageSt, st), message));
}

// The image's folder is gone: the copy goes to the working folder, named so that it can be found.
TEST(ImageWriter, TheNewNameInTheWorkingFolderIsAWholePath) {
    const Bytes changed = ReadBytes(FLOPPY_BLANK_DISK);
    TempFolder folder;
    std::filesystem::create_directory(folder.Path("work"));
    const std::string gone = folder.Path("gone/wbdisk.msa");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path("work"));
    std::string message;
    const bool saved = WriteDiskImageElsewhere(gone, ImageOf(changed, kDiskImageMsa, gone), message);
    // The working folder belongs to the whole process. It is restored before the first ASSERT,
    // because a failing ASSERT leaves the test at once and later tests would run in the temporary
    // folder.
    std::filesystem::current_path(previous);
    ASSERT_TRUE(saved) << message;
    const std::string start = "Its changes were saved as ";
    // The length check leaves room for at least one character between the prefix and the final
    // full stop, so the subtraction below cannot wrap.
    ASSERT_TRUE(message.size() > start.size() + 1 && message.compare(0, start.size(), start) == 0) << message;
    const std::string named = message.substr(start.size(), message.size() - start.size() - 1);
    EXPECT_TRUE(std::filesystem::path(named).is_absolute()) << message;
    // equivalent compares the files themselves, so another spelling of the same path is accepted.
    EXPECT_TRUE(std::filesystem::equivalent(named, folder.Path("work/wbdisk-changed.msa"))) << message;
}

TEST(ImageWriter, NeverWritesIntoArchivesNorOtherKinds) {
    TempFolder folder;
    // A copy of the fixture is the target, so a faulty write could not damage the archive other
    // tests use.
    const std::string archive = folder.Write("pack.zip", ReadBytes(Fixture("members.zip")));
    const DiskImage image = ImageOf(ReadBytes(FLOPPY_BLANK_DISK), kDiskImageSt, archive);
    std::string message;
    EXPECT_FALSE(WriteBackDiskImage(archive + "\\blank.st", image, message));
    EXPECT_NE(message.find("never written back"), std::string::npos);
    // The archive's own path is refused as well, although it is a regular file and the image
    // carries its identity.
    EXPECT_FALSE(WriteBackDiskImage(archive, image, message));
    EXPECT_EQ(ReadBytes(archive), ReadBytes(Fixture("members.zip")));

    DiskImage dim = image;
    dim.type = kDiskImageDim;
    EXPECT_FALSE(WriteBackDiskImage(folder.Path("a.dim"), dim, message));
    DiskImage wide = image;
    wide.type = kDiskImageMsa;
    wide.sectorsPerTrack = 26;
    EXPECT_FALSE(WriteBackDiskImage(folder.Path("a.msa"), wide, message));
    // Neither a.dim nor a.msa may appear: a refusal must not leave a file behind.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"pack.zip"}));
}
