/*
 * Holds the logic behind debugger pages that needs no window: reading typed numbers, toggling
 * breakpoints, stepping a listing backwards, moving and typing in a hex dump, and turning mouse
 * positions into rows and bytes. It keeps no state of its own; callers pass in the breakpoint
 * array or dump view, which is changed in place, and store typed bytes themselves. Addresses are
 * unsigned 32-bit values whose differences are compared as signed, so views work across the wrap
 * at zero.
 */
#include "debugger/page_model.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

constexpr int32_t kListingRows = 16;
constexpr int kRowHeight = 14;
constexpr int kHexColumnX = 64;
constexpr int kHexCellWidth = 24;
constexpr int kMemoryPaneMaxXY = 255;

int DigitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    // Letters are worth 10 or more, so base 10 turns them down here.
    return v < base ? v : -1;
}

// The scanf number grammar with the magnitude held to limit; none when it is exceeded.
std::optional<int64_t> ParseNumber(const char* text, int base, uint64_t limit) {
    // A null text counts as 0, and so does one without digits.
    if (!text) return 0;
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // The prefix is skipped only when a hex digit follows; otherwise "0x" reads as the single
    // digit 0.
    if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2], 16) >= 0) p += 2;
    uint64_t value = 0;
    for (int d; (d = DigitValue(*p, base)) >= 0; ++p) {
        value = value * uint64_t(base) + uint64_t(d);
        // Checked after each digit, so with limits of at most 32 bits the 64-bit value cannot
        // overflow.
        if (value > limit) return std::nullopt;
    }
    return negative ? -int64_t(value) : int64_t(value);
}

}  // namespace

std::optional<int32_t> ParseHexNumber(const char* text) {
    // Like %x, a negative number wraps: "-5" is $FFFFFFFB.
    const auto v = ParseNumber(text, 16, std::numeric_limits<uint32_t>::max());
    if (!v) return std::nullopt;
    return int32_t(uint32_t(uint64_t(*v)));
}

std::optional<int32_t> ParseDecimalNumber(const char* text) {
    // The limit is one above the largest int32_t to let -2147483648 through; the same magnitude
    // without a sign is rejected afterwards.
    const auto v = ParseNumber(text, 10, uint64_t(std::numeric_limits<int32_t>::max()) + 1);
    if (!v || *v > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return int32_t(*v);
}

int32_t CycleTargetForNops(int32_t nopCount) {
    const int64_t cycles = int64_t(nopCount) * 4;
    return int32_t(
        std::clamp<int64_t>(cycles, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

BreakpointChange ToggleBreakpoint(uint32_t (&entries)[kMaxBreakpoints], int32_t& count, uint32_t address) {
    address &= 0xFFFFFF;
    count = std::clamp(count, int32_t(0), kMaxBreakpoints);
    uint32_t* const end = entries + count;
    uint32_t* const found = std::find(entries, end, address);
    if (found != end) {
        // Closes the gap, so the later entries keep their order but move down one index.
        std::copy(found + 1, end, found);
        --count;
        return {BreakpointChange::kRemoved, int32_t(found - entries)};
    }
    if (count == kMaxBreakpoints) return {BreakpointChange::kFull, -1};
    entries[count] = address;
    return {BreakpointChange::kAdded, count++};
}

// Instructions vary in length, so this tries start points ever further back until decoding forward
// lands exactly on top, then returns the last instruction before it. With top $100, a four-byte
// instruction at $FE overshoots, so $FC is tried next. disassembleAt must always return a later
// address, or the inner loop will not end.
uint32_t StepBack(uint32_t top, const std::function<uint32_t(uint32_t)>& disassembleAt) {
    for (uint32_t distance = 2; distance <= 40; distance += 2) {
        uint32_t a = top - distance;
        uint32_t start = a;
        while (int32_t(a - top) < 0) {
            start = a;
            a = disassembleAt(a);
        }
        if (a == top) return start;
    }
    // No start within 40 bytes lined up, so it settles for one word back.
    return top - 2;
}

// Returns true when top moved and the pane shows other bytes. Every move goes back to the high
// digit.
bool MoveCaret(DumpView& view, CaretMove move) {
    const bool wasLow = view.lowNibble;
    view.lowNibble = false;
    const auto below = [&] { return int32_t(view.caret - view.top) < 0; };
    const auto beyond = [&] { return int32_t(view.caret - view.top) >= int32_t(kDumpPaneBytes); };
    switch (move) {
        case CaretMove::kHighDigit: return false;
        case CaretMove::kPageUp: view.caret -= kDumpPaneBytes, view.top -= kDumpPaneBytes; return true;
        case CaretMove::kPageDown: view.caret += kDumpPaneBytes, view.top += kDumpPaneBytes; return true;
        case CaretMove::kLeft:
            // From the low digit, left only returns to the high digit of the same byte.
            if (!wasLow) --view.caret;
            if (below()) return --view.top, true;
            return false;
        case CaretMove::kRight:
            ++view.caret;
            if (beyond()) return ++view.top, true;
            return false;
        case CaretMove::kUp:
            view.caret -= 8;
            if (below()) return view.top -= 8, true;
            return false;
        case CaretMove::kDown:
            view.caret += 8;
            if (beyond()) return view.top += 8, true;
            return false;
    }
    return false;
}

// Returns the changed byte for the caller to store: on $12, typing A gives $A2, then B gives $AB
// and moves the caret on.
uint8_t TypeHexDigit(DumpView& view, uint8_t digit, uint8_t byte) {
    digit &= 0x0F;
    if (!view.lowNibble) {
        view.lowNibble = true;
        return uint8_t((byte & 0x0F) | (digit << 4));
    }
    view.lowNibble = false;
    ++view.caret;
    return uint8_t((byte & 0xF0) | digit);
}

std::optional<uint8_t> HexDigitOfKey(int key) {
    // The range check comes before the cast to char, which could otherwise turn a large key code
    // into a digit.
    if (key < 0 || key > 0x7F) return std::nullopt;
    const int v = DigitValue(char(key), 16);
    if (v < 0) return std::nullopt;
    return uint8_t(v);
}

std::optional<uint32_t> MemoryPaneByteAt(int x, int y, uint32_t top) {
    if (x < kHexColumnX || x > kMemoryPaneMaxXY || y < 0 || y > kMemoryPaneMaxXY) return std::nullopt;
    // Eight cells of 24 pixels per row: x 90, y 30 is column 1 of row 2, so top + 17.
    return top + uint32_t((x - kHexColumnX) / kHexCellWidth) + 8 * uint32_t(ListingRowAt(y));
}

int32_t ListingRowAt(int y) { return std::clamp(y / kRowHeight, 0, kListingRows - 1); }

std::optional<DumpRange> ClampDumpRange(uint32_t start, uint32_t length, uint32_t blockSize) {
    if (start >= blockSize || length == 0) return std::nullopt;
    // Comparing with the space left avoids overflow in start + length: start $F0 and length $40 in
    // a $100 block give $10.
    return DumpRange{start, std::min(length, blockSize - start)};
}
