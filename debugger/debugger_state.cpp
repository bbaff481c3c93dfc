/*
 * Starts the page on the disassembly pane, with each address zero.
 */
#include "debugger/debugger_state.h"

int32_t g_DebuggerPane = kPaneDisassembly;
uint32_t g_DebuggerListTop = 0;
uint32_t g_DebuggerListEnd = 0;
uint32_t g_DebuggerDumpTop = 0;
uint32_t g_DebuggerCaret = 0;
bool g_DebuggerCaretLowNibble = false;
