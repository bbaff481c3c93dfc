/*
 * Turns the page's commands into calls on the snapshot slots, the capture and the machine, and
 * shows the outcome in the view or a message box. Create fills the view, after which OnCommand
 * handles one control id at a time. The preview, the choices and the sound flag live in globals,
 * so they carry over to the next model; whether a movie is recording is asked of the capture.
 * UpdateStatus rewrites both recorder status lines, so a more specific text has to be set after
 * it.
 */
#include "frontend/pages/tools/tools_model.h"

#include <vector>

#include "chips/shifter/frame_size.h"
#include "frontend/pages/page_text.h"
#include "frontend/resources/tools_ids.h"
#include "host_io/capture/file_names.h"
#include "machine/settings.h"
#include "machine/version.h"

// Shared by successive models: a recording started on one page is still known to the next one.
ToolsChoices g_ToolsChoices;

namespace {

constexpr int kSlotButtons[] = {IDC_TOOLS_OVERWRITE, IDC_TOOLS_LOAD_RUN, IDC_TOOLS_ERASE};

}  // namespace

std::string PreviewCaption(const CapturedScreen& screen) {
    // A frame of full width has its height doubled for display, so 800 by 274 is shown as 800*548.
    const int height = screen.width == kFrameWidth ? screen.height * 2 : screen.height;
    return Printf("Screen Shot Preview (%d*%d, %d color", screen.width, height, screen.colours) +
           (screen.colours > 1 ? "s) :" : ") :");
}

// Minutes run on past 59 and are not turned into hours: 3601 seconds give "60:01".
std::string MovieTime(int seconds) { return Printf("%02d:%02d", seconds / 60, seconds % 60); }

// Keeps references and calls nothing, so the five objects must outlive the model and the view
// stays unfilled until Create.
ToolsModel::ToolsModel(IToolsView& view, ISnapshotSlots& slots, ICapture& capture, IPagePrompts& prompts,
                       IMachineActions& machine)
    : m_view(view), m_slots(slots), m_capture(capture), m_prompts(prompts), m_machine(machine) {}

void ToolsModel::Create() {
    // Comes before UpdateStatus, which reads the flag cleared here. The reason is shown after it,
    // because UpdateStatus would blank that line.
    const std::string soundFailure = EndFailedSound();
    UpdateStatus();
    if (!soundFailure.empty()) m_view.SetText(IDC_TOOLS_SOUND_STATUS, "ERROR: " + soundFailure);
    const CapturedScreen screen = m_capture.Captured();
    m_view.SetText(IDC_TOOLS_PREVIEW_CAPTION, PreviewCaption(screen));
    m_view.SetCheck(g_ToolsChoices.shotGif ? IDC_TOOLS_GIF : IDC_TOOLS_BMP, true);
    m_view.SetCheck(g_ToolsChoices.recordWav ? IDC_TOOLS_WAV : IDC_TOOLS_YM, true);
    m_view.SetCheck(g_VideoRate != 50 ? IDC_TOOLS_RATE_25 : IDC_TOOLS_RATE_50, true);
    m_view.SetCheck(IDC_TOOLS_WAIT_YM, g_ToolsChoices.waitYmWrite != 0);
    m_view.Enable(IDC_TOOLS_SAVE_SHOT, screen.present);
    // A value outside 0 to 9, such as -1, means that no slot is chosen.
    if (g_nCurrentSlot < 0 || g_nCurrentSlot >= 10) {
        for (int id : kSlotButtons) m_view.Enable(id, false);
    } else {
        m_view.SetCheck(IDC_TOOLS_SLOT_1 + g_nCurrentSlot, true);
        ShowSlotButtons(m_slots.Exists(g_nCurrentSlot));
    }
    // Without a captured screen the preview left by the last page is kept.
    if (screen.present) m_capture.CopyPreview(g_ToolsChoices.preview);
}

void ToolsModel::UpdateStatus() {
    const bool sound = g_ToolsChoices.soundRecording;
    m_view.SetText(IDC_TOOLS_SOUND, sound ? "Stop Recording" : "Start Recording");
    m_view.SetText(IDC_TOOLS_SOUND_STATUS, sound ? "SOUND is actually recording !" : "");
    const bool movie = m_capture.MovieRecording();
    m_view.SetText(IDC_TOOLS_MOVIE, movie ? "Stop Recording" : "Start Recording");
    m_view.SetText(IDC_TOOLS_MOVIE_STATUS,
                   movie ? "Recording... ( " + MovieTime(m_capture.MovieSeconds()) + " )" : std::string(36, ' '));
    m_view.Enable(IDC_TOOLS_RATE_50, !movie);
    m_view.Enable(IDC_TOOLS_RATE_25, !movie);
}

// A slot that has a file can be loaded and erased, whether or not the file holds a preview.
void ToolsModel::ShowSlotButtons(bool exists) {
    m_view.Enable(IDC_TOOLS_OVERWRITE, true);
    m_view.Enable(IDC_TOOLS_LOAD_RUN, exists);
    m_view.Enable(IDC_TOOLS_ERASE, exists);
}

// The preview is loaded straight into the shared picture, so a failed load must clear it or the
// previous slot's picture would remain. A slot with a preview disables the screenshot button; one
// without does not enable it again.
void ToolsModel::ChooseSlot(int slot) {
    g_nCurrentSlot = slot;
    PreviewPicture& preview = g_ToolsChoices.preview;
    if (m_slots.LoadPreview(slot, preview)) {
        m_view.Enable(IDC_TOOLS_SAVE_SHOT, false);
    } else {
        preview.clear();
    }
    ShowSlotButtons(m_slots.Exists(slot));
    m_view.RedrawPreview();
}

// The file is read once and first loaded onto the machine as it stands, so a file the loader
// refuses leaves it as it was (Run goes on with its program). A file that loads is loaded again
// after the cold reset: the first load changed only what a load sets, and the second sets all of
// that again from the same bytes, so the machine starts as from the reset and that load alone.
void ToolsModel::LoadAndRun(int slot) {
    std::vector<uint8_t> file;
    std::string why;
    // A failed read skips the load, so the reason stays the one from the step that failed.
    if (m_slots.Read(slot, file, why) && m_slots.Load(file, why)) {
        m_machine.Reset(true);
        // This load can still be refused, for instance when a file it needs has gone since the
        // first. The machine then stays reset and is not started.
        if (m_slots.Load(file, why)) {
            m_machine.Run();
            return;
        }
    }
    // Reached by each kind of failure. Choosing the slot may have disabled the button, so it is
    // set again from the captured screen.
    m_view.Enable(IDC_TOOLS_SAVE_SHOT, m_capture.Captured().present);
    Say(Printf("ERROR: Unable to load slot %d", slot + 1) + "\n" + why);
}

void ToolsModel::Say(const std::string& text) { m_prompts.Message(text, kVersionText, PromptKind::kNote); }

void ToolsModel::OnCommand(int id) {
    // Needs the ten slot ids to be consecutive, as the difference from the first is the slot
    // number.
    if (id >= IDC_TOOLS_SLOT_1 && id <= IDC_TOOLS_SLOT_10) {
        ChooseSlot(id - IDC_TOOLS_SLOT_1);
        return;
    }
    const int slot = g_nCurrentSlot;
    const bool slotChosen = slot >= 0 && slot < 10;
    switch (id) {
        case IDC_TOOLS_LOAD_RUN:
            if (slotChosen) LoadAndRun(slot);
            break;
        case IDC_TOOLS_OVERWRITE:
            if (!slotChosen) break;
            // Copied and drawn before the save, so the page shows the current picture even when
            // saving fails.
            m_capture.CopyPreview(g_ToolsChoices.preview);
            m_view.RedrawPreview();
            if (m_slots.Save(slot)) {
                ShowSlotButtons(true);
                Say(Printf("Slot %d has been overwritten.", slot + 1));
            } else {
                Say(Printf("ERROR: Unable to owerwrite slot %d", slot + 1));
            }
            break;
        case IDC_TOOLS_ERASE:
            if (!slotChosen) break;
            // The picture and buttons change only once the file is gone; after a failure they
            // still describe the slot.
            if (m_slots.Erase(slot)) {
                g_ToolsChoices.preview.clear();
                m_view.RedrawPreview();
                ShowSlotButtons(false);
            } else {
                Say(Printf("ERROR: Unable to erase slot %d", slot + 1));
            }
            break;
        case IDC_TOOLS_SAVE_SHOT: {
            std::string name, error;
            const bool saved = m_capture.SaveScreenshot(g_ToolsChoices.shotGif != 0, name, error);
            m_view.SetText(IDC_TOOLS_PREVIEW_CAPTION,
                           saved ? name + " saved." : "ERROR: " + UnableToCreate(name, error));
            break;
        }
        case IDC_TOOLS_BMP:
        // Both ids read the GIF check, so the control must already have changed when the command
        // arrives.
        case IDC_TOOLS_GIF: g_ToolsChoices.shotGif = m_view.IsChecked(IDC_TOOLS_GIF); break;
        case IDC_TOOLS_WAV:
        case IDC_TOOLS_YM: g_ToolsChoices.recordWav = m_view.IsChecked(IDC_TOOLS_WAV); break;
        case IDC_TOOLS_RATE_50: g_VideoRate = 50; break;
        case IDC_TOOLS_RATE_25: g_VideoRate = 25; break;
        // Flips the stored value without reading the control, so each command must stand for
        // exactly one change.
        case IDC_TOOLS_WAIT_YM: g_ToolsChoices.waitYmWrite = !g_ToolsChoices.waitYmWrite; break;
        case IDC_TOOLS_SOUND: ToggleSound(); break;
        case IDC_TOOLS_MOVIE: ToggleMovie(); break;
        default: break;
    }
}

// A recording that failed while the machine ran (a full disk) has ended: it is stopped, and the
// page says why instead of showing it as recording.
std::string ToolsModel::EndFailedSound() {
    if (!g_ToolsChoices.soundRecording || !m_capture.SoundRecorderExists()) return {};
    // Fetched before StopSound, whose own reason is discarded.
    const std::string failure = m_capture.SoundFailure();
    if (failure.empty()) return {};
    std::string path, ignored;
    m_capture.StopSound(path, ignored);
    g_ToolsChoices.soundRecording = false;
    return failure;
}

void ToolsModel::ToggleSound() {
    std::string path, failure;
    if (!g_ToolsChoices.soundRecording) {
        // The flag takes the result of the start, so after a failure the next click starts again
        // instead of stopping.
        g_ToolsChoices.soundRecording =
            m_capture.StartSound(g_ToolsChoices.recordWav != 0, g_bSoundStereo != 0, path, failure);
        UpdateStatus();
        m_view.SetText(IDC_TOOLS_SOUND_STATUS,
                       g_ToolsChoices.soundRecording ? "Recording music file " + path + " ..." : "ERROR: " + failure);
        return;
    }
    g_ToolsChoices.soundRecording = false;
    UpdateStatus();
    // With no recorder left there is nothing to stop; the flag and the button have already been
    // put back.
    if (!m_capture.SoundRecorderExists()) return;
    // A YM recording whose chip never sounded writes no file.
    const bool saved = m_capture.StopSound(path, failure);
    // Not saved with an empty reason counts as canceled, not as an error.
    m_view.SetText(IDC_TOOLS_SOUND_STATUS, saved             ? "Music file " + path + " saved."
                                           : failure.empty() ? std::string("Recording canceled.")
                                                             : "ERROR: " + failure);
}

void ToolsModel::ToggleMovie() {
    if (m_capture.MovieRecording()) {
        // Read while the movie still runs, for the message after the stop.
        const std::string time = MovieTime(m_capture.MovieSeconds());
        std::string failure;
        const bool saved = m_capture.StopMovie(failure);
        UpdateStatus();
        Say(saved ? "AVI file has been saved. ( " + time + " )" : "ERROR: " + failure);
        return;
    }
    m_capture.StartMovie(g_VideoRate);
    // Asks the capture again, so a movie that did not start leaves the button and rates as they
    // were.
    UpdateStatus();
}
