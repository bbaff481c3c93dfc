// A snapshot resumes the machine exactly: for each program and save point (between frames and in
// the middle of one, on the ST and the STE), each frame run after a load equals the frame the
// machine ran on after the save, part by part, in RAM, in the sound the frame mixed (the drive's
// noise too, where the program has a disk) and in its picture (but that of the frame a save in its
// middle cut), whether the file is loaded into the machine that ran on, into one just powered on
// or into one that ran another program (not the same image with another seed), at a frame's end
// or stopped in the middle of a frame as the debugger stops there; and as Load & Run loads it
// there: loaded, the machine reset cold, loaded again.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host_files/tests/temp_tree.h"
#include "machine/rom_list.h"
#include "machine/run_loop.h"
#include "machine/slice_run.h"
#include "machine/snapshot/memory_snapshot.h"
#include "machine/snapshot/snapshot_file_layout.h"
#include "machine/sound_mix.h"
#include "machine/tests/machine_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What a program needs before it runs: its image (a word or long patched into a copy of it), a
// disk in drive A, and RAM filled with a pattern (its blits' and its sound's data).
struct Program {
    const char* name;
    const char* image;
    uint32_t patchOffset;  // 0: none
    uint32_t patchValue;
    int32_t patchBytes;
    bool disk;
    uint32_t jobAddress;  // 0: none; the word the blitter's image reads its job from
    uint16_t job;
    uint32_t fillFrom = 0, fillTo = 0;  // the RAM filled
};

const Program kStorm = {"register_storm", KOVRA_REGISTER_STORM_TOS, 0x1FC, 0x2545F491, 4, false, 0, 0};
const Program kStormSte = {"register_storm", KOVRA_REGISTER_STORM_TOS, 0x1FC, 3, 4, false, 0, 0};
const Program kBlitFrames = {"blit_frames", KOVRA_BLIT_TOS, 0, 0, 0, false, 0xF00, 3, 0x40000, 0xC0000};
const Program kBlitPalette = {"blit_palette", KOVRA_BLIT_TOS, 0, 0, 0, false, 0xF00, 11, 0x40000, 0xC0000};
const Program kBlitRamEnd = {"blit_ram_end", KOVRA_BLIT_TOS, 0, 0, 0, false, 0xF00, 12, 0x40000, 0xC0000};
const Program kBusy = {"busy", KOVRA_BUSY_TOS, 0, 0, 0, false, 0, 0};
const Program kDmaSound = {"dma_sound", KOVRA_DMA_SOUND_TOS, 0, 0, 0, false, 0, 0, 0x10000, 0x20100};
const Program kTimers = {"mfp_timers", KOVRA_MFP_TIMERS_TOS, 0, 0, 0, false, 0, 0};
const Program kFloppy = {"fdc_program", KOVRA_FDC_PROGRAM, 0, 0, 0, true, 0, 0};
const Program kKeyboard = {"keyboard_poll", KOVRA_KEYBOARD_POLL, 0, 0, 0, false, 0, 0};
const Program kYmReadBack = {"ym_read_back", KOVRA_YM_READ_BACK_TOS, 0, 0, 0, false, 0, 0};
const Program kBorderLines = {"border_lines", KOVRA_BORDER_LINES_TOS, 0, 0, 0, false, 0, 0};

struct RoundTrip {
    const Program* program;
    int32_t ste;
    int32_t framesBefore;  // whole frames run before the save
    int32_t framesAfter;
    int32_t cycleInFrame = 0;  // then the slices of the next frame up to this cycle (0: none)
};

const RoundTrip kCases[] = {
    {&kStorm, 0, 10, 2},       // random register writes, the window over the vectors
    {&kStormSte, 1, 10, 2},    // the same on the STE, the blitter among them
    {&kBlitFrames, 1, 2, 3},   // a blit across frames, the CPU waiting
    {&kBlitPalette, 1, 3, 2},  // a blit into the palette a line at a time
    {&kBlitRamEnd, 1, 2, 3},   // a blit over the RAM's end, reading back what it wrote above it
    {&kBusy, 1, 5, 2},         // Timer B, the VBL's blit, the YM2149 and DMA sound at once
    {&kDmaSound, 1, 4, 2},     // two DMA sound buffers, Timer A counting their ends
    {&kTimers, 0, 6, 2},       // Timers A, C and D interrupting
    {&kTimers, 1, 9, 2},       // the same on the STE
    {&kFloppy, 0, 20, 2},      // the motor spinning up
    {&kFloppy, 0, 56, 3},      // the commands, the DMA's selections
    {&kFloppy, 1, 58, 3},      // the same on the STE
    {&kKeyboard, 0, 12, 3},    // the keyboard processor's power-up answer
    {&kKeyboard, 1, 31, 3},    // the mouse and a key after the reset command
    {&kYmReadBack, 0, 8, 3},   // a tone, an envelope, registers read back and written each frame
    {&kYmReadBack, 1, 33, 2},  // the same on the STE, soon after the VBL restarted the envelope
    {&kBorderLines, 0, 4, 2},  // Timer B counting display lines, lines 2 bytes shorter, the bottom border
    // In the middle of a frame, as the debugger stops there.
    {&kStorm, 0, 10, 2, 70000},
    {&kStorm, 0, 23, 2, 123457},
    {&kBlitFrames, 1, 2, 3, 90000},
    {&kBlitPalette, 1, 3, 2, 30000},
    {&kBlitRamEnd, 1, 3, 2, 100000},
    {&kTimers, 0, 6, 2, 77777},
    {&kTimers, 1, 9, 2, 150001},
    {&kFloppy, 0, 20, 2, 50000},
    {&kFloppy, 0, 57, 3, 80000},
    {&kFloppy, 1, 59, 3, 20000},
    {&kKeyboard, 1, 31, 3, 99999},
    {&kBusy, 1, 5, 2, 64123},       // a short branch after an instruction whose rounding left 2 cycles
    {&kDmaSound, 1, 4, 2, 101010},  // the same
    {&kStormSte, 1, 14, 2, 40001},  // the STE's colours written earlier in the frame
    {&kBusy, 1, 7, 2, 12345},
    {&kDmaSound, 1, 6, 2, 150000},
    {&kStorm, 0, 17, 2, 100001},
    {&kStormSte, 1, 21, 2, 80003},
    {&kYmReadBack, 0, 8, 3, 70000},    // the frame's writes to the registers the CPU reads back
    {&kYmReadBack, 1, 20, 2, 1000},    // after the VBL's read-modify-write
    {&kYmReadBack, 0, 40, 3, 159000},  // a few lines before the frame's end
    {&kBorderLines, 0, 5, 2, 60100},   // Timer B's count under way, a line made shorter
    {&kBorderLines, 1, 6, 2, 90001},   // two lines made shorter
    {&kBorderLines, 0, 7, 3, 140000},  // the bottom border opened
    {&kBorderLines, 1, 3, 2, 134650},  // in the handler that opens it
};

std::string Name(const ::testing::TestParamInfo<RoundTrip>& info) {
    const RoundTrip& c = info.param;
    return std::string(c.program->name) + (c.ste ? "_STE_" : "_ST_") + std::to_string(c.framesBefore) +
           (c.cycleInFrame ? "_at_" + std::to_string(c.cycleInFrame) : "");
}

// Each part's saved body by its tag, the RAM, the sound the frame mixed (left, right) and the
// picture it drew.
struct Taken {
    std::vector<std::pair<uint32_t, Bytes>> parts;
    Bytes ram;
    std::vector<int16_t> sound;
    std::vector<uint16_t> picture;
};

Taken Take() {
    Taken t;
    Bytes file;
    EXPECT_TRUE(g_Snapshot.SaveToBytes(file)) << g_Snapshot.LastError();
    std::vector<ChunkSpan> chunks;
    std::string problem;
    EXPECT_TRUE(ParseChunkLayout(file, chunks, problem)) << problem;
    for (const ChunkSpan& c : chunks)
        t.parts.push_back({c.tag, Bytes(file.begin() + long(c.offset), file.begin() + long(c.offset + c.length))});
    t.ram.assign(g_StRamHost, g_StRamHost + g_RamBytes);
    t.sound.assign(g_MixOutput, g_MixOutput + 2 * g_MixSampleCount);
    t.picture.assign(GetFrameBuffer(), GetFrameBuffer() + kFrameWidth * kFrameHeight);
    return t;
}

std::string Hex(size_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "$%zX", value);
    return text;
}

// Every part that differs, with its first differing byte offset and the bytes there.
::testing::AssertionResult Same(const Taken& ranOn, const Taken& loaded, bool picture) {
    std::string differences;
    if (ranOn.parts.size() != loaded.parts.size()) differences += " the number of parts;";
    for (size_t i = 0; i < std::min(ranOn.parts.size(), loaded.parts.size()); ++i) {
        const Bytes& a = ranOn.parts[i].second;
        const Bytes& b = loaded.parts[i].second;
        if (a == b) continue;
        const size_t at = size_t(
            std::mismatch(a.begin(), a.begin() + long(std::min(a.size(), b.size())), b.begin()).first - a.begin());
        differences += " " + TagText(ranOn.parts[i].first) + " from byte " + std::to_string(at);
        if (at < a.size() && at < b.size())
            differences += " (" + std::to_string(a[at]) + " ran on, " + std::to_string(b[at]) + " loaded)";
        else differences += " (lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ")";
        differences += ";";
    }
    if (ranOn.ram != loaded.ram) {
        const size_t n = std::min(ranOn.ram.size(), loaded.ram.size());
        const size_t at =
            size_t(std::mismatch(ranOn.ram.begin(), ranOn.ram.begin() + long(n), loaded.ram.begin()).first -
                   ranOn.ram.begin());
        differences += " RAM from address " + Hex(at ^ 1) + ";";
    }
    if (ranOn.sound != loaded.sound) {
        const size_t n = std::min(ranOn.sound.size(), loaded.sound.size());
        const size_t at =
            size_t(std::mismatch(ranOn.sound.begin(), ranOn.sound.begin() + long(n), loaded.sound.begin()).first -
                   ranOn.sound.begin());
        differences += " the sound from sample " + std::to_string(at / 2);
        if (at < n)
            differences +=
                " (" + std::to_string(ranOn.sound[at]) + " ran on, " + std::to_string(loaded.sound[at]) + " loaded)";
        else
            differences += " (" + std::to_string(ranOn.sound.size() / 2) + " and " +
                           std::to_string(loaded.sound.size() / 2) + " samples)";
        differences += ";";
    }
    if (picture && ranOn.picture != loaded.picture) {
        const size_t at =
            size_t(std::mismatch(ranOn.picture.begin(), ranOn.picture.end(), loaded.picture.begin()).first -
                   ranOn.picture.begin());
        differences += " the picture from line " + std::to_string(at / kFrameWidth) + ", cell " +
                       std::to_string(at % kFrameWidth) + ";";
    }
    if (differences.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "differs:" << differences;
}

// The same frame by frame; each frame that differs is told. The picture of the frame a save in
// its middle cut is drawn from the writes after the load alone: it is not compared.
::testing::AssertionResult Same(const std::vector<Taken>& ranOn, const std::vector<Taken>& loaded, bool cutFrame) {
    std::string all;
    for (size_t frame = 0; frame < std::min(ranOn.size(), loaded.size()); ++frame)
        if (::testing::AssertionResult same = Same(ranOn[frame], loaded[frame], frame > 0 || !cutFrame); !same)
            all += "frame " + std::to_string(frame + 1) + " after the save " + same.message() + "\n";
    if (!all.empty()) return ::testing::AssertionFailure() << all;
    if (ranOn.size() != loaded.size()) return ::testing::AssertionFailure() << "a frame did not run";
    return ::testing::AssertionSuccess();
}

class SnapshotRoundTripTest : public MachineTest, public ::testing::WithParamInterface<RoundTrip> {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        static const bool ready = (RegisterSnapshotChunks(), DriveCreate());
        ASSERT_TRUE(ready);
        g_FloppyAProtected = 0;
        // The mix holds the YM2149, the DMA sound and the LMC1992, and with a disk the drive's
        // noise: the motor spinning up, running, the head's seeks.
        g_DiskSound = GetParam().program->disk;
        g_FastDisk = 0;
        g_YMSound = g_bDACSound = 1;
        std::filesystem::current_path(folder_.Root());  // where a crash log would go
    }
    void TearDown() override {
        DriveEjectDisk();
        g_RunState = kRunShutDown;
        g_Machine = 0;
        std::filesystem::current_path(before_);
    }

    void Boot(const RoundTrip& c) {
        const Program& p = *c.program;
        Bytes image = ReadBytes(p.image);
        for (int32_t i = 0; i < p.patchBytes; ++i)
            image[p.patchOffset + uint32_t(i)] = uint8_t(p.patchValue >> (8 * (p.patchBytes - 1 - i)));
        // Each program's own file: a snapshot names its TOS image by its path.
        const std::string file = std::string(p.name) + "_" + std::to_string(p.patchValue) + ".img";
        ASSERT_TRUE(LoadTosImage(folder_.Write(file, image).c_str()));
        if (p.disk) {
            ASSERT_TRUE(DriveInsertDisk(folder_.Write("disk.msa", ReadBytes(KOVRA_PELLOW_DISK))));
        }
        g_Machine = c.ste;
        PowerOnMachine();
        // Earlier tests move the 68000's clock under the keyboard processor's: put them in step.
        g_IkbdTime = IkbdCyclesToUnits(g_Cpu.elapsedCycles);
        g_IkbdNextCatchUp = g_Cpu.elapsedCycles;
        if (p.jobAddress) {
            StRamWriteByte(p.jobAddress, uint8_t(p.job >> 8));
            StRamWriteByte(p.jobAddress + 1, uint8_t(p.job));
        }
        for (uint32_t a = p.fillFrom; a < p.fillTo; ++a) StRamWriteByte(a, uint8_t(a * 0x9E3779B1u >> 11));
        g_RunState = kRunStopped;
        SetRunState(kRunRunning);
    }

    // The host's input of frame n after the save: the mouse moves, a key goes down and up.
    static void Input(int32_t n) {
        g_HostFake.mouse.dx = 3 + n;
        if (n == 0) g_HostFake.Press(0x1E);
        if (n == 1) g_HostFake.Release(0x1E);
    }

    // The slices of the frame, as the run loop runs them, until the CPU's clock reaches cycle.
    static void RunInto(int32_t cycle) {
        while (g_Cpu.elapsedCycles < cycle) {
            const int32_t n = ScheduleNextSlice();
            ASSERT_NE(n, -1) << "the frame ended before cycle " << cycle;
            if (n == 0) continue;
            ASSERT_EQ(RunSlice(n), kCpuRunNormal);
            MfpSliceEnd(g_Cpu.elapsedCycles);
        }
    }

    static void Frames(int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            ASSERT_TRUE(RunLoopPass());
            ASSERT_EQ(g_RunState, kRunRunning);
        }
    }

    // The frames after the save, with the host's input, and the machine after each.
    static std::vector<Taken> FramesTaken(int32_t n) {
        std::vector<Taken> taken;
        for (int32_t i = 0; i < n; ++i) {
            Input(i);
            g_MixSampleCount = 0;  // a frame that mixes nothing has no sound
            EXPECT_TRUE(RunLoopPass());
            EXPECT_EQ(g_RunState, kRunRunning);
            taken.push_back(Take());
        }
        return taken;
    }

    TempTree folder_;
    std::filesystem::path before_ = std::filesystem::current_path();
};

// Where the file is loaded: into the machine that ran on, one just powered on as Kovra starts, or
// one that ran another program for three frames; as it stands at a frame's end, or stopped by the
// debugger at stopAt in its next frame. Load & Run loads the file there, resets the machine cold
// and loads it again.
struct Target {
    const char* what;
    enum { kRanOn, kPoweredOn, kOtherProgram } machine;
    int32_t stopAt;  // 0: at a frame's end
    bool loadAndRun;
};

const Target kTargets[] = {
    {"the machine that ran on", Target::kRanOn, 0, false},
    // The frame's logs, its DMA sound samples so far.
    {"the machine that ran on, stopped in the middle of a frame", Target::kRanOn, 100000, false},
    // The drive holds the disk the settings name, the snapshot's: a load that changes the disk
    // shows the change.
    {"a machine just powered on", Target::kPoweredOn, 0, false},
    {"a machine that ran another program", Target::kOtherProgram, 0, false},
    {"a machine that ran another program, reset cold in the middle of a frame (Load & Run)", Target::kOtherProgram,
     100000, true},
};

TEST_P(SnapshotRoundTripTest, FramesAfterALoadEqualTheFramesRunOn) {
    const RoundTrip& c = GetParam();
    Boot(c);
    Frames(c.framesBefore);
    RunInto(c.cycleInFrame);
    Bytes saved;
    ASSERT_TRUE(g_Snapshot.SaveToBytes(saved)) << g_Snapshot.LastError();
    const std::vector<Taken> ranOn = FramesTaken(c.framesAfter);
    ASSERT_FALSE(ranOn[0].sound.empty()) << "the frame mixed no sound";

    // Not the same image with other values patched in.
    const bool storm = std::string(c.program->image) == kStorm.image;
    const RoundTrip other = storm ? RoundTrip{&kBusy, 1, 0, 0} : RoundTrip{&kStorm, 0, 0, 0};
    for (const Target& t : kTargets) {
        if (t.machine == Target::kPoweredOn) {
            MachineTest::SetUp();
            PowerOnMachine();
        } else if (t.machine == Target::kOtherProgram) {
            Boot(other);
            Frames(3);
        }
        RunInto(t.stopAt);
        // The pages and the debugger load into a stopped machine, and run it.
        SetRunState(kRunStopped);
        if (t.loadAndRun) {
            ASSERT_TRUE(g_Snapshot.LoadFromBytes(saved)) << g_Snapshot.LastError();
            ResetMachine(true);
        }
        ASSERT_TRUE(g_Snapshot.LoadFromBytes(saved)) << g_Snapshot.LastError();
        SetRunState(kRunRunning);
        EXPECT_TRUE(Same(ranOn, FramesTaken(c.framesAfter), c.cycleInFrame != 0)) << "loaded into " << t.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, SnapshotRoundTripTest, ::testing::ValuesIn(kCases), Name);

// The storm's every frame end up to the last as a save point: saved, two frames run on; loaded
// into the machine that ran on, the same two frames; and on from there.
class StormSavePointsTest : public SnapshotRoundTripTest {};

TEST_P(StormSavePointsTest, EveryFrameEndIsASavePoint) {
    const RoundTrip& c = GetParam();
    Boot(c);
    for (int32_t point = 1; point <= c.framesBefore; ++point) {
        Frames(1);
        Bytes saved;
        ASSERT_TRUE(g_Snapshot.SaveToBytes(saved)) << g_Snapshot.LastError();
        const std::vector<Taken> ranOn = FramesTaken(c.framesAfter);
        ASSERT_TRUE(g_Snapshot.LoadFromBytes(saved)) << g_Snapshot.LastError();
        ASSERT_TRUE(Same(ranOn, FramesTaken(c.framesAfter), false)) << "saved after frame " << point;
    }
}

const RoundTrip kStormCases[] = {
    {&kStorm, 0, 40, 2},
    {&kStormSte, 1, 40, 2},
};

INSTANTIATE_TEST_SUITE_P(Seeds, StormSavePointsTest, ::testing::ValuesIn(kStormCases), Name);

}  // namespace
