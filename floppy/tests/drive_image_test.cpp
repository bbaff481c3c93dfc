// The drive's image files: insert and eject, write-back of ST and MSA images through a new file,
// a failed write-back, images in zip archives, STX images and damaged ones.
#include "floppy/tests/drive_fixture.h"
#include "floppy/tests/failing_writes.h"

#include "floppy/msa_codec.h"
#include "floppy/pasti/pasti.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#ifndef _WIN32
#include "host_files/tests/read_only_mount.h"

#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;
using DriveImages = DriveTest;

// Writes 512 bytes of `value` from ST memory to track 1, side 0, sector 3.
void WriteSectorOf(DriveTest& test, FakeMachine& fake, uint8_t value) {
    for (uint32_t i = 0; i < 512; ++i) fake.SetStByte(0x60000 + i, value);
    // The register is set directly instead of by a seek command, so the write lands on track 1 at
    // once. Side 0 comes from the fake's port A, whose bit 0 starts high.
    test.drive.TrackRegister = 1;
    test.WriteReg(kSelSector, 3);
    test.SetDmaAddress(0x60000);
    // The direction bit makes the mode word 0x180, which turns the DMA towards the disk; without
    // it the transfer would be set up as a read.
    test.Command(0xA8, kToDisk);
    test.RunCommand();
}

// Looks at the sector WriteSectorOf fills: ((1 * 2 + 0) * 9 + 3 - 1) * 512 = 10240, so bytes 10240
// to 10751. The index is unchecked, so the image must hold at least 10752 bytes and have 2 sides
// of 9 sectors.
bool SectorIs(const std::vector<uint8_t>& image, uint8_t value) {
    const size_t offset = PatternOffset(1, 0, 3);
    for (size_t i = 0; i < 512; ++i)
        if (image[offset + i] != value) return false;
    return true;
}

TEST_F(DriveImages, InsertTakesTheGeometryAndTheWritability) {
    const std::string path = InsertPatternDisk();
    EXPECT_TRUE(drive.ImagePresent);
    EXPECT_EQ(drive.ImageType, kDiskImageSt);
    EXPECT_EQ(drive.Sides, 2);
    EXPECT_EQ(drive.Tracks, 80);
    EXPECT_EQ(drive.SectorsPerTrack, 9);
    // 2 sides * 80 tracks * 9 sectors * 512 bytes.
    EXPECT_EQ(drive.ImageSize, 737280);
    EXPECT_TRUE(drive.Writable);
    EXPECT_EQ(drive.ImagePath, path);
    DiskInfo info;
    EXPECT_TRUE(drive.ProbeImage(path, info));
    EXPECT_EQ(info.fileSize, 737280);
}

TEST_F(DriveImages, ChangedStImageIsWrittenBackWhenEjected) {
    const std::string path = InsertPatternDisk();
    WriteSectorOf(*this, fake, 0x3C);
    ASSERT_TRUE(drive.Dirty);
    // The sector command changes only the image in memory and sets Dirty; the file is left for the
    // eject to write.
    EXPECT_FALSE(SectorIs(ReadBytes(path), 0x3C)) << "nothing written before the eject";
    drive.EjectDisk();
    EXPECT_FALSE(drive.ImagePresent);
    EXPECT_FALSE(drive.Dirty);
    const std::vector<uint8_t> file = ReadBytes(path);
    EXPECT_EQ(file.size(), 737280u);
    EXPECT_TRUE(SectorIs(file, 0x3C));
    // The first byte of the following sector must still be the pattern, 21 * 13 & 0xFF = 17, so a
    // write that ran past its 512 bytes would show here.
    EXPECT_EQ(file[PatternOffset(1, 0, 4)], DiskPattern(PatternOffset(1, 0, 4)));
    EXPECT_EQ(temp.Names(), std::vector<std::string>{"pattern.st"}) << "no temporary file left";
    EXPECT_TRUE(fake.messages.empty());
}

TEST_F(DriveImages, ChangedMsaImageIsWrittenBackCodedWhenAnotherIsInserted) {
    const std::string msa = temp.Write("pellow.msa", ReadBytes(Fixture("pellow_disk.msa")));
    ASSERT_TRUE(drive.InsertDisk(msa));
    ASSERT_EQ(drive.ImageType, kDiskImageMsa);
    ASSERT_TRUE(drive.Writable);
    // The geometry is copied now because inserting the pattern disk below replaces these members
    // with its own.
    const int sides = drive.Sides, tracks = drive.Tracks, sectors = drive.SectorsPerTrack;
    // The sector gets a ramp, 0 to 255 twice, so that a shifted or byte-swapped transfer can be
    // told from a right one.
    for (uint32_t i = 0; i < 512; ++i) fake.SetStByte(0x60000 + i, static_cast<uint8_t>(i));
    drive.TrackRegister = 2;
    WriteReg(kSelSector, 1);
    SetDmaAddress(0x60000);
    Command(0xA8, kToDisk);
    RunCommand();
    // A copy of the changed image, taken before the next insert puts another disk's bytes into
    // ImageData.
    const std::vector<uint8_t> written = drive.ImageData;
    InsertPatternDisk();

    DiskImage decoded;
    std::string message;
    const std::vector<uint8_t> file = ReadBytes(msa);
    ASSERT_TRUE(DecodeMsa(file.data(), file.size(), decoded, message)) << message;
    EXPECT_EQ(decoded.sides, sides);
    EXPECT_EQ(decoded.tracks, tracks);
    EXPECT_EQ(decoded.sectorsPerTrack, sectors);
    const size_t size = static_cast<size_t>(decoded.size);
    // Only the decoded length is compared, so bytes that ImageData may hold beyond the geometry do
    // not matter.
    EXPECT_TRUE(std::equal(written.begin(), written.begin() + static_cast<long>(size), decoded.data.begin()));
    // Track 2, side 0, sector 1 follows two whole tracks of both sides, hence 2 * sides * sectors
    // sectors. Byte 1 of the ramp is 1 there; with the bytes of each word swapped it would be 0.
    const size_t offset = (static_cast<size_t>(2) * sides * sectors) * 512;
    EXPECT_EQ(decoded.data[offset + 1], 1);
}

TEST_F(DriveImages, FailedWriteBackKeepsTheFileAndTheChangedMarkAndTellsTheUser) {
    const std::string path = InsertPatternDisk();
    const std::vector<uint8_t> before = ReadBytes(path);
    WriteSectorOf(*this, fake, 0x3C);
    {
        // Writes fail only while this object lives. The braces end it before the second attempt
        // below, which has to succeed with the same unsaved changes.
        FailingWrites failing(path);
        EXPECT_FALSE(drive.WriteBackChanges());
    }
    EXPECT_TRUE(drive.Dirty);
    EXPECT_TRUE(drive.ImagePresent);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(temp.Names(), std::vector<std::string>{"pattern.st"});
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_NE(fake.messages[0].find("the file is unchanged"), std::string::npos) << fake.messages[0];
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the caption.
    EXPECT_EQ(fake.messages[0].rfind(kDriveMessageCaption, 0), 0u);

    EXPECT_TRUE(drive.WriteBackChanges()) << "a later attempt writes them";
    EXPECT_FALSE(drive.Dirty);
    EXPECT_TRUE(SectorIs(ReadBytes(path), 0x3C));
}

// Neither an eject nor the insert of another disk drops changes that cannot be written: the disk
// stays in the drive, changed, and a later eject writes it.
TEST_F(DriveImages, FailedWriteBackKeepsTheDiskInTheDrive) {
    const std::string path = InsertPatternDisk();
    const std::string other = temp.Write("other.st", ReadBytes(FLOPPY_BLANK_DISK));
    const std::vector<uint8_t> before = ReadBytes(path);
    WriteSectorOf(*this, fake, 0x3C);
    {
        FailingWrites failing(path);
        drive.EjectDisk();
        // An insert first ejects the present disk, and as that eject cannot write the changes, the
        // new disk is refused. The eject above and this insert each report it, which gives the two
        // messages expected below.
        EXPECT_FALSE(drive.InsertDisk(other));
    }
    EXPECT_TRUE(drive.ImagePresent);
    EXPECT_TRUE(drive.Dirty);
    EXPECT_EQ(drive.ImagePath, path);
    EXPECT_TRUE(SectorIs(drive.ImageData, 0x3C)) << "the changed sector is still held";
    EXPECT_EQ(ReadBytes(path), before);
    ASSERT_EQ(fake.messages.size(), 2u);
    for (const std::string& message : fake.messages)
        EXPECT_NE(message.find("The disk stays in the drive with its changes."), std::string::npos) << message;

    // Writes work again here, so the same insert now stores the changes in the first file and then
    // takes the new disk.
    ASSERT_TRUE(drive.InsertDisk(other));
    EXPECT_EQ(drive.ImagePath, other);
    EXPECT_TRUE(SectorIs(ReadBytes(path), 0x3C));
    EXPECT_EQ(temp.Names(), (std::vector<std::string>{"other.st", "pattern.st"}));
}

// What the user does to the inserted disk's file while the ST changes the disk.
struct FileChange {
    // Names the case in the failure trace.
    const char* what;
    // A plain function pointer, so the lambdas in the table can capture nothing and get the folder
    // and the image path as arguments.
    void (*apply)(const TempFolder& temp, const std::string& path);
    // Whether the drive should still take the file for the one it inserted, and so write the
    // changes into it instead of beside it.
    bool sameFile;
    // The words expected in brackets in the drive's message; not looked at when sameFile is true.
    const char* reason = "it was replaced or changed since the disk was inserted";  // when not the same file
};

// Runs a change and puts the old last write time back, so that the drive cannot notice the change
// by that time. The time has to be read first, since the change itself stamps a new one.
void KeepTheTime(const std::string& path, void (*change)(const std::string&)) {
    const auto time = fs::last_write_time(path);
    change(path);
    fs::last_write_time(path, time);
}

const FileChange kFileChanges[] = {
    {"left alone", [](const TempFolder&, const std::string&) {}, true},
    // A rename stamps the change time as a rewrite does; the bytes tell them apart.
    {"renamed away and back",
     [](const TempFolder& temp, const std::string& path) {
         fs::rename(path, temp.Path("away.st"));
         fs::rename(temp.Path("away.st"), path);
     },
     true},
    {"made write-protected and writable again",
     [](const TempFolder&, const std::string& path) {
         Protect(path);
         Unprotect(path);
     },
     true},
    // A disk rebuilt and moved over the inserted one: the same size and time, another file.
    {"replaced by another of the same size",
     [](const TempFolder& temp, const std::string& path) {
         const std::string rebuilt = temp.Write("rebuilt.st", ReadBytes(FLOPPY_BLANK_DISK));
         // The time is copied before the rename, while the original still exists to read it from.
         fs::last_write_time(rebuilt, fs::last_write_time(path));
         fs::rename(rebuilt, path);
     },
     false},
    {"rewritten in place with another size",
     [](const TempFolder&, const std::string& path) {
         // 368640 is half of 737280, so the second half of the image is cut off and the size alone
         // gives the change away.
         KeepTheTime(path, [](const std::string& file) { fs::resize_file(file, 368640); });
     },
     false},
    // Another disk written into it, its last write time put back (touch -r).
    {"rewritten in place with the same size and time",
     [](const TempFolder& temp, const std::string& path) {
         const auto time = fs::last_write_time(path);
         // Writes over the inserted file itself, whose default name is pattern.st. Size and last
         // write time end up as before, but the bytes past the boot sector are the blank disk's
         // instead of the pattern.
         temp.Write("pattern.st", ReadBytes(FLOPPY_BLANK_DISK));
         fs::last_write_time(path, time);
     },
     false},
    {"touched",
     [](const TempFolder&, const std::string& path) {
         // The contents stay the same here, yet the new last write time is enough for the file to
         // count as changed, unlike the rename case above.
         fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(2));
     },
     false},
    {"removed", [](const TempFolder&, const std::string& path) { fs::remove(path); }, false,
     "it was removed since the disk was inserted"},
    // Something that is no regular file in its place: the message says what.
    {"replaced by a folder",
     [](const TempFolder&, const std::string& path) {
         fs::remove(path);
         fs::create_directory(path);
     },
     false, "it is now a folder, not a regular file"},
#ifndef _WIN32
    {"replaced by a FIFO",
     [](const TempFolder&, const std::string& path) {
         fs::remove(path);
         // A fatal assertion returns only from this lambda, so after a failed mkfifo the test
         // itself would carry on with no file at the path.
         ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
     },
     false, "it is now a FIFO, not a regular file"},
    {"replaced by a link to a device",
     [](const TempFolder&, const std::string& path) {
         fs::remove(path);
         fs::create_symlink("/dev/null", path);
     },
     false, "it is now a device, not a regular file"},
    {"replaced by a link to nothing",
     [](const TempFolder&, const std::string& path) {
         fs::remove(path);
         // The target is relative, so it is looked up in the link's own folder, where no gone.st
         // exists.
         fs::create_symlink("gone.st", path);
     },
     false, "it is now a broken link"},
    {"replaced by a link to itself",
     [](const TempFolder&, const std::string& path) {
         fs::remove(path);
         // The link names itself, so following it can never reach a file.
         fs::create_symlink("pattern.st", path);
     },
     false, "it is now a link loop"},
#endif
};

// A file that is no longer the one inserted is never written over: the changes go under a new
// name beside it and the user is told. At an eject the disk then leaves the drive; at exit it
// stays marked changed, as its own file does not hold the changes.
TEST_F(DriveImages, AFileReplacedDuringTheRunIsKeptAndTheChangesSavedBesideIt) {
    for (const bool atExit : {false, true}) {
        for (const FileChange& change : kFileChanges) {
            SCOPED_TRACE(std::string(change.what) + (atExit ? " at exit" : " at an eject"));
            // All cases share one fixture, so messages of the case before would upset the counts
            // below.
            fake.messages.clear();
            const std::string path = InsertPatternDisk();
            WriteSectorOf(*this, fake, 0x3C);
            // A change made within the same clock tick as the insert could carry the same change
            // time, so the case waits before applying it.
            temp.AwaitANewChangeTime(path);
            change.apply(temp, path);
            // Taken after the user's change and before the drive acts, so any difference later is
            // the drive's doing.
            const auto users = temp.Picture();
            if (atExit) drive.Shutdown();
            else drive.EjectDisk();
            const std::string saved = InHostForm(temp.Path("pattern-changed.st"));
            if (change.sameFile) {
                EXPECT_TRUE(SectorIs(ReadBytes(path), 0x3C));
                EXPECT_EQ(temp.Names(), std::vector<std::string>{"pattern.st"});
                EXPECT_TRUE(fake.messages.empty());
                EXPECT_FALSE(drive.Dirty);
            } else {
                // The copy is taken out of the picture first, and erase returning 1 proves it was
                // there. What remains must match the earlier picture exactly, which also rules out
                // a left-over temporary file.
                auto left = temp.Picture();
                EXPECT_EQ(left.erase("pattern-changed.st"), 1u);
                EXPECT_EQ(left, users) << "what the user put there is left as it is";
                EXPECT_TRUE(SectorIs(ReadBytes(saved), 0x3C));
                EXPECT_EQ(ReadBytes(saved)[PatternOffset(1, 0, 4)], DiskPattern(PatternOffset(1, 0, 4)));
                ASSERT_EQ(fake.messages.size(), 1u);
                const std::string& message = fake.messages[0];
                EXPECT_EQ(message.rfind(kDriveMessageCaption, 0), 0u) << message;
                EXPECT_NE(message.find(std::string("(") + change.reason + ")"), std::string::npos) << message;
                EXPECT_NE(message.find("Its changes were saved as " + saved + "."), std::string::npos) << message;
                EXPECT_EQ(message.find("stays in the drive"), std::string::npos) << message;
                // The comparison with atExit checks both ways: the sentence must be there after a
                // shutdown and must be missing after an eject.
                EXPECT_EQ(message.find("Drive A now holds that copy: the next start resumes on it, and later "
                                       "changes go there.") != std::string::npos,
                          atExit)
                    << message;
                EXPECT_EQ(drive.Dirty, atExit);
            }
            // Shutdown leaves the disk in the drive even when its changes were written, while an
            // eject that saved them takes it out.
            EXPECT_EQ(drive.ImagePresent, atExit);
            // After a shutdown that saved a copy the disk is still marked changed, and ejecting it
            // so would save the changes once more. Clearing the mark lets the next case start from
            // an empty drive.
            drive.Dirty = false;
            drive.EjectDisk();
            // Removing a path that does not exist is no error, so these two lines serve the cases
            // with no copy or no file too. The folder has to be empty again because the next case
            // checks its exact names.
            fs::remove(saved);
            fs::remove(path);
        }
    }
}

// After a write-back the drive knows its own new file: a second one writes it again.
TEST_F(DriveImages, AWrittenBackFileIsTheDrivesOwn) {
    const std::string path = InsertPatternDisk();
    WriteSectorOf(*this, fake, 0x3C);
    ASSERT_TRUE(drive.WriteBackChanges());
    // Another value than the first write, so the file shows which of the two write-backs it holds.
    // If the drive still compared with the file it first inserted, this one would end up in
    // pattern-changed.st.
    WriteSectorOf(*this, fake, 0x5A);
    drive.Shutdown();
    EXPECT_FALSE(drive.Dirty);
    EXPECT_TRUE(SectorIs(ReadBytes(path), 0x5A));
    EXPECT_EQ(temp.Names(), std::vector<std::string>{"pattern.st"});
    EXPECT_TRUE(fake.messages.empty());
}

TEST_F(DriveImages, ShutdownWritesUnwrittenChangesBack) {
    const std::string path = InsertPatternDisk();
    const FileIdentity inserted = IdentityOf(path);
    drive.Shutdown();
    // A shutdown without changes must not even rewrite the same bytes, as that would give the file
    // another identity.
    EXPECT_EQ(IdentityOf(path), inserted) << "nothing to write";
    WriteSectorOf(*this, fake, 0x5A);
    drive.Shutdown();
    EXPECT_FALSE(drive.Dirty);
    EXPECT_TRUE(SectorIs(ReadBytes(path), 0x5A));
}

// At exit the changes of an image that cannot be written go to a new file beside it, which the
// message names; the image's file stays as it was.
TEST_F(DriveImages, ShutdownSavesChangesThatCannotBeWrittenBackUnderANewName) {
    const std::string path = InsertPatternDisk();
    const std::vector<uint8_t> before = ReadBytes(path);
    WriteSectorOf(*this, fake, 0x5A);
    // Protected only after the insert, so the drive still takes the disk as writable and accepts
    // the sector; the refusal first shows when Shutdown writes back.
    Protect(path);
    drive.Shutdown();
    Unprotect(path);
    EXPECT_TRUE(drive.Dirty) << "the image's own file does not hold them";
    EXPECT_EQ(ReadBytes(path), before);
    const std::string saved = InHostForm(temp.Path("pattern-changed.st"));
    EXPECT_TRUE(SectorIs(ReadBytes(saved), 0x5A));
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_NE(fake.messages[0].find("is write-protected"), std::string::npos) << fake.messages[0];
    const std::string ending =
        "Its changes were saved as " + saved +
        ". Drive A now holds that copy: the next start resumes on it, and later changes go there.";
    // The min keeps the start position from going below zero when the message is shorter than the
    // expected ending, so the test then fails by comparison instead of by an out-of-range substr.
    EXPECT_EQ(fake.messages[0].substr(fake.messages[0].size() - std::min(ending.size(), fake.messages[0].size())),
              ending);
}

#ifndef _WIN32
// An image whose file system takes no more writes: the message says so, not that the file is
// protected, and the changes go to the working folder.
TEST_F(DriveImages, ShutdownTellsAReadOnlyFileSystemAsSuch) {
    fs::create_directory(temp.Path("volume"));
    fs::create_directory(temp.Path("work"));
    // The first function inserts and changes the disk while the volume can still be written, and
    // the second shuts the drive down once it is read-only. The outcome comes back as text, empty
    // when the mount could not be made.
    const std::optional<std::string> message = RunOnReadOnlyMount(
        temp.Path("volume"),
        [&] {
            InsertPatternDisk("volume/pattern.st");
            WriteSectorOf(*this, fake, 0x5A);
        },
        [&] {
            // The volume takes no new file either, so the copy goes to the current folder, which
            // is set here to one the test can check.
            fs::current_path(temp.Path("work"));
            drive.Shutdown();
            // With any other number of messages the count is returned instead, which makes the
            // checks below fail and show it.
            return fake.messages.size() == 1 ? fake.messages[0] : std::to_string(fake.messages.size()) + " messages";
        });
    if (!message) GTEST_SKIP() << "this host grants no mount namespace";
    EXPECT_NE(message->find("Unable to write the disk image back to " + temp.Path("volume/pattern.st") + " (" +
                            temp.Path("volume/pattern.st") + " is on a read-only file system)"),
              std::string::npos)
        << *message;
    EXPECT_NE(message->find("Its changes were saved as " + temp.Path("work/pattern-changed.st") + "."),
              std::string::npos)
        << *message;
    EXPECT_TRUE(SectorIs(ReadBytes(temp.Path("work/pattern-changed.st")), 0x5A));
}
#endif

#ifndef _WIN32
TEST_F(DriveImages, ShutdownOnAFullDiskSaysTheChangesCouldNotBeSaved) {
    const std::string path = InsertPatternDisk();
    const std::vector<uint8_t> before = ReadBytes(path);
    WriteSectorOf(*this, fake, 0x5A);
    {
        // A limit of 4096 bytes is far below the 737280 of the image, so both the write-back and
        // the copy under a new name fail as they would on a full disk. It ends with the braces,
        // before the files are checked.
        FileSizeLimit limit(4096);
        drive.Shutdown();
    }
    EXPECT_TRUE(drive.Dirty);
    EXPECT_EQ(ReadBytes(path), before);
    // Neither a temporary file nor a partly written copy may stay behind.
    EXPECT_EQ(temp.Names(), std::vector<std::string>{"pattern.st"});
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_NE(fake.messages[0].find("could not be saved under another name either"), std::string::npos)
        << fake.messages[0];
}
#endif

// A file the user may not write is a write-protected disk: the program's write fails as on a
// protected floppy and nothing reaches the file.
TEST_F(DriveImages, AnImageTheUserMayNotWriteIsWriteProtected) {
    const std::string path = temp.Write("protected.st", ReadBytes(FLOPPY_BLANK_DISK));
    // Protected before the insert, unlike in the shutdown test above, so the drive sees it at once
    // and refuses the sector command itself.
    Protect(path);
    ASSERT_TRUE(drive.InsertDisk(path));
    EXPECT_FALSE(drive.Writable);
    DiskInfo info;
    ASSERT_TRUE(drive.ProbeImage(path, info));
    EXPECT_EQ(info.writable, 0);
    WriteSectorOf(*this, fake, 0x3C);
    // Only bit 6 is compared, so the motor bit and others may have any value.
    EXPECT_EQ(drive.StatusRegister & 0x40, 0x40) << "write protect";
    EXPECT_FALSE(drive.Dirty);
    drive.EjectDisk();
    Unprotect(path);
    EXPECT_EQ(ReadBytes(path), ReadBytes(FLOPPY_BLANK_DISK));
    EXPECT_TRUE(fake.messages.empty());
}

TEST_F(DriveImages, ImagesInZipArchivesAreNeverWrittenBack) {
    const std::string archive = temp.Write("disks.zip", ReadBytes(Fixture("members.zip")));
    const std::vector<uint8_t> before = ReadBytes(archive);
    // A member is addressed as if the archive were a folder, with its name after the archive's
    // path.
    ASSERT_TRUE(drive.InsertDisk(archive + "/blank.st"));
    EXPECT_FALSE(drive.Writable);
    const std::vector<uint8_t> image = drive.ImageData;
    WriteSectorOf(*this, fake, 0x3C);
    // 0x80 for the running motor plus 0x40 for write protect.
    EXPECT_EQ(drive.StatusRegister, 0xC0) << "the disk is write-protected";
    // The refused write must not change the image in memory either, or the program would read back
    // data that is never saved.
    EXPECT_EQ(drive.ImageData, image);
    EXPECT_FALSE(drive.Dirty);
    drive.Shutdown();
    EXPECT_EQ(temp.Names(), std::vector<std::string>{"disks.zip"}) << "nothing saved at exit";
    drive.EjectDisk();
    EXPECT_EQ(ReadBytes(archive), before);
    EXPECT_TRUE(fake.messages.empty());
}

// A host folder named like an archive is a folder: a disk in it is a host file like any other,
// written back, and its changes kept beside it when it was removed.
TEST_F(DriveImages, ADiskInAFolderNamedLikeAnArchiveIsWrittenBack) {
    fs::create_directory(temp.Path("games.zip"));
    const std::string path = InsertPatternDisk("games.zip/plain.st");
    ASSERT_TRUE(drive.ImagePresent);
    EXPECT_TRUE(drive.Writable);
    DiskInfo info;
    ASSERT_TRUE(drive.ProbeImage(path, info));
    EXPECT_EQ(info.writable, 1);
    WriteSectorOf(*this, fake, 0x3C);
    drive.EjectDisk();
    EXPECT_FALSE(drive.ImagePresent);
    EXPECT_TRUE(SectorIs(ReadBytes(path), 0x3C));

    // The second half inserts the file just written back, then removes it while the disk is
    // changed. The drive must put the copy inside the folder and must not take games.zip for an
    // archive, whose members are never saved.
    ASSERT_TRUE(drive.InsertDisk(path));
    WriteSectorOf(*this, fake, 0x5A);
    fs::remove(path);
    drive.EjectDisk();
    EXPECT_TRUE(SectorIs(ReadBytes(temp.Path("games.zip/plain-changed.st")), 0x5A));
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_NE(fake.messages[0].find("(it was removed since the disk was inserted); no file was made in its place. "
                                    "Its changes were saved as " +
                                    InHostForm(temp.Path("games.zip/plain-changed.st")) + "."),
              std::string::npos)
        << fake.messages[0];
}

TEST_F(DriveImages, StxImagesAreRecognisedButCannotBeInsertedWithoutTheLibrary) {
    // The bytes R, S, Y and the zero left by the fill mark an STX image. That is enough for
    // ProbeImage to name the type, while an insert needs the library.
    std::vector<uint8_t> stx(2048, 0);
    stx[0] = 'R';
    stx[1] = 'S';
    stx[2] = 'Y';
    const std::string path = temp.Write("game.stx", stx);
    DiskInfo info;
    EXPECT_TRUE(drive.ProbeImage(path, info));
    EXPECT_EQ(info.imageType, kDiskImageStx);
    EXPECT_FALSE(drive.InsertDisk(path));
    EXPECT_FALSE(drive.ImagePresent);
    // Repeated to show that the message is not held back after the first refusal.
    EXPECT_FALSE(drive.InsertDisk(path));
    ASSERT_EQ(fake.messages.size(), 2u) << "shown at every attempt";
    EXPECT_EQ(fake.messages[0], std::string(kPastiMissingCaption) + ": " + kPastiMissingText);
}

TEST_F(DriveImages, DamagedImagesAreRefusedWithAMessageAndOthersSilently) {
    std::vector<uint8_t> msa(4096, 0);
    // The header is made of big-endian words, so the small values sit in the odd bytes. Sides are
    // stored less one, so 1 means 2 sides, and the last track counts from 0, so 79 means 80
    // tracks.
    msa[0] = 0x0E;
    msa[1] = 0x0F;
    msa[3] = 9;   // 9 sectors
    msa[5] = 1;   // 2 sides
    msa[9] = 79;  // 80 tracks, but the file holds none of them
    EXPECT_FALSE(drive.InsertDisk(temp.Write("broken.msa", msa)));
    EXPECT_FALSE(drive.ImagePresent);
    EXPECT_EQ(fake.messages.size(), 1u);

    // Neither a file that is no image, nor a missing one, nor a name too short for an extension
    // adds a message; the count stays at the one from the damaged MSA.
    EXPECT_FALSE(drive.InsertDisk(temp.Write("text.txt", std::vector<uint8_t>(100, 'a'))));
    EXPECT_FALSE(drive.InsertDisk(temp.Path("missing.st")));
    EXPECT_FALSE(drive.InsertDisk("a"));
    EXPECT_EQ(fake.messages.size(), 1u);
}

TEST_F(DriveImages, InsertEjectsThePresentDiskFirst) {
    InsertPatternDisk("first.st");
    ASSERT_TRUE(drive.ImagePresent);
    // The insert fails, but only after the first disk was ejected, so the drive ends up empty and
    // does not go back to it.
    EXPECT_FALSE(drive.InsertDisk(temp.Path("missing.st")));
    EXPECT_FALSE(drive.ImagePresent);
    // These members still describe the ejected disk, so they say nothing about the drive's
    // contents unless ImagePresent is true.
    EXPECT_EQ(drive.ImageType, kDiskImageSt) << "type and geometry stay";
    EXPECT_EQ(drive.Tracks, 80);
}

}  // namespace
