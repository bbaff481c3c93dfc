/*
 * Paints the debugger page from the machine's live state: CPU registers, memory, breakpoints and
 * drive fields, each pane placed relative to the anchor of one of the page's controls. The
 * painters keep nothing of their own between calls, so a repaint reads everything afresh. The
 * listing rests on the disassembler's shared address cursor: it is set once, then each Disassemble
 * call formats one line and moves it past that instruction. DebuggerFollowPc uses the same cursor
 * to choose and measure the listed range, and has to run before the paint for a moved PC to show.
 */
#include "debugger/panes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "chips/shifter/shifter.h"
#include "cpu/cpu.h"
#include "debugger/debugger_ids.h"
#include "debugger/debugger_state.h"
#include "debugger/disasm.h"
#include "floppy/drive/disk_drive.h"
#include "machine/debug_stops.h"

namespace {

// "CVZNX        S T": the letter of each SR bit, blank where a bit has none.
constexpr char kSrFlagLetters[] = "CVZNX        S T";

// An 11-character entry such as "D0 00000000" is 88 pixels wide, so the A column at 104 leaves two
// blank characters; A entries end at 192, just before the peek values.
constexpr int32_t kRegisterAColumn = 104;
constexpr int32_t kRegisterPeekColumn = 200;
constexpr int32_t kFlagColumn = 24;
constexpr int32_t kPeekValues = 5;
// Six address digits fill pixels 0-47 of a listing row and the text starts at 64, so the disc sits
// in the two blanks between them.
constexpr int32_t kDiscLeft = 51, kDiscRight = 61, kDiscTop = 2, kDiscBottom = 12;

struct Title {
    const char* text;
    int anchor;
    int32_t pane;
};
constexpr Title kTitles[] = {
    {"  Memory Dump :  ", IDC_DBG_MEMORY_TITLE, kPaneMemory},
    {"  Disassemlbly :  ", IDC_DBG_DISASSEMBLY_TITLE, kPaneDisassembly},
    {"  Registers :  ", IDC_DBG_REGISTERS_TITLE, kPaneRegisters},
};

// Measures with strlen, so the text must be terminated; single characters go to Text directly with
// length 1.
void Fixed(IPaneCanvas& c, int32_t x, int32_t y, const char* text, PaneColour ink = kPaneInk,
           PaneColour paper = kPanePaper) {
    c.Text(x, y, text, int32_t(std::strlen(text)), PaneFont::kFixed, ink, paper);
}

bool IsBreakpoint(uint32_t address) {
    // The clamp keeps the search inside the array whatever the count holds. Only the low 24 bits
    // are compared: a row at $AB001000 matches the entry $001000.
    const int32_t count = std::clamp(g_BreakpointCount, int32_t(0), kMaxBreakpoints);
    return std::find(g_Breakpoints, g_Breakpoints + count, address & 0xFFFFFF) != g_Breakpoints + count;
}

// Five values from p: an odd p gives its byte first, then words.
void DrawPeek(IPaneCanvas& c, int32_t x, int32_t y, uint32_t p) {
    // Room for five " XXXX" groups and the terminator; masking the words to 16 bits keeps them
    // within that.
    char text[kPeekValues * 5 + 1] = "";
    size_t used = 0;
    for (int32_t i = 0; i < kPeekValues; ++i) {
        // Only the first value can be a byte: from $1001 it shows the byte there, then the words
        // at $1002, $1004, $1006 and $1008.
        if (p & 1) {
            used += size_t(std::snprintf(text + used, sizeof text - used, " %02X", DebuggerReadByte(p)));
            p += 1;
        } else {
            used += size_t(std::snprintf(text + used, sizeof text - used, " %04X", CpuPeekMemoryWord(p) & 0xFFFF));
            p += 2;
        }
    }
    Fixed(c, x, y, text);
}

// The signed comparison turns $80-$FF negative, so they become dots along with the control codes
// below $20.
char MemoryChar(uint8_t byte) { return int8_t(byte) < 0x20 ? '.' : char(byte); }

}  // namespace

uint8_t DebuggerReadByte(uint32_t address) {
    // Memory is peeked as whole words at even addresses. With $4E71 at $1000, address $1000 gives
    // the high byte $4E and $1001 the low byte $71.
    const uint32_t word = CpuPeekMemoryWord(address & ~1u);
    return uint8_t(address & 1 ? word : word >> 8);
}

void DebuggerFollowPc() {
    const int32_t pc = int32_t(g_Cpu.pc);
    // The end is exclusive. With top and end both 0 the range is empty, so the listing moves to
    // the PC.
    if (int32_t(g_DebuggerListTop) <= pc && pc < int32_t(g_DebuggerListEnd)) return;
    g_DebuggerListTop = g_Cpu.pc;
    DisasmSetAddress(g_Cpu.pc);
    // The texts are dropped; the walk only finds where 16 instructions end, for example $1020 for
    // NOPs from $1000.
    for (int32_t i = 0; i < kListingRows; ++i) Disassemble();
    g_DebuggerListEnd = DisasmGetAddress();
}

void DebuggerDrawTitles(IPaneCanvas& c) {
    for (const Title& t : kTitles) {
        const PanePoint p = c.Anchor(t.anchor);
        c.Text(p.x, p.y, t.text, int32_t(std::strlen(t.text)), PaneFont::kVariable, kPaneInk,
               g_DebuggerPane == t.pane ? kPaneFocusedTitle : kPanePaper);
    }
}

void DebuggerDrawDisassembly(IPaneCanvas& c) {
    const PanePoint p = c.Anchor(IDC_DBG_DISASSEMBLY);
    DisasmSetAddress(g_DebuggerListTop);
    for (int32_t row = 0; row < kListingRows; ++row) {
        const int32_t top = p.y + kListingRowHeight * row;
        // Read before Disassemble, which moves the cursor on to the next row's address.
        const uint32_t a = DisasmGetAddress();
        const bool atPc = a == g_Cpu.pc;
        const PaneColour ink = atPc ? kPanePcInk : kPaneInk, paper = atPc ? kPanePcPaper : kPanePaper;
        char address[16];
        std::snprintf(address, sizeof address, "%06X  ", unsigned(a & 0xFFFFFF));
        c.Text(p.x, top, address, 8, PaneFont::kFixed, ink, paper);
        // Padding to the full 44 characters lets a short line cover a longer one painted before;
        // longer texts are cut.
        char line[kListingTextLength + 1];
        std::memset(line, ' ', kListingTextLength);
        line[kListingTextLength] = '\0';
        const char* text = Disassemble();
        std::memcpy(line, text, std::min(std::strlen(text), size_t(kListingTextLength)));
        c.Text(p.x + kListingTextColumn, top, line, kListingTextLength, PaneFont::kFixed, ink, paper);
        // Drawn after the address text, whose opaque blanks would cover it. Those same blanks
        // erase the disc of a removed breakpoint.
        if (IsBreakpoint(a)) c.Disc(p.x + kDiscLeft, top + kDiscTop, p.x + kDiscRight, top + kDiscBottom);
    }
}

void DebuggerDrawRegisters(IPaneCanvas& c) {
    const PanePoint p = c.Anchor(IDC_DBG_REGISTERS);
    char text[32];
    const auto row = [&](int32_t r) { return p.y + kRegisterRowHeight * r; };
    for (int32_t n = 0; n < 8; ++n) {
        std::snprintf(text, sizeof text, "D%d %08X", int(n), unsigned(g_Cpu.d[n]));
        Fixed(c, p.x, row(n), text);
        std::snprintf(text, sizeof text, "A%d %08X", int(n), unsigned(g_Cpu.a[n]));
        Fixed(c, p.x + kRegisterAColumn, row(n), text);
        DrawPeek(c, p.x + kRegisterPeekColumn, row(n), g_Cpu.a[n]);
    }
    std::snprintf(text, sizeof text, "A7'%08X", unsigned(g_Cpu.otherSp));
    Fixed(c, p.x + kRegisterAColumn, row(8), text);
    DrawPeek(c, p.x + kRegisterPeekColumn, row(8), g_Cpu.otherSp);
    std::snprintf(text, sizeof text, "SR %04X", unsigned(g_Cpu.sr));
    Fixed(c, p.x, row(8), text);
    std::snprintf(text, sizeof text, "PC %08X", unsigned(g_Cpu.pc));
    Fixed(c, p.x + kRegisterAColumn, row(9), text);
    int32_t x = p.x + kFlagColumn;
    // Runs from bit 15 down, giving T S X N Z V C. Unused bits do not advance x, so the letters
    // stand side by side: S, bit 13, comes second at pixel 32.
    for (int32_t bit = 15; bit >= 0; --bit) {
        if (kSrFlagLetters[bit] == ' ') continue;
        c.Text(x, row(9), &kSrFlagLetters[bit], 1, PaneFont::kFixed, (g_Cpu.sr >> bit) & 1 ? kPaneInk : kPaneClearFlag,
               kPanePaper);
        x += kCharWidth;
    }
    std::snprintf(text, sizeof text, "CS %08X", unsigned(g_Cpu.elapsedCycles));
    Fixed(c, p.x + kRegisterAColumn, row(10), text);
    const uint32_t video = ShifterVideoCounter(CpuElapsedCycles());
    std::snprintf(text, sizeof text, "Video:%02X%02X%02X", unsigned((video >> 16) & 0xFF),
                  unsigned((video >> 8) & 0xFF), unsigned(video & 0xFF));
    Fixed(c, p.x + kRegisterAColumn, row(11), text);
}

void DebuggerDrawMemoryCell(IPaneCanvas& c, uint32_t offset, uint8_t byte) {
    const PanePoint p = c.Anchor(IDC_DBG_MEMORY);
    // Offset 10 is row 1, column 2: its digits start at x 112 and its character at x 280, both 14
    // pixels down.
    const int32_t y = p.y + kMemoryRowHeight * int32_t(offset / 8), column = int32_t(offset % 8);
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", unsigned(byte));
    Fixed(c, p.x + kMemoryHexColumn + kMemoryHexCell * column, y, hex);
    const char character = MemoryChar(byte);
    c.Text(p.x + kMemoryCharColumn + kCharWidth * column, y, &character, 1, PaneFont::kFixed, kPaneInk, kPanePaper);
}

PanePoint DebuggerCaretPosition(IPaneCanvas& c, bool lowNibble) {
    const PanePoint p = c.Anchor(IDC_DBG_MEMORY);
    // May be 128 after typing into the last byte, which puts the caret on a row just below the
    // pane.
    const int32_t o = int32_t(g_DebuggerCaret - g_DebuggerDumpTop);
    return {p.x + kMemoryHexColumn + kMemoryHexCell * (o & 7) + (lowNibble ? kCharWidth : 0),
            p.y + kMemoryRowHeight * (o / 8)};
}

void DebuggerDrawMemory(IPaneCanvas& c) {
    const PanePoint p = c.Anchor(IDC_DBG_MEMORY);
    // The caret stays hidden while the cells beneath it are repainted, and is shown again once it
    // has been placed.
    c.HideCaret();
    uint32_t a = g_DebuggerDumpTop;
    for (int32_t row = 0; row < kMemoryRows; ++row) {
        char address[16];
        std::snprintf(address, sizeof address, "%06X", unsigned(a & 0xFFFFFF));
        Fixed(c, p.x, p.y + kMemoryRowHeight * row, address);
        for (uint32_t column = 0; column < 8; ++column, ++a)
            DebuggerDrawMemoryCell(c, uint32_t(row) * 8 + column, DebuggerReadByte(a));
    }
    const PanePoint caret = DebuggerCaretPosition(c, false);
    c.MoveCaret(caret.x, caret.y);
    c.ShowCaret();
}

void DebuggerDrawFdc(IPaneCanvas& c) {
    // Without a drive the fields keep their previous text.
    if (!g_Drive) return;
    const CDiskDrive& d = *g_Drive;
    char text[16];
    const auto number = [&](int control, int value) {
        std::snprintf(text, sizeof text, "%d", value);
        c.SetField(control, text);
    };
    number(IDC_DBG_TRACK, d.TrackRegister);
    number(IDC_DBG_SECTOR, d.SectorRegister);
    number(IDC_DBG_DATA, d.DataRegister);
    c.SetField(IDC_DBG_DIRECTION, d.DmaToDisk ? "Write" : "Read");
    std::snprintf(text, sizeof text, "%08X", unsigned(d.DmaAddress));
    c.SetField(IDC_DBG_ADDRESS, text);
    c.SetField(IDC_DBG_ENABLED, d.DmaDisabled ? "No" : "Yes");
    number(IDC_DBG_BLOCK_SIZE, d.DmaSectorCount);
}

void DebuggerRefresh(IPaneCanvas& c) {
    DebuggerDrawTitles(c);
    DebuggerDrawRegisters(c);
    DebuggerDrawDisassembly(c);
    DebuggerDrawMemory(c);
    DebuggerDrawFdc(c);
}
