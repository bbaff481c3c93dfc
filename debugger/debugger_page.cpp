/*
 * Turns the page's commands, keys and mouse messages into changes to the CPU, the breakpoints and
 * the page globals, then redraws through the view. A key goes first to the page-wide handler, and
 * only if that declines it to the focused pane's handler. The listing is found by decoding forward
 * from its top, so a change of top is followed by a new decode. Memory edits and caret moves copy
 * the dump globals into a DumpView, change the copy and store it back. Each modal question is
 * followed by making the caret again and returning the focus.
 */
#include "debugger/debugger_page.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "cpu/cpu.h"
#include "debugger/debugger_ids.h"
#include "debugger/debugger_state.h"
#include "debugger/disasm.h"
#include "machine/debug_stops.h"
#include "machine/host.h"
#include "machine/machine_control.h"
#include "machine/memory_files.h"
#include "machine/scheduler.h"
#include "machine/slice_run.h"
#include "board/st_memory.h"
#include "debugger/page_model.h"
#include "debugger/panes.h"

// Indexed by event kind, the same index as g_BreakOnIrq, so the order matters and differs from the
// numeric order of the ids: VBL (1175) is kind 0, timer A (1171) is kind 2.
const int g_BreakOnIrqBoxIds[8] = {
    IDC_DBG_BREAK_VBL,     IDC_DBG_BREAK_HBL,     IDC_DBG_BREAK_TIMER_A, IDC_DBG_BREAK_TIMER_B,
    IDC_DBG_BREAK_TIMER_C, IDC_DBG_BREAK_TIMER_D, IDC_DBG_BREAK_ACIA,    IDC_DBG_BREAK_FDC,
};

namespace {

using namespace debugger_keys;

constexpr int32_t kPageRows = 16;
// Passed as the run-to address by the runs that name no stopping address.
constexpr uint32_t kNoRunToAddress = 0xFFFFFFFF;

// The row shows the 24 bits that address memory, so $FF001234 is listed as 001234.
void AddBreakpointRow(IDebuggerView& view, uint32_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", unsigned(address & 0xFFFFFF));
    view.AddBreakpointRow(text);
}

// Instructions vary in length, so the end of the listing is known only after decoding every row
// from the top. This moves the disassembler's shared address.
void SetListing() {
    DisasmSetAddress(g_DebuggerListTop);
    for (int32_t i = 0; i < kListingRows; ++i) Disassemble();
    g_DebuggerListEnd = DisasmGetAddress();
}

// After a question or a warning: its window took the caret, and the focus must come back to the
// main window.
void RestoreAfterModal(IDebuggerView& view) {
    view.CreateCaret();
    view.FocusMainWindow();
}

// Restores after a cancel as well, because the dialog took the caret whatever the answer was.
template <typename Ask>
bool AskAndRestore(IDebuggerView& view, Ask ask) {
    const bool confirmed = ask();
    RestoreAfterModal(view);
    return confirmed;
}

// The run-to address is stored before the run state changes. A cycle target must be set by the
// caller beforehand.
void StartRun(uint32_t runTo) {
    DisplayClear(true);
    g_RunToAddress = runTo;
    ShowPage(kPageNone);
    SetRunState(kRunDebug);
}

// One step either services an interrupt, when the scheduler leaves nothing to run, or runs a
// slice, never both. The listing then follows the new pc.
void Step(IDebuggerView& view) {
    if (ScheduleNextSlice() == 0) ServiceIrq();
    else RunSlice(4);
    DebuggerFollowPc();
    DebuggerRefresh(view);
}

// Asks for start and length with the same address question; cancelling either writes nothing.
void DumpMemory(IDebuggerView& view) {
    int32_t start = 0, length = 0;
    if (!AskAndRestore(view, [&] { return view.AskAddress(&start); })) return;
    if (!AskAndRestore(view, [&] { return view.AskAddress(&length); })) return;
    const auto range = ClampDumpRange(uint32_t(start), uint32_t(length), kStMemoryBytes);
    std::string error;
    // An empty range ends quietly, just as a successful dump does. The test of range must come
    // first, since the call dereferences it.
    if (!range || DumpMemorySwapped(kMemoryDumpFile, range->start, range->length, error)) return;
    view.Warn((kMemoryDumpNotWritten + error).c_str(), kMemoryDumpCaption);
    RestoreAfterModal(view);
}

DumpView CurrentDumpView() { return {g_DebuggerDumpTop, g_DebuggerCaret, g_DebuggerCaretLowNibble}; }

void StoreDumpView(const DumpView& v) {
    g_DebuggerDumpTop = v.top;
    g_DebuggerCaret = v.caret;
    g_DebuggerCaretLowNibble = v.lowNibble;
}

void PlaceCaret(IDebuggerView& view) {
    view.HideCaret();
    const PanePoint p = DebuggerCaretPosition(view, g_DebuggerCaretLowNibble);
    view.MoveCaret(p.x, p.y);
    view.ShowCaret();
}

// Returns true for each key it handles, even when the question was cancelled, so the pane never
// sees it. Its letters G, M, S and T are not hex digits and so do not clash with typing into the
// memory pane.
bool GlobalKey(IDebuggerView& view, int key) {
    int32_t value = 0;
    switch (key) {
        case kTab:
            // Alternates between panes 0 and 1, so Tab never selects the registers pane (2).
            g_DebuggerPane = (g_DebuggerPane + 1) % 2;
            DebuggerRefresh(view);
            view.FocusMainWindow();
            return true;
        case 'G':
            if (AskAndRestore(view, [&] { return view.AskAddress(&value); })) {
                g_DebuggerListTop = uint32_t(value);
                SetListing();
            }
            DebuggerRefresh(view);
            return true;
        case 'M':
            if (AskAndRestore(view, [&] { return view.AskAddress(&value); })) {
                g_DebuggerDumpTop = g_DebuggerCaret = uint32_t(value);
                g_DebuggerCaretLowNibble = false;
            }
            DebuggerRefresh(view);
            return true;
        case 'S': DumpMemory(view); return true;
        case 'T':
            if (AskAndRestore(view, [&] { return view.AskNopCount(&value); })) {
                // The target has to be in place before StartRun switches the machine to debug
                // running.
                g_CycleTarget = CycleTargetForNops(value);
                StartRun(kNoRunToAddress);
            }
            return true;
        case kF5: StartRun(kNoRunToAddress); return true;
        case kF6: Step(view); return true;
        // Runs to the address after the current instruction, which steps over a call: for a 4-byte
        // JSR at $1000 the run-to address is $1004.
        case kF7: StartRun(DisassembleAt(g_Cpu.pc)); return true;
        case kF8:
            // Skips the instruction: pc moves past it without executing it.
            g_Cpu.pc = DisassembleAt(g_Cpu.pc);
            DebuggerFollowPc();
            DebuggerRefresh(view);
            return true;
        default: return false;
    }
}

void ListingKey(IDebuggerView& view, int key) {
    // The start of the previous instruction cannot be had by subtracting a fixed length, so
    // StepBack is given the decoder to try addresses with.
    const auto back = [](uint32_t top) { return StepBack(top, DisassembleAt); };
    switch (key) {
        case kDown: g_DebuggerListTop = DisassembleAt(g_DebuggerListTop); break;
        case kPageDown:
            for (int32_t i = 0; i < kPageRows; ++i) g_DebuggerListTop = DisassembleAt(g_DebuggerListTop);
            break;
        case kUp: g_DebuggerListTop = back(g_DebuggerListTop); break;
        case kPageUp:
            for (int32_t i = 0; i < kPageRows; ++i) g_DebuggerListTop = back(g_DebuggerListTop);
            break;
        case kHome:
            // Returns before SetListing, which serves the other moves: they change only the top
            // and still need the end worked out.
            DebuggerFollowPc();
            DebuggerDrawDisassembly(view);
            return;
        default: return;
    }
    SetListing();
    DebuggerDrawDisassembly(view);
}

std::optional<CaretMove> CaretMoveOfKey(int key) {
    switch (key) {
        case kPageUp: return CaretMove::kPageUp;
        case kPageDown: return CaretMove::kPageDown;
        case kLeft: return CaretMove::kLeft;
        case kRight: return CaretMove::kRight;
        case kUp: return CaretMove::kUp;
        case kDown: return CaretMove::kDown;
        case kBack:
        case kDelete: return CaretMove::kHighDigit;
        default: return std::nullopt;
    }
}

// Numpad keys have codes of their own: $65 - $60 gives 5. Other keys that are not hex digits yield
// nothing and are ignored.
std::optional<uint8_t> TypedDigit(int key) {
    if (key >= kNumpad0 && key <= kNumpad9) return uint8_t(key - kNumpad0);
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'F')) return HexDigitOfKey(key);
    return std::nullopt;
}

// The byte address is kept in c because typing a digit may move the caret in v.
void TypeDigit(IDebuggerView& view, uint8_t digit) {
    DumpView v = CurrentDumpView();
    const uint32_t c = v.caret;
    CpuPokeByte(c, TypeHexDigit(v, digit, DebuggerReadByte(c)));
    StoreDumpView(v);
    // The cell shows what the address now returns, not what was typed, as a write need not change
    // what is read there. The listing is redrawn because the byte may belong to a listed
    // instruction.
    const uint8_t readBack = DebuggerReadByte(c);
    DebuggerDrawDisassembly(view);
    view.HideCaret();
    // The subtraction is unsigned, so one comparison covers both ends: a byte at $100F with the
    // top at $1010 gives $FFFFFFFF and is not drawn.
    const uint32_t offset = c - g_DebuggerDumpTop;
    if (offset < kDumpPaneBytes) DebuggerDrawMemoryCell(view, offset, readBack);
    const PanePoint p = DebuggerCaretPosition(view, g_DebuggerCaretLowNibble);
    view.MoveCaret(p.x, p.y);
    view.ShowCaret();
}

void MemoryKey(IDebuggerView& view, int key) {
    if (const auto move = CaretMoveOfKey(key)) {
        DumpView v = CurrentDumpView();
        const bool scrolled = MoveCaret(v, *move);
        StoreDumpView(v);
        // Scrolling changes every row, so the pane is redrawn; otherwise moving the caret is
        // enough.
        if (scrolled) DebuggerDrawMemory(view);
        else PlaceCaret(view);
    } else if (const auto digit = TypedDigit(key)) {
        TypeDigit(view, *digit);
    }
}

void FocusPane(IDebuggerView& view, int32_t pane) {
    if (g_DebuggerPane == pane) return;
    g_DebuggerPane = pane;
    DebuggerRefresh(view);
    view.FocusMainWindow();
}

}  // namespace

// Rows are added in array order, so row i stands for g_Breakpoints[i]. The mouse handler relies on
// this when it deletes a row by its array index.
void DebuggerPageCreate(IDebuggerView& view) {
    DebuggerFollowPc();
    const int32_t count = std::clamp(g_BreakpointCount, int32_t(0), kMaxBreakpoints);
    for (int32_t i = 0; i < count; ++i) AddBreakpointRow(view, g_Breakpoints[i]);
    for (int kind = 0; kind < 8; ++kind) view.SetCheck(g_BreakOnIrqBoxIds[kind], g_BreakOnIrq[kind] != 0);
    view.CreateCaret();
}

void DebuggerPageCommand(IDebuggerView& view, int control) {
    if (control == IDC_DBG_CLEAR) {
        // Deletes row 0 each time because the remaining rows move up. The loop takes its start
        // from g_BreakpointCount, so the count is reset only afterwards.
        for (int32_t i = std::clamp(g_BreakpointCount, int32_t(0), kMaxBreakpoints); i > 0; --i)
            view.DeleteBreakpointRow(0);
        g_BreakpointCount = 0;
    } else if (control >= IDC_DBG_BREAK_TIMER_A && control <= IDC_DBG_BREAK_FDC) {
        // The range test above needs the eight box ids to stay contiguous (1171-1178). A click on
        // one box reads all eight again.
        for (int kind = 0; kind < 8; ++kind) g_BreakOnIrq[kind] = view.IsChecked(g_BreakOnIrqBoxIds[kind]) ? 1 : 0;
    }
    DebuggerRefresh(view);
}

void DebuggerPageKey(IDebuggerView& view, int key) {
    if (GlobalKey(view, key)) return;
    if (g_DebuggerPane == kPaneDisassembly) ListingKey(view, key);
    else if (g_DebuggerPane == kPaneMemory) MemoryKey(view, key);
}

void DebuggerPageMouse(IDebuggerView& view, int control, PaneMouse kind, bool leftButton, uint32_t x, uint32_t y) {
    if (kind == PaneMouse::kRelease) {
        view.FocusMainWindow();
        return;
    }
    // Movement counts only with the left button down, so dragging over the memory pane carries the
    // caret along.
    if (!leftButton) return;
    if (control == IDC_DBG_MEMORY) {
        if (const auto byte = MemoryPaneByteAt(int(x), int(y), g_DebuggerDumpTop)) {
            g_DebuggerCaret = *byte;
            g_DebuggerCaretLowNibble = false;
            DebuggerDrawMemory(view);
        }
        FocusPane(view, kPaneMemory);
    } else if (control == IDC_DBG_DISASSEMBLY && kind != PaneMouse::kMove) {
        if (int(x) <= kListingAddressColumnEnd) {
            // A row's address is found by decoding the rows above it: row 3 takes three calls, row
            // 0 is the top itself. Moves were excluded above, so a drag does not toggle
            // breakpoints along its way.
            DisasmSetAddress(g_DebuggerListTop);
            for (int32_t row = ListingRowAt(int(y)); row > 0; --row) Disassemble();
            const BreakpointChange change = ToggleBreakpoint(g_Breakpoints, g_BreakpointCount, DisasmGetAddress());
            if (change.kind == BreakpointChange::kAdded) AddBreakpointRow(view, g_Breakpoints[change.index]);
            if (change.kind == BreakpointChange::kRemoved) view.DeleteBreakpointRow(change.index);
            DebuggerDrawDisassembly(view);
        }
        FocusPane(view, kPaneDisassembly);
    }
}
