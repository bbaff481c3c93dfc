// The register page, the trick recognition and the video counter.
#include "chips/shifter/tests/shifter_fixture.h"

namespace shiftertest {
namespace {

using RegistersTest = ShifterTest;

// The values go straight into g_ShifterRegs, past the write handlers, so the test covers the read
// side alone. That matters for 0x0D and 0x0F: both bytes are stored, yet an ST must still read
// them as 0xFF.
TEST_F(RegistersTest, PageReadsOnAnSt) {
    g_ShifterRegs[0x01] = 0x12;
    g_ShifterRegs[0x03] = 0x34;
    g_ShifterRegs[0x0D] = 0x56;
    g_ShifterRegs[0x0F] = 0x78;
    g_ShifterRegs[0x42] = 0x07;
    g_ShifterRegs[0x43] = 0x65;
    g_ShifterRegs[0x60] = 1;
    struct Case {
        uint32_t offset;
        uint32_t byte, word;
    };
    // A half that cannot be read gives 0xFF as a byte but 0 inside a word whose other half can:
    // 0x00 reads 0xFF, while the word there is 0x0012. Where neither half can be read, as at 0x0C,
    // 0x0E or 0x64, the word is 0xFFFF.
    for (const Case& c :
         {Case{0x00, 0xFF, 0x0012}, Case{0x01, 0x12, 0x0012}, Case{0x02, 0xFF, 0x0034}, Case{0x03, 0x34, 0x0034},
          Case{0x0A, 0x02, 0x0200}, Case{0x0B, 0xFF, 0x0200}, Case{0x0C, 0xFF, 0xFFFF}, Case{0x0D, 0xFF, 0xFFFF},
          Case{0x0E, 0xFF, 0xFFFF}, Case{0x0F, 0xFF, 0xFFFF}, Case{0x42, 0x07, 0x0765}, Case{0x43, 0x65, 0x0765},
          Case{0x60, 0x01, 0x0100}, Case{0x61, 0xFF, 0x0100}, Case{0x64, 0xFF, 0xFFFF}, Case{0x10, 0xFF, 0xFFFF},
          Case{0x7E, 0xFF, 0xFFFF}}) {
        EXPECT_EQ(ReadByte(kPage + c.offset), c.byte) << std::hex << c.offset;
        // Bit 0 is cleared because the word lies at the even address, so the rows for an odd
        // offset and its even neighbour expect the same word.
        EXPECT_EQ(ReadWord(kPage + (c.offset & 0xFE)), c.word) << std::hex << c.offset;
    }
}

TEST_F(RegistersTest, SteOnlyRegisters) {
    g_Machine = 1;
    WriteByte(kPage + 0x0D, 0x56, 0);
    WriteWord(kPage + 0x0E, 0x00A4, 0);
    WriteWord(kPage + 0x64, 0x0102, 0);
    EXPECT_EQ(ReadByte(kPage + 0x0D), 0x56u);
    EXPECT_EQ(ReadWord(kPage + 0x0C), 0x0056u);
    EXPECT_EQ(ReadWord(kPage + 0x0E), 0x00A4u);
    EXPECT_EQ(ReadByte(kPage + 0x64), 0x01u);
    EXPECT_EQ(ReadByte(kPage + 0x65), 0x02u);
    // Only the low byte of the base has been written, so the base equals that byte.
    EXPECT_EQ(g_VideoBase, 0x56u);

    // The same page seen as an ST: the STE values stored above must survive these writes, and 0x0D
    // must read 0xFF again although 0x56 is still stored behind it.
    g_Machine = 0;
    WriteWord(kPage + 0x64, 0x0304, 0);
    WriteByte(kPage + 0x0D, 0x99, 0);
    WriteByte(kPage + 0x09, 0x99, 0);
    EXPECT_EQ(g_ShifterRegs[0x64], 0x01);
    EXPECT_EQ(g_VideoBase, 0x56u);
    EXPECT_EQ(g_FrameVideoBase, 0u) << "counter writes are STE only";
    EXPECT_EQ(ReadByte(kPage + 0x0D), 0xFFu);
}

TEST_F(RegistersTest, VideoBaseWritesAreNotLogged) {
    WriteByte(kPage + 0x01, 0x07, 0);
    // The word covers 0x02 and 0x03, and only its low byte counts: 0x07 from 0x01 and 0x80 from
    // 0x03 give 0x078000, with 0xAB left out.
    WriteWord(kPage + 0x02, 0xAB80, 0);
    EXPECT_EQ(g_VideoBase, 0x078000u);
    EXPECT_EQ(g_ShifterRegs[0x03], 0x80);
    EXPECT_TRUE(records().empty());
}

TEST_F(RegistersTest, PaletteWritesStoreAndLogTheColourWord) {
    WriteWord(kPage + 0x40, 0x0700, 100);
    // An odd-byte write on the ST fills both halves, hence the logged 0x0707.
    WriteByte(kPage + 0x41, 0x07, 120);
    WriteWord(kPage + 0x5E, 0x0123, 140);
    // A palette record's code is the byte offset from the first colour register, twice the colour
    // number: 0x5E - 0x40 = 0x1E for colour 15.
    ASSERT_EQ(records(), (std::vector<uint16_t>{0x00, 0x00, 0x1E}));
    EXPECT_EQ(g_VideoLogBuffer[0].delta, 100u);
    EXPECT_EQ(g_VideoLogBuffer[1].value, 0x0707u);
    EXPECT_EQ(g_VideoLogBuffer[1].delta, 20u);
    EXPECT_EQ(g_VideoLogBuffer[2].value, 0x0123u);
    EXPECT_EQ(ReadWord(kPage + 0x5E), 0x0123u);
}

// The ST keeps 3 bits a gun (bits 3, 7, 11 and 12-15 read 0), the STE all 16; what is kept is logged,
// read back and shown, at the ST's eight levels or the STE's sixteen. The STE's word is also
// written a byte at a time (the ST's byte writes set the whole word, below).
TEST_F(RegistersTest, PaletteKeepsAndShowsTheMachinesBitsAGun) {
    struct Case {
        int32_t machine;
        uint16_t written;
        uint16_t kept;
        uint32_t red, green, blue;
    };
    // The ST spreads three bits over the full range: 0x0F9A is kept as 0x0712, and levels 7, 1 and
    // 2 show as 31, 9 and 9. On the STE, bit 3 of a gun's nibble is its lowest bit, so 0xF, 0x9
    // and 0xA are levels 15, 3 and 5; doubled for red and blue and times four for green, they show
    // as 30, 12 and 10.
    const Case cases[] = {
        {0, 0xFFFF, 0x0777, 31, 63, 31}, {0, 0x0777, 0x0777, 31, 63, 31}, {0, 0x0888, 0x0000, 0, 0, 0},
        {0, 0x0F9A, 0x0712, 31, 9, 9},   {1, 0xFFFF, 0xFFFF, 30, 60, 30}, {1, 0x0777, 0x0777, 28, 56, 28},
        {1, 0x0888, 0x0888, 2, 4, 2},    {1, 0x0F9A, 0x0F9A, 30, 12, 10},
    };
    for (const Case& c : cases) {
        for (bool bytes : {false, true}) {
            if (bytes && c.machine == 0) continue;
            SCOPED_TRACE(::testing::Message()
                         << "machine " << c.machine << std::hex << " word " << c.written << (bytes ? " in bytes" : ""));
            SetUp();
            g_Machine = c.machine;
            if (bytes) {
                WriteByte(kPage + 0x42, static_cast<uint8_t>(c.written >> 8), 0);
                WriteByte(kPage + 0x43, static_cast<uint8_t>(c.written), 0);
            } else {
                WriteWord(kPage + 0x42, c.written, 0);
            }
            EXPECT_EQ(ReadWord(kPage + 0x42), c.kept);
            EXPECT_EQ(ReadByte(kPage + 0x42), uint32_t(c.kept >> 8));
            EXPECT_EQ(ReadByte(kPage + 0x43), uint32_t(c.kept & 0xFF));
            // The newest record is the one to check: written in bytes, the colour makes two
            // records, and only the second holds the finished word.
            EXPECT_EQ(g_VideoLog.next[-1].value, c.kept);
            // Colour 1 in every pixel of the display.
            for (uint32_t group = 0; group < 32000; group += 8) g_ScreenCopy[group ^ 1] = 0xFF;
            Render();
            const uint16_t shown = g_FrameBuffer[(63 - 34) * kFrameWidth + 80];
            EXPECT_EQ(shown >> 11, c.red);
            EXPECT_EQ((shown >> 5) & 63, c.green);
            EXPECT_EQ(shown & 31, c.blue);
        }
    }
}

// A byte written to a colour register over $0FFF: the ST takes it in both halves of the word (the
// 68000 drives it on both) and keeps its bits; the STE replaces the addressed byte. The byte read
// gives the addressed byte of what is stored; the log and the border show the whole word.
TEST_F(RegistersTest, AColourByteWriteSetsTheWholeWordOnTheStAndItsByteOnTheSte) {
    struct Case {
        int32_t machine;
        uint32_t offset;
        uint8_t written;
        uint16_t word;
    };
    // Two rows traced: 0x70 written to 0x40 becomes 0x7070 on the ST and is cut to 0x0070, while
    // the STE swaps only the high byte of 0x0FFF and holds 0x70FF.
    const Case cases[] = {
        {0, 0x40, 0x00, 0x0000}, {0, 0x41, 0x00, 0x0000}, {0, 0x40, 0x07, 0x0707}, {0, 0x41, 0x07, 0x0707},
        {0, 0x40, 0x70, 0x0070}, {0, 0x41, 0x70, 0x0070}, {0, 0x40, 0x05, 0x0505}, {0, 0x41, 0x05, 0x0505},
        {0, 0x40, 0xFF, 0x0777}, {0, 0x41, 0xFF, 0x0777}, {1, 0x40, 0x00, 0x00FF}, {1, 0x41, 0x00, 0x0F00},
        {1, 0x40, 0x07, 0x07FF}, {1, 0x41, 0x07, 0x0F07}, {1, 0x40, 0x70, 0x70FF}, {1, 0x41, 0x70, 0x0F70},
        {1, 0x40, 0x05, 0x05FF}, {1, 0x41, 0x05, 0x0F05}, {1, 0x40, 0xFF, 0xFFFF}, {1, 0x41, 0xFF, 0x0FFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.machine ? "STE" : "ST") << std::hex << " $" << int(c.written) << " to $" << c.offset);
        // A fresh start for this case: the log must hold just its two writes for the records()
        // check below.
        SetUp();
        g_Machine = c.machine;
        WriteWord(kPage + 0x40, 0x0FFF, 0);
        WriteByte(kPage + c.offset, c.written, 10);
        EXPECT_EQ(ReadWord(kPage + 0x40), c.word);
        EXPECT_EQ(ReadByte(kPage + 0x40), uint32_t(c.word >> 8));
        EXPECT_EQ(ReadByte(kPage + 0x41), uint32_t(c.word & 0xFF));
        ASSERT_EQ(records(), (std::vector<uint16_t>{0x00, 0x00}));
        EXPECT_EQ(g_VideoLogBuffer[1].value, c.word);
        Render();
        EXPECT_EQ(g_FrameBuffer[10 * kFrameWidth], Rgb565(c.word)) << "the top border";
        EXPECT_EQ(g_FrameBuffer[(kFrameHeight - 1) * kFrameWidth + kFrameWidth - 1], Rgb565(c.word))
            << "the bottom border";
    }
}

TEST_F(RegistersTest, LineOffsetAndCounterWritesAreLogged) {
    g_Machine = 1;
    g_FrameVideoBase = 0x123456;
    // The high byte of this word belongs to 0x0E and the low byte to 0x0F; one word write must
    // make one record.
    WriteWord(kPage + 0x0E, 0x00A4, 8);
    WriteByte(kPage + 0x07, 0x99, 16);
    ASSERT_EQ(g_VideoLog.next - g_VideoLogBuffer, 2);
    // The line offset travels in the upper 16 bits of the code and leaves the value field 0; the
    // counter record does the reverse, with the complete new address in its value.
    EXPECT_EQ(g_VideoLogBuffer[0].code, 0x00A4u << 16 | kEventLineOffset);
    EXPECT_EQ(g_VideoLogBuffer[0].value, 0u);
    EXPECT_EQ(g_VideoLogBuffer[1].code, kEventVideoCounter);
    // A write to 0x07 replaces the middle byte of the running address: 0x123456 becomes 0x129956.
    EXPECT_EQ(g_VideoLogBuffer[1].value, 0x129956u);
}

TEST_F(RegistersTest, SyncModeWith50HzOnlyStores) {
    g_DisplayEnable = 1;
    // At these three positions a write without the 50 Hz bit would open the top, right and bottom
    // border in turn. Of 0xFE only the low two bits are stored, which gives 2.
    for (int32_t now : {At(33, 300), At(100, 388), At(262, 0)}) SyncModeWrite(0xFE, now);
    EXPECT_EQ(g_ShifterRegs[kRegSyncMode], 2);
    EXPECT_EQ(g_TopBorderOpen + g_BottomBorderOpen, 0);
    EXPECT_TRUE(records().empty());
}

TEST_F(RegistersTest, TopAndBottomBorderWindows) {
    struct Case {
        int32_t now;
        int32_t top, bottom;
    };
    for (const Case& c : {Case{17184, 1, 0}, Case{17424, 1, 0}, Case{17183, 0, 0}, Case{17425, 0, 0},
                          Case{133924, 0, 1}, Case{134752, 0, 1}, Case{133923, 0, 0}, Case{134753, 0, 0}}) {
        // Cleared for each position, since a border opened by one case would otherwise still count
        // as open in the next.
        g_DisplayEnable = g_TopBorderOpen = g_BottomBorderOpen = 0;
        SyncModeWrite(1, c.now);  // external sync: opens borders, makes no line trick
        EXPECT_EQ(g_TopBorderOpen, c.top) << c.now;
        EXPECT_EQ(g_BottomBorderOpen, c.bottom) << c.now;
    }
    EXPECT_TRUE(records().empty());
}

TEST_F(RegistersTest, LineTricksNeedTheDisplayWindow) {
    SyncModeWrite(0, At(20, 388));
    EXPECT_TRUE(records().empty()) << "the top border is closed";
    SyncModeWrite(0, At(63, 388));
    EXPECT_EQ(records(), std::vector<uint16_t>{kEventRightBorderOpen});
    EXPECT_EQ(g_LineWindows[63].end, 504);
    // The test body does not set g_DisplayEnable itself; it must be 1 once a write has landed on a
    // display line.
    EXPECT_EQ(g_DisplayEnable, 1);
}

TEST_F(RegistersTest, SyncModeLineTricks) {
    struct Case {
        int32_t lineCycle;
        int32_t code;  // -1: none
        int32_t end;
    };
    // Two cycles of window are one byte fetched. The default 96 to 416 gives 160 bytes; an end of
    // 420 adds 2, 412 takes 2 away and 504 adds 44. The blank line leaves the window as it is and
    // is known only by its record. Cycles 156 and 396 lie just outside the ranges that do
    // something.
    for (const Case& c :
         {Case{40, kEventBlankLine, 416}, Case{52, kEventLinePlus2, 420}, Case{160, kEventLineEndSync, 412},
          Case{384, kEventLineEndSync, 412}, Case{388, kEventRightBorderOpen, 504},
          Case{392, kEventRightBorderOpen, 504}, Case{156, -1, 416}, Case{396, -1, 416}}) {
        SetUp();
        g_DisplayEnable = 1;
        SyncModeWrite(0, At(100, c.lineCycle));
        EXPECT_EQ(records(),
                  c.code < 0 ? std::vector<uint16_t>{} : std::vector<uint16_t>{static_cast<uint16_t>(c.code)})
            << c.lineCycle;
        EXPECT_EQ(g_LineWindows[100].end, c.end) << c.lineCycle;
    }
}

TEST_F(RegistersTest, TwoShorteningWritesInOneLineAccumulate) {
    g_DisplayEnable = 1;
    SyncModeWrite(0, At(120, 200));
    SyncModeWrite(0, At(120, 300));
    // The second write shortens the window the first one left, not the default: 416 - 4 - 4 = 408.
    EXPECT_EQ(g_LineWindows[120].end, 408);
}

TEST_F(RegistersTest, ShiftModeTricksAndPlainWrites) {
    struct Case {
        uint8_t value;
        int32_t lineCycle;
        uint16_t code;
        uint32_t logged;
        LineWindow window;
    };
    // For kEventMedResEnd the logged value is the distance from cycle 32, so a write at 44 logs
    // 12; for a plain resolution record it is the mode. Opening the left border moves the start
    // from 96 to 44, 26 bytes more, and the high-resolution line end leaves 96 to 204, 54 bytes.
    // Mode 3 opens the left border just as mode 2 does.
    for (const Case& c :
         {Case{1, 24, kEventMedResStart, 1, {96, 416}}, Case{1, 28, kEventResolution, 1, {96, 416}},
          Case{0, 32, kEventMedResEnd, 0, {96, 416}}, Case{0, 44, kEventMedResEnd, 12, {96, 416}},
          Case{2, 8, kEventLeftBorderOpen, 0, {44, 416}}, Case{3, 16, kEventLeftBorderOpen, 0, {44, 416}},
          Case{2, 164, kEventLineEndHiRes, 0, {96, 204}}, Case{2, 176, kEventLineEndHiRes, 0, {96, 204}},
          Case{2, 180, kEventResolution, 2, {96, 416}}, Case{0, 48, kEventResolution, 0, {96, 416}}}) {
        SetUp();
        g_DisplayEnable = 1;
        // The upper six bits are set to show that they are dropped before the mode is stored or
        // compared.
        ShiftModeWrite(static_cast<uint8_t>(c.value | 0xFC), At(150, c.lineCycle));
        EXPECT_EQ(g_ShifterRegs[kRegShiftMode], c.value);
        ASSERT_EQ(records(), std::vector<uint16_t>{c.code}) << c.lineCycle;
        // The other codes say everything by themselves, so their value is left unchecked.
        if (c.code == kEventMedResStart || c.code == kEventMedResEnd || c.code == kEventResolution) {
            EXPECT_EQ(g_VideoLogBuffer[0].value, c.logged) << c.lineCycle;
        }
        EXPECT_EQ(g_LineWindows[150].start, c.window.start) << c.lineCycle;
        EXPECT_EQ(g_LineWindows[150].end, c.window.end) << c.lineCycle;
    }
}

TEST_F(RegistersTest, WritesOutsideTheFrameChangeNoWindow) {
    g_DisplayEnable = 1;
    // Positions before the frame, right at its end and near the top of int32_t: none maps to a
    // line, so none may index g_LineWindows.
    for (int32_t now : {-8, -500, kFrameCycles, kFrameCycles + 12, 0x7FFFFFF0}) {
        ShiftModeWrite(2, now);
        SyncModeWrite(0, now);
    }
    for (const LineWindow& w : g_LineWindows) {
        EXPECT_EQ(w.start, 96);
        EXPECT_EQ(w.end, 416);
    }
    // The shift-mode writes may still be logged as plain resolution changes, but no border or line
    // trick may be among the records.
    for (uint16_t code : records()) EXPECT_EQ(code, kEventResolution);
}

TEST_F(RegistersTest, ShifterResetKeepsPaletteAndModes) {
    g_Machine = 1;
    for (uint32_t o : {0x01u, 0x03u, 0x0Du, 0x41u, 0x60u, 0x65u}) WriteByte(kPage + o, 0x21, 0);
    // Set directly, as is g_LineOffsetBytes, so that the reset has something to clear there.
    g_ShifterRegs[0x0E] = 0x21;
    g_LineOffsetBytes = 4;
    ShifterReset();
    for (uint32_t o : {0x01u, 0x03u, 0x0Eu, 0x65u}) EXPECT_EQ(g_ShifterRegs[o], 0) << o;
    EXPECT_EQ(g_ShifterRegs[0x0D], 0x21);
    EXPECT_EQ(g_ShifterRegs[0x41], 0x21);
    // Of the 0x21 written, the shift mode keeps the low two bits.
    EXPECT_EQ(g_ShifterRegs[0x60], 0x01);
    EXPECT_EQ(g_LineOffsetBytes, 0);
}

// An STE's colour words, after a change to an ST and its reset, read as the ST keeps them and show
// at its levels from the next frame's first line.
TEST_F(RegistersTest, ShifterResetOnAnStCutsTheColourWordsToItsBits) {
    g_Machine = 1;
    InstallPalette({0x0000, 0x0F9A});
    const uint32_t steShown = g_HostPalette[1];
    // With the machine still an STE, the reset must leave both the word and its shown colour
    // alone; this is the control for the ST reset that follows.
    ShifterReset();
    EXPECT_EQ(ReadWord(kPage + 0x42), 0x0F9Au);
    EXPECT_EQ(g_HostPalette[1], steShown);
    g_Machine = 0;
    ShifterReset();
    EXPECT_EQ(ReadWord(kPage + 0x42), 0x0712u);
    // Multiplying by 0x10001 puts the same 16-bit pixel in both halves, one for each of a cell's
    // two frame pixels: 0xF929 becomes 0xF929F929.
    EXPECT_EQ(g_HostPalette[1], 0x10001u * Rgb565(0x0712));
    EXPECT_EQ(g_LinePalette[1], g_HostPalette[1]);
}

// The machine reset: IoReset's part, then the rest.
TEST_F(RegistersTest, TheMachineResetClearsTheVideoBaseAndLineOffset) {
    g_Machine = 1;
    for (uint32_t o : {0x01u, 0x03u, 0x0Du, 0x0Fu, 0x41u, 0x60u, 0x65u}) WriteByte(kPage + o, 0x21, 0);
    g_ShifterRegs[0x0E] = 0x21;
    g_FrameVideoBase = 0x212120;
    g_LineOffsetBytes = 4;
    // Together the two resets also clear 0x60 and both video addresses, whereas ShifterReset alone
    // keeps the shift mode.
    ShifterIoReset();
    ShifterReset();
    for (uint32_t o : {0x01u, 0x03u, 0x0Eu, 0x0Fu, 0x60u, 0x65u}) EXPECT_EQ(g_ShifterRegs[o], 0) << o;
    EXPECT_EQ(g_ShifterRegs[0x0D], 0x21);
    EXPECT_EQ(g_ShifterRegs[0x41], 0x21);
    EXPECT_EQ(g_VideoBase | g_FrameVideoBase, 0u);
    EXPECT_EQ(g_LineOffsetBytes, 0);
    EXPECT_EQ(g_ShifterResolution, 0);
}

TEST_F(RegistersTest, VideoCounterCountsTheDisplayWindows) {
    g_FrameVideoBase = 0x10000;
    g_VideoBase = 0x20000;
    // line 63 up to cycle 196 (the read looks 20 cycles ahead): 50 bytes
    EXPECT_EQ(ShifterVideoCounter(At(63, 176)), 0x10000u + 50);
    // The unused high byte reads 0xFF here. The counter has passed one whole line, so its low byte
    // is 160, and the word is 0xFFA0.
    EXPECT_EQ(ReadWord(kPage + 0x08, At(64, 0)), 0xFF00u | ((0x10000 + 160) & 0xFF));
    EXPECT_EQ(ShifterVideoCounter(At(100, 0)), 0x10000u + 37 * 160);
    EXPECT_EQ(ShifterVideoCounter(At(100, 0)), 0x10000u + 37 * 160) << "the same position again";
    EXPECT_EQ(ShifterVideoCounter(158700), 0x10000u + 200 * 160);
    EXPECT_EQ(ShifterVideoCounter(158704), 0x20000u) << "the last step starts on line 310";
    EXPECT_EQ(ReadWord(kPage + 0x04, 158708), 0xFF02u);
    EXPECT_EQ(ShifterVideoCounter(0x7FFFFFF0), 0x20000u) << "far past the frame";
}

TEST_F(RegistersTest, VideoCounterStopsWhereTheDisplayEnded) {
    struct Case {
        int32_t topOpen, displayEndLine, bottomOpen;
        uint32_t bytes;  // counted by the end of line 309's window
    };
    for (const Case& c : {Case{1, kDisplayEndLine60Hz, 0, 200 * 160}, Case{1, kDisplayEndLine, 0, 229 * 160},
                          Case{0, kDisplayEndLine60Hz, 0, 171 * 160}, Case{0, kDisplayEndLine, 1, 247 * 160}}) {
        ResetLineWindows();
        g_TopBorderOpen = c.topOpen;
        g_BottomBorderOpen = c.bottomOpen;
        // This read comes before the end line is set, so the next one must go on from a count
        // already under way and still stop at the new end.
        EXPECT_EQ(ShifterVideoCounter(At(200, 0)), static_cast<uint32_t>((200 - (c.topOpen ? 34 : 63)) * 160));
        g_DisplayEndLine = c.displayEndLine;  // the scheduler's decision at the end of line 233
        EXPECT_EQ(ShifterVideoCounter(At(309, 480)), c.bytes) << c.topOpen << " " << c.displayEndLine;
    }
}

TEST_F(RegistersTest, NoBottomBorderToOpenAfterTheDisplayEndedAt60Hz) {
    g_DisplayEndLine = kDisplayEndLine60Hz;
    SyncModeWrite(0, At(262, 8));
    EXPECT_EQ(g_BottomBorderOpen, 0);
    EXPECT_EQ(g_DisplayEnable, 0);
    EXPECT_EQ(DisplayEndLine(), kDisplayEndLine60Hz);
    g_DisplayEndLine = kDisplayEndLine;
    SyncModeWrite(0, At(262, 8));
    EXPECT_EQ(g_BottomBorderOpen, 1);
    EXPECT_EQ(DisplayEndLine(), kDisplayEndLineBottomOpen);
}

TEST_F(RegistersTest, VideoCounterFollowsOpenedBordersAndWindows) {
    g_TopBorderOpen = 1;
    g_LineWindows[40] = {44, 504};
    EXPECT_EQ(ShifterVideoCounter(At(41, 0)), 6u * 160 + 230);
    ResetLineWindows();
    g_TopBorderOpen = 0;
    EXPECT_EQ(ShifterVideoCounter(At(41, 4)), 0u) << "restarted with the default windows";
}

}  // namespace
}  // namespace shiftertest
