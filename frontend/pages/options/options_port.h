// What the options page's model needs from its dialog and from the display.
#pragma once

#include <string>
#include <vector>

#include "frontend/pages/page_port.h"

class IOptionsView : public IPageControls {
public:
    // A drop-down list's entries and its selected entry (-1: none).
    virtual void FillCombo(int id, const std::vector<std::string>& entries, int selected) = 0;
    virtual void RomListClear() = 0;
    // A row of the ROM list (it sorts its rows) carrying the image's id.
    virtual void RomListAdd(const std::string& fileName, int id) = 0;
    // The selected row's id, -1 without one.
    virtual int RomListSelectedId() = 0;
    virtual void RomListDeleteSelected() = 0;
    // Every row asks for its cells again.
    virtual void RomListRedraw() = 0;

protected:
    ~IOptionsView() = default;
};

// The display's adapters as the page shows them.
struct DisplayChoices {
    std::vector<std::string> adapters;        // descriptions
    std::vector<int> refreshRates;            // of the chosen adapter
    int desktopWidth = 0, desktopHeight = 0;  // of the chosen adapter
    bool textureUsable = false;               // the chosen adapter's flags
    bool backBufferUsable = false;
    bool textureReady = false;  // the texture path exists
};
