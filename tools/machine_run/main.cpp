// machine_run: runs a whole machine natively on the core and the headless host, with nothing
// pacing it, and prints what it ran and how fast.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/chip_settings.h"
#include "chips/sound/ym2149.h"
#include "cpu/cpu.h"
#include "host_files/name_case.h"
#include "host_files/regular_file.h"
#include "host_files/replace_file.h"
#include "host_io/capture/file_names.h"
#include "host_io/capture/screen_shot.h"
#include "host_io/capture/sound_recorder.h"
#include "machine/devices.h"
#include "machine/machine_control.h"
#include "machine/machine_setup.h"
#include "machine/memory_maps.h"
#include "machine/profile.h"
#include "machine/rom_list.h"
#include "machine/run_loop.h"
#include "machine/scheduler.h"
#include "machine/settings.h"
#include "tools/machine_run/headless_host.h"
#include "tools/machine_run/key_script.h"
#include "tools/machine_run/png_writer.h"
#include "tools/machine_run/stop_signals.h"

namespace {

// What the command line asks for, filled in by Parse. The default of ramCode is read from
// g_RAMSize when the struct is made, so main has to create it before it stores the chosen code
// back there.
struct Options {
    std::string rom;
    int32_t machine = 0;          // bit 0: STE
    int32_t ramCode = g_RAMSize;  // 2 MB, the setting's default
    int64_t frames = 0;           // 0: the default, or as long as the key script
    int64_t cycles = 0;           // 0: by frames
    KeyScript keys;
    std::string screenshot;  // empty: none
    std::string disk;        // empty: none
    std::string wav;         // the mixed sound of the run, or empty
    std::string ym;          // the YM2149's registers of the run, or empty
    bool profile = false;
};

// Also the least a run without --frames or --cycles gets: a key script of 20 frames still runs 50.
constexpr int64_t kDefaultFrames = 50;
// The frame counter is 32-bit: a run stays well inside it.
constexpr int64_t kMaxFrames = 1000000000;
// A whole number of frames, so rounding a cycle count up to frames never gives more than
// kMaxFrames.
constexpr int64_t kMaxCycles = kMaxFrames * kFrameCycles;
// Far beyond any script a person writes; a device or a huge file is refused.
constexpr size_t kMaxKeyScriptBytes = 1 << 20;

// The last frame: a BMP or GIF through the emulator's screenshot, else a PNG of the frame buffer.
bool WriteScreenshot(const std::string& path) {
    std::string error;
    const bool shot = EndsWithNoCase(path, ".bmp") || EndsWithNoCase(path, ".gif");
    // SaveAs is given nothing but a path, so the frame has to be captured before it. Both ways of
    // saving report through the same error string.
    if (shot) g_ScreenShot.Capture(g_FrameBuffer, g_FrameHasMediumRes != 0);
    if (shot ? g_ScreenShot.SaveAs(path, error)
             : ReplaceFileSafely(path, EncodePngRgb565(g_FrameBuffer, kFrameWidth, kFrameHeight), error))
        return true;
    std::fprintf(stderr, "machine_run: cannot write the screenshot: %s\n", error.c_str());
    return false;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: machine_run --rom FILE [--machine st|ste] [--ram 512|1024|2048|4096]\n"
                 "                   [--frames N] [--cycles N] [--screenshot OUT.png|.bmp|.gif]\n"
                 "                   [--disk FILE] [--keys SCRIPT] [--wav FILE | --ym FILE] [--profile]\n"
                 "  --frames N   frames to run (default 50, or as long as the key script)\n"
                 "  --cycles N   run whole frames until at least N cycles have run (instead of --frames)\n"
                 "  --keys FILE  types a key script: lines 'wait FRAMES', 'down KEY', 'up KEY', 'key KEY'\n"
                 "  --disk FILE  a disk image in drive A (written back at the end when it changed)\n"
                 "  --wav FILE   records the mixed sound of the run as a WAV file\n"
                 "  --ym FILE    records the YM2149's registers of every frame as a YM6 file, from\n"
                 "               the first frame in which the chip sounds\n"
                 "  --screenshot FILE  the last frame as a picture: FILE.bmp or FILE.gif as the\n"
                 "               emulator saves screenshots, any other name a PNG of the frame buffer\n"
                 "  --profile    also prints the host time each part of the machine took\n");
}

// A whole decimal number from 1 to max.
bool ParseCount(const char* text, int64_t max, int64_t& out) {
    // strtoll would accept leading blanks and a sign; asking for a digit first refuses " 5", "+5"
    // and "-5".
    if (*text < '0' || *text > '9') return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    // An overflowing number is known by ERANGE, and "50x" by the character left at end. Zero is
    // refused because 0 in Options means that the option was not given.
    if (errno == ERANGE || *end || v <= 0 || v > max) return false;
    out = v;
    return true;
}

// Reads and parses the script, printing the reason itself when it fails, so the caller just passes
// on an exit code.
bool LoadKeys(const char* path, KeyScript& keys) {
    std::vector<uint8_t> bytes;
    const FileProblem problem = ReadRegularFile(path, kMaxKeyScriptBytes, bytes);
    if (problem != FileProblem::kNone) {
        std::fprintf(stderr, "machine_run: the key script %s %s\n", path, FileProblemText(problem));
        return false;
    }
    // Built from the byte range rather than as a C string, so a NUL in the file reaches the parser
    // instead of cutting the script short.
    const std::string text(bytes.begin(), bytes.end());
    std::string error;
    if (!ParseKeyScript(text, keys, error)) {
        // The error starts with its line number, which makes the message read like "keys.txt:3:
        // unknown command ...".
        std::fprintf(stderr, "machine_run: %s:%s\n", path, error.c_str());
        return false;
    }
    // The parser limits one wait, not their sum: eleven waits of 100000000 frames parse well and
    // are refused here.
    if (keys.frames > kMaxFrames) {
        std::fprintf(stderr, "machine_run: %s: the script runs longer than %lld frames\n", path,
                     static_cast<long long>(kMaxFrames));
        return false;
    }
    return true;
}

// 0: parsed; otherwise the exit code.
int Parse(int argc, char** argv, Options& o) {
    // Options are taken from left to right, and a repeated one replaces its earlier value.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Returns the word after the option, or null after a message, and moves i past that word
        // so that the loop does not read it as an option. The word is taken whatever it looks
        // like, even when it starts with dashes.
        auto need = [&]() -> const char* {
            if (!value) std::fprintf(stderr, "machine_run: %s needs a value\n", arg.c_str());
            else ++i;
            return value;
        };
        if (arg == "--rom") {
            if (!need()) return 2;
            o.rom = value;
        } else if (arg == "--machine") {
            if (!need()) return 2;
            if (!std::strcmp(value, "st")) o.machine = 0;
            else if (!std::strcmp(value, "ste")) o.machine = 1;
            else {
                std::fprintf(stderr, "machine_run: --machine is st or ste\n");
                return 2;
            }
        } else if (arg == "--ram") {
            if (!need()) return 2;
            static const char* const kSizes[4] = {"512", "1024", "2048", "4096"};
            // The code is the index of the size, so "1024" gives 1. The field already holds a
            // default, so without the -1 an unknown size would pass as that default.
            o.ramCode = -1;
            for (int c = 0; c < 4; ++c)
                if (!std::strcmp(value, kSizes[c])) o.ramCode = c;
            if (o.ramCode < 0) {
                std::fprintf(stderr, "machine_run: --ram is 512, 1024, 2048 or 4096\n");
                return 2;
            }
        } else if (arg == "--frames" || arg == "--cycles") {
            if (!need()) return 2;
            const bool frames = arg == "--frames";
            const int64_t max = frames ? kMaxFrames : kMaxCycles;
            if (!ParseCount(value, max, frames ? o.frames : o.cycles)) {
                std::fprintf(stderr, "machine_run: %s needs a number from 1 to %lld\n", arg.c_str(),
                             static_cast<long long>(max));
                return 2;
            }
        } else if (arg == "--screenshot" || arg == "--disk" || arg == "--wav" || arg == "--ym") {
            if (!need()) return 2;
            (arg == "--disk" ? o.disk : arg == "--wav" ? o.wav : arg == "--ym" ? o.ym : o.screenshot) = value;
        } else if (arg == "--profile") {
            o.profile = true;
        } else if (arg == "--keys") {
            if (!need()) return 2;
            // Loaded while parsing, so a bad script ends the program before a machine is made.
            if (!LoadKeys(value, o.keys)) return 2;
        } else {
            Usage();
            return 2;
        }
    }
    if (o.rom.empty()) {
        Usage();
        return 2;
    }
    // StartRecorder makes one recorder with one path, so the two kinds of recording exclude each
    // other.
    if (!o.wav.empty() && !o.ym.empty()) {
        std::fprintf(stderr, "machine_run: one recording at a time: --wav or --ym\n");
        return 2;
    }
    return 0;
}

// The host time per part, its share of the run's ticks applied to the run's host seconds.
void PrintProfile(double hostSeconds) {
    int64_t total = 0;
    for (const int64_t ticks : g_ProfileTicks) total += ticks;
    std::printf("profile (host milliseconds, share):\n");
    for (int32_t part = 0; part < kProfileParts; ++part) {
        // Ticks serve as proportions, so their unit does not matter: 30 of 120 ticks in a run of 2
        // host seconds print as 500.0 ms and 25.0%. A total of zero prints zeros instead of
        // dividing by it.
        const double share = total > 0 ? static_cast<double>(g_ProfileTicks[part]) / static_cast<double>(total) : 0.0;
        std::printf("  %-24s %10.1f %5.1f%%\n", g_ProfilePartNames[part], share * hostSeconds * 1000.0, share * 100.0);
    }
}

// The recorder's messages that stay a while ("... is saved.", failures) go to the console.
class ConsoleStatusLines : public IStatusLines {
public:
    // Texts without an expiry and empty ones are dropped. Since SetText and Clear do nothing, one
    // number can serve for all lines.
    int32_t Add(const char* text, int32_t durationMs, int32_t) override {
        if (durationMs != kNoExpiry && *text) std::printf("recorder: %s\n", text);
        return 0;
    }
    void SetText(int32_t, const char*) override {}
    void Clear(int32_t) override {}
};

ConsoleStatusLines g_Console;

// The run's sound recorder, fed by the frame end through the headless host.
void StartRecorder(const Options& o) {
    // Without a recording g_SoundRecorder is not set here, which main tests before it stops one.
    if (o.wav.empty() && o.ym.empty()) return;
    // The chip pointer tells the two kinds apart: null for the mixed sound, g_Ym for the register
    // recording.
    g_SoundRecorder = std::make_unique<CSoundRecorder>(o.ym.empty() ? nullptr : &g_Ym, g_bSoundStereo != 0, true,
                                                       g_Console, o.ym.empty() ? o.wav : o.ym);
}

// A halt as it happens: the machine reset cold and ran on, or it halted again and stopped.
void ReportHalt(int64_t frame) {
    // Reads what g_Halts holds at the moment, so the caller finishes the crash logs first;
    // otherwise crashLogError might not tell yet how the writing went.
    if (g_Halts.stopped)
        std::printf("stopped: the CPU halted at PC $%08x again before a frame completed\n", g_Halts.pc);
    else if (g_Halts.crashLogError.empty())
        std::printf("halted: the CPU halted at PC $%08x in frame %lld (crash log written, machine reset cold)\n",
                    g_Halts.pc, static_cast<long long>(frame));
    else
        std::printf(
            "halted: the CPU halted at PC $%08x in frame %lld (crash log not written: %s; machine reset cold)\n",
            g_Halts.pc, static_cast<long long>(frame), g_Halts.crashLogError.c_str());
}

}  // namespace

// Sets the machine up, runs it frame by frame, prints the figures and then writes back or saves
// what the run produced. The exit code is 2 for a bad command line, 1 for a failed setup, a failed
// write or a CPU halt, and 128 plus the signal's number for a run that a signal ended without such
// a failure.
int main(int argc, char** argv) {
    FailWritesBeyondFileSizeLimit();
    // Caught before anything is loaded: a signal that comes during the setup is noted, the loop
    // then runs no frame, and the normal end still follows.
    CatchStopSignals();
    ConnectHeadlessHost();  // the drive's messages, a refused image, a failed write-back: on stderr
    Options o;
    if (const int rc = Parse(argc, argv, o)) return rc;

    // Stored before CreateMachine, which is handed the RAM code from here.
    g_Machine = o.machine;
    g_RAMSize = o.ramCode;
    MachineCreateFault fault{};
    if (!CreateMachine(g_RAMSize, &fault)) {
        std::fprintf(stderr, "machine_run: %s\n", fault.text);
        return 1;
    }
    std::string tosError;
    if (!LoadTosImage(o.rom.c_str(), &tosError)) {
        std::fprintf(stderr, "machine_run: %s\n", tosError.c_str());
        return 1;
    }
    if (!DriveCreate()) {
        std::fprintf(stderr, "machine_run: cannot create the floppy drive\n");
        return 1;
    }
    // An empty refusal means that there is no text to add, so the message points to what the drive
    // has already printed. The joined string is a temporary that lives until fprintf returns, so
    // its c_str() is valid for the call.
    if (!o.disk.empty() && !DriveInsertDisk(o.disk)) {
        const std::string refusal = DriveImageRefusal(o.disk);
        std::fprintf(stderr, "machine_run: cannot insert the disk: %s\n",
                     refusal.empty() ? (o.disk + " (see above)").c_str() : refusal.c_str());
        return 1;
    }
    LoadCartridgeImage(nullptr);
    PowerOnMachine();
    SetRunState(kRunRunning);
    StartRecorder(o);

    // Cycles win over frames when both are given, and are rounded up to whole frames: 1 cycle
    // makes one frame, kFrameCycles + 1 make two. An explicit count may be shorter than the key
    // script; the rest of the script is then not played.
    const int64_t frames = o.cycles   ? (o.cycles + kFrameCycles - 1) / kFrameCycles
                           : o.frames ? o.frames
                                      : std::max(kDefaultFrames, o.keys.frames);
    KeyScriptPlayer keys(o.keys);
    // Frames are counted from here on, as the key events are, so the counter need not start at
    // zero.
    const int32_t firstFrame = g_FrameCount;
    g_ProfileOn = o.profile;
    if (o.profile) ProfileSwitch(kProfileScheduler);
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration longestPass{};
    // The conditions are tested between passes, so a stop signal lets the current pass finish.
    while (g_FrameCount - firstFrame < frames && g_RunState == kRunRunning && !StopSignal()) {
        // Comes before the pass, so the keys due for a frame are in the keyboard when it runs. If
        // a pass ends without completing a frame, the same number comes again and adds no event
        // twice, as the player has moved on.
        keys.BeforeFrame(g_FrameCount - firstFrame, g_HeadlessKeyboard);
        // A changed count after the pass shows that the CPU halted during it.
        const int64_t halts = g_Halts.count;
        const auto passStart = std::chrono::steady_clock::now();
        const bool ranOn = RunLoopPass();
        longestPass = std::max(longestPass, std::chrono::steady_clock::now() - passStart);
        if (!ranOn) break;
        if (g_Halts.count == halts) continue;
        FinishCrashLogs();  // outside the pass's time: the report says what became of its log
        ReportHalt(g_FrameCount - firstFrame);
    }
    // A pass that returns false leaves the loop before the call above, so its logs are finished
    // here. This time counts in the host seconds, though not in the longest pass.
    FinishCrashLogs();
    if (o.profile) ProfileSwitch(kProfileScheduler);
    g_ProfileOn = false;
    const double hostSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int64_t ran = g_FrameCount - firstFrame;
    // Read once and kept, so the message and the exit code agree even if a signal comes during the
    // steps below.
    const int stop = StopSignal();  // one that comes after the run's frames changes nothing
    if (stop)
        std::fprintf(stderr, "machine_run: %s: the run stopped after %lld frames and ends as after its last frame\n",
                     StopSignalName(stop), static_cast<long long>(ran));

    if (!o.keys.events.empty())
        std::printf("key events: %llu of %llu\n", static_cast<unsigned long long>(keys.Played()),
                    static_cast<unsigned long long>(o.keys.events.size()));
    std::printf("machine: %s, %u KB RAM\n", IsSte() ? "STE" : "ST", g_RamBytes / 1024);
    std::printf("frames run: %lld\n", static_cast<long long>(ran));
    // The conversion to double comes first, so the product and the quotient are not integer
    // arithmetic and fractions of a second survive.
    std::printf("emulated seconds: %.3f\n", static_cast<double>(ran) * kFrameCycles / kCpuCyclesPerSecond);
    std::printf("host seconds: %.3f\n", hostSeconds);
    std::printf("frames per second: %.1f\n", hostSeconds > 0 ? static_cast<double>(ran) / hostSeconds : 0.0);
    std::printf("emulated MHz: %.2f\n",
                hostSeconds > 0 ? static_cast<double>(ran) * kFrameCycles / hostSeconds / 1e6 : 0.0);
    std::printf("longest frame host seconds: %.4f\n", std::chrono::duration<double>(longestPass).count());
    if (o.profile) PrintProfile(hostSeconds);
    // A script cut short is reported but does not change the exit code.
    if (!keys.Done())
        std::fprintf(stderr, "machine_run: the run ended before the key script (%lld frames)\n",
                     static_cast<long long>(o.keys.frames));
    // A failure below is marked in rc and the next step still runs: a disk that cannot be written
    // back does not cost the screenshot or the recording.
    int rc = 0;
    if (!DriveShutdown()) {  // writes a changed disk back; the drive has said why it could not
        std::fprintf(stderr, "machine_run: the changed disk was not written back to %s\n", o.disk.c_str());
        rc = 1;
    }
    if (!o.screenshot.empty() && !WriteScreenshot(o.screenshot)) rc = 1;
    if (g_SoundRecorder && !StopSoundRecording()) rc = 1;
    // A halt fails the run even when the machine was reset and ran on to the last frame.
    if (g_Halts.count > 0) rc = 1;
    // A failure outranks the signal. Otherwise the shell's convention applies: SIGINT, number 2,
    // gives 130.
    return rc == 0 && stop ? 128 + stop : rc;
}
