// The options page: every control writes its setting at once; the enabling rules between them;
// the adapter and refresh lists; the ROM list with its cells, Add, Set Active and Delete.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/pages/options/options_port.h"

// What the enabling of the page's controls depends on.
struct OptionsState {
    bool fullscreen;
    bool vblSync;
    int machine;  // 0 STFM, 1 STE
    bool joystickPresent;
    bool textureUsable;
    bool backBufferUsable;
    bool useTexture;
};

struct ControlEnabled {
    int id;
    bool enabled;
};

// Every control whose enabling depends on the state, with it.
std::vector<ControlEnabled> OptionsEnabling(const OptionsState& state);
// The frame skip after the arrows moved by delta (the up arrow gives -1), kept to 1 ... 9.
int32_t StepFrameSkip(int32_t frameSkip, int delta);
// The paths an open-file dialog with multiple selection returned in its buffer: one full path,
// or the folder followed by each name, each ended by a NUL, the list by a second one.
std::vector<std::string> SplitChosenFiles(const char* buffer, size_t size);
// A ROM list cell of columns 1 to 6; column 0 (the file name) is the row's own text.
std::string RomCellText(int column, int32_t kind, const uint8_t* header, bool active);

class OptionsModel {
public:
    OptionsModel(IOptionsView& view, const DisplayChoices& display, IPagePrompts& prompts, IMachineActions& machine,
                 bool joystickPresent);

    void Create();
    void OnCommand(int id);
    void OnAdapterSelected(int index);
    void OnRefreshSelected(int index);
    void OnFrameSkipArrows(int delta);
    // The cell of a row's id; empty when the id is not listed.
    std::string RomCell(int id, int column) const;

private:
    OptionsState State() const;
    void ApplyEnabling();
    void UpdateRenderControls();
    void FillAdapterCombos();
    void ShowFrameSkip();
    void RestartNotice();
    void ShowColdResetNote();
    void AddRoms();
    void SetActiveRom();

    IOptionsView& m_view;
    const DisplayChoices& m_display;
    IPagePrompts& m_prompts;
    IMachineActions& m_machine;
    bool m_joystickPresent;
};
