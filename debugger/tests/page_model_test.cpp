/*
 * Pins down the number parsing, breakpoint table, backward stepping, caret movement, hex typing,
 * mouse hit testing and dump ranges behind a debugger page, by plain function calls without a
 * window. Most tests run a table of cases and attach the input or a description to each failure.
 * State such as the breakpoint array or the DumpView belongs to the caller and is changed in
 * place, so the tests check both what a call returns and what it leaves behind. Many cases sit on
 * the edges: the last byte of the pane, a full table, and addresses that wrap at 32 bits.
 */
#include "debugger/page_model.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

TEST(DebuggerPageModel, ParsesTypedNumbersWithRangeChecks) {
    struct Case {
        const char* text;
        std::optional<int32_t> hex, decimal;
    };
    // Parsing stops at the first character that is no digit, so "12G4" gives 0x12 and 12, and text
    // without digits gives 0. Only a value out of range gives nullopt. Hex accepts all 32 bits and
    // stores the pattern, so "FFFFFFFF" is -1, while decimal keeps to the signed range.
    const Case cases[] = {
        {"fc0000", 0xFC0000, 0},
        {"FC0000", 0xFC0000, 0},
        {"0x10", 0x10, 0},
        {"12G4", 0x12, 12},
        {"", 0, 0},
        {"   ", 0, 0},
        {"zz", 0, 0},
        {"-5", int32_t(0xFFFFFFFB), -5},
        {"  +7", 7, 7},
        {"FFFFFFFF", int32_t(0xFFFFFFFF), 0},
        {"100000000", std::nullopt, 100000000},
        {"2147483647", std::nullopt, 2147483647},
        {"2147483648", std::nullopt, std::nullopt},
        {"-2147483648", std::nullopt, int32_t(-2147483647 - 1)},
        {"99999999999999999999", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseHexNumber(c.text), c.hex) << c.text;
        EXPECT_EQ(ParseDecimalNumber(c.text), c.decimal) << c.text;
    }
}

TEST(DebuggerPageModel, CycleTargetIsComputedIn64Bits) {
    // A NOP counts as 4 cycles, and a negative count gives a negative target.
    EXPECT_EQ(CycleTargetForNops(100), 400);
    EXPECT_EQ(CycleTargetForNops(-5), -20);
    EXPECT_EQ(CycleTargetForNops(0), 0);
    EXPECT_EQ(CycleTargetForNops(0x7FFFFFFF), 0x7FFFFFFF);
    // 0x20000000 * 4 is 0x80000000, one more than the largest int32_t, so the result is held at
    // the maximum.
    EXPECT_EQ(CycleTargetForNops(0x20000000), 0x7FFFFFFF);
    // In 32 bits this product would wrap round to +4; the check needs only the sign to catch that.
    EXPECT_LT(CycleTargetForNops(-0x7FFFFFFF), 0);
}

// Stands in for the page: rows is updated only from the change that ToggleBreakpoint reports, as a
// list box would be. If a reported kind or index were wrong, rows and entries would drift apart
// and ExpectAligned would show it.
struct Breakpoints {
    uint32_t entries[kMaxBreakpoints] = {};
    int32_t count = 0;
    std::vector<uint32_t> rows;  // the list box

    BreakpointChange Toggle(uint32_t address) {
        const BreakpointChange change = ToggleBreakpoint(entries, count, address);
        // The row takes the address cut to 24 bits, because the table stores it that way. A kFull
        // result matches neither line, so rows stays as it is.
        if (change.kind == BreakpointChange::kAdded) rows.insert(rows.begin() + change.index, address & 0xFFFFFF);
        if (change.kind == BreakpointChange::kRemoved) rows.erase(rows.begin() + change.index);
        return change;
    }
    void ExpectAligned() const {
        // An ASSERT, because the loop below would read past the end of rows if the sizes differed.
        ASSERT_EQ(int32_t(rows.size()), count);
        for (int32_t i = 0; i < count; ++i) EXPECT_EQ(rows[size_t(i)], entries[i]) << "row " << i;
    }
};

TEST(DebuggerPageModel, BreakpointRowsFollowTheTable) {
    Breakpoints b;
    EXPECT_EQ(b.Toggle(0x100).index, 0);
    EXPECT_EQ(b.Toggle(0xFF000200).index, 1) << "24 bits kept";
    EXPECT_EQ(b.entries[1], 0x200u);
    EXPECT_EQ(b.Toggle(0x300).index, 2);
    // Removing the middle entry closes the gap, so 0x300 moves from index 2 to 1. Adding 0x200
    // again then appends it at index 2 instead of restoring its old place.
    const BreakpointChange removed = b.Toggle(0x200);
    EXPECT_EQ(removed.kind, BreakpointChange::kRemoved);
    EXPECT_EQ(removed.index, 1);
    b.ExpectAligned();
    EXPECT_EQ(b.entries[1], 0x300u);
    EXPECT_EQ(b.Toggle(0x200).index, 2) << "added again at the end";
    EXPECT_EQ(b.Toggle(0x100).index, 0);
    b.ExpectAligned();
}

TEST(DebuggerPageModel, The257thBreakpointIsNotAdded) {
    Breakpoints b;
    // The addresses are all different, since toggling one twice would remove it. Address 0 is
    // among them and is the one removed below.
    for (uint32_t i = 0; i < uint32_t(kMaxBreakpoints); ++i) b.Toggle(i * 2);
    EXPECT_EQ(b.Toggle(0x10000).kind, BreakpointChange::kFull);
    EXPECT_EQ(b.count, kMaxBreakpoints);
    EXPECT_EQ(b.Toggle(0).kind, BreakpointChange::kRemoved) << "removing still works when full";
    b.ExpectAligned();
}

TEST(DebuggerPageModel, DamagedBreakpointCountIsHeldToTheTable) {
    uint32_t entries[kMaxBreakpoints] = {};
    // One count below and one above the valid range. Used as an index, either would reach outside
    // the table, so the call must bring the count back into range and report another index.
    for (int32_t damaged : {-3, 1000}) {
        int32_t count = damaged;
        const BreakpointChange change = ToggleBreakpoint(entries, count, 0x40);
        EXPECT_GE(count, 0) << damaged;
        EXPECT_LE(count, kMaxBreakpoints) << damaged;
        EXPECT_NE(change.index, damaged) << damaged;
    }
}

// A listing given as instruction lengths by start address; unknown addresses are 2 bytes.
uint32_t StepBackOver(uint32_t top, const std::map<uint32_t, uint32_t>& lengths) {
    // The callback returns the address after the instruction at a, which StepBack compares with
    // the top.
    return StepBack(top, [&](uint32_t a) {
        const auto found = lengths.find(a);
        return a + (found == lengths.end() ? 2 : found->second);
    });
}

TEST(DebuggerPageModel, StepBackFindsTheInstructionEndingAtTheTop) {
    struct Case {
        const char* what;
        std::map<uint32_t, uint32_t> lengths;
        uint32_t top, expected;
    };
    // Tries go back from top - 2 in steps of 2 until one ends exactly at the top. In "the shortest
    // try wins", 0xFFE + 4 overshoots to 0x1002 and 0xFFC + 4 lands on 0x1000, so 0xFFA is not
    // used although it lands there too. In "no try lands" all twenty listed starts end at 0x1002.
    const Case cases[] = {
        {"2-byte instruction before", {}, 0x1000, 0xFFE},
        {"4-byte instruction before", {{0xFFE, 4}, {0xFFC, 4}}, 0x1000, 0xFFC},
        {"6-byte instruction before", {{0xFFE, 6}, {0xFFC, 6}, {0xFFA, 6}}, 0x1000, 0xFFA},
        {"no try lands: top - 2",
         {{0xFFE, 4},  {0xFFC, 6},  {0xFFA, 8},  {0xFF8, 10}, {0xFF6, 12}, {0xFF4, 14}, {0xFF2, 16},
          {0xFF0, 18}, {0xFEE, 20}, {0xFEC, 22}, {0xFEA, 24}, {0xFE8, 26}, {0xFE6, 28}, {0xFE4, 30},
          {0xFE2, 32}, {0xFE0, 34}, {0xFDE, 36}, {0xFDC, 38}, {0xFDA, 40}, {0xFD8, 42}},
         0x1000,
         0xFFE},
        {"the shortest try wins", {{0xFFE, 4}, {0xFFC, 4}, {0xFFA, 6}}, 0x1000, 0xFFC},
        {"wraps below 0", {}, 0, 0xFFFFFFFE},
    };
    for (const Case& c : cases) EXPECT_EQ(StepBackOver(c.top, c.lengths), c.expected) << c.what;
}

TEST(DebuggerPageModel, CaretMovesAndScrolls) {
    struct Case {
        const char* what;
        DumpView before;
        CaretMove move;
        DumpView after;
        bool scrolled;
    };
    // A pane shows 16 rows of 8 bytes, so top 0x100 ends at 0x17F. Leaving it sideways scrolls by
    // one byte and up or down by a row of 8, while a page moves top and caret together by 0x80.
    // Each move leaves the caret on the high digit.
    const Case cases[] = {
        {"left from the first byte scrolls by one", {0x100, 0x100, false}, CaretMove::kLeft, {0xFF, 0xFF, false}, true},
        {"left from a low digit stays on the byte",
         {0x100, 0x104, true},
         CaretMove::kLeft,
         {0x100, 0x104, false},
         false},
        {"left inside", {0x100, 0x104, false}, CaretMove::kLeft, {0x100, 0x103, false}, false},
        {"right off the last byte scrolls", {0x100, 0x17F, true}, CaretMove::kRight, {0x101, 0x180, false}, true},
        {"up off the top row", {0x100, 0x103, false}, CaretMove::kUp, {0xF8, 0xFB, false}, true},
        {"down inside", {0x100, 0x103, false}, CaretMove::kDown, {0x100, 0x10B, false}, false},
        {"down off the last row", {0x100, 0x17B, false}, CaretMove::kDown, {0x108, 0x183, false}, true},
        {"page up", {0x100, 0x110, true}, CaretMove::kPageUp, {0x80, 0x90, false}, true},
        {"page down", {0x100, 0x110, false}, CaretMove::kPageDown, {0x180, 0x190, false}, true},
        {"backspace: back to the high digit",
         {0x100, 0x110, true},
         CaretMove::kHighDigit,
         {0x100, 0x110, false},
         false},
        {"left at address 0 wraps", {0, 0, false}, CaretMove::kLeft, {0xFFFFFFFF, 0xFFFFFFFF, false}, true},
    };
    for (const Case& c : cases) {
        DumpView v = c.before;
        // MoveCaret changes v in place and returns whether the top moved.
        EXPECT_EQ(MoveCaret(v, c.move), c.scrolled) << c.what;
        EXPECT_EQ(v.top, c.after.top) << c.what;
        EXPECT_EQ(v.caret, c.after.caret) << c.what;
        EXPECT_EQ(v.lowNibble, c.after.lowNibble) << c.what;
    }
}

TEST(DebuggerPageModel, HexTypingFillsTheHighThenTheLowDigit) {
    // Starts on the last byte of the pane, so finishing it takes the caret to 0x180. Unlike a
    // caret move to the right, typing leaves the top alone.
    DumpView v{0x100, 0x17F, false};
    uint8_t byte = TypeHexDigit(v, *HexDigitOfKey('4'), 0x00);
    EXPECT_EQ(byte, 0x40);
    EXPECT_TRUE(v.lowNibble);
    EXPECT_EQ(v.caret, 0x17Fu);
    byte = TypeHexDigit(v, *HexDigitOfKey('e'), byte);
    EXPECT_EQ(byte, 0x4E);
    EXPECT_FALSE(v.lowNibble);
    EXPECT_EQ(v.caret, 0x180u) << "below the pane";
    EXPECT_EQ(v.top, 0x100u) << "no scroll while typing";
    // The caret is on a high digit again, so only the upper half of 0x5C is replaced.
    EXPECT_EQ(TypeHexDigit(v, 0xA, 0x5C), 0xAC) << "the low digit of a ROM byte that kept its value";
    EXPECT_EQ(HexDigitOfKey('F'), 15);
    EXPECT_EQ(HexDigitOfKey('G'), std::nullopt);
    EXPECT_EQ(HexDigitOfKey(0x1B), std::nullopt);
    // Cut to 8 bits this key code would be '1', so it has to be refused at its full width.
    EXPECT_EQ(HexDigitOfKey(0x100 + '1'), std::nullopt);
}

TEST(DebuggerPageModel, ClicksAreHitTestedAndClampedToTheLastRow) {
    // Bytes are 24 pixels wide from x = 64 and rows 14 pixels high. The point (88, 14) is column 1
    // of row 1, so 8 + 1 = 9 bytes after the top.
    EXPECT_EQ(MemoryPaneByteAt(64, 0, 0x1000), 0x1000u);
    EXPECT_EQ(MemoryPaneByteAt(87, 13, 0x1000), 0x1000u);
    EXPECT_EQ(MemoryPaneByteAt(88, 14, 0x1000), 0x1009u);
    EXPECT_EQ(MemoryPaneByteAt(255, 223, 0x1000), 0x107Fu);
    EXPECT_EQ(MemoryPaneByteAt(255, 255, 0x1000), 0x107Fu) << "below row 16: clamped";
    EXPECT_EQ(MemoryPaneByteAt(63, 0, 0x1000), std::nullopt);
    EXPECT_EQ(MemoryPaneByteAt(256, 0, 0x1000), std::nullopt);
    EXPECT_EQ(MemoryPaneByteAt(100, 256, 0x1000), std::nullopt);
    EXPECT_EQ(MemoryPaneByteAt(100, -1, 0x1000), std::nullopt);
    // Unlike the memory pane, the listing refuses nothing: 42 / 14 is row 3, and positions outside
    // are held to rows 0 and 15.
    EXPECT_EQ(ListingRowAt(42), 3);
    EXPECT_EQ(ListingRowAt(55), 3);
    EXPECT_EQ(ListingRowAt(224), 15);
    EXPECT_EQ(ListingRowAt(2000), 15);
    EXPECT_EQ(ListingRowAt(-20), 0);
}

TEST(DebuggerPageModel, DumpRangeIsClippedOrRefused) {
    constexpr uint32_t kBlock = 0x460000;
    struct Case {
        uint32_t start, length;
        std::optional<uint32_t> clippedLength;
    };
    // A start inside the block has its length cut at the end: 0x460000 - 0x400000 leaves 0x60000.
    // For 0xFFFFFF00 the 32-bit sum of start and length would wrap to 0x100 and look valid, so the
    // start itself must be checked. An empty range is refused as well.
    const Case cases[] = {
        {0, 0x100, 0x100},
        {0x45FFFF, 1, 1},
        {0x45FFFF, 2, 1},
        {0x400000, 0xFFFFFFFF, 0x60000},
        {0xFFFFFF00, 0x200, std::nullopt},
        {kBlock, 1, std::nullopt},
        {0x100, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto range = ClampDumpRange(c.start, c.length, kBlock);
        // Once both are known to agree, a present range means that clippedLength can be
        // dereferenced below.
        ASSERT_EQ(range.has_value(), c.clippedLength.has_value()) << std::hex << c.start << " " << c.length;
        if (range) {
            EXPECT_EQ(range->start, c.start);
            EXPECT_EQ(range->length, *c.clippedLength);
        }
    }
}

}  // namespace
