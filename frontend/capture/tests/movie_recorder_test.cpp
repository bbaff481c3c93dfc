// The movie recorder on Video for Windows under Wine, its dialogs answered by the scripted UI
// seam. Leaves movie50.avi and movie25.mov in the working folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/capture/avi_writer_win32.h"
#include "frontend/capture/movie_recorder_win32.h"
#include "frontend/capture/tests/movie_frames.h"
#include "host_io/capture/sound_recorder.h"
#include "frontend/host_devices_win32.h"
#include "frontend/ui/ui_scripted.h"
#include "machine/devices.h"
#include "machine/host.h"

namespace {

constexpr int32_t kEmulatedFrames = 14;

// A file that cannot be opened reads as an empty string, on which substr(0, 4) still works, so a
// missing file meets the comparisons instead of throwing.
std::string ReadFile(const char* path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// The tests share the one g_Movie, and the codec chosen in the first test outlives it. The later
// tests push no codec answer, so they depend on running after the first.
class MovieRecorder : public testing::Test {
protected:
    void SetUp() override {
        ConnectFrontendHost();
        // Asked() is compared as a whole list, so questions left from an earlier test would show
        // up as extra entries.
        ui::ScriptedSession().Clear();
    }
    void TearDown() override {
        // A failed ASSERT leaves the test body early with the movie still running; it is stopped
        // here so that the next test's Start finds the recorder idle.
        if (g_Movie.recording()) g_Movie.Stop();
    }
    static std::vector<std::string> Asked() {
        std::vector<std::string> out;
        // A question without a caption keeps the space before the colon: kind "save", no caption
        // and answer "cancel" give "save : cancel".
        for (const ui::Question& q : ui::ScriptedSession().Questions())
            out.push_back(std::string(ui::KindWord(q.kind)) + " " + q.caption + ": " + q.answer);
        return out;
    }
    static void Record(int32_t frames) {
        std::vector<int16_t> pairs;
        for (int32_t f = 0; f < frames; ++f) {
            // The picture goes into g_FrameBuffer and only the sound is passed on, so each frame
            // must be filled before its AddFrame. The 882 counts left and right pairs, 44100 / 50
            // for one emulated frame, and not the 1764 values in the vector.
            FillFrame(f, pairs);
            EXPECT_TRUE(g_Movie.AddFrame(pairs.data(), 882));
        }
    }
};

// In file order: the first start asks for the codec, a cancelled one makes the next ask again.
TEST_F(MovieRecorder, ACancelledDialogLeavesTheUsersFileUntouchedAndTheCodecIsAskedUntilChosen) {
    { std::ofstream("movie50.avi", std::ios::binary) << "the user's"; }
    // This answers the save dialog, so the first start ends before the codec is asked for.
    ui::ScriptedSession().Push("cancel");
    EXPECT_FALSE(g_Movie.Start(nullptr, 50));
    ui::ScriptedSession().Push("file movie50.avi");
    ui::ScriptedSession().Push("cancel");  // the codec dialog
    EXPECT_FALSE(g_Movie.Start(nullptr, 50));
    // Nothing is cleared between the two starts, so the list holds one question from the first and
    // three from the second. The message box needs no pushed answer and is logged as "ok".
    EXPECT_EQ(Asked(), (std::vector<std::string>{"save : cancel", "save : file movie50.avi", "avi-options : cancel",
                                                 "message Codec Error: ok"}));
    EXPECT_EQ(ReadFile("movie50.avi"), "the user's");
    EXPECT_FALSE(Exists("movie50.avi.~0.avi"));
    EXPECT_FALSE(g_Movie.recording());

    ui::ScriptedSession().Clear();
    ui::ScriptedSession().Push("file movie50.avi");
    // The trailing space is part of the four-character code "DIB ".
    ui::ScriptedSession().Push("ok DIB ");
    ASSERT_TRUE(g_Movie.Start(nullptr, 50));
    EXPECT_EQ(Asked(), (std::vector<std::string>{"save : file movie50.avi", "avi-options : ok DIB "}));
    EXPECT_EQ(ReadFile("movie50.avi"), "the user's") << "replaced only when the movie is complete";
    Record(kEmulatedFrames);
    // 14 frames at 50 a second last 0.28 s, which is 0 in whole seconds.
    EXPECT_EQ(g_Movie.Seconds(), 0);
    EXPECT_TRUE(g_Movie.Stop());
    EXPECT_NE(ReadFile("movie50.avi").substr(0, 4), "the ");
    EXPECT_FALSE(Exists("movie50.avi.~0.avi"));
}

TEST_F(MovieRecorder, LaterStartsReuseTheCodecWithoutAskingAndAnotherExtensionIsWarnedAbout) {
    // Only the file name is pushed: the codec comes from the earlier test, and the list below
    // proves that no codec dialog appeared.
    ui::ScriptedSession().Push("file movie25.mov");
    ASSERT_TRUE(g_Movie.Start(nullptr, 25));
    EXPECT_EQ(Asked(), (std::vector<std::string>{"save : file movie25.mov", "message Movie Filename Warning: ok"}));
    EXPECT_EQ(g_Movie.rate(), 25);
    Record(kEmulatedFrames);
    EXPECT_TRUE(g_Movie.Stop());
}

TEST_F(MovieRecorder, TheSecondsShownArePicturesWrittenOverTheRate) {
    ui::ScriptedSession().Push("file seconds.avi");
    ASSERT_TRUE(g_Movie.Start(nullptr, 25));
    // At 25 pictures a second two emulated frames make one picture, so 150 frames give 75
    // pictures. The two extra frames cannot change the result, as 76 / 25 is still 3 in whole
    // seconds.
    Record(2 + 2 * 25 * 3);
    EXPECT_EQ(g_Movie.Seconds(), 3) << "75 pictures at 25 a second";
    g_Movie.Stop();
    DeleteFileA("seconds.avi");
}

TEST_F(MovieRecorder, RecordingsStillRunningAtTheExitAreSaved) {
    CreateDirectoryA("sound", nullptr);
    // The test reads its result from this very name, so a file left by an earlier run is removed
    // first.
    DeleteFileA("sound/song_000.wav");
    ui::ScriptedSession().Push("file at_exit.avi");
    ASSERT_TRUE(g_Movie.Start(nullptr, 50));
    std::string path, failure;
    ASSERT_TRUE(StartSoundRecording(nullptr, false, true, RecorderStatusLines(), path, failure)) << failure;
    std::vector<int16_t> pairs;
    for (int32_t f = 0; f < 5; ++f) {
        FillFrame(f, pairs);
        g_Movie.AddFrame(pairs.data(), 882);
        g_SoundRecorder->AddSamples(pairs.data(), 882);
    }
    // Neither recorder has been stopped by the test: this one call must finish both files and
    // leave g_SoundRecorder null.
    RecordersStop();
    EXPECT_FALSE(g_Movie.recording());
    EXPECT_EQ(g_SoundRecorder, nullptr);
    EXPECT_EQ(ReadFile("at_exit.avi").substr(0, 4), "RIFF");
    EXPECT_FALSE(Exists("at_exit.avi.~0.avi"));
    // 44 bytes of WAV header and 5 x 882 samples of 2 bytes make 8864; each stereo pair has become
    // one sample.
    EXPECT_EQ(ReadFile("sound/song_000.wav").size(), 44u + 5 * 882 * 2) << "mono, five frames";
    DeleteFileA("at_exit.avi");
    DeleteFileA("sound/song_000.wav");
}

TEST(AviWriter, RefusesWhatItCannotWrite) {
    EXPECT_EQ(AviWriterClose(nullptr), AVIERR_BADHANDLE);
    EXPECT_EQ(AviWriterAddAudio(nullptr, "abc", 3), AVIERR_BADHANDLE);
    // One channel of 16 bits makes a block of 2 bytes, and 44100 blocks a second make 88200 bytes.
    WAVEFORMATEX format = {WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
    CAviWriter* writer = AviWriterOpen("refusals.avi", 20, &format);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(AviWriterAddAudio(writer, "abc", 3), AVIERR_BADPARAM) << "3 bytes of 16-bit sound";
    EXPECT_EQ(AviWriterAddAudio(writer, nullptr, 4), AVIERR_BADPARAM);
    EXPECT_EQ(AviWriterAddFrame(writer, nullptr), AVIERR_BADPARAM);
    // Two whole samples are accepted after three refusals, so a refused call leaves the writer
    // usable.
    EXPECT_EQ(AviWriterAddAudio(writer, "abcd", 4), AVIERR_OK);
    EXPECT_EQ(AviWriterClose(writer), AVIERR_OK);
    // Without a format the file has no sound track, so even a block of whole samples is refused.
    CAviWriter* silent = AviWriterOpen("refusals.avi", 20, nullptr);
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(AviWriterAddAudio(silent, "abcd", 4), AVIERR_BADFORMAT);
    AviWriterClose(silent);
    DeleteFileA("refusals.avi");
    EXPECT_EQ(AviWriterOpen("no such folder\\x.avi", 20, &format), nullptr);
}

// A write-protected file is refused before anything is written; a file that has the partial
// file's name is left alone.
TEST_F(MovieRecorder, AWriteProtectedFileIsRefusedAndAFileBesideItKept) {
    { std::ofstream("kept.avi.~0.avi", std::ios::binary) << "someone's"; }
    { std::ofstream("protected.avi", std::ios::binary) << "the user's"; }
    SetFileAttributesA("protected.avi", FILE_ATTRIBUTE_READONLY);
    ui::ScriptedSession().Push("file protected.avi");
    EXPECT_FALSE(g_Movie.Start(nullptr, 50));
    EXPECT_EQ(Asked(), (std::vector<std::string>{"save : file protected.avi", "message Movie Error: ok"}));
    EXPECT_EQ(ReadFile("protected.avi"), "the user's");
    EXPECT_FALSE(Exists("protected.avi.~0.avi"));
    // Windows does not delete a read-only file, so the attribute is taken off before the clean-up.
    SetFileAttributesA("protected.avi", FILE_ATTRIBUTE_NORMAL);
    DeleteFileA("protected.avi");

    ui::ScriptedSession().Clear();
    ui::ScriptedSession().Push("file kept.avi");
    ASSERT_TRUE(g_Movie.Start(nullptr, 50));
    Record(kEmulatedFrames);
    EXPECT_TRUE(g_Movie.Stop());
    EXPECT_EQ(ReadFile("kept.avi").substr(0, 4), "RIFF");
    // With the ~0 name taken, the partial file has to go under another one; the next line checks
    // that ~1 is not left behind either.
    EXPECT_EQ(ReadFile("kept.avi.~0.avi"), "someone's");
    EXPECT_FALSE(Exists("kept.avi.~1.avi"));
    DeleteFileA("kept.avi");
    DeleteFileA("kept.avi.~0.avi");
}

}  // namespace
