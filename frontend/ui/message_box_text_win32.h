// The text of a message box shown whole. A box sizes its text control by the font's advance
// widths; under Wine the glyphs drawn reach further, and the last character ("." or ")") is cut.
// While the box is open its text control is widened to what the text draws.
#pragma once

#include <windows.h>

// Fits the text of every message box this thread shows while the object lives.
class MessageBoxTextFit {
public:
    MessageBoxTextFit();
    ~MessageBoxTextFit();
    MessageBoxTextFit(const MessageBoxTextFit&) = delete;
    MessageBoxTextFit& operator=(const MessageBoxTextFit&) = delete;

private:
    HHOOK hook_;
};

// How far the text of a static control reaches when drawn in its client width without clipping:
// the column after its rightmost drawn pixel.
int DrawnTextWidth(HWND text);
