// The debugger page's logic without a window: number parsing, breakpoints, the listing's step back,
// the memory pane's caret and hex typing, hit-testing and the dump range. The page's dialog
// procedure and painters are a thin shell over these.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "machine/debug_stops.h"

// Hexadecimal like scanf "%x": leading blanks, optional sign, optional 0x, digits up to the first
// other character. No digits gives 0; a value beyond 32 bits is refused.
std::optional<int32_t> ParseHexNumber(const char* text);
// Decimal like scanf "%d"; no digits gives 0; a value outside int32 is refused.
std::optional<int32_t> ParseDecimalNumber(const char* text);
// A NOP takes 4 cycles; computed in 64 bits and held to int32 (a target of 0 or below never stops).
int32_t CycleTargetForNops(int32_t nopCount);

// Adds the address (24 bits) when absent and there is room, or removes it, keeping the order; the
// list box rows follow the same index.
struct BreakpointChange {
    enum Kind { kAdded, kRemoved, kFull } kind;
    int32_t index;  // row added or removed; -1 when full
};
BreakpointChange ToggleBreakpoint(uint32_t (&entries)[kMaxBreakpoints], int32_t& count, uint32_t address);

// The start of the instruction that ends at top, found by walking forward from top - 2 ... top - 40;
// top - 2 when no walk lands on top. disassembleAt gives the address after the instruction at a.
uint32_t StepBack(uint32_t top, const std::function<uint32_t(uint32_t)>& disassembleAt);

// The memory pane: 16 rows of 8 bytes from top; the caret byte and which digit takes the next key.
constexpr uint32_t kDumpPaneBytes = 128;
struct DumpView {
    uint32_t top = 0;
    uint32_t caret = 0;
    bool lowNibble = false;
};
enum class CaretMove { kLeft, kRight, kUp, kDown, kPageUp, kPageDown, kHighDigit };
// Returns true when the pane scrolled (the whole pane is redrawn), false when only the caret moved.
bool MoveCaret(DumpView& view, CaretMove move);
// The byte after typing digit (0-15) into byte at the caret; advances the caret after the low digit.
uint8_t TypeHexDigit(DumpView& view, uint8_t digit, uint8_t byte);
// Value of a typed key as a hex digit: '0'-'9', 'A'-'F' or 'a'-'f'; none for other keys.
std::optional<uint8_t> HexDigitOfKey(int key);

// Pixels: the memory pane's hex cells start at x 64, 24 pixels a byte, rows 14 pixels high.
std::optional<uint32_t> MemoryPaneByteAt(int x, int y, uint32_t top);
// The listing row under y, clamped to rows 0-15; the address column is x <= 63.
int32_t ListingRowAt(int y);
constexpr int kListingAddressColumnEnd = 63;

// The part of [start, start + length) inside a memory block of blockSize bytes; none when the start
// lies outside or the length is 0.
struct DumpRange {
    uint32_t start;
    uint32_t length;
};
std::optional<DumpRange> ClampDumpRange(uint32_t start, uint32_t length, uint32_t blockSize);
