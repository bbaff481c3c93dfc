// machine_run on an STE whose program writes a sector and then starts the largest blit there is
// over memory (134 s of the machine's time): the frames go on through the blit, and SIGTERM ends
// the run within the frame it comes in, as after its last frame, with the disk written back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "host_files/tests/temp_tree.h"

namespace {

constexpr uint32_t kLongBlitFlag = 0x3FC;  // the floppy program's `longblit`
// The recording is the run's clock: 882 16-bit mono samples a frame, written as each is mixed.
constexpr uintmax_t kWavHeader = 44, kWavFrameBytes = 882 * 2;
// The frames a run may finish after the signal: the one in progress, and the one the recorder had
// not yet written when the run was held.
constexpr long long kFramesAfterSignalMost = 2;
// These only bound the waits: a sanitized run on a loaded two-core host takes minutes to frame 400.
constexpr auto kStartLimit = std::chrono::seconds(600);
constexpr auto kStopLimit = std::chrono::seconds(120);

// The frames recorded so far: the size of the recording's temporary file in `folder`.
uintmax_t FramesRecorded(const std::string& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("run.wav.~", 0) != 0) continue;
        const uintmax_t size = entry.file_size(error);
        return error || size < kWavHeader ? 0 : (size - kWavHeader) / kWavFrameBytes;
    }
    return 0;
}

bool WaitForFrames(pid_t child, const std::string& folder, uintmax_t frames) {
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (FramesRecorded(folder) < frames) {
        if (std::chrono::steady_clock::now() > deadline || waitpid(child, nullptr, WNOHANG) != 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(LongBlit, SigtermDuringTheLargestBlitEndsTheRunAtOnceWithTheDiskWrittenBack) {
    TempTree tree;
    std::vector<uint8_t> program = ReadBytes(KOVRA_FDC_PROGRAM);
    ASSERT_GT(program.size(), kLongBlitFlag + 4);
    program[kLongBlitFlag + 3] = 1;
    const std::string rom = tree.Write("blit.img", program);
    const std::vector<uint8_t> disk = ReadBytes(KOVRA_PELLOW_DISK);
    const std::string diskPath = tree.Write("disk.msa", disk);
    const std::string log = tree.Path("log.txt");
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(out, 2);
        if (chdir(tree.Root().c_str()) != 0) _exit(127);
        execl(KOVRA_MACHINE_RUN, KOVRA_MACHINE_RUN, "--machine", "ste", "--rom", rom.c_str(), "--disk",
              diskPath.c_str(), "--wav", "run.wav", "--frames", "100000", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(child, 0);
    // The sector is written within 150 frames, the blit started right after it.
    const bool reached = WaitForFrames(child, tree.Root(), 400);
    if (!reached) kill(child, SIGKILL);
    ASSERT_TRUE(reached) << "the frames did not go on to 400";
    // The run is held while the signal is sent, so that the frames it runs after it are counted
    // however slowly the host runs it.
    int status = 0;
    ASSERT_EQ(kill(child, SIGSTOP), 0);
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    const long long framesAtSignal = static_cast<long long>(FramesRecorded(tree.Root()));
    ASSERT_EQ(kill(child, SIGTERM), 0);
    ASSERT_EQ(kill(child, SIGCONT), 0);
    const auto signalled = std::chrono::steady_clock::now();
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() - signalled > kStopLimit) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::vector<uint8_t> text = ReadBytes(log);
    const std::string output(text.begin(), text.end());
    const std::string stopped = "machine_run: SIGTERM: the run stopped after ";
    const size_t at = output.find(stopped);
    ASSERT_NE(at, std::string::npos) << output;
    const long long framesRun = std::atoll(output.c_str() + at + stopped.size());
    EXPECT_GE(framesRun, framesAtSignal) << output;
    EXPECT_LE(framesRun, framesAtSignal + kFramesAfterSignalMost)
        << "the signal came after " << framesAtSignal << " frames\n" << output;
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << output;
    EXPECT_NE(ReadBytes(diskPath), disk) << "the written sector is on the disk";
}

}  // namespace
