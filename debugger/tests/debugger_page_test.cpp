// The page's creation, commands, keys and mouse over a whole machine, through the recording view.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "debugger/tests/debugger_fixture.h"
#include "debugger/debugger_page.h"
#include "debugger/disasm.h"
#include "machine/machine_control.h"
#include "debugger/panes.h"

namespace {

using namespace debugger_keys;
using DebuggerPage = DebuggerTest;

// Top-left corners of the listing and the memory pane, to which the tests add row and column
// offsets. They have to equal what the recording view's Anchor returns for those controls.
constexpr PanePoint kListing = {8, 240}, kMemory = {450, 240};

// Stores $4E71 high byte first, with the end exclusive. Two-byte instructions make listing
// addresses predictable: row n lies at top + 2n.
void FillNops(uint32_t from, uint32_t to) {
    for (uint32_t a = from; a < to; a += 2) {
        StRamWriteByte(a, 0x4E);
        StRamWriteByte(a + 1, 0x71);
    }
}

// Binary mode keeps the bytes unchanged; a file that cannot be opened reads as an empty string.
std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(DebuggerPage, CreationListsTheBreakpointsChecksTheBoxesAndMakesTheCaret) {
    g_BreakpointCount = 3;
    g_Breakpoints[0] = 0xFC0100, g_Breakpoints[1] = 0x1234, g_Breakpoints[2] = 0xE00000;
    // Entries 0 and 6 belong to the VBL and ACIA boxes. The size check below expects all eight
    // boxes to be set, the unchecked ones included.
    g_BreakOnIrq[0] = 1, g_BreakOnIrq[6] = 1;
    DebuggerPageCreate(view);
    EXPECT_EQ(view.rows, (std::vector<std::string>{"FC0100", "001234", "E00000"}));
    EXPECT_TRUE(view.checks[IDC_DBG_BREAK_VBL]);
    EXPECT_TRUE(view.checks[IDC_DBG_BREAK_ACIA]);
    EXPECT_FALSE(view.checks[IDC_DBG_BREAK_HBL]);
    EXPECT_EQ(view.checks.size(), 8u);
    EXPECT_EQ(view.caretsCreated, 1);
    EXPECT_EQ(g_DebuggerListTop, 0x1000u) << "the listing follows the PC";
}

TEST_F(DebuggerPage, ClearAndTheInterruptBoxes) {
    g_BreakpointCount = 2;
    view.rows = {"000100", "000200"};
    DebuggerPageCommand(view, IDC_DBG_CLEAR);
    EXPECT_TRUE(view.rows.empty());
    EXPECT_EQ(g_BreakpointCount, 0);
    // Two boxes are ticked but a command is sent for only one. Both entries 3 and 7 must become 1,
    // so the command has to read all the boxes instead of toggling its own.
    view.checks[IDC_DBG_BREAK_TIMER_B] = true;
    view.checks[IDC_DBG_BREAK_FDC] = true;
    DebuggerPageCommand(view, IDC_DBG_BREAK_TIMER_B);
    const int32_t expected[8] = {0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(g_BreakOnIrq[i], expected[i]) << i;
    EXPECT_FALSE(view.texts.empty()) << "every command redraws the panes";
}

TEST_F(DebuggerPage, AReleaseOverAnyControlGivesTheFocusBackToTheMainWindow) {
    const int controls[] = {IDC_DBG_CLEAR,       IDC_DBG_BREAK_TIMER_A, IDC_DBG_BREAK_FDC,
                            IDC_DBG_BREAKPOINTS, IDC_DBG_MEMORY,        IDC_DBG_REGISTERS};
    for (int control : controls) {
        // Reset for each control, so that every one of them has to hand the focus over by itself.
        view.focusCalls = 0;
        DebuggerPageMouse(view, control, PaneMouse::kRelease, false, 5, 5);
        EXPECT_EQ(view.focusCalls, 1) << control;
    }
    EXPECT_EQ(g_BreakpointCount, 0) << "a release toggles nothing";
}

TEST_F(DebuggerPage, F6StepsOneInstructionAndTheListingFollows) {
    FillNops(0x1000, 0x1100);
    StRamWriteByte(0x1000, 0x70);  // moveq #5,d0
    StRamWriteByte(0x1001, 0x05);
    DebuggerPageCreate(view);
    // Creation painted row 0 as the PC row; dropping those records lets the lookups below see what
    // the step painted.
    view.Forget();
    DebuggerPageKey(view, kF6);
    EXPECT_EQ(g_Cpu.pc, 0x1002u);
    EXPECT_EQ(g_Cpu.d[0], 5u);
    EXPECT_EQ(g_DebuggerListTop, 0x1000u) << "the PC stays inside the listing";
    // Creation listed $1000-$101F, and the stepped PC $1002 still lies in it. The top therefore
    // stays, and the highlight moves to row 1, 14 pixels down.
    const DrawnText* pcRow = view.Find(kListing.x, kListing.y + 14);
    ASSERT_NE(pcRow, nullptr);
    EXPECT_EQ(pcRow->paper, kPanePcPaper);
    EXPECT_EQ(view.Find(kListing.x, kListing.y)->paper, kPanePaper);
}

TEST_F(DebuggerPage, F6WhenTheSchedulerRaisesAnInterruptRunsNoInstruction) {
    struct Case {
        uint16_t sr;
        uint32_t pc;
    };
    // Mask level 3 in $2300 lets the level 4 VBL through, so the PC ends at the handler. Mask
    // level 7 in $2700 holds it back and the PC stays. D0 remaining 0 proves in both cases that
    // the MOVEQ did not run.
    for (const Case& c : {Case{0x2300, 0x3000}, Case{0x2700, 0x1000}}) {
        ResetScheduler();
        StRamWriteByte(0x1000, 0x70);  // moveq #5,d0
        StRamWriteByte(0x1001, 0x05);
        // The vector is the long word at $70, so $30 in its third byte makes $00003000.
        StRamWriteByte(0x72, 0x30);  // the VBL vector: $3000
        g_Cpu.pc = 0x1000;
        g_Cpu.d[0] = 0;
        g_Cpu.sr = c.sr;
        g_Cpu.pendingIrq = 0;
        // Makes the VBL due at once. g_NextVbl has to be read after ResetScheduler, which sets the
        // schedule up anew for each case.
        g_Cpu.elapsedCycles = g_NextVbl;
        DebuggerPageKey(view, kF6);
        EXPECT_EQ(g_Cpu.pc, c.pc) << std::hex << c.sr << ": the handler's first instruction, or held back";
        EXPECT_EQ(g_Cpu.d[0], 0u) << std::hex << c.sr;
    }
}

TEST_F(DebuggerPage, F6AtAFrameEndEndsTheFrameThenRunsOneInstruction) {
    StRamWriteByte(0x1000, 0x70);  // moveq #5,d0: 4 cycles
    StRamWriteByte(0x1001, 0x05);
    // Eight cycles past the frame's end: finishing the frame takes kFrameCycles off and leaves 8,
    // to which the MOVEQ adds its 4.
    g_Cpu.elapsedCycles = kFrameCycles + 8;
    const int32_t frames = g_FrameCount;
    DebuggerPageKey(view, kF6);
    EXPECT_EQ(g_FrameCount, frames + 1);
    EXPECT_EQ(g_Cpu.elapsedCycles, 8 + 4);
    EXPECT_EQ(g_Cpu.pc, 0x1002u);
}

TEST_F(DebuggerPage, F8SkipsTheInstructionAtThePc) {
    // JSR $FC0000 is 6 bytes long, so skipping it lands on $1006. The unchanged stack pointer
    // shows that no return address was pushed and the call did not run.
    const uint8_t jsr[] = {0x4E, 0xB9, 0x00, 0xFC, 0x00, 0x00};
    for (uint32_t i = 0; i < 6; ++i) StRamWriteByte(0x1000 + i, jsr[i]);
    const uint32_t sp = g_Cpu.a[7];
    DebuggerPageKey(view, kF8);
    EXPECT_EQ(g_Cpu.pc, 0x1006u);
    EXPECT_EQ(g_Cpu.a[7], sp);
}

TEST_F(DebuggerPage, RunKeysLeaveThePageForDebugRunning) {
    struct Case {
        int key;
        std::deque<std::optional<int32_t>> answers;
        bool runs;
        uint32_t runTo;
        int32_t cycleTarget;
    };
    // F5 clears the run-to address, while F7 sets it to the instruction after the one at the PC,
    // $1002 behind a NOP. T turns a NOP count into cycles: 1000 gives 4000, and -5 gives -20, a
    // target that never stops the run. A cancelled question must leave everything as it was.
    const Case cases[] = {
        {kF5, {}, true, 0xFFFFFFFF, -1},           {kF7, {}, true, 0x1002, -1},
        {'T', {1000}, true, 0xFFFFFFFF, 4000},     {'T', {-5}, true, 0xFFFFFFFF, -20},
        {'T', {std::nullopt}, false, 0x12345, -1},
    };
    FillNops(0x1000, 0x1010);
    for (const Case& c : cases) {
        g_RunState = kRunStopped;
        // A recognisable old value, to tell a run-to address that was replaced from one left
        // alone.
        g_RunToAddress = 0x12345;
        g_CycleTarget = -1;
        g_HostFake.Reset();
        g_HostFake.recording = true;
        view.answers = c.answers;
        DebuggerPageKey(view, c.key);
        EXPECT_EQ(g_RunState, c.runs ? kRunDebug : kRunStopped) << c.key;
        EXPECT_EQ(g_RunToAddress, c.runTo) << c.key;
        EXPECT_EQ(g_CycleTarget, c.cycleTarget) << c.key;
        if (c.runs) {
            EXPECT_EQ(g_HostFake.CallsStartingWith("ShowPage"), std::vector<std::string>{"ShowPage -1"}) << c.key;
            EXPECT_FALSE(g_HostFake.CallsStartingWith("DisplayClear").empty()) << c.key;
        }
    }
    // Keeps the debug run state from outlasting this test.
    g_RunState = kRunShutDown;
}

TEST_F(DebuggerPage, QuestionsGiveTheCaretBackAndTheFocusToTheMainWindow) {
    struct Case {
        int key;
        std::optional<int32_t> answer;
    };
    // Each question is answered once and cancelled once. The addresses checked after the loop come
    // from the answered cases, so they also prove that a later cancel changes nothing.
    for (const Case& c : {Case{'G', 0xFC0000}, Case{'G', std::nullopt}, Case{'M', 0x2000}, Case{'M', std::nullopt}}) {
        view = RecordingView{};
        view.answers = {c.answer};
        DebuggerPageKey(view, c.key);
        EXPECT_EQ(view.caretsCreated, 1) << char(c.key);
        EXPECT_TRUE(view.caretShown) << char(c.key);
        EXPECT_GE(view.focusCalls, 1) << char(c.key);
    }
    EXPECT_EQ(g_DebuggerDumpTop, 0x2000u);
    EXPECT_EQ(g_DebuggerCaret, 0x2000u);
    EXPECT_EQ(g_DebuggerListTop, 0xFC0000u);
    EXPECT_EQ(view.caret.x, kMemory.x + 64);
    EXPECT_EQ(view.caret.y, kMemory.y);
}

TEST_F(DebuggerPage, TypingTwoDigitsWritesTheByteAndMovesOn) {
    g_DebuggerPane = kPaneMemory;
    g_DebuggerDumpTop = 0x2000;
    // The last byte of the pane: row 15, column 7, with its high digit at x 64 + 24 * 7 = 232 from
    // the pane's left edge.
    g_DebuggerCaret = 0x2000 + 127;
    DebuggerPageKey(view, '4');
    // The first digit is written at once as the high half, before the second arrives: 4 makes $00
    // into $40, then E makes it $4E.
    EXPECT_EQ(StRamReadByte(0x207F), 0x40);
    EXPECT_EQ(view.caret.x, kMemory.x + 64 + 24 * 7 + 8) << "on the low digit";
    DebuggerPageKey(view, 'E');
    EXPECT_EQ(StRamReadByte(0x207F), 0x4E);
    EXPECT_EQ(g_DebuggerCaret, 0x2080u);
    EXPECT_EQ(g_DebuggerDumpTop, 0x2000u) << "no scroll while typing";
    EXPECT_EQ(view.TextAt(kMemory.x + 64 + 24 * 7, kMemory.y + 14 * 15), "4E");
    EXPECT_EQ(view.TextAt(kMemory.x + 264 + 8 * 7, kMemory.y + 14 * 15), "N");
    EXPECT_EQ(view.caret.x, kMemory.x + 64);
    EXPECT_EQ(view.caret.y, kMemory.y + 14 * 16) << "the row below the pane";
    EXPECT_TRUE(view.caretShown);
    // The caret now stands at $2080, one byte beyond the visible 128, and typing still writes
    // there.
    DebuggerPageKey(view, kNumpad0 + 7);
    EXPECT_EQ(StRamReadByte(0x2080), 0x70) << "the keypad types digits";
}

TEST_F(DebuggerPage, TypingIntoRomLeavesTheByteAndStillAdvances) {
    g_DebuggerPane = kPaneMemory;
    g_DebuggerDumpTop = g_DebuggerCaret = 0xFC0000;
    const uint8_t before = DebuggerReadByte(0xFC0000);
    // Both digits are needed, as the caret advances only after the low one. The write has no
    // effect on ROM, yet the caret moves as it would in RAM.
    DebuggerPageKey(view, 'A');
    DebuggerPageKey(view, 'B');
    EXPECT_EQ(DebuggerReadByte(0xFC0000), before);
    EXPECT_EQ(g_DebuggerCaret, 0xFC0001u);
}

TEST_F(DebuggerPage, CaretKeysMoveAndScrollTheMemoryPane) {
    g_DebuggerPane = kPaneMemory;
    g_DebuggerDumpTop = g_DebuggerCaret = 0x2000;
    // Top and caret both go to $1FFF. Down then adds 8, giving $2007 in row 1, and Page Down adds
    // 128 to both, giving $207F and $2087.
    DebuggerPageKey(view, kLeft);
    EXPECT_EQ(g_DebuggerDumpTop, 0x1FFFu) << "left from the first byte scrolls by one";
    EXPECT_EQ(view.TextAt(kMemory.x, kMemory.y), "001FFF");
    DebuggerPageKey(view, kDown);
    EXPECT_EQ(g_DebuggerCaret, 0x2007u);
    EXPECT_EQ(view.caret.y, kMemory.y + 14);
    DebuggerPageKey(view, kPageDown);
    EXPECT_EQ(g_DebuggerDumpTop, 0x207Fu);
    EXPECT_EQ(g_DebuggerCaret, 0x2087u);
}

TEST_F(DebuggerPage, TabAlternatesBetweenListingAndMemory) {
    // The fixture starts on the listing. Each change of pane takes the focus once, hence two calls
    // in all.
    DebuggerPageKey(view, kTab);
    EXPECT_EQ(g_DebuggerPane, kPaneMemory);
    DebuggerPageKey(view, kTab);
    EXPECT_EQ(g_DebuggerPane, kPaneDisassembly);
    EXPECT_EQ(view.focusCalls, 2);
}

TEST_F(DebuggerPage, ListingKeysStepForwardAndBack) {
    FillNops(0x1000, 0x1200);
    const uint8_t jsr[] = {0x4E, 0xB9, 0x00, 0xFC, 0x00, 0x00};
    for (uint32_t i = 0; i < 6; ++i) StRamWriteByte(0x1100 + i, jsr[i]);
    g_DebuggerListTop = 0x1106;
    // A walk from $1104 reads the word $0000 as a 4-byte ORI and overshoots to $1108, so that
    // start is refused; $1100 lands exactly on $1106.
    DebuggerPageKey(view, kUp);
    EXPECT_EQ(g_DebuggerListTop, 0x1100u) << "back over the 6-byte JSR";
    DebuggerPageKey(view, kDown);
    EXPECT_EQ(g_DebuggerListTop, 0x1106u);
    // A page is 16 instructions, here NOPs of 32 bytes in all: $1106 + $20 = $1126, with the end
    // another $20 further on.
    DebuggerPageKey(view, kPageDown);
    EXPECT_EQ(g_DebuggerListTop, 0x1126u);
    EXPECT_EQ(g_DebuggerListEnd, 0x1146u);
    DebuggerPageKey(view, kHome);
    EXPECT_EQ(g_DebuggerListTop, 0x1000u) << "back to the PC";
}

TEST_F(DebuggerPage, ClicksOnTheAddressColumnToggleBreakpoints) {
    FillNops(0x1000, 0x1100);
    const uint8_t jsr[] = {0x4E, 0xB9, 0x00, 0xFC, 0x00, 0x00};
    for (uint32_t i = 0; i < 6; ++i) StRamWriteByte(0x1002 + i, jsr[i]);
    // The high byte must not reach the breakpoints, which hold 24-bit addresses. The rows are
    // $1000, $1002 (the 6-byte JSR), $1008, $100A and so on by twos, up to $1022 in row 15.
    g_DebuggerListTop = 0xAB001000;
    DebuggerPageMouse(view, IDC_DBG_DISASSEMBLY, PaneMouse::kPress, true, 10, 42);  // row 3
    EXPECT_EQ(view.rows, std::vector<std::string>{"00100A"});
    EXPECT_EQ(g_Breakpoints[0], 0x100Au);
    DebuggerPageMouse(view, IDC_DBG_DISASSEMBLY, PaneMouse::kDoubleClick, true, 63, 0);
    DebuggerPageMouse(view, IDC_DBG_DISASSEMBLY, PaneMouse::kPress, true, 0, 60000);  // below: row 15
    EXPECT_EQ(view.rows, (std::vector<std::string>{"00100A", "001000", "001022"}));
    // y 55 is the last pixel of row 3, so this click hits $100A again and removes it; the later
    // entries move down by one in both the list and the array.
    DebuggerPageMouse(view, IDC_DBG_DISASSEMBLY, PaneMouse::kPress, true, 5, 55);
    EXPECT_EQ(view.rows, (std::vector<std::string>{"001000", "001022"}));
    EXPECT_EQ(g_BreakpointCount, 2);
    EXPECT_EQ(g_Breakpoints[1], 0x1022u);
    DebuggerPageMouse(view, IDC_DBG_DISASSEMBLY, PaneMouse::kMove, true, 5, 55);
    DebuggerPageMouse(view, IDC_DBG_DISASSEMBLY, PaneMouse::kPress, false, 5, 55);
    DebuggerPageMouse(view, IDC_DBG_DISASSEMBLY, PaneMouse::kPress, true, 64, 55);
    EXPECT_EQ(g_BreakpointCount, 2) << "moves, other buttons and the text column toggle nothing";
}

TEST_F(DebuggerPage, ClicksOnTheMemoryPaneMoveTheCaretAndTakeTheFocus) {
    g_DebuggerDumpTop = 0x3000;
    // (88 - 64) / 24 is column 1 and 14 / 14 is row 1, so the byte is 8 + 1 = 9. A move with the
    // button held counts like a press.
    DebuggerPageMouse(view, IDC_DBG_MEMORY, PaneMouse::kMove, true, 88, 14);
    EXPECT_EQ(g_DebuggerCaret, 0x3009u);
    EXPECT_EQ(g_DebuggerPane, kPaneMemory);
    EXPECT_EQ(view.focusCalls, 1);
    // x 255 is still column 7, and y 255 would be row 18, held to row 15: offset 127. The pane
    // already has the focus, so the count stays at 1.
    DebuggerPageMouse(view, IDC_DBG_MEMORY, PaneMouse::kPress, true, 255, 255);
    EXPECT_EQ(g_DebuggerCaret, 0x307Fu) << "below the 16th row: on it";
    DebuggerPageMouse(view, IDC_DBG_MEMORY, PaneMouse::kPress, true, 30, 14);
    EXPECT_EQ(g_DebuggerCaret, 0x307Fu) << "the address column";
    EXPECT_EQ(view.focusCalls, 1);
}

TEST_F(DebuggerPage, TheDumpWritesTheRangeAskedInsideTheBlock) {
    struct Case {
        std::deque<std::optional<int32_t>> answers;
        const char* expected;  // null: the file is left as it was
    };
    std::remove(kMemoryDumpFile);
    StRamWriteByte(0x100, 0xAA);
    StRamWriteByte(0x101, 0xBB);
    StRamWriteByte(0x102, 0xCC);
    // The answers are the start, then the length. Cancelling either one, a start outside the
    // block, or a length of 0 must write nothing.
    const Case cases[] = {
        {{0x100, 2}, "\xAA\xBB"},
        {{0x101, 2}, "\xBB\xCC"},
        {{0x100, std::nullopt}, nullptr},
        {{std::nullopt}, nullptr},
        {{int32_t(0xFFFFFF00), 0x200}, nullptr},
        {{0x100, 0}, nullptr},
    };
    for (const Case& c : cases) {
        // Refilled before every case, so an untouched file differs from an empty or missing one.
        // The temporary stream closes at the end of this statement, before the key writes the
        // dump.
        std::ofstream(kMemoryDumpFile, std::ios::binary) << "old";
        view.answers = c.answers;
        DebuggerPageKey(view, 'S');
        EXPECT_EQ(ReadFile(kMemoryDumpFile), c.expected ? c.expected : "old");
    }
    // Two bytes remain from $45FFFE to the end of the block at $460000, however large the length
    // asked for.
    view.answers = {0x45FFFE, 0x7FFFFFFF};
    DebuggerPageKey(view, 'S');
    EXPECT_EQ(ReadFile(kMemoryDumpFile).size(), 2u) << "the length clipped to the block";
    std::remove(kMemoryDumpFile);
}

// A dump that cannot be written says why in a warning, after which the caret and the focus are back.
TEST_F(DebuggerPage, ADumpNotWrittenIsToldWithItsReason) {
    std::remove(kMemoryDumpFile);
    // A directory under the dump's name makes the write fail without touching permissions. It is
    // removed before the second dump, which needs the name free.
    ASSERT_TRUE(std::filesystem::create_directory(kMemoryDumpFile));
    view.answers = {0x100, 2};
    DebuggerPageKey(view, 'S');
    std::filesystem::remove(kMemoryDumpFile);
    EXPECT_EQ(view.warnings,
              std::vector<std::string>{"Memory Dump: The memory dump was not written: out.bin is not a regular file"});
    EXPECT_EQ(view.caretsCreated, 3) << "after each question and the warning";
    EXPECT_TRUE(view.caretShown);
    EXPECT_EQ(view.focusCalls, 3);
    view.answers = {0x100, 2};
    DebuggerPageKey(view, 'S');
    EXPECT_EQ(view.warnings.size(), 1u) << "a dump written warns of nothing";
    std::remove(kMemoryDumpFile);
}

TEST_F(DebuggerPage, ListingLengthOfBtstImmediateIsWhatTheCpuRuns) {
    const uint8_t btst[] = {0x08, 0x3C, 0x00, 0x03, 0x00, 0xA5};
    for (uint32_t i = 0; i < 6; ++i) StRamWriteByte(0x1000 + i, btst[i]);
    FillNops(0x1006, 0x1010);
    // The immediate destination takes a word of its own, so opcode, bit number and data make 6
    // bytes. The length is listed before the step and then compared with the PC the CPU reaches; a
    // difference would put later listing rows out of step with execution.
    const uint32_t listed = DisassembleAt(0x1000);
    DebuggerPageKey(view, kF6);
    EXPECT_EQ(listed, 0x1006u);
    EXPECT_EQ(g_Cpu.pc, listed);
}

}  // namespace
