/*
 * Drives a ToolsModel by sending it command ids, with fakes in place of the view, the snapshot
 * slots, the capture, the prompts and the machine. A test prepares the fakes, calls OnCommand,
 * then checks the view's texts and buttons, the message boxes and the order of calls. FakeSlots
 * logs into the machine's own call list, so reads, loads, resets and runs can be compared as one
 * sequence. The model also keeps state in globals, which SetUp puts back before each test; a
 * second model made within a test sees them as a reopened page would.
 */
#include "frontend/pages/tools/tools_model.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "frontend/pages/tests/page_fakes.h"
#include "frontend/resources/tools_ids.h"
#include "machine/settings.h"
#include "machine/version.h"

namespace {

// Counts redraws, so that a test can compare the number before and after a command.
class FakeToolsView : public FakeControls<IToolsView> {
public:
    void RedrawPreview() override { ++redraws; }
    int redraws = 0;
};

// The machine as the resets, the runs and the slots' loads leave it.
class ToolsMachine : public FakeMachine {
public:
    void Reset(bool cold) override {
        // The base class goes first to log the call; this override only adds what the machine
        // holds afterwards.
        FakeMachine::Reset(cold);
        holds = kReset;
    }
    void Run() override {
        FakeMachine::Run();
        running = true;
    }

    static constexpr const char* kReset = "a reset machine";
    // A value that neither a reset nor a load produces, so finding it unchanged proves that
    // neither took effect.
    std::string holds = "the program counting at 1234";
    bool running = false;  // the page shows the machine stopped with F12
};

// Slot files by their contents. A load of a file the loader refuses leaves the machine as it was
// and says why; one that loads leaves the machine holding the file's contents. Reads and loads
// go to the machine's calls, in order with its resets and runs.
class FakeSlots : public ISnapshotSlots {
public:
    explicit FakeSlots(ToolsMachine& machine) : m_machine(machine) {}

    bool Exists(int slot) override { return files.count(slot) != 0; }
    // Slots count from 0 here but from 1 in the log and the message: slot 7 logs "read slot 8". A
    // missing file leaves the output vector untouched and fills in the reason.
    bool Read(int slot, std::vector<uint8_t>& file, std::string& why) override {
        m_machine.calls.push_back("read slot " + std::to_string(slot + 1));
        const auto it = files.find(slot);
        if (it == files.end()) {
            why = "Unable to open the snapshot file MemoryShot/KovraMemoryShot_" + std::to_string(slot + 1) +
                  ".Kovra: it does not exist.";
            return false;
        }
        file.assign(it->second.begin(), it->second.end());
        return true;
    }
    bool Load(const std::vector<uint8_t>& file, std::string& why) override {
        const std::string contents(file.begin(), file.end());
        // Logged before the checks below, so a refused load shows up in the call list as well.
        m_machine.calls.push_back("load " + contents);
        const auto refusal = refusals.find(contents);
        if (refusal != refusals.end()) {
            why = refusal->second;
            return false;
        }
        // The first load passes because the machine still holds its program. After Reset it holds
        // kReset, so the same bytes are refused the second time.
        if (contents == kNeedsItsTos && m_machine.holds == ToolsMachine::kReset) {
            why = kTosGone;
            return false;
        }
        m_machine.holds = contents;
        return true;
    }
    // Stores fixed contents and leaves the previews map alone, so a saved slot gains a file but no
    // preview here.
    bool Save(int slot) override {
        if (!writable) return false;
        files[slot] = "saved";
        return true;
    }
    // The map's erase returns how many entries went, so erasing an empty slot gives 0 and reports
    // failure.
    bool Erase(int slot) override { return files.erase(slot) != 0; }
    bool LoadPreview(int slot, PreviewPicture& picture) override {
        const auto it = previews.find(slot);
        // The picture is left as it was on failure, so the caller has to clear an old one itself.
        if (it == previews.end()) return false;
        picture = it->second;
        return true;
    }

    // A file that loads once: its TOS image is gone by the load after the reset.
    static constexpr const char* kNeedsItsTos = "a snapshot whose TOS goes";
    static constexpr const char* kTosGone = "The TOS image tos.img does not exist.";
    std::map<int, std::string> files;
    std::map<std::string, std::string> refusals;  // by the file's contents, the loader's reason
    std::map<int, PreviewPicture> previews;
    bool writable = true;

private:
    // Not owned: the machine has to outlive the slots, which the fixture ensures by declaring it
    // first.
    ToolsMachine& m_machine;
};

class FakeCapture : public ICapture {
public:
    CapturedScreen Captured() override { return screen; }
    // Fills the whole picture with one value, 0x1234 for a captured screen and 0 for none, so a
    // test can tell which of the two was copied.
    void CopyPreview(PreviewPicture& picture) override { picture.assign(kPreviewPixels, screen.present ? 0x1234 : 0); }
    bool SaveScreenshot(bool gif, std::string& fileName, std::string& error) override {
        // The name is given even when the write fails, because the error caption quotes it.
        fileName = gif ? "shot\\grab0001.gif" : "shot\\grab0001.bmp";
        if (!shotWritten) error = "the disk is full";
        return shotWritten;
    }
    bool MovieRecording() override { return movie; }
    int MovieSeconds() override { return seconds; }
    bool StartMovie(int rate) override {
        startedRate = rate;
        // With movieStarts false the recorder stays off, and MovieRecording goes on answering
        // false.
        movie = movieStarts;
        return movie;
    }
    bool StopMovie(std::string& failure) override {
        // The recording ends even when a failure is reported, so the page must show it as stopped
        // in both cases.
        movie = false;
        failure = movieFailure;
        return movieFailure.empty();
    }
    bool SoundRecorderExists() override { return sound; }
    // Looking at the failure does not clear it, and it is reported only while a recorder exists.
    // StopSound is what takes it away.
    std::string SoundFailure() override { return sound ? soundFailure : std::string(); }
    bool StartSound(bool wav, bool stereo, std::string& path, std::string& failure) override {
        path = wav ? "sound\\kovra01.wav" : "sound\\kovra01.ym";
        failure = soundFailure;
        // A pending failure prevents the start and stays set, so a test must clear it before a
        // later start can succeed.
        sound = soundFailure.empty();
        soundStereo = stereo;
        return sound;
    }
    bool StopSound(std::string& path, std::string& failure) override {
        ++soundStops;
        path = "sound\\kovra01.wav";
        // The reason is handed over once and emptied, so the next StartSound is not refused by an
        // old failure.
        failure = std::exchange(soundFailure, std::string());
        sound = false;
        // Three outcomes come from two values: saved, failed with a reason, or not saved with an
        // empty reason, which the page shows as canceled.
        return soundSaved && failure.empty();
    }

    CapturedScreen screen;
    bool shotWritten = true;
    bool movieStarts = true, soundSaved = true;
    bool movie = false, sound = false, soundStereo = false;
    int seconds = 0, startedRate = 0, soundStops = 0;
    // soundFailure serves all the sound calls: set before a start it refuses it, set during a
    // recording it makes that recording a failed one.
    std::string soundFailure, movieFailure;  // what the next start, stop or look reports
};

class ToolsModelTest : public ::testing::Test {
protected:
    // The globals outlive a test, so they are reset before Create reads them. Slot keys count from
    // 0: files 1, 2 and 4 are the slots shown as 2, 3 and 5, and only key 1 has a preview.
    void SetUp() override {
        g_ToolsChoices = ToolsChoices{};
        g_nCurrentSlot = -1;
        g_VideoRate = 50;
        g_bSoundStereo = 0;
        slots.files = {{1, "a good snapshot"}, {2, "another good snapshot"}, {4, "a snapshot cut short"}};
        slots.refusals["a snapshot cut short"] = kCutReason;
        slots.previews[1] = PreviewPicture(kPreviewPixels, 0x7C00);
        model.Create();
    }

    static constexpr const char* kCutReason =
        "The snapshot is damaged: the file ends inside its \"RAM!\" part; nothing was loaded.";

    FakeToolsView view;
    // Members are built in the order they are declared and destroyed in reverse. The machine
    // therefore precedes the slots that refer to it, and the model comes last because it refers to
    // all the others.
    ToolsMachine machine;
    FakeSlots slots{machine};
    FakeCapture capture;
    FakePrompts prompts;
    ToolsModel model{view, slots, capture, prompts, machine};
};

// The buttons that need a chosen slot, in a list of the test's own because the model's is private
// to its source file.
constexpr int kSlotButtons[] = {IDC_TOOLS_OVERWRITE, IDC_TOOLS_LOAD_RUN, IDC_TOOLS_ERASE};

TEST_F(ToolsModelTest, AtAFreshStartNoSlotIsChosenAndItsButtonsAreDisabled) {
    for (int id : kSlotButtons) EXPECT_FALSE(view.Enabled(id)) << id;
    // Walks the ten slot ids as one unbroken range, which the model relies on too when it turns an
    // id into a slot number.
    for (int id = IDC_TOOLS_SLOT_1; id <= IDC_TOOLS_SLOT_10; ++id) EXPECT_FALSE(view.Checked(id)) << id;
    EXPECT_TRUE(view.Checked(IDC_TOOLS_GIF) && view.Checked(IDC_TOOLS_WAV) && view.Checked(IDC_TOOLS_RATE_50) &&
                view.Checked(IDC_TOOLS_WAIT_YM));
    EXPECT_FALSE(view.Enabled(IDC_TOOLS_SAVE_SHOT));
    EXPECT_EQ(view.Text(IDC_TOOLS_SOUND), "Start Recording");
    EXPECT_EQ(view.Text(IDC_TOOLS_MOVIE), "Start Recording");
    // With no movie running the status is 36 spaces, not an empty string.
    EXPECT_EQ(view.Text(IDC_TOOLS_MOVIE_STATUS), std::string(36, ' '));
    EXPECT_TRUE(model.Preview().empty());
}

TEST_F(ToolsModelTest, ChoosingASlotShowsItsPreviewAndWhatCanBeDoneWithIt) {
    struct Case {
        int slot;
        bool preview, loadAndErase;
    };
    // The three kinds of slot: no file, a file with a preview, and a file without one. Load and
    // erase depend on the file alone, so slot 4 allows both while showing no picture.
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
        // One redraw for each choice, also when the picture was cleared, so that an old preview
        // does not stay on the page.
        EXPECT_EQ(view.redraws, redraws + 1);
    }
}

TEST_F(ToolsModelTest, ASlotWithAPreviewKeepsSaveScreenshotDisabledUntilThePageIsShownAgain) {
    capture.screen = {true, 400, 274, 16};
    // Create is run again because it is what reads the captured screen, enables the button and
    // copies the preview.
    model.Create();
    EXPECT_TRUE(view.Enabled(IDC_TOOLS_SAVE_SHOT));
    EXPECT_EQ(model.Preview(), PreviewPicture(kPreviewPixels, 0x1234));
    model.OnCommand(IDC_TOOLS_SLOT_1 + 1);
    EXPECT_FALSE(view.Enabled(IDC_TOOLS_SAVE_SHOT));
    // The first slot has no file and no preview. Choosing it clears the picture but does not
    // enable the button again.
    model.OnCommand(IDC_TOOLS_SLOT_1);
    EXPECT_FALSE(view.Enabled(IDC_TOOLS_SAVE_SHOT));
    // A new view and model stand for the page being shown again. The chosen slot is kept in a
    // global, so the new page checks it without any command.
    FakeToolsView again;
    ToolsModel(again, slots, capture, prompts, machine).Create();
    EXPECT_TRUE(again.Enabled(IDC_TOOLS_SAVE_SHOT));
    EXPECT_TRUE(again.Checked(IDC_TOOLS_SLOT_1));
}

TEST_F(ToolsModelTest, LoadAndRunReadsTheFileOnceThenResetsColdLoadsItAgainAndRuns) {
    // No slot is chosen yet, so the command must end before the file is read or the machine
    // touched.
    model.OnCommand(IDC_TOOLS_LOAD_RUN);
    EXPECT_TRUE(machine.calls.empty()) << "no slot chosen";
    model.OnCommand(IDC_TOOLS_SLOT_1 + 2);
    model.OnCommand(IDC_TOOLS_LOAD_RUN);
    // The single read with two loads shows that both loads use the same bytes, and the reset lies
    // between them. Key 2 is logged as slot 3.
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"read slot 3", "load another good snapshot", "reset cold",
                                                       "load another good snapshot", "run"}));
    EXPECT_EQ(machine.holds, "another good snapshot");
    EXPECT_TRUE(machine.running);
    EXPECT_TRUE(prompts.asked.empty());
}

// A file the loader refuses, or one gone since the slot was chosen, changes nothing of the
// machine: it is neither reset nor run, and Run goes on with its program. The box says why.
TEST_F(ToolsModelTest, ARefusedSlotFileLeavesTheMachineAsItWasAndTheBoxSaysWhy) {
    const char* damaged = "a snapshot whose MFP! part is damaged";
    const char* damagedReason =
        "The snapshot's \"MFP!\" part holds a timer mode of $9, more than the 7 there are. The snapshot was not "
        "loaded; the machine was left as it was.";
    slots.files[6] = damaged;
    slots.refusals[damaged] = damagedReason;
    slots.files[7] = "a snapshot erased after its slot was chosen";
    struct Case {
        int slot;
        bool captured, erasedAfterChoice;
        std::vector<std::string> calls;
        std::string box;
    };
    // The first two files are read but refused by the loader. The third is gone by the time it is
    // read, so its call list ends there with no load. The captured flag varies between the rows,
    // so the button is checked both ways.
    const Case cases[] = {
        {4,
         true,
         false,
         {"read slot 5", "load a snapshot cut short"},
         std::string("ERROR: Unable to load slot 5\n") + kCutReason},
        {6,
         false,
         false,
         {"read slot 7", std::string("load ") + damaged},
         std::string("ERROR: Unable to load slot 7\n") + damagedReason},
        {7,
         true,
         true,
         {"read slot 8"},
         "ERROR: Unable to load slot 8\nUnable to open the snapshot file MemoryShot/KovraMemoryShot_8.Kovra: it does "
         "not "
         "exist."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        capture.screen = {c.captured, 400, 274, 16};
        model.Create();
        // Gives the slot a preview, so that choosing it disables the screenshot button whatever
        // the captured screen says.
        slots.previews[c.slot] = PreviewPicture(kPreviewPixels, 0x03E0);
        model.OnCommand(IDC_TOOLS_SLOT_1 + c.slot);
        ASSERT_FALSE(view.Enabled(IDC_TOOLS_SAVE_SHOT)) << "a slot's preview is shown";
        // Shown otherwise than the captured screen says, so that each row sees the refused load set it.
        view.Enable(IDC_TOOLS_SAVE_SHOT, !c.captured);
        // Erased behind the model's back: the slot stays chosen, and only the read finds the file
        // missing.
        if (c.erasedAfterChoice) slots.files.erase(c.slot);
        // The fixture's machine and prompts are shared by the rows, so the logs are emptied to
        // hold this row's click only.
        machine.calls.clear();
        prompts.asked.clear();
        model.OnCommand(IDC_TOOLS_LOAD_RUN);
        EXPECT_EQ(machine.calls, c.calls);
        EXPECT_EQ(machine.holds, "the program counting at 1234");
        EXPECT_FALSE(machine.running);
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(prompts.asked[0].text, c.box);
        EXPECT_EQ(prompts.asked[0].caption, kVersionText);
        EXPECT_EQ(view.Enabled(IDC_TOOLS_SAVE_SHOT), c.captured) << "as the captured screen says";
    }
}

// Refused only by the load after the reset: the machine stays reset and stopped, and the box says why.
TEST_F(ToolsModelTest, AFileRefusedAfterTheResetLeavesTheMachineResetAndSaysWhy) {
    // Key 8 is the slot shown as 9. No refusal is registered for it, so it is the reset that makes
    // the second load fail.
    slots.files[8] = FakeSlots::kNeedsItsTos;
    model.OnCommand(IDC_TOOLS_SLOT_1 + 8);
    model.OnCommand(IDC_TOOLS_LOAD_RUN);
    const std::string load = std::string("load ") + FakeSlots::kNeedsItsTos;
    // Both loads are logged and no run follows the second.
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"read slot 9", load, "reset cold", load}));
    EXPECT_EQ(machine.holds, ToolsMachine::kReset);
    EXPECT_FALSE(machine.running);
    EXPECT_EQ(prompts.Texts(),
              std::vector<std::string>{std::string("ERROR: Unable to load slot 9\n") + FakeSlots::kTosGone});
}

TEST_F(ToolsModelTest, OverwriteAndEraseSayHowTheyWent) {
    capture.screen = {true, 400, 274, 16};
    // The slot shown as 7 starts without a file, so the overwrite below also covers a first save.
    model.OnCommand(IDC_TOOLS_SLOT_1 + 6);
    model.OnCommand(IDC_TOOLS_OVERWRITE);
    EXPECT_EQ(model.Preview(), PreviewPicture(kPreviewPixels, 0x1234));
    EXPECT_TRUE(view.Enabled(IDC_TOOLS_LOAD_RUN) && view.Enabled(IDC_TOOLS_ERASE));
    model.OnCommand(IDC_TOOLS_ERASE);
    EXPECT_TRUE(model.Preview().empty());
    EXPECT_FALSE(view.Enabled(IDC_TOOLS_LOAD_RUN) || view.Enabled(IDC_TOOLS_ERASE));
    // The file is already gone, so this erase fails.
    model.OnCommand(IDC_TOOLS_ERASE);
    slots.writable = false;
    model.OnCommand(IDC_TOOLS_OVERWRITE);
    // Four commands give three boxes: an erase that succeeds shows its result by the cleared
    // preview and the disabled buttons, not by a message.
    EXPECT_EQ(prompts.Texts(),
              (std::vector<std::string>{"Slot 7 has been overwritten.", "ERROR: Unable to erase slot 7",
                                        "ERROR: Unable to owerwrite slot 7"}));
}

TEST_F(ToolsModelTest, TheScreenshotSaveReportsInTheCaption) {
    // The model does not ask whether the button is enabled, so the command works here without a
    // captured screen.
    model.OnCommand(IDC_TOOLS_SAVE_SHOT);
    EXPECT_EQ(view.Text(IDC_TOOLS_PREVIEW_CAPTION), "shot\\grab0001.gif saved.");
    // The two checks are changed one by one before the command is sent, because the model reads
    // the GIF check when the command arrives.
    view.Toggle(IDC_TOOLS_GIF);
    view.Toggle(IDC_TOOLS_BMP);
    model.OnCommand(IDC_TOOLS_BMP);
    EXPECT_EQ(g_ToolsChoices.shotGif, 0);
    capture.shotWritten = false;
    model.OnCommand(IDC_TOOLS_SAVE_SHOT);
    // The name ends in .bmp, which shows that the choice reached the recorder, and the reason
    // follows in brackets.
    EXPECT_EQ(view.Text(IDC_TOOLS_PREVIEW_CAPTION), "ERROR: Unable to create shot\\grab0001.bmp ! (the disk is full)");
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(ToolsModelTest, OverwriteWithoutACaptureShowsTheBlackPreviewItSaves) {
    model.OnCommand(IDC_TOOLS_SLOT_1 + 1);
    ASSERT_FALSE(model.Preview().empty());
    model.OnCommand(IDC_TOOLS_OVERWRITE);
    // The slot's 0x7C00 picture gives way to a full-size one of zeros. It is not an empty preview,
    // which would mean that there is no picture.
    EXPECT_EQ(model.Preview(), PreviewPicture(kPreviewPixels, 0));
}

TEST(ToolsTexts, PreviewCaptionAndMovieTime) {
    EXPECT_EQ(PreviewCaption({true, 400, 274, 16}), "Screen Shot Preview (400*274, 16 colors) :");
    // At a width of 800 the height is doubled, 274 * 2 = 548; at 400 it is shown as it stands.
    EXPECT_EQ(PreviewCaption({true, 800, 274, 4}), "Screen Shot Preview (800*548, 4 colors) :");
    EXPECT_EQ(PreviewCaption({true, 400, 274, 1}), "Screen Shot Preview (400*274, 1 color) :");
    EXPECT_EQ(MovieTime(0), "00:00");
    // 149 seconds are 2 * 60 + 29. Minutes are not carried into hours, so 3601 seconds give 60:01.
    EXPECT_EQ(MovieTime(149), "02:29");
    EXPECT_EQ(MovieTime(150), "02:30");
    EXPECT_EQ(MovieTime(3601), "60:01");
}

TEST_F(ToolsModelTest, TheMovieRecorderShowsItsTimeAndLocksTheRate) {
    // Set after Create, so the rate that reaches the recorder must come from the global as it is
    // at the click.
    g_VideoRate = 25;
    model.OnCommand(IDC_TOOLS_MOVIE);
    EXPECT_EQ(capture.startedRate, 25);
    capture.seconds = 149;
    // The fake's clock does not tick by itself; the page shows a new time when UpdateStatus is
    // called.
    model.UpdateStatus();
    EXPECT_EQ(view.Text(IDC_TOOLS_MOVIE), "Stop Recording");
    EXPECT_EQ(view.Text(IDC_TOOLS_MOVIE_STATUS), "Recording... ( 02:29 )");
    EXPECT_FALSE(view.Enabled(IDC_TOOLS_RATE_50) || view.Enabled(IDC_TOOLS_RATE_25));
    model.OnCommand(IDC_TOOLS_MOVIE);
    // The box still gives the recorded time although the movie has been stopped by then.
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"AVI file has been saved. ( 02:29 )"});
    EXPECT_EQ(view.Text(IDC_TOOLS_MOVIE), "Start Recording");
    EXPECT_TRUE(view.Enabled(IDC_TOOLS_RATE_50) && view.Enabled(IDC_TOOLS_RATE_25));
    model.OnCommand(IDC_TOOLS_RATE_25);
    EXPECT_EQ(g_VideoRate, 25);
}

TEST_F(ToolsModelTest, TheSoundRecorderToggles) {
    // Stereo is read from the global when the recording starts, not when the page is created.
    g_bSoundStereo = 1;
    model.OnCommand(IDC_TOOLS_SOUND);
    EXPECT_TRUE(capture.soundStereo);
    EXPECT_EQ(view.Text(IDC_TOOLS_SOUND), "Stop Recording");
    // The text with the path replaces the general one that UpdateStatus puts there first.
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
    // Not saved and no failure set: this pair is what the page words as canceled.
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
    // A page opened after the failed start shows no error, because the flag is false and the
    // reason was not kept for it.
    FakeToolsView again;
    ToolsModel(again, slots, capture, prompts, machine).Create();
    EXPECT_EQ(again.Text(IDC_TOOLS_SOUND), "Start Recording");
    EXPECT_EQ(again.Text(IDC_TOOLS_SOUND_STATUS), "");
    capture.soundFailure.clear();
    model.OnCommand(IDC_TOOLS_SOUND);
    EXPECT_TRUE(g_ToolsChoices.soundRecording);
    EXPECT_EQ(view.Text(IDC_TOOLS_SOUND_STATUS), "Recording music file sound\\kovra01.wav ...");
    // The recorder never came into being, so there must have been no attempt to stop it.
    EXPECT_EQ(capture.soundStops, 0);
    EXPECT_TRUE(prompts.asked.empty());
}

// A recording that failed while the machine ran (a write, the YM buffer) is shown ended with its
// reason when the page comes back, or at the stop click while the page is up.
TEST_F(ToolsModelTest, ASoundRecordingThatFailedWhileRunningIsShownEndedWithItsReason) {
    model.OnCommand(IDC_TOOLS_SOUND);
    // Set after the start has succeeded, so it acts as a failure during the recording.
    capture.soundFailure = "Unable to write sound\\kovra01.wav ! (no space left on device)";
    FakeToolsView again;
    ToolsModel(again, slots, capture, prompts, machine).Create();
    // Merely creating the page stops the failed recorder, once and without a click.
    EXPECT_EQ(capture.soundStops, 1);
    EXPECT_FALSE(g_ToolsChoices.soundRecording);
    EXPECT_EQ(again.Text(IDC_TOOLS_SOUND), "Start Recording");
    EXPECT_EQ(again.Text(IDC_TOOLS_SOUND_STATUS),
              "ERROR: Unable to write sound\\kovra01.wav ! (no space left on device)");

    // Starts a new recording: Create cleared the flag, and the stop took the old reason away.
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
    // The box carries the recorder's reason as it is, without the recorded time that a saved movie
    // gets.
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"ERROR: " + capture.movieFailure});
    EXPECT_EQ(view.Text(IDC_TOOLS_MOVIE), "Start Recording");
}

TEST_F(ToolsModelTest, AMovieThatDoesNotStartLeavesTheButtonsAsTheyWere) {
    capture.movieStarts = false;
    model.OnCommand(IDC_TOOLS_MOVIE);
    // The model asks the recorder for its state after the start, so the button does not change to
    // "Stop Recording".
    EXPECT_EQ(view.Text(IDC_TOOLS_MOVIE), "Start Recording");
    EXPECT_TRUE(view.Enabled(IDC_TOOLS_RATE_50) && view.Enabled(IDC_TOOLS_RATE_25));
    EXPECT_TRUE(prompts.asked.empty()) << "the recorder has said why itself";
}

}  // namespace
