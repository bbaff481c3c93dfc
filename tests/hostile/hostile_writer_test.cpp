// Every writer of the program against every hostile target, one table: each writer writes its
// file into a fresh folder prepared as the target case says, and the folder afterwards holds
// exactly what it held before but for the one file the case lets the writer make or replace.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "chips/sound/ym2149.h"
#include "floppy/disk_image.h"
#include "floppy/image_writer.h"
#include "tools/pellow/src/floppy_image.h"
#include "host_io/capture/screen_shot.h"
#include "host_io/capture/sound_recorder.h"
#include "machine/crash_log_writer.h"
#include "machine/memory_files.h"
#include "machine/settings.h"
#include "machine/settings_io.h"
#include "machine/snapshot/memory_snapshot.h"
#include "machine/tests/machine_fixture.h"
#include "machine/user_profile.h"
#include "host_files/replace_file.h"
#include "host_files/tests/file_size_limit.h"
#include "host_files/tests/read_only_mount.h"
#include "host_files/tests/temp_tree.h"

namespace fs = std::filesystem;
using Picture = std::map<std::string, std::string>;

namespace {

// Stands in for the status display the recorder asks for, and shows nothing. The recorder takes it
// by reference, so it has to outlive the recorder; in RecordSound it is declared first and
// therefore destroyed last.
class SilentStatusLines : public IStatusLines {
public:
    int32_t Add(const char*, int32_t, int32_t) override { return 0; }
    void SetText(int32_t, const char*) override {}
    void Clear(int32_t) override {}
};

bool RecordSound(const std::string& path, bool ym) {
    SilentStatusLines status;
    CYm2149 chip(2000000, 4, 44100);
    chip.reg[7] = 0x3E;
    chip.reg[8] = 0x0F;
    // The chip is handed over only for a YM recording; a WAV recording gets a null pointer and
    // just the samples.
    CSoundRecorder recorder(ym ? &chip : nullptr, false, false, status, path);
    // 882 pairs are 1764 values, a fiftieth of a second at 44100 pairs a second. Some sound has to
    // be added, since the table does not accept an empty file.
    const std::vector<int16_t> pairs(2 * 882, 1000);
    recorder.AddSamples(pairs.data(), 882);
    // The result of Stop stands for the whole recording, so a file that cannot be written has to
    // be reported by then.
    return recorder.Stop();
}

// The writers that say why they failed, in one form.
using ReasonedWrite = bool (*)(const std::string& path, std::string& error);

// Serves both the BMP and the GIF row. Nothing but the name in path tells the two apart here.
bool SaveScreenshot(const std::string& path, std::string& error) {
    CScreenShot shot;
    // Capture gets a bare pointer without a length, so the buffer has to hold a full frame of
    // kShotFrameWidth * kShotFrameHeight pixels.
    const std::vector<uint16_t> frame(kShotFrameWidth * kShotFrameHeight, 0x1234);
    shot.Capture(frame.data(), false);
    return shot.SaveAs(path, error);
}

// The crash log as the run loop writes it: through a writer of its own, waited for.
bool WriteCrashLogTo(const std::string& path, std::string& error) {
    // Post hands the text over, and the outcome is taken after the wait because before it the
    // write may still be going on. Success is read from error staying empty, so the caller has to
    // pass in an empty string.
    CrashLogWriter writer(ReplaceFileSafely);
    writer.Post(path, CrashLogText());
    writer.WaitUntilWritten();
    writer.TakeOutcome(error);
    return error.empty();
}

bool DumpMemory(const std::string& path, std::string& error) { return DumpMemorySwapped(path.c_str(), 0, 1024, error); }

// A writer's result; its reason must be given exactly when it fails.
// A changed double-sided 9-sector disk, inserted from what is at path, written back there.
bool WriteBackDisk(const std::string& path, std::string& message) {
    DiskImage image;
    image.data.assign(kImageBufferBytes, 0xE5);
    // 2 sides * 80 tracks * 9 sectors make 1440 sectors. The fields below have to describe the
    // same disk as this size, which is smaller than or equal to the buffer filled above.
    image.size = 2 * 80 * 9 * kSectorBytes;
    image.sides = 2;
    image.tracks = 80;
    image.sectorsPerTrack = 9;
    // Taken after the target has been prepared, so the image carries the identity of whatever is
    // at the path at this moment, as if it had just been inserted from there.
    image.file = IdentityOf(path);
    return WriteBackDiskImage(path, image, message);
}

bool WritePellowImage(const std::string& path, std::string& error) {
    FloppyImage disk;
    // The image is formatted first so that there is a disk to write; if that fails, no file is
    // touched.
    return disk.Format(2, 9, 80) && disk.WriteMsa(path, error);
}

// Checks both directions: true with a message fails, and so does false with an empty one. The
// result is passed on, so the table test can compare it with what the target allows.
bool Reasoned(ReasonedWrite write, const std::string& path) {
    std::string error;
    const bool wrote = write(path, error);
    EXPECT_EQ(error.empty(), wrote) << error;
    return wrote;
}

// One row of the writers. The function gives true when the file was written, and the test holds
// that against the target's expectation. The name matters beyond the folder, as the two screenshot
// rows share one function.
struct Writer {
    const char* what;
    const char* name;  // the file's name in the folder
    std::function<bool(const std::string& path)> write;
};

const Writer kWriters[] = {
    {"the disk write-back", "disk.st",
     [](const std::string& path) {
         std::string message;
         return WriteBackDisk(path, message);
     }},
    {"a snapshot", "slot.Kovra", [](const std::string& path) { return g_Snapshot.Serialize(path, false); }},
    {"a BMP screenshot", "shot.bmp", [](const std::string& path) { return Reasoned(SaveScreenshot, path); }},
    {"a GIF screenshot", "shot.gif", [](const std::string& path) { return Reasoned(SaveScreenshot, path); }},
    {"a WAV recording", "song.wav", [](const std::string& path) { return RecordSound(path, false); }},
    {"a YM recording", "song.ym", [](const std::string& path) { return RecordSound(path, true); }},
    {"the crash log", "crashLog.txt", [](const std::string& path) { return Reasoned(WriteCrashLogTo, path); }},
    {"a memory dump", "out.bin", [](const std::string& path) { return Reasoned(DumpMemory, path); }},
    {"a Pellow image", "pellow.msa",
     [](const std::string& path) {
         std::string error;
         return WritePellowImage(path, error);
     }},
    // The settings file has its own name in the working folder.
    {"the settings", kIniProfilePath,
     [](const std::string& path) {
         // SaveSettings takes no path, so the working folder is moved to the one under test and
         // back again. The working folder belongs to the whole process; left there, later writers
         // would run inside the folder of a finished case.
         const fs::path work = fs::current_path();
         fs::current_path(fs::path(path).parent_path());
         const bool saved = SaveSettings();
         fs::current_path(work);
         return saved;
     }},
};

// One row of the targets. An empty written means the writer must return false and change nothing;
// otherwise the entry named is the one difference allowed. For "real/%" and disk.st that is
// real/disk.st, the file behind the link, while the link itself has to stay.
struct Target {
    const char* what;
    // Prepares the folder for a file called `name`.
    std::function<void(TempTree& tree, const std::string& name)> make;
    // The entry the writer makes or replaces ("" when it must refuse), with `name` for "%".
    const char* written;
    // A decimal number as text, in the form the pictures use: "416" is 0640 and "384" is 0600.
    // Null leaves the mode unchecked, as for files that were not there before.
    const char* mode = nullptr;  // the mode the written file must have, when it is kept
};

// ASSERT_EQ needs a function without a result. The parameters are those of a target's make, so the
// function can stand in the tables as it is.
void Fifo(TempTree& tree, const std::string& name) { ASSERT_EQ(mkfifo(tree.Path(name).c_str(), 0600), 0); }

// The file that the hostile links lead to. A writer that followed such a link would change its
// contents, and the picture would show it.
void Precious(TempTree& tree) { tree.Write("precious.txt", {'k', 'e', 'e', 'p'}); }

void Protected(TempTree& tree, const std::string& name) {
    tree.Write(name, {'o', 'l', 'd'});
    fs::permissions(tree.Path(name), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

const Target kTargets[] = {
    {"no file yet", [](TempTree&, const std::string&) {}, "%"},
    {"a file of mode 640",
     [](TempTree& tree, const std::string& name) {
         tree.Write(name, {'o', 'l', 'd'});
         // Replacing a file by a new one would normally give it the default mode, so the 640 has
         // to be carried over on purpose.
         fs::permissions(tree.Path(name), fs::perms(0640));
     },
     "%", "416"},
    {"a write-protected file", Protected, ""},
    {"a FIFO", Fifo, ""},
    {"a folder", [](TempTree& tree, const std::string& name) { fs::create_directory(tree.Path(name)); }, ""},
    {"a link to a file of mode 600",
     [](TempTree& tree, const std::string& name) {
         // The link's target counts from the folder the link is in. The writer has to replace the
         // file in real and keep its mode of 600, not put a plain file where the link was.
         fs::create_directory(tree.Path("real"));
         tree.Write("real/" + name, {'o', 'l', 'd'});
         fs::permissions(tree.Path("real/" + name), fs::perms(0600));
         fs::create_symlink("real/" + name, tree.Path(name));
     },
     "real/%", "384"},
    {"a link to a file not there yet",
     [](TempTree& tree, const std::string& name) {
         // The folder exists and the file does not, so the writer has to create the file behind
         // the link. With the folder missing too, the failure test below expects a refusal.
         fs::create_directory(tree.Path("real"));
         fs::create_symlink("real/" + name, tree.Path(name));
     },
     "real/%"},
    {"a link to a write-protected file",
     [](TempTree& tree, const std::string& name) {
         fs::create_directory(tree.Path("real"));
         Protected(tree, "real/" + name);
         fs::create_symlink("real/" + name, tree.Path(name));
     },
     ""},
    {"a link to a FIFO",
     [](TempTree& tree, const std::string& name) {
         Fifo(tree, "pipe");
         fs::create_symlink("pipe", tree.Path(name));
     },
     ""},
    {"a link that loops", [](TempTree& tree, const std::string& name) { fs::create_symlink(name, tree.Path(name)); },
     ""},
    {"the partial file's name a link to another file",
     [](TempTree& tree, const std::string& name) {
         // The link sits at a name the writer might use for its partial file. The write still has
         // to succeed, with both the link and precious.txt as they were.
         Precious(tree);
         fs::create_symlink("precious.txt", tree.Path(name + ".~0"));
     },
     "%"},
    {"the partial file's name an existing file",
     [](TempTree& tree, const std::string& name) {
         // Someone else's file at the partial file's name: it may be neither overwritten nor
         // removed, and the writer has to get by without that name.
         tree.Write(name + ".~0", {'m', 'i', 'n', 'e'});
     },
     "%"},
    {"the partial file's name a FIFO", [](TempTree& tree, const std::string& name) { Fifo(tree, name + ".~0"); }, "%"},
    {"a leftover .part a link to another file",
     [](TempTree& tree, const std::string& name) {
         Precious(tree);
         fs::create_symlink("precious.txt", tree.Path(name + ".part"));
     },
     "%"},
    {"a leftover .part a FIFO", [](TempTree& tree, const std::string& name) { Fifo(tree, name + ".part"); }, "%"},
    {"a leftover .part a file",
     [](TempTree& tree, const std::string& name) {
         // A leftover under another partial name has to stay as well, even though it looks like a
         // remnant of an earlier write.
         tree.Write(name + ".part", {'m', 'i', 'n', 'e'});
     },
     "%"},
};

// Fills in the first "%" and leaves a pattern without one alone, so the empty pattern of a
// refusing target stays empty.
std::string Replace(std::string pattern, const std::string& name) {
    const size_t at = pattern.find('%');
    return at == std::string::npos ? pattern : pattern.replace(at, 1, name);
}

class HostileWriter : public MachineTest {
protected:
    // Runs once before the tests of the suite. The snapshot writer goes through the one g_Snapshot
    // of the process, so its chunks need registering just once.
    static void SetUpTestSuite() { RegisterSnapshotChunks(); }
};

TEST_F(HostileWriter, EveryWriterRefusesOrHandlesEveryTargetAndTouchesNothingElse) {
    // Each of the 10 writers meets each of the 16 targets, in a folder of its own, so that no case
    // sees what another left behind.
    for (const Writer& writer : kWriters) {
        for (const Target& target : kTargets) {
            SCOPED_TRACE(std::string(writer.what) + " into " + target.what);
            TempTree tree;
            const std::string name = writer.name;
            target.make(tree, name);
            Picture expected = tree.Picture();
            const bool wrote = writer.write(tree.Path(name));
            const Picture after = tree.Picture();
            const std::string written = Replace(target.written, name);
            // An empty name means a refusal. A writer that reports success there fails just as one
            // that gives up on a target it should handle.
            EXPECT_EQ(wrote, !written.empty());
            if (!written.empty()) {
                // Stops here if the entry is missing, because at() below would throw.
                ASSERT_EQ(after.count(written), 1u);
                const std::string entry = after.at(written);
                // rfind with position 0 looks at the start of the text alone, so this asks that
                // the entry is a plain file.
                EXPECT_EQ(entry.rfind("file ", 0), 0u) << entry;
                EXPECT_EQ(entry.find(" 0 bytes,"), std::string::npos) << "an empty file: " << entry;
                // For a file that was not there, operator[] adds an empty entry, and the check
                // passes. For one that was, the entry from before the write has to differ.
                EXPECT_NE(entry, expected[written]) << "the old contents stayed";
                if (target.mode) {
                    // The space after the mode ends the number, so "416" matches in full and not
                    // as the start of a longer one.
                    EXPECT_EQ(entry.rfind(std::string("file ") + target.mode + " ", 0), 0u) << entry;
                }
                // The new entry has been checked, so it is taken over as expected. The comparison
                // below then covers the rest of the folder, and after a refusal the whole of it.
                expected[written] = entry;
            }
            EXPECT_EQ(after, expected);
        }
    }
}

// Each writer that says why it failed, against each way its file cannot be written: it fails,
// names the file and the reason (the host's own where the host refused), and leaves the folder
// as it was.
TEST_F(HostileWriter, EachFailureNamesItsFileAndReason) {
    struct Named {
        const char* what;
        const char* name;
        ReasonedWrite write;
    };
    const Named writers[] = {
        {"the crash log", "crashLog.txt", WriteCrashLogTo},
        {"a BMP screenshot", "shot.bmp", SaveScreenshot},
        {"a GIF screenshot", "shot.gif", SaveScreenshot},
        {"a memory dump", "out.bin", DumpMemory},
    };
    struct Failure {
        const char* what;
        std::function<void(TempTree& tree, const std::string& name)> make;
        const char* reason;  // "%" for the path
        // A limit for files of the test process itself, as these writers run in it. The full disk
        // case sets 100 bytes, less than these writers need, and expects the host's words "file
        // too large".
        rlim_t fileLimit = RLIM_INFINITY;
    };
    const Failure failures[] = {
        {"a folder", [](TempTree& tree, const std::string& name) { fs::create_directory(tree.Path(name)); },
         "% is not a regular file"},
        {"a FIFO", Fifo, "% is not a regular file"},
        {"a write-protected file", Protected, "% is write-protected"},
        {"a link into a folder not there",
         [](TempTree& tree, const std::string& name) { fs::create_symlink("gone/" + name, tree.Path(name)); },
         "a new file could not be written beside %: no such file or directory"},
        {"a link that loops",
         [](TempTree& tree, const std::string& name) { fs::create_symlink(name, tree.Path(name)); },
         "% is a symbolic link that leads nowhere usable"},
        {"a full disk", [](TempTree&, const std::string&) {},
         "a new file could not be written beside %: file too large", 100},
    };
    for (const Named& writer : writers) {
        for (const Failure& failure : failures) {
            SCOPED_TRACE(std::string(writer.what) + " into " + failure.what);
            TempTree tree;
            failure.make(tree, writer.name);
            const Picture before = tree.Picture();
            const std::string path = tree.Path(writer.name);
            std::string error;
            bool wrote = false;
            {
                // The inner block ends the limit right after the write, so that it does not reach
                // what the test does afterwards, such as writing its own report.
                const FileSizeLimit limit(failure.fileLimit);
                wrote = writer.write(path, error);
            }
            EXPECT_FALSE(wrote);
            // The whole message has to match, not a part of it. With "%" filled in by the full
            // path, a reason that names just the file or its partial file fails.
            EXPECT_EQ(error, Replace(failure.reason, path));
            EXPECT_EQ(tree.Picture(), before);
        }
    }
}

// Each writer that says why it failed, on a file system that takes no writes: the file it would
// replace is named as on a read-only file system, not as write-protected.
TEST_F(HostileWriter, AReadOnlyFileSystemIsToldAsSuch) {
    struct Told {
        const char* what;
        const char* name;
        std::function<std::string(const std::string& path)> failure;  // empty when it wrote
    };
    // Turns a writer with a result and a reason into one that gives the reason alone, empty after
    // success. The function pointer is captured by value, so the returned lambda does not depend
    // on this call.
    const auto told = [](ReasonedWrite write) {
        return [write](const std::string& path) {
            std::string error;
            return write(path, error) ? std::string() : error;
        };
    };
    const Told writers[] = {
        {"the disk write-back", "disk.st", told(WriteBackDisk)},
        {"a snapshot", "slot.Kovra",
         [](const std::string& path) {
             return g_Snapshot.Serialize(path, false) ? std::string() : g_Snapshot.LastError();
         }},
        {"a Pellow image", "pellow.msa", told(WritePellowImage)},
        {"the crash log", "crashLog.txt", told(WriteCrashLogTo)},
        {"a BMP screenshot", "shot.bmp", told(SaveScreenshot)},
        {"a memory dump", "out.bin", told(DumpMemory)},
    };
    for (const Told& writer : writers) {
        SCOPED_TRACE(writer.what);
        TempTree tree;
        // The mount goes on a folder inside the tree, so the tree around it stays writable.
        fs::create_directory(tree.Path("volume"));
        const std::string path = tree.Path("volume/") + writer.name;
        const std::optional<std::string> failure = RunOnReadOnlyMount(
            tree.Path("volume"),
            [&] {
                // Run as the preparing step, while the folder still takes writes. The old file has
                // to be there, since the message asked for below is about a file that would be
                // replaced.
                tree.Write(std::string("volume/") + writer.name, {'o', 'l', 'd'});
            },
            [&] { return writer.failure(path); });
        // No value means the read-only mount could not be set up, which says nothing about the
        // writer, so the test is skipped and not failed.
        if (!failure) GTEST_SKIP() << "this host grants no mount namespace";
        // A writer that succeeded gives an empty string, in which the text is not found, so that
        // fails here too.
        EXPECT_NE(failure->find(path + " is on a read-only file system"), std::string::npos) << *failure;
    }
}

// A snapshot that could not be written on a file system that takes no writes says what stayed at
// its path: the previous file, nothing, or what is there instead of a file.
TEST_F(HostileWriter, AFailedSnapshotSaveSaysWhatStayedAtItsPath) {
    struct Case {
        const char* what;
        std::function<void(TempTree& tree, const std::string& name)> make;
        const char* text;  // "%" for the path
    };
    const Case cases[] = {
        {"a file there",
         [](TempTree& tree, const std::string& name) {
             tree.Write(name, {'o', 'l', 'd'});
         },
         "Unable to write the snapshot file % (% is on a read-only file system); the previous file is unchanged."},
        {"no file there", [](TempTree&, const std::string&) {},
         "Unable to write the snapshot file % (a new file could not be written beside %: read-only file system); "
         "no file was there."},
        {"a link to no file",
         [](TempTree& tree, const std::string& name) { fs::create_symlink("gone.Kovra", tree.Path(name)); },
         "Unable to write the snapshot file % (a new file could not be written beside " /* the link's own path */
         "%: read-only file system); no file was there."},
        {"a folder there", [](TempTree& tree, const std::string& name) { fs::create_directory(tree.Path(name)); },
         "Unable to write the snapshot file % (% is not a regular file); what is there is left as it was."},
    };
    // The four cases differ in what make leaves at the path. The first part of the message gives
    // the reason for the failure, and the last part has to fit what is there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        fs::create_directory(tree.Path("volume"));
        const std::string path = tree.Path("volume/slot.Kovra");
        // The first function prepares the folder while it can be written; the second tries the
        // save on the read-only mount and gives the error text back, empty if the save worked.
        const std::optional<std::string> failure = RunOnReadOnlyMount(
            tree.Path("volume"), [&] { c.make(tree, "volume/slot.Kovra"); },
            [&] { return g_Snapshot.Serialize(path, false) ? std::string() : g_Snapshot.LastError(); });
        if (!failure) GTEST_SKIP() << "this host grants no mount namespace";
        std::string expected = c.text;
        // These messages hold the path twice, so one replacement is not enough. The search goes on
        // behind the inserted path, so a "%" within the path itself is not filled in again.
        for (size_t at = expected.find('%'); at != std::string::npos; at = expected.find('%', at + path.size()))
            expected.replace(at, 1, path);
        EXPECT_EQ(*failure, expected);
    }
}

}  // namespace
