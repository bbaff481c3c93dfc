// The debugger page's behaviour without a window: what creation, a command, a key and a mouse
// message do to the machine, the page state and the page's controls. The dialog procedure hands
// its messages here with a view over the real page; the tests use a recording fake.
#pragma once

#include <cstdint>

#include "debugger/pane_canvas.h"

// The page's controls and questions besides the panes' canvas.
class IDebuggerView : public IPaneCanvas {
public:
    virtual void AddBreakpointRow(const char* text) = 0;
    virtual void DeleteBreakpointRow(int32_t row) = 0;
    virtual void SetCheck(int control, bool checked) = 0;
    virtual bool IsChecked(int control) = 0;
    // The page's caret: 2 x 14 pixels, blinking every 600 ms, shown. Made again after each
    // question, whose edit field takes the thread's one caret.
    virtual void CreateCaret() = 0;
    // The keyboard focus back on the main window, the way the page's keys come.
    virtual void FocusMainWindow() = 0;
    // The two modal questions; false when cancelled or the text was no number in range.
    virtual bool AskAddress(int32_t* value) = 0;
    virtual bool AskNopCount(int32_t* value) = 0;
    // A modal warning with an OK button.
    virtual void Warn(const char* text, const char* caption) = 0;

protected:
    ~IDebuggerView() = default;
};

// The Windows virtual-key codes the page acts on.
namespace debugger_keys {
constexpr int kBack = 0x08, kTab = 0x09, kPageUp = 0x21, kPageDown = 0x22, kHome = 0x24, kLeft = 0x25, kUp = 0x26,
              kRight = 0x27, kDown = 0x28, kDelete = 0x2E, kNumpad0 = 0x60, kNumpad9 = 0x69, kF5 = 0x74, kF6 = 0x75,
              kF7 = 0x76, kF8 = 0x77;
}

// kRelease: the left button let go over any of the page's controls.
enum class PaneMouse { kMove, kPress, kDoubleClick, kRelease };

constexpr const char* kMemoryDumpFile = "out.bin";
// The warning of a dump not written: its caption, and its text before the reason.
constexpr const char* kMemoryDumpCaption = "Memory Dump";
constexpr const char* kMemoryDumpNotWritten = "The memory dump was not written: ";

// The event kind (0-7) of each break-on-interrupt box.
extern const int g_BreakOnIrqBoxIds[8];

void DebuggerPageCreate(IDebuggerView& view);
void DebuggerPageCommand(IDebuggerView& view, int control);
void DebuggerPageKey(IDebuggerView& view, int virtualKey);
// A mouse message over one of the page's controls, x and y in its client coordinates. After a
// release the focus is on the main window again: a button, box or list that took it with the
// press would keep the page's keys from it.
void DebuggerPageMouse(IDebuggerView& view, int control, PaneMouse kind, bool leftButton, uint32_t x, uint32_t y);
