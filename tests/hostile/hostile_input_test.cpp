// Hostile inputs, one table: each case makes its input in a fresh folder, runs it (machine_run as
// a child process with a time limit, or a snapshot load in this process), expects its clean
// outcome, and finds every file in the folder as it was except the changes the case names.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "floppy/drive/disk_drive.h"
#include "floppy/msa_codec.h"
#include "machine/devices.h"
#include "tests/host_fake/host_fake.h"
#include "machine/snapshot/machine_chunks.h"
#include "machine/snapshot/memory_snapshot.h"
#include "machine/snapshot/snapshot_file_layout.h"
#include "machine/tests/machine_fixture.h"
#include "host_files/tests/temp_tree.h"
#include "machine/version.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Picture = std::map<std::string, std::string>;

namespace {

// What a case gets back whichever way it ran, so one table can check both. A snapshot load fills
// in the same two fields, with 0 for loaded and 1 for refused.
struct Outcome {
    int code = -1;     // exit code; -1: killed at the time limit or by a signal
    std::string text;  // standard output and error, or the messages shown
};

// Counted for each child from its start. It turns an input that would block a run for good into a
// failed case instead of a test that hangs.
constexpr int kTimeLimitSeconds = 60;

// machine_run with `args`, its output in `log`, at most `fileLimit` bytes a file when given, in
// `folder` when given.
Outcome RunMachine(const std::vector<std::string>& args, const std::string& log, rlim_t fileLimit = RLIM_INFINITY,
                   const std::string& folder = "") {
    // The child takes on its folder and file limit between fork and exec, so the test process
    // keeps its own. The parent goes on below and polls for the child's end.
    const pid_t child = fork();
    if (child == 0) {
        // Opened before the change of folder, so a relative log path still counts from the test's
        // own working folder. O_TRUNC drops the output of the case before, as the table uses one
        // log path for its runs.
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Standard output and error share one open file and its position, so neither overwrites
        // the other.
        dup2(out, 1);
        dup2(out, 2);
        // No case expects 127, so a child that could not enter its folder or start the program is
        // not taken for a refusal by the machine.
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
        if (fileLimit != RLIM_INFINITY) {
            // The limit survives exec and counts for each file the child writes, the log included,
            // so the output of a limited run has to fit in it too. A write at the limit raises
            // SIGXFSZ, whose default action ends the process; that would give code -1.
            const rlimit limit{fileLimit, fileLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv{const_cast<char*>(KOVRA_MACHINE_RUN)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(KOVRA_MACHINE_RUN, argv.data());
        _exit(127);
    }
    Outcome outcome;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeLimitSeconds);
    // With WNOHANG, waitpid gives 0 as long as the child runs. The loop ends once the child has
    // been collected, with its status filled in.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // This waitpid blocks until the kill has taken effect. It leaves no zombie behind and
            // puts the signal into status, so WIFEXITED below is false and the code stays -1.
            waitpid(child, &status, 0);
            outcome.text = "(killed at the time limit) ";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFEXITED(status)) outcome.code = WEXITSTATUS(status);
    const Bytes bytes = ReadBytes(log);
    outcome.text += std::string(bytes.begin(), bytes.end());
    return outcome;
}

// Least significant byte first, whatever the host's own order: U32(0x1234) gives 34 12 00 00.
Bytes U32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
// Goes through the snapshot's own string writer, so the test needs no second copy of that format.
Bytes String(const std::string& text) {
    SnapshotStream s;
    SnapshotWriteString(s, text);
    return s.bytes();
}

// A snapshot of the machine as it is, whose "MAIN" chunk (the oldest layout: no TOS) names drive
// A's disk.
Outcome LoadSnapshotNamingDisk(const std::string& disk) {
    // The initialiser of a static runs on the first call only, so chunks are registered and the
    // drive is created once. A failed DriveCreate is remembered in ready and reported by the check
    // below.
    static const bool ready = [] {
        RegisterSnapshotChunks();
        return DriveCreate();
    }();
    EXPECT_TRUE(ready);
    // The body is put together by hand, in this order: the numbers 1 and 0, the version text, the
    // disk's path. The path is the part under test; the rest has to be acceptable so that the load
    // gets as far as the disk.
    Bytes main = U32(1);
    for (const Bytes& part : {U32(0), String(kVersionText), String(disk)})
        main.insert(main.end(), part.begin(), part.end());
    Bytes saved;
    EXPECT_TRUE(g_Snapshot.SaveToBytes(saved)) << g_Snapshot.LastError();
    std::vector<ChunkSpan> chunks;
    std::string problem;
    EXPECT_TRUE(ParseChunkLayout(saved, chunks, problem)) << problem;
    SnapshotStream file;
    // The chunks of a real snapshot are copied in their order, and MAIN alone is swapped for the
    // body made above. Its header gets the new length, since the old one would make a reader look
    // for the next chunk at the wrong place.
    for (const ChunkSpan& chunk : chunks) {
        const bool isMain = chunk.tag == SnapshotTag("MAIN");
        WriteChunkHeader(file, chunk.tag, uint32_t(isMain ? main.size() : chunk.length));
        file.put(isMain ? main.data() : &saved[chunk.offset], isMain ? main.size() : chunk.length);
    }
    // Recording has to be on before the load, or the message boxes it raises could not be read
    // back below.
    g_HostFake.recording = true;
    Outcome outcome;
    outcome.code = g_Snapshot.LoadFromBytes(file.bytes()) ? 0 : 1;
    for (const std::string& call : g_HostFake.CallsStartingWith("HostMessageBox")) outcome.text += call + "\n";
    // Read before the disk is ejected, so that the text tells what the load itself left in the
    // drive.
    outcome.text += g_Drive->ImagePresent ? "inserted" : "drive empty";
    DriveEjectDisk();
    DriveShutdown();
    return outcome;
}

using Action = std::function<Outcome(const std::string& log)>;

// Gives the run back unstarted, so the test can take its picture of the folder between making the
// input and running on it. The arguments are captured by value because the caller's list is gone
// by the time the action is called.
Action Machine(std::vector<std::string> args, rlim_t fileLimit = RLIM_INFINITY) {
    return [args, fileLimit](const std::string& log) { return RunMachine(args, log, fileLimit); };
}

// machine_run in the case's folder, where a crash log would be written.
Action MachineIn(const TempTree& tree, std::vector<std::string> args) {
    return
        [args, folder = tree.Root()](const std::string& log) { return RunMachine(args, log, RLIM_INFINITY, folder); };
}

// One row of the table. The test calls make, takes the picture, runs the action, checks code and
// text, and then asks changes for the picture it should find. With the default changes the folder
// has to be just as make left it.
struct Case {
    const char* what;
    // Makes the input in the folder; what to run then.
    std::function<Action(TempTree& tree)> make;
    // In this table 2 goes with refused options and key scripts, 1 with other failures and with
    // halts, and 0 with a run that completes.
    int code;
    std::string says;  // part of the output or the messages
    // What may change in the folder: the picture before, changed into the one expected after.
    std::function<void(TempTree& tree, Picture& picture)> changes = [](TempTree&, Picture&) {};
};

// Opening a FIFO normally blocks until its other end is opened too, and nothing here opens it. A
// program that did not look first at what the path is would hang until the time limit.
std::string Fifo(TempTree& tree, const std::string& name) {
    EXPECT_EQ(mkfifo(tree.Path(name).c_str(), 0600), 0);
    return tree.Path(name);
}

// Works on a copy because some runs write to their disk, while the original is shared by several
// cases.
std::string CopyIn(TempTree& tree, const std::string& from, const std::string& name) {
    return tree.Write(name, ReadBytes(from));
}

const std::string kTinyTos = KOVRA_TINY_TOS;
const std::string kFdcProgram = KOVRA_FDC_PROGRAM;
const std::string kPellowDisk = KOVRA_PELLOW_DISK;
const std::string kHaltingTos = KOVRA_HALTING_TOS;
// The floppy program writes track 2, side 0, sector 5: the image is written back at the end.
const std::vector<std::string> kWritingRun = {"--rom", kFdcProgram, "--frames", "150", "--disk"};

// The Pellow disk as a raw .st image.
Bytes PellowDiskSectors() {
    const Bytes msa = ReadBytes(kPellowDisk);
    DiskImage image;
    std::string message;
    EXPECT_TRUE(DecodeMsa(msa.data(), msa.size(), image, message)) << message;
    // The decoder's buffer can be longer than the disk, and image.size says how much of it counts.
    // Cut there, the file holds the sectors and nothing after them.
    image.data.resize(static_cast<size_t>(image.size));
    return image.data;
}

// Takes the list by value, so the shared kWritingRun stays as it is. That list ends with --disk,
// so the string added here becomes the image's path.
std::vector<std::string> With(std::vector<std::string> args, const std::string& last) {
    args.push_back(last);
    return args;
}

// The halting TOS image with the reset PC that starts one of its bad programs.
Bytes HaltingTos(uint32_t resetPc) {
    Bytes tos = ReadBytes(kHaltingTos);
    // Bytes 4 to 7 hold the reset PC, most significant byte first. For 0xFC0100 the shifts 24, 16,
    // 8 and 0 give 00 FC 01 00. The image must have at least 8 bytes.
    for (int i = 0; i < 4; ++i) tos[4 + i] = uint8_t(resetPc >> (24 - 8 * i));
    return tos;
}

// The bad programs of halting_tos.s, each started by its address written as the reset PC into a
// copy of the image: every halt is said, the run ends with 1, and the crash log is the one file
// written.
struct BadProgram {
    const char* what;
    uint32_t resetPc;
    const char* says;
};

// The first six halt in frame 0 and, after the cold reset, halt again at the same PC before a
// frame completes, which stops the run. The last gets through frames between its halts, so it is
// reset in frames 2 and 4 and goes on to the 5 frames asked for.
const BadProgram kBadPrograms[] = {
    {"a TOS whose address-error vector is odd", 0xFC0100,
     "halted: the CPU halted at PC $00fc0101 in frame 0 (crash log written, machine reset cold)\n"
     "stopped: the CPU halted at PC $00fc0101 again before a frame completed\n"},
    {"a TOS whose stack is in unmapped space at a bus error", 0xFC0200,
     "halted: the CPU halted at PC $00fc0209 in frame 0 (crash log written, machine reset cold)\n"
     "stopped: the CPU halted at PC $00fc0209 again before a frame completed\n"},
    {"a TOS whose supervisor stack is odd", 0xFC0300,
     "halted: the CPU halted at PC $00fc0305 in frame 0 (crash log written, machine reset cold)\n"
     "stopped: the CPU halted at PC $00fc0305 again before a frame completed\n"},
    {"a TOS that jumps into an I/O page without a device", 0xFC0400,
     "halted: the CPU halted at PC $00ff9001 in frame 0 (crash log written, machine reset cold)\n"
     "stopped: the CPU halted at PC $00ff9001 again before a frame completed\n"},
    {"a TOS that recurses endlessly", 0xFC0500,
     "halted: the CPU halted at PC $00fc0505 in frame 0 (crash log written, machine reset cold)\n"
     "stopped: the CPU halted at PC $00fc0505 again before a frame completed\n"},
    {"a TOS whose reset PC is odd", 0xFC0101,
     "halted: the CPU halted at PC $00fc0101 in frame 0 (crash log written, machine reset cold)\n"
     "stopped: the CPU halted at PC $00fc0101 again before a frame completed\n"},
    {"a TOS that halts with frames between its halts", 0xFC0600,
     "halted: the CPU halted at PC $00fc060f in frame 2 (crash log written, machine reset cold)\n"
     "halted: the CPU halted at PC $00fc060f in frame 4 (crash log written, machine reset cold)\n"
     "machine: ST, 2048 KB RAM\nframes run: 5\n"},
};

// The expected code is 1 for the program that completes its 5 frames as well: a halt on the way is
// enough to fail the run.
Case BadProgramCase(const BadProgram& program) {
    return {program.what,
            [resetPc = program.resetPc](TempTree& tree) {
                return MachineIn(tree, {"--rom", tree.Write("tos.img", HaltingTos(resetPc)), "--frames", "5"});
            },
            1, program.says,
            [](TempTree& tree, Picture& picture) {
                const std::string log = tree.Path("crashLog.txt");
                // The entry has the form the pictures use: kind, mode as a decimal number, mark of
                // the contents. It is made from the log found after the run, so its text and mode
                // are not fixed here. What is checked is that the log is there as a plain file and
                // that nothing else changed.
                picture["crashLog.txt"] = "file " +
                                          std::to_string(static_cast<unsigned>(fs::status(log).permissions()) & 0777) +
                                          " " + ContentsMark(ReadBytes(log));
            }};
}

// The crash log's place taken by something it cannot replace: each halt says that the log was not
// written and why, the run goes on, and nothing in the folder changes.
struct UnwritableLog {
    const char* what;
    std::function<void(TempTree& tree)> make;
    const char* reason;
};

// Mode 0444: everyone may read, no one may write. The old contents are there so that a replaced
// file shows up in the picture.
void ProtectedFile(TempTree& tree, const std::string& name) {
    tree.Write(name, {'o', 'l', 'd'});
    fs::permissions(tree.Path(name), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// The messages name the bare crashLog.txt because the run has the case's folder as its working
// folder. The link's target counts from the link's own folder, where gone is not made, so a new
// log has no folder to go into.
const UnwritableLog kUnwritableLogs[] = {
    {"a halting TOS with a folder as the crash log",
     [](TempTree& tree) { fs::create_directory(tree.Path("crashLog.txt")); }, "crashLog.txt is not a regular file"},
    {"a halting TOS with a FIFO as the crash log", [](TempTree& tree) { Fifo(tree, "crashLog.txt"); },
     "crashLog.txt is not a regular file"},
    {"a halting TOS with a write-protected crash log", [](TempTree& tree) { ProtectedFile(tree, "crashLog.txt"); },
     "crashLog.txt is write-protected"},
    {"a halting TOS with the crash log a link into a folder not there",
     [](TempTree& tree) { fs::create_symlink("gone/crashLog.txt", tree.Path("crashLog.txt")); },
     "a new file could not be written beside crashLog.txt: no such file or directory"},
};

Case UnwritableLogCase(const UnwritableLog& log) {
    std::string says;
    // Both halts have to give the reason. For the protected log the first line ends "in frame 2
    // (crash log not written: crashLog.txt is write-protected; machine reset cold)".
    for (const char* frame : {"2", "4"})
        says += std::string("halted: the CPU halted at PC $00fc060f in frame ") + frame +
                " (crash log not written: " + log.reason + "; machine reset cold)\n";
    return {log.what,
            [make = log.make](TempTree& tree) {
                make(tree);
                // 0xFC0600 is the program that completes frames between its halts. The others stop
                // at their second halt, so they could not show that the run goes on without a log.
                return MachineIn(tree, {"--rom", tree.Write("tos.img", HaltingTos(0xFC0600)), "--frames", "5"});
            },
            1, says + "machine: ST, 2048 KB RAM\nframes run: 5\n"};
}

class HostileInput : public MachineTest {};

TEST_F(HostileInput, EachHasItsCleanOutcomeAndTheFilesStayAsTheyWere) {
    std::vector<Case> cases = {
        {"a snapshot naming a disk-sized file that is no .st image",
         [](TempTree& tree) -> Action {
             // 9216 bytes are 18 sectors of 512 bytes, so the length alone does not rule the file
             // out as a raw image.
             const std::string thesis = tree.Write("thesis.dat", Bytes(9216, 'T'));
             return [thesis](const std::string&) { return LoadSnapshotNamingDisk(thesis); };
         },
         1, "is not a disk image"},
        {"a FIFO as the TOS",
         [](TempTree& tree) {
             return Machine({"--rom", Fifo(tree, "tos.img")});
         },
         1, "tos.img is not a regular file"},
        {"a FIFO as the disk",
         [](TempTree& tree) {
             return Machine({"--rom", kTinyTos, "--disk", Fifo(tree, "disk.st")});
         },
         1, "disk.st is not a regular file"},
        {"a FIFO as the key script",
         [](TempTree& tree) {
             return Machine({"--rom", kTinyTos, "--keys", Fifo(tree, "keys.txt")});
         },
         2, "keys.txt is not a regular file"},
        {"a device as the key script",
         [](TempTree&) {
             // /dev/zero has no end, so a reader that went on to the end of the file would not
             // come back.
             return Machine({"--rom", kTinyTos, "--keys", "/dev/zero"});
         },
         2, "/dev/zero is not a regular file"},
        {"a key script larger than any script",
         [](TempTree& tree) {
             return Machine({"--rom", kTinyTos, "--keys", tree.Write("huge.keys", Bytes(2 << 20, '#'))});
         },
         2, "huge.keys is too large"},
        {"a disk that does not exist",
         [](TempTree& tree) {
             // Path names a file without making it. The case also fails if the run creates the
             // missing image, as the expected picture has no such file.
             return Machine({"--rom", kTinyTos, "--disk", tree.Path("gone.st")});
         },
         1, "gone.st does not exist"},
        {"a folder as the disk",
         [](TempTree& tree) {
             fs::create_directory(tree.Path("folder.st"));
             return Machine({"--rom", kTinyTos, "--disk", tree.Path("folder.st")});
         },
         1, "folder.st is not a regular file"},
        // A host folder named like an archive is a folder: the disk in it is inserted and written
        // back, and a path into an archive that is not there still opens nothing.
        {"a plain disk in a folder named like an archive",
         [](TempTree& tree) {
             fs::create_directory(tree.Path("games.zip"));
             return Machine(With(kWritingRun, tree.Write("games.zip/plain.st", PellowDiskSectors())));
         },
         0, "frames run: 150",
         [](TempTree& tree, Picture& picture) {
             const std::string disk = tree.Path("games.zip/plain.st");
             const Bytes written = ReadBytes(disk);
             // Proves that the write-back reached the file inside the folder. The contents found
             // are then taken as the expected ones.
             EXPECT_NE(written, PellowDiskSectors());
             picture["games.zip/plain.st"] =
                 "file " + std::to_string(static_cast<unsigned>(fs::status(disk).permissions()) & 0777) + " " +
                 ContentsMark(written);
         }},
        {"a missing disk in a folder named like an archive",
         [](TempTree& tree) {
             fs::create_directory(tree.Path("games.zip"));
             return Machine({"--rom", kTinyTos, "--disk", tree.Path("games.zip/gone.st")});
         },
         1, "/games.zip/gone.st does not exist"},
        {"a disk in an archive that is not there, in a folder named like an archive",
         [](TempTree& tree) {
             fs::create_directory(tree.Path("games.zip"));
             tree.Write("games.zip/plain.st", PellowDiskSectors());
             // A plain.st does lie one level up, but this path leads through gone.zip, and the
             // message has to name that missing part.
             return Machine({"--rom", kTinyTos, "--disk", tree.Path("games.zip/gone.zip/plain.st")});
         },
         1, "/games.zip/gone.zip does not exist"},
        {"a TOS cut short",
         [](TempTree& tree) {
             Bytes tos = ReadBytes(kTinyTos);
             tos.resize(100000);
             return Machine({"--rom", tree.Write("cut.img", tos)});
         },
         1, "is 100000 bytes where a TOS image for its base is 196608"},
        {"a read-only image the program writes to",
         [](TempTree& tree) {
             const std::string disk = CopyIn(tree, kPellowDisk, "protected.msa");
             // Mode 0440. The run still ends with 0 and no changes are expected, so the sector the
             // program writes must not reach the file.
             fs::permissions(disk, fs::perms::owner_read | fs::perms::group_read);
             return Machine(With(kWritingRun, disk));
         },
         0, "frames run: 150"},
        {"an image through a symbolic link",
         [](TempTree& tree) {
             fs::create_directory(tree.Path("images"));
             CopyIn(tree, kPellowDisk, "images/disk.msa");
             fs::permissions(tree.Path("images/disk.msa"), fs::perms(0640));
             fs::create_symlink("images/disk.msa", tree.Path("link.msa"));
             return Machine(With(kWritingRun, tree.Path("link.msa")));
         },
         0, "frames run: 150",
         [](TempTree& tree, Picture& picture) {
             // The link stays a link; the file it names gets the sector and keeps its mode.
             const Bytes written = ReadBytes(tree.Path("images/disk.msa"));
             EXPECT_NE(written, ReadBytes(kPellowDisk));
             // The mode is written out here and not read from the file, so a write-back that gave
             // the image another mode would fail: 0640 is 6 * 64 + 4 * 8 = 416.
             picture["images/disk.msa"] = "file 416 " + ContentsMark(written);
         }},
        {"a full disk at the write-back",
         [](TempTree& tree) { return Machine(With(kWritingRun, CopyIn(tree, kPellowDisk, "disk.msa")), 16 * 1024); }, 1,
         "the changed disk was not written back"},
        {"a FIFO as the screenshot",
         [](TempTree& tree) {
             return Machine({"--rom", kTinyTos, "--frames", "2", "--screenshot", Fifo(tree, "shot.png")});
         },
         1, "shot.png is not a regular file"},
        {"a folder as the BMP screenshot",
         [](TempTree& tree) {
             fs::create_directory(tree.Path("shot.bmp"));
             return Machine({"--rom", kTinyTos, "--frames", "2", "--screenshot", tree.Path("shot.bmp")});
         },
         1, "shot.bmp is not a regular file"},
        {"a write-protected GIF screenshot",
         [](TempTree& tree) {
             ProtectedFile(tree, "shot.gif");
             return Machine({"--rom", kTinyTos, "--frames", "2", "--screenshot", tree.Path("shot.gif")});
         },
         1, "/shot.gif is write-protected"},
        {"a GIF screenshot through a link into a folder not there",
         [](TempTree& tree) {
             fs::create_symlink("gone/shot.gif", tree.Path("shot.gif"));
             return Machine({"--rom", kTinyTos, "--frames", "2", "--screenshot", tree.Path("shot.gif")});
         },
         1, "/shot.gif: no such file or directory"},
        {"a device as the screenshot",
         [](TempTree&) {
             // Writing to /dev/null would seem to work and lose the picture, so the run has to
             // refuse it by its kind.
             return Machine({"--rom", kTinyTos, "--frames", "2", "--screenshot", "/dev/null"});
         },
         1, "/dev/null is not a regular file"},
        {"a write-protected file as the WAV",
         [](TempTree& tree) {
             const std::string wav = tree.Write("ro.wav", {'o', 'l', 'd'});
             fs::permissions(wav, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             return Machine({"--rom", kTinyTos, "--frames", "2", "--wav", wav});
         },
         1, "ro.wav is write-protected"},
        {"a FIFO and a link to another file beside the WAV",
         [](TempTree& tree) {
             // Names that a writer might take for its partial file are in use here. Opening a FIFO
             // could block, and writing through the link would change precious.txt. The run has to
             // save h.wav and leave these four entries alone.
             Fifo(tree, "h.wav.part");
             Fifo(tree, "h.wav.~0");
             tree.Write("precious.txt", {'k', 'e', 'e', 'p'});
             fs::create_symlink("precious.txt", tree.Path("h.wav.~1"));
             return Machine({"--rom", kTinyTos, "--frames", "2", "--wav", tree.Path("h.wav")});
         },
         0, "h.wav is saved.",
         [](TempTree& tree, Picture& picture) {
             picture["h.wav"] =
                 "file " + std::to_string(static_cast<unsigned>(fs::status(tree.Path("h.wav")).permissions()) & 0777) +
                 " " + ContentsMark(ReadBytes(tree.Path("h.wav")));
         }},
        {"--frames beyond its range",
         [](TempTree&) {
             // 4294967296 is 2 to the 32nd, which cut down to 32 bits would become 0.
             return Machine({"--rom", kTinyTos, "--frames", "4294967296"});
         },
         2, "--frames needs a number from 1 to 1000000000"},
        {"--frames beyond 64 bits",
         [](TempTree&) {
             // Above the largest unsigned 64-bit number, 18446744073709551615, so the overflow of
             // the conversion itself has to be noticed.
             return Machine({"--rom", kTinyTos, "--frames", "99999999999999999999"});
         },
         2, "--frames needs a number from 1 to"},
        {"--cycles beyond its range",
         [](TempTree&) {
             // The largest signed 64-bit number. It converts without overflow, so the range check
             // is what has to refuse it.
             return Machine({"--rom", kTinyTos, "--cycles", "9223372036854775807"});
         },
         2, "--cycles needs a number from 1 to"},
        {"--cycles negative",
         [](TempTree&) {
             return Machine({"--rom", kTinyTos, "--cycles", "-5"});
         },
         2, "--cycles needs a number from 1 to"},
    };
    for (const BadProgram& program : kBadPrograms) cases.push_back(BadProgramCase(program));
    for (const UnwritableLog& log : kUnwritableLogs) cases.push_back(UnwritableLogCase(log));
    // The log has a folder of its own, because in the case's folder it would show up as a change.
    const TempTree output;
    const std::string log = output.Path("log.txt");
    for (const Case& c : cases) {
        TempTree tree;
        const Action run = c.make(tree);
        // Taken after make and before the run: earlier it would lack the input, later it would
        // already hold what the run did.
        Picture expected = tree.Picture();
        const Outcome outcome = run(log);
        EXPECT_EQ(outcome.code, c.code) << c.what << ": " << outcome.text;
        EXPECT_NE(outcome.text.find(c.says), std::string::npos) << c.what << ": " << outcome.text;
        // Called after the run, because some cases build their expected entries from the files it
        // wrote.
        c.changes(tree, expected);
        EXPECT_EQ(tree.Picture(), expected) << c.what;
    }
}

}  // namespace
