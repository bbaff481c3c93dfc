#include "frontend/pages/tools/tools_model.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "frontend/pages/tests/page_fakes.h"
#include "frontend/resources/tools_ids.h"
#include "machine/settings.h"
#include "machine/version.h"

namespace {

class FakeToolsView : public FakeControls<IToolsView> {
public:
    void RedrawPreview() override { ++redraws; }
    int redraws = 0;
};

class FakeSlots : public ISnapshotSlots {
public:
    bool Exists(int slot) override { return files.count(slot) != 0; }
    bool Load(int slot) override { return loadable.count(slot) != 0; }
    bool Save(int slot) override {
        if (!writable) return false;
        files.insert(slot);
        return true;
    }
    bool Erase(int slot) override { return files.erase(slot) != 0; }
    bool LoadPreview(int slot, PreviewPicture& picture) override {
        const auto it = previews.find(slot);
        if (it == previews.end()) return false;
        picture = it->second;
        return true;
    }

    std::set<int> files, loadable;
    std::map<int, PreviewPicture> previews;
    bool writable = true;
};

class FakeCapture : public ICapture {
public:
    CapturedScreen Captured() override { return screen; }
    void CopyPreview(PreviewPicture& picture) override { picture.assign(kPreviewPixels, screen.present ? 0x1234 : 0); }
    bool SaveScreenshot(bool gif, std::string& fileName, std::string& error) override {
        fileName = gif ? "shot\\grab0001.gif" : "shot\\grab0001.bmp";
        if (!shotWritten) error = "the disk is full";
        return shotWritten;
    }
    bool MovieRecording() override { return movie; }
    int MovieSeconds() override { return seconds; }
    bool StartMovie(int rate) override {
        startedRate = rate;
        movie = movieStarts;
        return movie;
    }
    bool StopMovie(std::string& failure) override {
        movie = false;
        failure = movieFailure;
        return movieFailure.empty();
    }
    bool SoundRecorderExists() override { return sound; }
    std::string SoundFailure() override { return sound ? soundFailure : std::string(); }
    bool StartSound(bool wav, bool stereo, std::string& path, std::string& failure) override {
        path = wav ? "sound\\kovra01.wav" : "sound\\kovra01.ym";
        failure = soundFailure;
        sound = soundFailure.empty();
        soundStereo = stereo;
        return sound;
    }
    bool StopSound(std::string& path, std::string& failure) override {
        ++soundStops;
        path = "sound\\kovra01.wav";
        failure = std::exchange(soundFailure, std::string());
        sound = false;
        return soundSaved && failure.empty();
    }

    CapturedScreen screen;
    bool shotWritten = true;
    bool movieStarts = true, soundSaved = true;
    bool movie = false, sound = false, soundStereo = false;
    int seconds = 0, startedRate = 0, soundStops = 0;
    std::string soundFailure, movieFailure;  // what the next start, stop or look reports
};

class ToolsModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_ToolsChoices = ToolsChoices{};
        g_nCurrentSlot = -1;
        g_VideoRate = 50;
        g_bSoundStereo = 0;
        slots.files = {1, 2, 4};
        slots.loadable = {1, 2};
        slots.previews[1] = PreviewPicture(kPreviewPixels, 0x7C00);
        model.Create();
    }

    FakeToolsView view;
    FakeSlots slots;
    FakeCapture capture;
    FakePrompts prompts;
    FakeMachine machine;
    ToolsModel model{view, slots, capture, prompts, machine};
};

constexpr int kSlotButtons[] = {IDC_TOOLS_OVERWRITE, IDC_TOOLS_LOAD_RUN, IDC_TOOLS_ERASE};

TEST_F(ToolsModelTest, AtAFreshStartNoSlotIsChosenAndItsButtonsAreDisabled) {
    for (int id : kSlotButtons) EXPECT_FALSE(view.Enabled(id)) << id;
    for (int id = IDC_TOOLS_SLOT_1; id <= IDC_TOOLS_SLOT_10; ++id) EXPECT_FALSE(view.Checked(id)) << id;
    EXPECT_TRUE(view.Checked(IDC_TOOLS_GIF) && view.Checked(IDC_TOOLS_WAV) && view.Checked(IDC_TOOLS_RATE_50) &&
                view.Checked(IDC_TOOLS_WAIT_YM));
    EXPECT_FALSE(view.Enabled(IDC_TOOLS_SAVE_SHOT));
    EXPECT_EQ(view.Text(IDC_TOOLS_SOUND), "Start Recording");
    EXPECT_EQ(view.Text(IDC_TOOLS_MOVIE), "Start Recording");
    EXPECT_EQ(view.Text(IDC_TOOLS_MOVIE_STATUS), std::string(36, ' '));
    EXPECT_TRUE(model.Preview().empty());
}

TEST_F(ToolsModelTest, ChoosingASlotShowsItsPreviewAndWhatCanBeDoneWithIt) {
    struct Case {
        int slot;
        bool preview, loadAndErase;
    };
    for (const Case& c : {Case{0, false, false}, Case{1, true, true}, Case{4, false, true}}) {
        SCOPED_TRACE(c.slot);
        const int redraws = view.redraws;
        model.OnCommand(IDC_TOOLS_SLOT_1 + c.slot);
        EXPECT_EQ(g_nCurrentSlot, c.slot);
        EXPECT_EQ(model.Preview().empty(), !c.preview);
        if (c.preview) {
            EXPECT_EQ(model.Preview(), slots.previews[1]);
        }
        EXPECT_TRUE(view.Enabled(IDC_TOOLS_OVERWRITE));
        EXPECT_EQ(view.Enabled(IDC_TOOLS_LOAD_RUN), c.loadAndErase);
        EXPECT_EQ(view.Enabled(IDC_TOOLS_ERASE), c.loadAndErase);
        EXPECT_EQ(view.redraws, redraws + 1);
    }
}

TEST_F(ToolsModelTest, ASlotWithAPreviewKeepsSaveScreenshotDisabledUntilThePageIsShownAgain) {
    capture.screen = {true, 400, 274, 16};
    model.Create();
    EXPECT_TRUE(view.Enabled(IDC_TOOLS_SAVE_SHOT));
    EXPECT_EQ(model.Preview(), PreviewPicture(kPreviewPixels, 0x1234));
    model.OnCommand(IDC_TOOLS_SLOT_1 + 1);
    EXPECT_FALSE(view.Enabled(IDC_TOOLS_SAVE_SHOT));
    model.OnCommand(IDC_TOOLS_SLOT_1);
    EXPECT_FALSE(view.Enabled(IDC_TOOLS_SAVE_SHOT));
    FakeToolsView again;
    ToolsModel(again, slots, capture, prompts, machine).Create();
    EXPECT_TRUE(again.Enabled(IDC_TOOLS_SAVE_SHOT));
    EXPECT_TRUE(again.Checked(IDC_TOOLS_SLOT_1));
}

TEST_F(ToolsModelTest, LoadAndRunResetsColdAndRunsOrSaysTheSlotDidNotLoad) {
    model.OnCommand(IDC_TOOLS_LOAD_RUN);
    EXPECT_TRUE(machine.calls.empty());
    model.OnCommand(IDC_TOOLS_SLOT_1 + 4);
    model.OnCommand(IDC_TOOLS_LOAD_RUN);
    EXPECT_EQ(machine.calls, std::vector<std::string>{"reset cold"});
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "ERROR: Unable to load slot 5");
    EXPECT_EQ(prompts.asked[0].caption, kVersionText);
    machine.calls.clear();
    model.OnCommand(IDC_TOOLS_SLOT_1 + 2);
    model.OnCommand(IDC_TOOLS_LOAD_RUN);
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"reset cold", "run"}));
}

TEST_F(ToolsModelTest, OverwriteAndEraseSayHowTheyWent) {
    capture.screen = {true, 400, 274, 16};
    model.OnCommand(IDC_TOOLS_SLOT_1 + 6);
    model.OnCommand(IDC_TOOLS_OVERWRITE);
    EXPECT_EQ(model.Preview(), PreviewPicture(kPreviewPixels, 0x1234));
    EXPECT_TRUE(view.Enabled(IDC_TOOLS_LOAD_RUN) && view.Enabled(IDC_TOOLS_ERASE));
    model.OnCommand(IDC_TOOLS_ERASE);
    EXPECT_TRUE(model.Preview().empty());
    EXPECT_FALSE(view.Enabled(IDC_TOOLS_LOAD_RUN) || view.Enabled(IDC_TOOLS_ERASE));
    model.OnCommand(IDC_TOOLS_ERASE);
    slots.writable = false;
    model.OnCommand(IDC_TOOLS_OVERWRITE);
    EXPECT_EQ(prompts.Texts(),
              (std::vector<std::string>{"Slot 7 has been overwritten.", "ERROR: Unable to erase slot 7",
                                        "ERROR: Unable to owerwrite slot 7"}));
}

TEST_F(ToolsModelTest, TheScreenshotSaveReportsInTheCaption) {
    model.OnCommand(IDC_TOOLS_SAVE_SHOT);
    EXPECT_EQ(view.Text(IDC_TOOLS_PREVIEW_CAPTION), "shot\\grab0001.gif saved.");
    view.Toggle(IDC_TOOLS_GIF);
    view.Toggle(IDC_TOOLS_BMP);
    model.OnCommand(IDC_TOOLS_BMP);
    EXPECT_EQ(g_ToolsChoices.shotGif, 0);
    capture.shotWritten = false;
    model.OnCommand(IDC_TOOLS_SAVE_SHOT);
    EXPECT_EQ(view.Text(IDC_TOOLS_PREVIEW_CAPTION), "ERROR: Unable to create shot\\grab0001.bmp ! (the disk is full)");
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(ToolsModelTest, OverwriteWithoutACaptureShowsTheBlackPreviewItSaves) {
    model.OnCommand(IDC_TOOLS_SLOT_1 + 1);
    ASSERT_FALSE(model.Preview().empty());
    model.OnCommand(IDC_TOOLS_OVERWRITE);
    EXPECT_EQ(model.Preview(), PreviewPicture(kPreviewPixels, 0));
}

TEST(ToolsTexts, PreviewCaptionAndMovieTime) {
    EXPECT_EQ(PreviewCaption({true, 400, 274, 16}), "Screen Shot Preview (400*274, 16 colors) :");
    EXPECT_EQ(PreviewCaption({true, 800, 274, 4}), "Screen Shot Preview (800*548, 4 colors) :");
    EXPECT_EQ(PreviewCaption({true, 400, 274, 1}), "Screen Shot Preview (400*274, 1 color) :");
    EXPECT_EQ(MovieTime(0), "00:00");
    EXPECT_EQ(MovieTime(149), "02:29");
    EXPECT_EQ(MovieTime(150), "02:30");
    EXPECT_EQ(MovieTime(3601), "60:01");
}

TEST_F(ToolsModelTest, TheMovieRecorderShowsItsTimeAndLocksTheRate) {
    g_VideoRate = 25;
    model.OnCommand(IDC_TOOLS_MOVIE);
    EXPECT_EQ(capture.startedRate, 25);
    capture.seconds = 149;
    model.UpdateStatus();
    EXPECT_EQ(view.Text(IDC_TOOLS_MOVIE), "Stop Recording");
    EXPECT_EQ(view.Text(IDC_TOOLS_MOVIE_STATUS), "Recording... ( 02:29 )");
    EXPECT_FALSE(view.Enabled(IDC_TOOLS_RATE_50) || view.Enabled(IDC_TOOLS_RATE_25));
    model.OnCommand(IDC_TOOLS_MOVIE);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"AVI file has been saved. ( 02:29 )"});
    EXPECT_EQ(view.Text(IDC_TOOLS_MOVIE), "Start Recording");
    EXPECT_TRUE(view.Enabled(IDC_TOOLS_RATE_50) && view.Enabled(IDC_TOOLS_RATE_25));
    model.OnCommand(IDC_TOOLS_RATE_25);
    EXPECT_EQ(g_VideoRate, 25);
}

TEST_F(ToolsModelTest, TheSoundRecorderToggles) {
    g_bSoundStereo = 1;
    model.OnCommand(IDC_TOOLS_SOUND);
    EXPECT_TRUE(capture.soundStereo);
    EXPECT_EQ(view.Text(IDC_TOOLS_SOUND), "Stop Recording");
    EXPECT_EQ(view.Text(IDC_TOOLS_SOUND_STATUS), "Recording music file sound\\kovra01.wav ...");
    model.OnCommand(IDC_TOOLS_SOUND);
    EXPECT_EQ(view.Text(IDC_TOOLS_SOUND), "Start Recording");
    EXPECT_EQ(view.Text(IDC_TOOLS_SOUND_STATUS), "Music file sound\\kovra01.wav saved.");
    EXPECT_FALSE(capture.sound);
}

TEST_F(ToolsModelTest, AYmRecordingWhoseChipNeverSoundedSaysItWasCanceled) {
    view.Toggle(IDC_TOOLS_WAV);
    view.Toggle(IDC_TOOLS_YM);
    model.OnCommand(IDC_TOOLS_YM);
    model.OnCommand(IDC_TOOLS_SOUND);
    EXPECT_EQ(view.Text(IDC_TOOLS_SOUND_STATUS), "Recording music file sound\\kovra01.ym ...");
    capture.soundSaved = false;
    model.OnCommand(IDC_TOOLS_SOUND);
    EXPECT_EQ(view.Text(IDC_TOOLS_SOUND_STATUS), "Recording canceled.");
    EXPECT_FALSE(g_ToolsChoices.soundRecording);
}

// A recording whose file cannot be made is not shown as recording: the page says why, and the
// next click starts again.
TEST_F(ToolsModelTest, ASoundRecordingThatCannotStartSaysWhyAndIsNotShownAsRecording) {
    capture.soundFailure = "Unable to create sound\\kovra01.wav ! (path not found)";
    model.OnCommand(IDC_TOOLS_SOUND);
    EXPECT_FALSE(g_ToolsChoices.soundRecording);
    EXPECT_EQ(view.Text(IDC_TOOLS_SOUND), "Start Recording");
    EXPECT_EQ(view.Text(IDC_TOOLS_SOUND_STATUS), "ERROR: Unable to create sound\\kovra01.wav ! (path not found)");
    EXPECT_FALSE(capture.sound);
    FakeToolsView again;
    ToolsModel(again, slots, capture, prompts, machine).Create();
    EXPECT_EQ(again.Text(IDC_TOOLS_SOUND), "Start Recording");
    EXPECT_EQ(again.Text(IDC_TOOLS_SOUND_STATUS), "");
    capture.soundFailure.clear();
    model.OnCommand(IDC_TOOLS_SOUND);
    EXPECT_TRUE(g_ToolsChoices.soundRecording);
    EXPECT_EQ(view.Text(IDC_TOOLS_SOUND_STATUS), "Recording music file sound\\kovra01.wav ...");
    EXPECT_EQ(capture.soundStops, 0);
    EXPECT_TRUE(prompts.asked.empty());
}

// A recording that failed while the machine ran (a write, the YM buffer) is shown ended with its
// reason when the page comes back, or at the stop click while the page is up.
TEST_F(ToolsModelTest, ASoundRecordingThatFailedWhileRunningIsShownEndedWithItsReason) {
    model.OnCommand(IDC_TOOLS_SOUND);
    capture.soundFailure = "Unable to write sound\\kovra01.wav ! (no space left on device)";
    FakeToolsView again;
    ToolsModel(again, slots, capture, prompts, machine).Create();
    EXPECT_EQ(capture.soundStops, 1);
    EXPECT_FALSE(g_ToolsChoices.soundRecording);
    EXPECT_EQ(again.Text(IDC_TOOLS_SOUND), "Start Recording");
    EXPECT_EQ(again.Text(IDC_TOOLS_SOUND_STATUS),
              "ERROR: Unable to write sound\\kovra01.wav ! (no space left on device)");

    model.OnCommand(IDC_TOOLS_SOUND);
    capture.soundFailure = "MEMORY ALLOC Error !!!";
    model.OnCommand(IDC_TOOLS_SOUND);
    EXPECT_EQ(view.Text(IDC_TOOLS_SOUND), "Start Recording");
    EXPECT_EQ(view.Text(IDC_TOOLS_SOUND_STATUS), "ERROR: MEMORY ALLOC Error !!!") << "not \"Recording canceled.\"";
}

TEST_F(ToolsModelTest, AMovieThatCouldNotTakeItsNameSaysWhereItIs) {
    model.OnCommand(IDC_TOOLS_MOVIE);
    capture.movieFailure =
        "Unable to write m.avi ! (m.avi could not be replaced: access denied; the file is kept "
        "as m.avi.~0.avi)";
    model.OnCommand(IDC_TOOLS_MOVIE);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"ERROR: " + capture.movieFailure});
    EXPECT_EQ(view.Text(IDC_TOOLS_MOVIE), "Start Recording");
}

TEST_F(ToolsModelTest, AMovieThatDoesNotStartLeavesTheButtonsAsTheyWere) {
    capture.movieStarts = false;
    model.OnCommand(IDC_TOOLS_MOVIE);
    EXPECT_EQ(view.Text(IDC_TOOLS_MOVIE), "Start Recording");
    EXPECT_TRUE(view.Enabled(IDC_TOOLS_RATE_50) && view.Enabled(IDC_TOOLS_RATE_25));
    EXPECT_TRUE(prompts.asked.empty()) << "the recorder has said why itself";
}

}  // namespace
