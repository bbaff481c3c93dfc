// The panes' texts, colours, marks and caret through the recording canvas, over a whole machine.
#include <cstdio>
#include <string>

#include "debugger/tests/debugger_fixture.h"
#include "debugger/disasm.h"
#include "floppy/drive/disk_drive.h"
#include "debugger/panes.h"

namespace {

// These repeat the anchors RecordingView hands out for the three panes. The expected positions
// below are pixel offsets from them, so both places must change together.
constexpr PanePoint kRegisters = {8, 24}, kListing = {8, 240}, kMemory = {450, 240};

using DebuggerPanes = DebuggerTest;

TEST_F(DebuggerPanes, RegistersPeekTheMemoryOfEachAddressRegister) {
    // Addresses 0x100 to 0x10B hold 0x10 to 0x1B, so each expected digit pair tells which address
    // was read.
    for (uint32_t a = 0; a < 12; ++a) StRamWriteByte(0x100 + a, uint8_t(0x10 + a));
    g_Cpu.a[0] = 0x101;       // odd: its byte, then four words
    g_Cpu.a[1] = 0xFF000100;  // even, with bits above the 24 the bus looks at
    g_Cpu.d[3] = 0xDEADBEEF;
    g_Cpu.otherSp = 0x104;
    g_Cpu.pc = 0xFC0030;
    g_Cpu.sr = 0x2700;
    g_Cpu.elapsedCycles = 1000;
    DebuggerDrawRegisters(view);
    // Columns are in pixels and rows are 16 pixels high, both from the registers anchor.
    const auto at = [&](int32_t column, int32_t row) {
        return view.TextAt(kRegisters.x + column, kRegisters.y + 16 * row);
    };
    // From the odd 0x101 the byte 11 stands alone, which puts the words that follow on even
    // addresses from 0x102.
    EXPECT_EQ(at(200, 0), " 11 1213 1415 1617 1819");
    EXPECT_EQ(at(104, 1), "A1 FF000100");
    EXPECT_EQ(at(200, 1), " 1011 1213 1415 1617 1819");
    EXPECT_EQ(at(0, 3), "D3 DEADBEEF");
    EXPECT_EQ(at(0, 8), "SR 2700");
    EXPECT_EQ(at(104, 8), "A7'00000104");
    // From 0x104 four words cover the filled bytes up to 0x10B; the fifth, at 0x10C, lies past
    // them and is expected to be zero.
    EXPECT_EQ(at(200, 8), " 1415 1617 1819 1A1B 0000");
    EXPECT_EQ(at(104, 9), "PC 00FC0030");
    EXPECT_EQ(at(104, 10), "CS 000003E8");
    EXPECT_EQ(at(104, 11).substr(0, 6), "Video:");
    // The video position itself is not checked, only that six characters follow the label.
    EXPECT_EQ(at(104, 11).size(), 12u);
}

TEST_F(DebuggerPanes, FlagLettersAreBrightWhenSet) {
    g_Cpu.sr = 0x2700;
    DebuggerDrawRegisters(view);
    std::string letters;
    for (int32_t i = 0; i < 7; ++i) {
        const DrawnText* t = view.Find(kRegisters.x + 24 + 8 * i, kRegisters.y + 16 * 9);
        ASSERT_NE(t, nullptr) << i;
        letters += t->text;
        // 0x2700 has the supervisor bit and the interrupt mask set. The mask has no letter, so S
        // alone is bright while T and the five condition codes are dim.
        EXPECT_EQ(t->ink, t->text == "S" ? kPaneInk : kPaneClearFlag) << t->text;
    }
    EXPECT_EQ(letters, "TSXNZVC");
}

TEST_F(DebuggerPanes, ListingMarksThePcRowAndTheBreakpoints) {
    for (uint32_t a = 0x1000; a < 0x1040; a += 2) PutWords(a, {0x4E71});  // NOPs
    // The JSR covers 0x1004 to 0x1009, so the fourth row starts at 0x100A and rows cannot be found
    // by counting two bytes each.
    PutWords(0x1004, {0x4EB9, 0x00FC, 0x0000});                           // a 6-byte JSR
    g_DebuggerListTop = 0xFF001000;  // bits above 23: the PC row is compared on all 32 bits
    g_Cpu.pc = 0xFF00100A;
    // The breakpoints carry no bits above 23 yet must match rows of a listing that does. They are
    // also stored against the listing's order.
    g_BreakpointCount = 2;
    g_Breakpoints[0] = 0x100C;
    g_Breakpoints[1] = 0x1004;
    DebuggerDrawDisassembly(view);
    // Sixteen rows, each drawn as two texts: the address, then the instruction 64 pixels to its
    // right.
    ASSERT_EQ(view.texts.size(), 32u);
    const char* const addresses[] = {"001000  ", "001002  ", "001004  ", "00100A  ", "00100C  "};
    for (int32_t row = 0; row < 5; ++row) {
        const DrawnText* a = view.Find(kListing.x, kListing.y + 14 * row);
        const DrawnText* t = view.Find(kListing.x + 64, kListing.y + 14 * row);
        ASSERT_TRUE(a && t) << row;
        EXPECT_EQ(a->text, addresses[row]);
        EXPECT_EQ(t->text.size(), 44u);
        const bool pcRow = row == 3;
        EXPECT_EQ(a->paper, pcRow ? kPanePcPaper : kPanePaper) << row;
        EXPECT_EQ(t->ink, pcRow ? kPanePcInk : kPaneInk) << row;
    }
    EXPECT_EQ(view.TextAt(kListing.x + 64, kListing.y + 28).substr(0, 12), "jsr     $FC0");
    const auto disc = [](int32_t top) {
        return std::vector<int32_t>{kListing.x + 51, top + 2, kListing.x + 61, top + 12};
    };
    // Discs come in row order, not table order: 0x1004 is row 2 (28 pixels down) and 0x100C is row
    // 4 (56 pixels down).
    const std::vector<std::vector<int32_t>> discs = {disc(kListing.y + 28), disc(kListing.y + 56)};
    EXPECT_EQ(view.discs, discs);
}

TEST_F(DebuggerPanes, ListingLinesAreCutOrFilledTo44Characters) {
    // MOVEM.L of every other register to d8(An,Xn): a text longer than the column.
    PutWords(0x2000, {0x48F0, 0x5555, 0x0880});
    // The MOVEM takes six bytes, which makes this NOP the second row.
    PutWords(0x2006, {0x4E71});
    g_DebuggerListTop = 0x2000;
    DisasmSetAddress(0x2000);
    // The disassembler's own full text is the reference, so the test does not depend on how it
    // spells the register list.
    const std::string whole = Disassemble();
    DebuggerDrawDisassembly(view);
    const std::string drawn = view.TextAt(kListing.x + 64, kListing.y);
    ASSERT_EQ(drawn.size(), 44u);
    // Without a text longer than the column the comparison below would pass with nothing cut.
    ASSERT_GT(whole.size(), 44u) << whole;
    EXPECT_EQ(drawn, whole.substr(0, 44));
    const std::string nop = view.TextAt(kListing.x + 64, kListing.y + 14);
    EXPECT_EQ(nop, "nop" + std::string(41, ' ')) << "a short line filled with blanks";
}

TEST_F(DebuggerPanes, MemoryShowsHexAndCharactersAndPlacesTheCaret) {
    StRamWriteByte(0x3000, 0x41);
    StRamWriteByte(0x3001, 0xC1);
    StRamWriteByte(0x3002, 0x1F);
    g_DebuggerDumpTop = 0x3000;
    // Eight bytes make a row, so offset 17 is row 2, byte 1: 28 pixels down, and 64 + 24 pixels
    // across, since hex pairs stand 24 pixels apart.
    g_DebuggerCaret = 0x3000 + 17;
    DebuggerDrawMemory(view);
    EXPECT_EQ(view.TextAt(kMemory.x, kMemory.y), "003000");
    EXPECT_EQ(view.TextAt(kMemory.x + 64, kMemory.y), "41");
    EXPECT_EQ(view.TextAt(kMemory.x + 264, kMemory.y), "A");
    EXPECT_EQ(view.TextAt(kMemory.x + 88, kMemory.y), "C1");
    // Characters stand 8 pixels apart. 0xC1, above the ASCII range, and 0x1F, a control code, both
    // show as a dot.
    EXPECT_EQ(view.TextAt(kMemory.x + 272, kMemory.y), ".");
    EXPECT_EQ(view.TextAt(kMemory.x + 280, kMemory.y), ".");
    // The sixteenth and last row starts 15 * 8 = 0x78 bytes after the top.
    EXPECT_EQ(view.TextAt(kMemory.x, kMemory.y + 14 * 15), "003078");
    EXPECT_EQ(view.caret.x, kMemory.x + 88);
    EXPECT_EQ(view.caret.y, kMemory.y + 28);
    EXPECT_EQ(view.caretCalls, (std::vector<std::string>{"hide", "show"}));
}

TEST_F(DebuggerPanes, DrawingNeverReachesAnIoRegister) {
    g_Machine = 0;  // an ST: the STE's DMA sound page answers with a bus error
    for (uint32_t top : {0xFFFC00u, 0xFF8900u}) {
        g_DebuggerDumpTop = g_DebuggerCaret = top;
        g_DebuggerListTop = top;
        g_Cpu.a[0] = top;
        // Texts left from the previous address would otherwise satisfy the checks even if nothing
        // were drawn this time.
        view.Forget();
        DebuggerRefresh(view);
        EXPECT_EQ(view.TextAt(kMemory.x + 64, kMemory.y), "FF") << std::hex << top;
        EXPECT_EQ(view.TextAt(kRegisters.x + 200, kRegisters.y), " FFFF FFFF FFFF FFFF FFFF");
        // A real read of the sound page would leave a bus error pending for the emulated program,
        // which merely looking at memory must not do.
        EXPECT_EQ(g_CpuBusErrorPending, 0) << std::hex << top;
    }
}

TEST_F(DebuggerPanes, TitlesShowTheFocusedPaneInRed) {
    g_DebuggerPane = kPaneMemory;
    DebuggerDrawTitles(view);
    // The checks index the texts by drawing order: memory, disassembly, registers.
    ASSERT_EQ(view.texts.size(), 3u);
    EXPECT_EQ(view.texts[0].text, "  Memory Dump :  ");
    EXPECT_EQ(view.texts[0].paper, kPaneFocusedTitle);
    EXPECT_EQ(view.texts[1].text, "  Disassemlbly :  ");
    EXPECT_EQ(view.texts[1].paper, kPanePaper);
    EXPECT_EQ(view.texts[2].text, "  Registers :  ");
    EXPECT_EQ(view.texts[0].font, PaneFont::kVariable);
}

TEST_F(DebuggerPanes, FloppyFieldsShowTheDrive) {
    // Static, so the drive is created once per process even when the test is repeated.
    static const bool created = DriveCreate();
    ASSERT_TRUE(created);
    g_Drive->TrackRegister = 79;
    g_Drive->SectorRegister = -1;
    g_Drive->DmaAddress = 0x12345;
    g_Drive->DmaToDisk = 1;
    g_Drive->DmaDisabled = 0;
    DebuggerDrawFdc(view);
    EXPECT_EQ(view.fields[IDC_DBG_TRACK], "79");
    EXPECT_EQ(view.fields[IDC_DBG_SECTOR], "-1");
    EXPECT_EQ(view.fields[IDC_DBG_DIRECTION], "Write");
    EXPECT_EQ(view.fields[IDC_DBG_ADDRESS], "00012345");
    EXPECT_EQ(view.fields[IDC_DBG_ENABLED], "Yes");
    // Looked up with count because operator[] would add an empty entry; the command field must not
    // have been set at all.
    EXPECT_EQ(view.fields.count(IDC_DBG_COMMAND), 0u);
}

TEST_F(DebuggerPanes, FollowPcMovesTheListingOnlyWhenThePcLeavesIt) {
    for (uint32_t a = 0x1000; a < 0x1080; a += 2) PutWords(a, {0x4E71});
    g_DebuggerListTop = 0x1000;
    // The end is exclusive: a PC of 0x101E is still inside the listing, while 0x1020 is just
    // outside and becomes the new top.
    g_DebuggerListEnd = 0x1020;
    g_Cpu.pc = 0x101E;
    DebuggerFollowPc();
    EXPECT_EQ(g_DebuggerListTop, 0x1000u);
    g_Cpu.pc = 0x1020;
    DebuggerFollowPc();
    EXPECT_EQ(g_DebuggerListTop, 0x1020u);
    // The end is recomputed along with the top: sixteen two-byte rows from 0x1020 reach 0x1040.
    EXPECT_EQ(g_DebuggerListEnd, 0x1040u) << "16 NOPs";
}

}  // namespace
