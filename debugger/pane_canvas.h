// What the debugger's painters draw on: GDI text, the breakpoint disc and the caret over the page
// window in Kovra.exe, a recording fake in the tests.
#pragma once

#include <cstdint>

struct PaneColour {
    uint8_t r, g, b;
    bool operator==(const PaneColour& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const PaneColour& o) const { return !(*this == o); }
};

constexpr PaneColour kPaneInk = {200, 200, 255};
constexpr PaneColour kPanePaper = {0, 0, 0};
constexpr PaneColour kPaneFocusedTitle = {255, 50, 63};
constexpr PaneColour kPanePcPaper = {50, 50, 127};
constexpr PaneColour kPanePcInk = {255, 255, 255};
constexpr PaneColour kPaneClearFlag = {66, 66, 85};

// The ANSI fixed-pitch font (8-pixel characters) or the variable-pitch one of the titles.
enum class PaneFont { kFixed, kVariable };

struct PanePoint {
    int32_t x, y;
};

class IPaneCanvas {
public:
    // The top-left corner of a control of the page, in the page's client coordinates.
    virtual PanePoint Anchor(int control) = 0;
    // length characters of text at (x, y) on an opaque background.
    virtual void Text(int32_t x, int32_t y, const char* text, int32_t length, PaneFont font, PaneColour ink,
                      PaneColour paper) = 0;
    // A breakpoint mark: a red disc inside the box, right and bottom exclusive.
    virtual void Disc(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual void HideCaret() = 0;
    virtual void MoveCaret(int32_t x, int32_t y) = 0;
    virtual void ShowCaret() = 0;
    // The text of one of the page's value fields.
    virtual void SetField(int control, const char* text) = 0;

protected:
    ~IPaneCanvas() = default;
};
