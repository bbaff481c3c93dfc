/*
 * Drives CSoundRecorder frame by frame and checks the two things it leaves behind: the file in
 * "sound" and the status messages. A null chip pointer makes it record the samples as WAV, while a
 * CYm2149 makes it record the chip's registers as a YM file, read from reg and shapeWritten at
 * each frame. The tests therefore set the registers first, then feed a frame, and read the file
 * only after Stop. FakeStatusLines keeps each message as text, so both wording and order can be
 * compared. The last tests make creating, growing or writing fail and expect an empty folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "chips/sound/ym2149.h"
#include "host_files/tests/file_size_limit.h"
#include "host_io/capture/sound_files.h"
#include "host_io/capture/sound_recorder.h"
#include "host_io/capture/tests/capture_fixture.h"
#include "machine/version.h"

namespace fs = std::filesystem;

namespace {

// The message lines as calls: "add 0 'text' 2000 1", "set 0 'text'", "clear 0".
class FakeStatusLines : public IStatusLines {
public:
    int32_t Add(const char* text, int32_t durationMs, int32_t value) override {
        // The number written is the one returned, as next moves on only afterwards; next - 1 is
        // thus the line added last, which the tests use when earlier recorders have already added
        // lines.
        calls.push_back("add " + std::to_string(next) + " '" + text + "' " + std::to_string(durationMs) + " " +
                        std::to_string(value));
        return next++;
    }
    void SetText(int32_t line, const char* text) override {
        calls.push_back("set " + std::to_string(line) + " '" + text + "'");
    }
    void Clear(int32_t line) override { calls.push_back("clear " + std::to_string(line)); }
    std::vector<std::string> calls;
    int32_t next = 0;
};

class SoundRecorderTest : public ::testing::Test {
protected:
    // The members are built before the body runs, so "sound" is created with folder_ already in
    // place. The recorders' paths are relative to the same current folder.
    SoundRecorderTest() : folder_("capture"), ym_(2000000, 4, 44100) { fs::create_directory("sound"); }

    // One frame of 882 pairs, left and right apart so that folding to mono shows.
    void Frame(CSoundRecorder& recorder, int16_t left, int16_t right) {
        std::vector<int16_t> pairs;
        // At 44100 pairs a second, 882 pairs last 1/50 second, so 50 calls make one second of
        // sound.
        for (int i = 0; i < 882; ++i) pairs.insert(pairs.end(), {left, right});
        recorder.AddSamples(pairs.data(), 882);
    }
    // Register 7 enables a source with a 0 bit: 0x3E leaves only channel A's tone on, and register
    // 8 gives that channel its highest fixed volume. Both are needed before a waiting recorder
    // starts.
    void Audible() {
        ym_.reg[7] = 0x3E;
        ym_.reg[8] = 0x0F;
    }

    WorkingFolder folder_;
    CYm2149 ym_;
    FakeStatusLines status_;
};

TEST_F(SoundRecorderTest, AMonoWavOfNFramesHolds1764NBytesAndAStereoOne3528N) {
    for (const bool stereo : {false, true}) {
        SCOPED_TRACE(stereo);
        CSoundRecorder recorder(nullptr, stereo, true, status_);
        // Asked of the recorder rather than fixed, because the first pass leaves its file behind
        // and the second must take another number.
        const std::string path = recorder.path();
        for (int n = 0; n < 3; ++n) Frame(recorder, 1000, 3000);
        EXPECT_FALSE(fs::exists(path)) << "the file takes its name only when complete";
        ASSERT_TRUE(recorder.Stop());
        const std::vector<uint8_t> wav = ReadBytes(path);
        const uint32_t block = stereo ? 4 : 2;
        // Three frames give 3 * 882 * 2 = 5292 bytes of mono data or 10584 of stereo, after a
        // header of 44 bytes.
        ASSERT_EQ(wav.size(), 44u + 3 * 882 * block);
        EXPECT_EQ(std::vector<uint8_t>(wav.begin(), wav.begin() + 44),
                  EncodeWavHeader(stereo ? 2 : 1, 3 * 882 * block));
        EXPECT_EQ(ReadLe32(wav, 40), 3 * 882 * block);
        EXPECT_EQ(ReadLe16(wav, 32), block);
        EXPECT_EQ(ReadLe32(wav, 24), 44100u);
        // Mono is the mean of the two sides, (1000 + 3000) / 2 = 2000; stereo begins with the left
        // sample.
        EXPECT_EQ(int16_t(ReadLe16(wav, 44)), stereo ? 1000 : 2000);
        EXPECT_EQ(status_.calls.back(), "add " + std::to_string(status_.next - 1) + " '" + path + " is saved.' 2000 0");
    }
    EXPECT_FALSE(fs::exists("sound/song_000.wav.~0"));
}

TEST_F(SoundRecorderTest, RecordingsAreNumberedPerSuffix) {
    // Takes number 000 for .wav only: the WAV recorder must move on to 001 without touching this
    // file, while the .ym numbering still starts at 000.
    WriteTextFile("sound/song_000.wav", "someone's");
    EXPECT_EQ(CSoundRecorder(nullptr, false, true, status_).path(), "sound/song_001.wav");
    EXPECT_EQ(CSoundRecorder(&ym_, false, true, status_).path(), "sound/song_000.ym");
    EXPECT_EQ(ReadTextFile("sound/song_000.wav"), "someone's");
}

TEST_F(SoundRecorderTest, TheStatusLineChangesOncePerSecondAndCountsMinutes) {
    CSoundRecorder recorder(nullptr, false, true, status_);
    std::vector<std::string> times;
    for (int frame = 0; frame < 50 * 61; ++frame) {
        // Counting from here leaves out what the constructor posted, so times holds only what the
        // frames caused.
        const size_t before = status_.calls.size();
        Frame(recorder, 0, 0);
        for (size_t i = before; i < status_.calls.size(); ++i) times.push_back(status_.calls[i]);
    }
    // 3050 frames are 61 seconds, and the first change already shows 0:00, so the last one shows
    // 1:00.
    ASSERT_EQ(times.size(), 61u) << "one change per second of sound";
    EXPECT_EQ(times[0], "set 0 'Recording Mono WAV file. (0:00)'");
    EXPECT_EQ(times[59], "set 0 'Recording Mono WAV file. (0:59)'");
    EXPECT_EQ(times[60], "set 0 'Recording Mono WAV file. (1:00)'");
    recorder.Stop();
}

TEST_F(SoundRecorderTest, AYmRecordingWaitsForTheChipAndStoresFfWhereRegister13WasNotWritten) {
    CSoundRecorder recorder(&ym_, false, true, status_);
    EXPECT_EQ(status_.calls, std::vector<std::string>{"add 0 'Waiting for YM Chip access...' -1 1"});
    for (int i = 0; i < 5; ++i) Frame(recorder, 0, 0);  // silent: nothing is recorded
    EXPECT_EQ(recorder.ymFrames(), 0u);
    EXPECT_EQ(recorder.state(), CSoundRecorder::kWaiting);
    Audible();
    // The value stays 0x0A for the whole recording, so only shapeWritten can tell the frames
    // apart.
    ym_.reg[13] = 0x0A;
    for (int frame = 0; frame < 50; ++frame) {
        ym_.reg[0] = uint8_t(frame);
        // Writing register 13 restarts the envelope even with an unchanged value, so frame 2 must
        // store 0x0A again and not 0xFF.
        ym_.shapeWritten = frame == 1 || frame == 2;  // written twice with the same value
        Frame(recorder, 0, 0);
    }
    // The waiting line is given up and a new one, number 1, is opened for the recording once the
    // chip sounds.
    EXPECT_EQ(status_.calls[1], "clear 0");
    EXPECT_EQ(status_.calls[2], "add 1 '' -1 1");
    EXPECT_EQ(status_.calls[3], "set 1 'Recording YM file. (0:00)'");
    ASSERT_TRUE(recorder.Stop());
    const std::vector<uint8_t> ym = ReadBytes(recorder.path());
    // Each text ends in a zero byte, added as a char because appending the literal "\0" would add
    // nothing.
    const std::string texts =
        recorder.path() + '\0' + "Unknown." + '\0' + std::string("Generated with ") + kVersionText + '\0';
    const size_t data = 34 + texts.size();
    // 34 bytes come before the texts, then 16 registers of 50 frames each, 800 bytes, and 4 bytes
    // at the end. The five silent frames add nothing.
    ASSERT_EQ(ym.size(), data + 16 * 50 + 4);
    EXPECT_EQ(std::string(ym.begin() + 34, ym.begin() + long(data)), texts);
    for (int frame = 0; frame < 50; ++frame) {
        // The data is stored register by register: register r of frame f lies at data + r * 50 +
        // f, so register 13 starts 650 bytes in.
        EXPECT_EQ(ym[data + frame], frame) << "register 0 plane";
        EXPECT_EQ(ym[data + 13 * 50 + frame], frame == 1 || frame == 2 ? 0x0A : 0xFF) << frame;
    }
    // The planes of registers 14 and 15, 2 * 50 bytes just before the last four, are zero.
    EXPECT_EQ(std::vector<uint8_t>(ym.end() - 104, ym.end() - 4), std::vector<uint8_t>(100, 0));
}

TEST_F(SoundRecorderTest, StoppingBeforeTheChipSoundedCancelsAndCreatesNoFile) {
    CSoundRecorder recorder(&ym_, false, true, status_);
    ym_.reg[7] = 0x3F;  // every channel disabled, though loud
    ym_.reg[8] = 0x0F;
    Frame(recorder, 0, 0);
    EXPECT_FALSE(recorder.Stop());
    EXPECT_EQ(status_.calls.back(), "add 1 'Recording canceled.' 1000 0");
    EXPECT_TRUE(fs::is_empty("sound"));
}

TEST_F(SoundRecorderTest, AFailingGrowthOfTheYmBufferStopsTheRecordingAndWritesNothing) {
    CSoundRecorder recorder(&ym_, false, false, status_);
    // With no room allowed, the first recorded frame already needs a growth that fails.
    recorder.LimitYmBuffer(0);
    Audible();
    Frame(recorder, 0, 0);
    EXPECT_EQ(recorder.state(), CSoundRecorder::kFailed);
    EXPECT_EQ(status_.calls.back(), "add 1 'MEMORY ALLOC Error !!!' 2000 1");
    // Samples may still arrive after the failure; they must neither revive the recording nor
    // create a file.
    Frame(recorder, 0, 0);
    EXPECT_FALSE(recorder.Stop());
    EXPECT_TRUE(fs::is_empty("sound"));
}

// The file is begun at the start, a YM6 one too (though written only at Stop): a name that
// cannot be written fails the recording at once, says why, and leaves nothing.
TEST_F(SoundRecorderTest, AFileThatCannotBeCreatedFailsAtTheStartAndNothingIsSaved) {
    struct Case {
        const char* name;
        bool ym, waitForSound;
        const char* path;
    };
    const Case cases[] = {
        {"WAV", false, true, "sound/song_000.wav"},
        {"YM6 waiting for the chip", true, true, "sound/song_000.ym"},
        {"YM6 at once", true, false, "sound/song_000.ym"},
    };
    for (const bool folderIsAFile : {false, true}) {
        fs::remove_all("sound");
        if (folderIsAFile) WriteTextFile("sound", "not a folder");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (folderIsAFile ? ", \"sound\" a file" : ", no \"sound\""));
            FakeStatusLines status;
            CSoundRecorder recorder(c.ym ? &ym_ : nullptr, false, c.waitForSound, status);
            EXPECT_EQ(recorder.state(), CSoundRecorder::kFailed);
            const std::string reason = folderIsAFile ? std::string(c.path) + " is not a regular file"
                                                     : std::string("a new file could not be written beside ") + c.path +
                                                           ": no such file or directory";
            const std::string failure = std::string("Unable to create ") + c.path + " ! (" + reason + ")";
            EXPECT_EQ(recorder.failure(), failure);
            EXPECT_EQ(status.calls, std::vector<std::string>{"add 0 '" + failure + "' 2000 1"});
            Audible();
            Frame(recorder, 1, 1);
            EXPECT_FALSE(recorder.Stop());
            EXPECT_EQ(status.calls.size(), 1u) << "nothing more to say";
        }
        EXPECT_EQ(fs::is_directory("sound"), false);
    }
    fs::remove_all("sound");
    EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

// What the tools page calls: a recording that cannot start leaves none running.
TEST_F(SoundRecorderTest, StartingARecordingThatCannotBeCreatedLeavesNoneRunning) {
    std::string path, failure;
    ASSERT_TRUE(StartSoundRecording(nullptr, false, true, status_, path, failure));
    EXPECT_EQ(path, "sound/song_000.wav");
    EXPECT_EQ(failure, "");
    ASSERT_NE(g_SoundRecorder, nullptr);
    Frame(*g_SoundRecorder, 1, 1);
    EXPECT_TRUE(StopSoundRecording(&failure));
    EXPECT_EQ(failure, "");
    fs::remove_all("sound");
    WriteTextFile("sound", "not a folder");
    EXPECT_FALSE(StartSoundRecording(&ym_, false, true, status_, path, failure));
    EXPECT_EQ(g_SoundRecorder, nullptr);
    EXPECT_EQ(path, "sound/song_000.ym");
    EXPECT_EQ(failure, "Unable to create sound/song_000.ym ! (sound/song_000.ym is not a regular file)");
    // A preset text shows that a stop with nothing running leaves the caller's string alone.
    std::string stopFailure = "unset";
    EXPECT_FALSE(StopSoundRecording(&stopFailure));
    EXPECT_EQ(stopFailure, "unset") << "nothing to stop";
}

// A full disk: the message names it, and nothing is left in the folder.
TEST_F(SoundRecorderTest, ARecordingThatCannotBeWrittenSaysWhy) {
    for (const bool ym : {false, true}) {
        SCOPED_TRACE(ym);
        FakeStatusLines status;
        CSoundRecorder recorder(ym ? &ym_ : nullptr, false, false, status);
        const std::string path = recorder.path();
        Audible();
        {
            // Both kinds outgrow 100 bytes: the WAV has 5292 bytes of data, and the YM file has 34
            // + 48 + 4 = 86 bytes besides its texts, whose path alone takes 17.
            const FileSizeLimit limit(100);
            for (int n = 0; n < 3; ++n) Frame(recorder, 1000, 3000);
            EXPECT_FALSE(recorder.Stop());
        }
        ASSERT_FALSE(status.calls.empty());
        EXPECT_EQ(status.calls.back(), "add " + std::to_string(status.next - 1) + " 'Unable to write " + path +
                                           " ! (a new file could not be written beside " + path +
                                           ": file too large)' 2000 1");
        EXPECT_TRUE(fs::is_empty("sound"));
    }
}

TEST_F(SoundRecorderTest, ARecorderDeletedWithoutStopLeavesNoPartialFile) {
    {
        // The inner block makes the destructor run before the folder is checked.
        CSoundRecorder recorder(nullptr, true, true, status_);
        Frame(recorder, 5, 5);
    }
    EXPECT_TRUE(fs::is_empty("sound"));
}

}  // namespace
