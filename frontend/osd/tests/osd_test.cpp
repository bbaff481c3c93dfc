// The on-screen message slots and the pixels they draw into the frame buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "frontend/osd/osd.h"
#include "frontend/osd/osd_font.h"
#include "machine/devices.h"
#include "machine/host.h"

// The frame buffer and the host counter the messages use, standing in for the renderer and the
// host: the counter counts milliseconds.
uint16_t g_FrameBuffer[kFrameWidth * kFrameHeight];

namespace {

uint64_t g_nowMs = 0;
uint64_t CounterNow() { return g_nowMs; }
uint64_t CounterFrequency() { return 1000; }

constexpr uint16_t kPicture = 0x1234;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kBlack = 0x0000;

class OsdTest : public ::testing::Test {
protected:
    void SetUp() override {
        MachineHostLink host = {};
        FillOsdHost(host);
        host.counterNow = CounterNow;
        host.counterFrequency = CounterFrequency;
        MachineConnectHost(host);
        for (int32_t slot = 0; slot < kOsdSlots; ++slot) OsdClear(slot);
        std::fill(std::begin(g_FrameBuffer), std::end(g_FrameBuffer), kPicture);
        g_nowMs = 0;
    }
    static uint16_t Pixel(int32_t x, int32_t y) { return g_FrameBuffer[y * kFrameWidth + x]; }
    static int32_t WhitePixels() {
        return static_cast<int32_t>(std::count(std::begin(g_FrameBuffer), std::end(g_FrameBuffer), kWhite));
    }
    // The text drawn on a row of 8 pixels, read back cell by cell (every glyph is its own; a cell
    // with nothing drawn reads as a space), trailing spaces dropped; '?' for a cell no glyph draws.
    static std::string DrawnRow(int32_t row) {
        std::string text;
        for (int32_t cell = 1; (cell + 1) * 16 <= kFrameWidth; ++cell) {
            OsdGlyph drawn = {};
            for (int32_t y = 0; y < 8; ++y)
                for (int32_t bit = 0; bit < 8; ++bit)
                    if (Pixel(cell * 16 + bit * 2, row * 8 + y) == kWhite) drawn[y] |= uint8_t(0x80 >> bit);
            char c = '?';
            for (int32_t code = kOsdFirstChar; code <= kOsdLastChar; ++code)
                if (g_OsdFont[code - kOsdFirstChar] == drawn) c = char(code);
            text += c;
        }
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    static int32_t GlyphBits(char c) {
        int32_t bits = 0;
        for (uint8_t row : g_OsdFont[c - kOsdFirstChar])
            for (int32_t x = 0; x < 8; ++x) bits += (row >> x) & 1;
        return bits;
    }
};

TEST_F(OsdTest, AddTakesTheFirstFreeSlotAndSlotZeroWhenAllAreTaken) {
    struct Case {
        const char* name;
        std::vector<int32_t> clearedAfterEightAdds;  // slots freed before the last add
        int32_t slot;                                // the slot the last add takes
    };
    const Case cases[] = {
        {"the ninth add reuses slot 0", {}, 0},
        {"a freed slot is taken again", {5}, 5},
        {"the lowest freed slot first", {6, 2}, 2},
    };
    for (const Case& c : cases) {
        SetUp();
        for (int32_t i = 0; i < kOsdSlots; ++i) EXPECT_EQ(OsdAdd("line", -1, i), i) << c.name;
        for (int32_t slot : c.clearedAfterEightAdds) OsdClear(slot);
        EXPECT_EQ(OsdAdd("last", -1, 99), c.slot) << c.name;
        EXPECT_STREQ(g_OsdLines[c.slot].text, "last") << c.name;
        EXPECT_EQ(g_OsdLines[c.slot].value, 99) << c.name;
    }
}

TEST_F(OsdTest, AddRecordsTheExpiryTimeAndCutsLongTexts) {
    struct Case {
        int32_t durationMs;
        uint32_t expiry;
    };
    g_nowMs = 70000;
    for (const Case& c : {Case{-1, kOsdNoExpiry}, Case{0, 70000}, Case{2500, 72500}}) {
        const int32_t slot = OsdAdd("x", c.durationMs, 0);
        EXPECT_EQ(g_OsdLines[slot].expiry, c.expiry) << c.durationMs;
    }
    const std::string longText(200, 'k');
    const int32_t slot = OsdAdd(longText.c_str(), -1, 0);
    EXPECT_EQ(std::string(g_OsdLines[slot].text), longText.substr(0, kOsdTextChars));
}

TEST_F(OsdTest, SetTextAndClearIgnoreFreeAndUnknownSlots) {
    const int32_t slot = OsdAdd("first", -1, 0);
    OsdSetText(slot, "second");
    EXPECT_STREQ(g_OsdLines[slot].text, "second");
    OsdClear(slot);
    OsdSetText(slot, "third");
    EXPECT_STREQ(g_OsdLines[slot].text, "second") << "a cleared slot keeps its text";
    EXPECT_FALSE(g_OsdLines[slot].active);
    for (int32_t outside : {-1, kOsdSlots, 1000}) {
        OsdSetText(outside, "nowhere");
        OsdClear(outside);
    }
    for (const OsdLine& line : g_OsdLines) EXPECT_STRNE(line.text, "nowhere");
}

// Character k of slot n is the 16x8 cell at x 16(k + 1), y 8n: each set bit of its glyph two
// white pixels on black, so it reads on any border; the picture outside the text's cells is left
// as it was.
TEST_F(OsdTest, CharacterKOfSlotNIsDrawnInItsCell) {
    struct Case {
        int32_t slot, k;
        char c;
    };
    for (const Case& c : {Case{0, 0, 'A'}, Case{3, 7, '~'}, Case{7, 48, '@'}, Case{5, 20, 'g'}}) {
        SetUp();
        std::string text(c.k, ' ');
        text += c.c;
        for (int32_t i = 0; i < c.slot; ++i) OsdAdd("", -1, 0);
        ASSERT_EQ(OsdAdd(text.c_str(), -1, 0), c.slot);
        OsdDrawAll();
        const int32_t left = 16 * (c.k + 1), top = 8 * c.slot;
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                const bool set = g_OsdFont[c.c - kOsdFirstChar][y] & (0x80 >> (x / 2));
                ASSERT_EQ(Pixel(left + x, top + y), set ? kWhite : kBlack)
                    << "slot " << c.slot << " char " << c.k << " '" << c.c << "' at " << x << "," << y;
            }
        EXPECT_EQ(WhitePixels(), 2 * GlyphBits(c.c)) << "nothing outside the cell";
        for (int32_t y = 0; y < kFrameHeight; ++y)
            for (int32_t x = 0; x < kFrameWidth; ++x) {
                const bool text = y >= top && y < top + 8 && x >= 16 && x < left + 16;
                if (!text) ASSERT_EQ(Pixel(x, y), kPicture) << "outside the text's cells, at " << x << "," << y;
                else if (x < left) ASSERT_EQ(Pixel(x, y), kBlack) << "the spaces' cells, at " << x << "," << y;
            }
    }
}

// A line wider than the window goes on on the rows below it, broken at a space where there is one
// (else where the row is full), and pushes the later lines down; a free slot keeps its row.
TEST_F(OsdTest, ALineWiderThanTheWindowGoesOnOnTheRowsBelowAndPushesTheLaterLinesDown) {
    std::string letters;
    for (int32_t i = 0; i < 60; ++i) letters += static_cast<char>('A' + i % 26);
    const std::string words =
        "Unable to create sound/song_000.wav ! (a new file could not be written beside "
        "sound/song_000.wav: path not found)";
    OsdAdd(letters.c_str(), -1, 0);
    OsdAdd("free", -1, 0);
    OsdAdd(words.c_str(), -1, 0);
    OsdAdd("last", -1, 0);
    OsdClear(1);
    OsdDrawAll();
    const std::vector<std::string> rows = {
        letters.substr(0, kOsdDrawnChars),
        letters.substr(kOsdDrawnChars),
        "",
        "Unable to create sound/song_000.wav ! (a new file",
        "could not be written beside sound/song_000.wav:",
        "path not found)",
        "last",
        "",
    };
    for (size_t row = 0; row < rows.size(); ++row) EXPECT_EQ(DrawnRow(int32_t(row)), rows[row]) << "row " << row;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(Pixel(x, y), kPicture) << "the first cell stays empty";
    int32_t bits = 0;
    for (const std::string& row : rows)
        for (const char c : row) bits += GlyphBits(c);
    EXPECT_EQ(WhitePixels(), 2 * bits) << "nothing else drawn";
}

// However many rows the eight lines take, nothing is drawn past the frame's last row.
TEST_F(OsdTest, LinesOfManyRowsStopAtTheFramesBottom) {
    // "x", a word that fills a row, "x", ...: five rows for 127 characters.
    const std::string word(kOsdDrawnChars, 'w');
    std::string text;
    while (text.size() < size_t(kOsdTextChars)) text += "x " + word + " ";
    text.resize(kOsdTextChars);
    const std::vector<std::string> rows = {"x", word, "x", word, text.substr(2 * (word.size() + 3))};
    ASSERT_EQ(rows.back().substr(0, 2), "x ");
    for (int32_t slot = 0; slot < kOsdSlots; ++slot) OsdAdd(text.c_str(), -1, 0);
    OsdDrawAll();
    const int32_t lastRow = kFrameHeight / 8 - 1;
    ASSERT_LT(lastRow, kOsdSlots * int32_t(rows.size()));
    for (int32_t row = 0; row <= lastRow; ++row) EXPECT_EQ(DrawnRow(row), rows[row % rows.size()]) << "row " << row;
    for (int32_t y = (lastRow + 1) * 8; y < kFrameHeight; ++y)
        for (int32_t x = 0; x < kFrameWidth; ++x) ASSERT_EQ(Pixel(x, y), kPicture) << "below the last whole row";
}

TEST_F(OsdTest, CharactersOutsideTheFontAndInactiveSlotsDrawNothing) {
    OsdAdd("\t\x7F\x80\xFF\x1F", -1, 0);
    OsdAdd("hidden", -1, 0);
    OsdClear(1);
    OsdDrawAll();
    EXPECT_EQ(WhitePixels(), 0);
}

TEST_F(OsdTest, AddedLinesShowWhateverTheirExpiry) {
    OsdAdd("I", 10, 0);
    g_nowMs = 60000;
    OsdDrawAll();
    EXPECT_EQ(WhitePixels(), 2 * GlyphBits('I'));
}

// Without "bProfile" only a line given a duration shows, on a black band, until it expires.
TEST_F(OsdTest, NoticesShowOnABlackBandUntilTheyExpire) {
    OsdAdd("untimed", -1, 0);
    const int32_t notice = OsdAdd("", -1, 0);
    OsdSetNotice(notice, "I", 1000);
    g_nowMs = 999;
    OsdDrawNotices();
    EXPECT_EQ(WhitePixels(), 2 * GlyphBits('I')) << "only the notice";
    for (int32_t x = 0; x < kFrameWidth; ++x) {
        EXPECT_NE(Pixel(x, 8 * notice), kPicture) << "the band under the notice, x " << x;
        EXPECT_EQ(Pixel(x, 0), kPicture) << "the untimed line's row, x " << x;
    }
    SetUp();
    const int32_t wide = OsdAdd("", -1, 0);
    OsdSetNotice(wide, (std::string(kOsdDrawnChars, 'I') + "I").c_str(), 1000);
    OsdDrawNotices();
    EXPECT_EQ(DrawnRow(1), "I") << "a notice wider than a row goes on below";
    for (int32_t y = 0; y < 16; ++y) EXPECT_NE(Pixel(0, y), kPicture) << "its band covers both rows, y " << y;
    EXPECT_EQ(Pixel(0, 16), kPicture);
    SetUp();
    const int32_t again = OsdAdd("", -1, 0);
    OsdSetNotice(again, "I", 1000);
    g_nowMs = 1000;
    OsdDrawNotices();
    EXPECT_EQ(WhitePixels(), 0) << "expired";
    OsdDrawAll();
    EXPECT_EQ(WhitePixels(), 2 * GlyphBits('I')) << "with \"bProfile\" every line shows";
}

// The start-up's two lines: notices given before wait for them, each once; later ones take the first.
TEST_F(OsdTest, TheStartupLinesCarryTheNotices) {
    HostNotice("disk one missing");
    HostNotice("disk one missing");
    HostNotice("disk two missing");
    OsdTakeStartupLines();
    EXPECT_TRUE(g_OsdLines[0].active && g_OsdLines[1].active && !g_OsdLines[2].active);
    EXPECT_STREQ(g_OsdLines[0].text, "disk one missing");
    EXPECT_STREQ(g_OsdLines[1].text, "disk two missing");
    EXPECT_EQ(g_OsdLines[0].expiry, static_cast<uint32_t>(kNoticeMs));
    HostNotice("later");
    EXPECT_STREQ(g_OsdLines[0].text, "later");
    EXPECT_EQ(OsdAdd("next", -1, 0), 2) << "the two lines stay taken";
}

// A notice goes on the first line, which draws it on as many rows as it needs; one longer than a
// line holds goes on on the second, broken at a space; a shorter one after it leaves the second
// empty.
TEST_F(OsdTest, ALongNoticeShowsWholeOverTheTwoLines) {
    OsdTakeStartupLines();
    const std::string crashLog =
        "No crash log: a new file could not be written beside crashLog.txt: no such file or directory";
    HostNotice(crashLog.c_str());
    EXPECT_EQ(g_OsdLines[0].text, crashLog);
    EXPECT_STREQ(g_OsdLines[1].text, "");
    OsdDrawNotices();
    EXPECT_EQ(DrawnRow(0), "No crash log: a new file could not be written");
    EXPECT_EQ(DrawnRow(1), "beside crashLog.txt: no such file or directory");

    const std::string path =
        "C:\\Users\\someone\\Documents\\Disk images\\Collections\\A game whose "
        "name is long (1989) (Publisher) [cr Someone] [t +2].msa";
    const std::string missing = "Drive A is empty: " + path + " was not found";
    ASSERT_GT(missing.size(), size_t(kOsdTextChars));
    HostNotice(missing.c_str());
    const std::string first = g_OsdLines[0].text, second = g_OsdLines[1].text;
    EXPECT_EQ(first + " " + second, missing);
    EXPECT_EQ(g_OsdLines[1].expiry, static_cast<uint32_t>(kNoticeMs));
    SetUp();
    OsdTakeStartupLines();
    HostNotice(missing.c_str());
    OsdDrawNotices();
    std::string drawn;
    for (int32_t row = 0; !DrawnRow(row).empty(); ++row) drawn += (drawn.empty() ? "" : " ") + DrawnRow(row);
    EXPECT_EQ(drawn, missing) << "the whole notice shows";

    HostNotice(std::string(150, 'x').c_str());
    EXPECT_EQ(g_OsdLines[0].text, std::string(kOsdTextChars, 'x')) << "no space: cut where the line is full";
    EXPECT_EQ(g_OsdLines[1].text, std::string(150 - kOsdTextChars, 'x'));
    HostNotice("short");
    EXPECT_STREQ(g_OsdLines[0].text, "short");
    EXPECT_STREQ(g_OsdLines[1].text, "");
    SetUp();
    OsdTakeStartupLines();
    HostNotice("short");
    OsdDrawNotices();
    int32_t bits = 0;
    for (const char c : std::string("short")) bits += GlyphBits(c);
    EXPECT_EQ(WhitePixels(), 2 * bits) << "the first line only";
}

TEST(OsdFontTest, SpaceIsBlankAndEveryOtherGlyphIsItsOwn) {
    std::set<OsdGlyph> seen;
    for (int32_t c = kOsdFirstChar; c <= kOsdLastChar; ++c) {
        const OsdGlyph& glyph = g_OsdFont[c - kOsdFirstChar];
        const bool blank = std::all_of(glyph.begin(), glyph.end(), [](uint8_t row) { return row == 0; });
        EXPECT_EQ(blank, c == ' ') << "code " << c;
        EXPECT_TRUE(seen.insert(glyph).second) << "code " << c << " repeats an earlier glyph";
    }
}

}  // namespace
