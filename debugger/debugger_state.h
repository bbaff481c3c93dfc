// The debugger page's state, kept for the whole run of the program while the page's windows come
// and go: the focused pane, the listing's range and the memory pane's top and caret. The stop
// conditions that debug running reads are machine/debug_stops.h's.
#pragma once

#include <cstdint>

enum DebuggerPaneIndex : int32_t { kPaneDisassembly = 0, kPaneMemory = 1, kPaneRegisters = 2 };

extern int32_t g_DebuggerPane;
extern uint32_t g_DebuggerListTop;     // first address of the listing
extern uint32_t g_DebuggerListEnd;     // the address after its 16th instruction
extern uint32_t g_DebuggerDumpTop;     // first byte of the memory pane
extern uint32_t g_DebuggerCaret;       // the byte under the caret
extern bool g_DebuggerCaretLowNibble;  // the next digit typed goes into the low nibble
