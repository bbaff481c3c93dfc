// The tools page: the ten snapshot slots with their previews, the screenshot save, the movie and
// sound recorders with their choices and status texts.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/pages/tools/tools_port.h"

// The page's own choices; they last while the program runs (not saved).
struct ToolsChoices {
    bool soundRecording = false;  // the sound recorder was started here and not stopped
    int32_t recordWav = 1;
    int32_t shotGif = 1;
    int32_t waitYmWrite = 1;
    PreviewPicture preview;  // what the preview area shows
};
extern ToolsChoices g_ToolsChoices;

// The preview's caption for the captured screen.
std::string PreviewCaption(const CapturedScreen& screen);
// Recorded seconds as "%02d:%02d" (minutes, seconds).
std::string MovieTime(int seconds);

class ToolsModel {
public:
    ToolsModel(IToolsView& view, ISnapshotSlots& slots, ICapture& capture, IPagePrompts& prompts,
               IMachineActions& machine);

    void Create();
    void OnCommand(int id);
    void UpdateStatus();
    const PreviewPicture& Preview() const { return g_ToolsChoices.preview; }

private:
    void ChooseSlot(int slot);
    void LoadAndRun(int slot);
    void ShowSlotButtons(bool exists);
    void Say(const std::string& text);
    std::string EndFailedSound();
    void ToggleSound();
    void ToggleMovie();

    IToolsView& m_view;
    ISnapshotSlots& m_slots;
    ICapture& m_capture;
    IPagePrompts& m_prompts;
    IMachineActions& m_machine;
};
