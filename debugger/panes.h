// The debugger page's panes: the 16-line listing with the PC row and the breakpoint marks, the
// registers with a peek at the memory of each address register, the 128-byte memory dump with
// its caret, and the floppy controller's fields, drawn on a canvas at the anchors of the page's
// controls. Memory is read through the CPU's memory peek only, so drawing never reaches an I/O
// register.
#pragma once

#include <cstdint>

#include "debugger/pane_canvas.h"

constexpr int32_t kListingRows = 16;
constexpr int32_t kListingRowHeight = 14;
constexpr int32_t kListingTextColumn = 64;
constexpr int32_t kListingTextLength = 44;
constexpr int32_t kMemoryRows = 16;
constexpr int32_t kMemoryRowHeight = 14;
constexpr int32_t kMemoryHexColumn = 64;
constexpr int32_t kMemoryHexCell = 24;
constexpr int32_t kMemoryCharColumn = 264;
constexpr int32_t kCharWidth = 8;
constexpr int32_t kRegisterRowHeight = 16;

// The byte at the address in 68000 order; $FF where no memory answers (I/O included).
uint8_t DebuggerReadByte(uint32_t address);
// Keeps the PC in the listing: when it lies outside, the listing starts at the PC.
void DebuggerFollowPc();

void DebuggerDrawTitles(IPaneCanvas& canvas);
void DebuggerDrawDisassembly(IPaneCanvas& canvas);
void DebuggerDrawRegisters(IPaneCanvas& canvas);
// Redraws the dump and places the caret on the caret byte's high digit.
void DebuggerDrawMemory(IPaneCanvas& canvas);
void DebuggerDrawFdc(IPaneCanvas& canvas);
// Titles, registers, disassembly, memory, floppy controller.
void DebuggerRefresh(IPaneCanvas& canvas);

// One cell of the memory pane (offset 0-127 from its top): the byte's hex digits and character.
void DebuggerDrawMemoryCell(IPaneCanvas& canvas, uint32_t offset, uint8_t byte);
// Where the caret stands for the caret byte, 8 pixels further right on the low digit.
PanePoint DebuggerCaretPosition(IPaneCanvas& canvas, bool lowNibble);
