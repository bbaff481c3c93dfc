// The hostile program register_storm.s on the whole machine, one run per seed on the ST and on
// the STE (10,000 frames each under the sanitizers): its random writes to the registers of
// $FF8000-$FFFFFF start blits that keep the 68000 away for thousands of frames, timers that may take
// every interrupt it lets in, keyboard commands, disk commands and sound. Every pass of the run
// loop is a frame or a halt answered, and after every one the keyboard processor's clock and the
// scheduler's times stay within two frames of the 68000's clock as they follow it: up to the
// frame's end. No pass holds more than a frame and one blit line of the machine's time, so none
// holds more than a bounded amount of the host's (the blitter's work follows the machine's time).
#include <cstdio>
#include <filesystem>
#include <string>

#include "host_files/tests/temp_tree.h"
#include "machine/rom_list.h"
#include "machine/run_loop.h"
#include "machine/tests/machine_fixture.h"

namespace {

constexpr int32_t kFrames = KOVRA_REGISTER_STORM_FRAMES;
constexpr uint32_t kSeedOffset = 0x1FC;  // the image's `seed`
// The longest blit line: 65535 words of 8 cycles and 65536 source reads of 4.
constexpr int32_t kLongestBlitLine = 65535 * 8 + 65536 * 4;

struct StormCase {
    const char* machine;
    int32_t ste;
    uint32_t seed;
};

const StormCase kCases[] = {
    {"ST", 0, 0x2545F491},
    {"STE", 1, 3},
    {"STE", 1, 0x9E3779B9},
};

class RegisterStormTest : public MachineTest, public ::testing::WithParamInterface<StormCase> {};

std::string Name(const ::testing::TestParamInfo<StormCase>& info) {
    return std::string(info.param.machine) + "_seed_" + std::to_string(info.param.seed);
}

// The 68000's clock as the keyboard processor and the scheduler's times follow it.
int32_t Now() { return g_Cpu.elapsedCycles < kFrameCycles ? g_Cpu.elapsedCycles : kFrameCycles; }

::testing::AssertionResult Near(const char* what, int64_t time, int64_t now, int64_t frame) {
    if (time >= now - 2 * frame && time <= now + 2 * frame) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " " << time << " is more than two frames from " << now;
}

// The test's working folder while it lasts.
class InFolder {
public:
    explicit InFolder(const std::string& folder) : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(before_); }

private:
    std::filesystem::path before_;
};

TEST_P(RegisterStormTest, TheClocksStayWithinTwoFramesOfTheCpu) {
    const StormCase& c = GetParam();
    TempTree folder;
    std::vector<uint8_t> image = ReadBytes(KOVRA_REGISTER_STORM_TOS);
    ASSERT_GT(image.size(), kSeedOffset + 4);
    for (int i = 0; i < 4; ++i) image[kSeedOffset + i] = static_cast<uint8_t>(c.seed >> (24 - 8 * i));
    ASSERT_TRUE(LoadTosImage(folder.Write("storm.img", image).c_str()));
    g_Machine = c.ste;
    PowerOnMachine();
    // Earlier tests move the 68000's clock under the keyboard processor's: put them in step.
    g_IkbdTime = IkbdCyclesToUnits(g_Cpu.elapsedCycles);
    g_IkbdNextCatchUp = g_Cpu.elapsedCycles;
    const int64_t haltsBefore = g_Halts.count;
    const InFolder inFolder(folder.Root());  // where a crash log would go, should the CPU halt
    g_RunState = kRunStopped;
    SetRunState(kRunRunning);
    for (int32_t frame = 0; frame < kFrames;) {
        const int32_t count = g_FrameCount;
        const int64_t halts = g_Halts.count;
        ASSERT_TRUE(RunLoopPass());
        ASSERT_EQ(g_RunState, kRunRunning) << "frame " << frame;
        ASSERT_EQ(g_FrameCount - count + g_Halts.count - halts, 1) << "frame " << frame << ": a frame or a halt";
        frame += g_FrameCount - count;
        ASSERT_LT(g_Cpu.elapsedCycles, kFrameCycles + kLongestBlitLine) << "frame " << frame;
        const int32_t now = Now();
        ASSERT_TRUE(Near("the keyboard processor's clock", g_IkbdTime, IkbdCyclesToUnits(now), kIkbdFrameUnits))
            << "frame " << frame;
        ASSERT_TRUE(Near("the keyboard catch-up", g_IkbdNextCatchUp, now, kFrameCycles)) << "frame " << frame;
        ASSERT_TRUE(Near("the next HBL", g_NextHbl, now, kFrameCycles)) << "frame " << frame;
        ASSERT_TRUE(Near("the line start", g_LineStart, now, kFrameCycles)) << "frame " << frame;
    }
    // A blit over the vectors or the stack may make the CPU halt; the machine is reset cold and
    // the program starts again.
    std::printf("%s, seed %u: %lld halts\n", c.machine, c.seed, static_cast<long long>(g_Halts.count - haltsBefore));
    g_RunState = kRunShutDown;
    g_Machine = 0;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RegisterStormTest, ::testing::ValuesIn(kCases), Name);

}  // namespace
