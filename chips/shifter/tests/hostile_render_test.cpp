// Logs that emulated programs can produce but no sane frame holds: the renderer's fetches stay
// inside the screen copy and ST memory and no line takes more than its 400 cells. Run under
// AddressSanitizer these also show that nothing outside the buffers is touched.
#include "chips/shifter/tests/shifter_fixture.h"

namespace shiftertest {
namespace {

const std::vector<uint16_t> kColours = {0x001, 0x710, 0x072, 0x307, 0x774, 0x705, 0x076, 0x777,
                                        0x888, 0xF09, 0x0FA, 0x00F, 0xFFB, 0x123, 0x456, 0xFFF};

class HostileRenderTest : public ShifterTest {
protected:
    void SetUp() override {
        ShifterTest::SetUp();
        InstallPalette(kColours);
    }
};

FrameModel Frame() {
    FrameModel model;
    model.palette = kColours;
    return model;
}

FrameModel OpenFrame() {
    FrameModel model = Frame();
    model.topOpen = model.bottomOpen = true;
    return model;
}

void OpenBothBorders() { g_TopBorderOpen = g_BottomBorderOpen = 1; }

// A left or right border record inside the left border of the last line, in a 60 Hz frame.
TEST_F(HostileRenderTest, SideBorderRecordInsideTheLeftBorderKeepsTheLineTo400Cells) {
    for (uint32_t code : {kEventLeftBorderOpen, kEventRightBorderOpen}) {
        SetUp();
        FillScreenCopy(21);
        OpenBothBorders();
        g_FrameSyncMode = 0;
        g_ShifterRegs[kRegSyncMode] = 0;
        FrameModel model = OpenFrame();
        const int32_t last = kFrameHeight - 1;
        VideoLogAppend(model.LineStart(last) + 56 + 20, code, 0);
        g_FrameBuffer[kFrameWidth * kFrameHeight - 1] = kUndrawn;
        Render();
        const uint32_t data = static_cast<uint32_t>(last) * 160 + (code == kEventLeftBorderOpen ? 8 : 0);
        model.lineOverride = [&](int32_t y, std::vector<int32_t>& cells) {
            if (y != last) return false;
            cells.assign(400, 0);
            for (int32_t x = 20; x < 372; ++x) cells[x] = model.LowResIndex(data + 8 * ((x - 20) / 16), (x - 20) % 16);
            return true;
        };
        EXPECT_TRUE(FrameMatches(model.Build())) << std::hex << code;
    }
}

// Lines past the screen copy's 64 KB come from ST memory after it, which wraps at 4 MB.
TEST_F(HostileRenderTest, LongLinesRunFromTheScreenCopyIntoStMemory) {
    for (uint16_t offset : {uint16_t{0x7FFF}, uint16_t{0x8000}, uint16_t{0xA4}}) {
        SetUp();
        g_Machine = 1;
        InstallPalette(kColours);  // at the STE's levels
        FillScreenCopy(offset);
        g_ScreenCopyBase = 0x3F8000;
        uint32_t seed = offset;
        for (uint32_t a = 0; a < 0x40000; ++a) {
            seed = seed * 1103515245u + 12345u;
            g_StRamHost[a] = static_cast<uint8_t>(seed >> 16);
        }
        OpenBothBorders();
        WriteWord(kPage + 0x0E, offset, At(20, 0));
        Render();
        FrameModel model = OpenFrame();
        model.lineBytes = 160 + 2 * (offset & 0xFF);
        EXPECT_TRUE(FrameMatches(model.Build())) << offset;
    }
}

TEST_F(HostileRenderTest, VideoCounterNearTheEndOfRamWrapsInsideRam) {
    uint32_t seed = 99;
    for (uint32_t a = 0; a < kStRamBytes; a += 0x100) {  // sparse pattern over all of RAM
        seed = seed * 1103515245u + 12345u;
        g_StRamHost[a] = static_cast<uint8_t>(seed >> 16);
    }
    for (uint32_t a = 0; a < 0x10000; ++a) {
        seed = seed * 1103515245u + 12345u;
        g_StRamHost[a] = static_cast<uint8_t>(seed >> 16);
        g_StRamHost[kStRamBytes - 0x10000 + a] = static_cast<uint8_t>(seed >> 8);
    }
    OpenBothBorders();
    VideoLogAppend(At(20, 0), kEventVideoCounter, 0x3FFFF1);
    Render();
    FrameModel model = OpenFrame();
    model.screenByte = [](uint32_t o) { return StRamReadByte((0x3FFFF0 + o) & 0x3FFFFF); };
    EXPECT_TRUE(FrameMatches(model.Build()));
}

// Random records: every code (with garbage in its high bits), every value, deltas of any size.
TEST_F(HostileRenderTest, RandomLogsStayInsideTheBuffers) {
    uint32_t seed = 1;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    for (int32_t round = 0; round < 12; ++round) {
        const int32_t count = static_cast<int32_t>(next() % 4000);
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t r = next();
            const uint32_t delta = (r & 7) == 0 ? next() : r % 600;
            g_VideoLogBuffer[i] = {delta, (next() & 0xFFFF0000u) | ((r >> 8) % 0x40), next()};
        }
        g_VideoLogBuffer[count].delta = kVideoLogEnd;
        g_TopBorderOpen = static_cast<int32_t>(next() & 1);
        g_BottomBorderOpen = static_cast<int32_t>(next() & 1);
        g_FrameSyncMode = static_cast<int32_t>(next() & 2);
        g_Machine = static_cast<int32_t>(next() & 1);
        ShifterRenderFrame(g_ScreenCopy);
        EXPECT_LE(g_ReplayPos, g_VideoLogBuffer + count);
        EXPECT_EQ(g_ReplayPos->delta, kVideoLogEnd);
    }
}

TEST_F(HostileRenderTest, LogWithoutEndMarkerStopsAtItsBuffer) {
    for (int32_t i = 0; i <= kVideoLogRecords; ++i) g_VideoLogBuffer[i] = {2, kEventLinePlus2, 0};
    ShifterRenderFrame(g_ScreenCopy);
    EXPECT_EQ(g_ReplayPos, g_VideoLogBuffer + kVideoLogRecords);
}

}  // namespace
}  // namespace shiftertest
