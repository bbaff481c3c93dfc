// The "SHFT" body's refusals: each names its field and its value, and the shifter stays as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chips/shifter/shifter.h"
#include "machine/snapshot/machine_chunks.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The body's fields: the version word at 0, the frame video base at 4, the video base at 8, the
// shown palette at 12, the register page at 76, the resolution at 332, the logged-write window's
// base at 336, the frame's display state at 340 (the display enable, the two border flags, the
// display end line, then each line's window start and end); 2,860 bytes.
constexpr size_t kFrameVideoBaseAt = 4, kVideoBaseAt = 8, kPaletteAt = 12, kPageAt = 76, kResolutionAt = 332,
                 kWindowBaseAt = 336, kDisplayAt = 340, kEndLineAt = 352, kWindowsAt = 356,
                 kBodyBytes = kWindowsAt + 8 * kFrameLines;

void PutU32(Bytes& body, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) body[at + size_t(i)] = uint8_t(value >> (8 * i));
}

struct RefusedCase {
    const char* name;
    void (*spoil)(Bytes&);
    const char* reason;  // after "The snapshot's "SHFT" part "
};

const RefusedCase kRefused[] = {
    {"Empty", [](Bytes& b) { b.clear(); }, "ends in its version word (0 of its 4 bytes)."},
    {"VersionOnly", [](Bytes& b) { b.resize(kFrameVideoBaseAt); }, "ends in its frame video base (0 of its 4 bytes)."},
    {"CutInTheVideoBase", [](Bytes& b) { b.resize(kVideoBaseAt + 2); }, "ends in its video base (2 of its 4 bytes)."},
    {"CutInTheShownPalette", [](Bytes& b) { b.resize(kPaletteAt + 63); },
     "ends in its shown palette (63 of its 64 bytes)."},
    {"CutInTheRegisterPage", [](Bytes& b) { b.resize(kPageAt + 100); },
     "ends in its register page (100 of its 256 bytes)."},
    {"CutInTheResolution", [](Bytes& b) { b.resize(kResolutionAt + 3); }, "ends in its resolution (3 of its 4 bytes)."},
    {"CutInTheWindowBase", [](Bytes& b) { b.resize(kWindowBaseAt + 1); },
     "ends in its logged-write window base (1 of its 4 bytes)."},
    {"CutInTheLineWindows", [](Bytes& b) { b.resize(kWindowsAt + 8 * 100 + 2); },
     "ends in its line 100's display window start (2 of its 4 bytes)."},
    {"NewerVersion", [](Bytes& b) { PutU32(b, 0, 6); },
     "is of version 6, newer than the versions 0 to 5 this version of Kovra reads."},
    {"FrameVideoBaseBeyond24Bits", [](Bytes& b) { PutU32(b, kFrameVideoBaseAt, 0x01000000); },
     "holds the frame video base $01000000, more than the $FFFFFF of a 24-bit address."},
    {"VideoBaseBeyond24Bits", [](Bytes& b) { PutU32(b, kVideoBaseAt, 0xFFFFFFFF); },
     "holds the video base $FFFFFFFF, more than the $FFFFFF of a 24-bit address."},
    {"Resolution4", [](Bytes& b) { PutU32(b, kResolutionAt, 4); },
     "holds the resolution 4, where the shift modes are 0 to 3."},
    {"WindowBaseBeyondTheRam", [](Bytes& b) { PutU32(b, kWindowBaseAt, 0x400000); },
     "holds the logged-write window base $400000, not an even address below $400000."},
    {"WindowBaseOdd", [](Bytes& b) { PutU32(b, kWindowBaseAt, 0x10001); },
     "holds the logged-write window base $010001, not an even address below $400000."},
    {"DisplayEnable2", [](Bytes& b) { PutU32(b, kDisplayAt, 2); }, "holds the display enable 2, outside 0 to 1."},
    {"DisplayEndLine300", [](Bytes& b) { PutU32(b, kEndLineAt, 300); },
     "holds the display end line 300, where a frame's is 234 or 263."},
    {"LineWindowFarOut", [](Bytes& b) { PutU32(b, kWindowsAt + 8 * 7 + 4, 0x80000000); },
     "holds line 7's display window end -2147483648, outside -2048 to 2048."},
    {"LongerThanItsVersion", [](Bytes& b) { b.resize(b.size() + 4, 0); },
     "goes on for 4 bytes after its last line's display window, the last field of its version 5."},
    {"AByteLongerThanItsVersion", [](Bytes& b) { b.push_back(0); },
     "goes on for 1 byte after its last line's display window, the last field of its version 5."},
    {"Version4WithTheFrameDisplay", [](Bytes& b) { PutU32(b, 0, 4); },
     "goes on for 2520 bytes after its logged-write window base, the last field of its version 4."},
    {"Version3WithAWindowBase", [](Bytes& b) { PutU32(b, 0, 3); },
     "goes on for 2524 bytes after its resolution, the last field of its version 3."},
    {"Version1WithAResolution", [](Bytes& b) { PutU32(b, 0, 1); },
     "goes on for 2528 bytes after its register page, the last field of its version 1."},
};

// Each line's display window bounds, as a list.
std::vector<int32_t> WindowBounds() {
    std::vector<int32_t> bounds;
    for (const LineWindow& w : g_LineWindows) bounds.insert(bounds.end(), {w.start, w.end});
    return bounds;
}

// Everything a "SHFT" load sets.
struct ShifterState {
    Bytes regs;
    uint32_t frameVideoBase, videoBase;
    std::vector<uint32_t> hostPalette, linePalette;
    int32_t resolution, lineOffsetBytes, hScroll;
    uint32_t windowBase;
    std::vector<int32_t> display;  // the enable, the border flags, the end line, then the line windows

    static ShifterState Capture() {
        std::vector<int32_t> display = {g_DisplayEnable, g_TopBorderOpen, g_BottomBorderOpen, g_DisplayEndLine};
        const std::vector<int32_t> windows = WindowBounds();
        display.insert(display.end(), windows.begin(), windows.end());
        return {Bytes(g_ShifterRegs, g_ShifterRegs + sizeof g_ShifterRegs),
                g_FrameVideoBase,
                g_VideoBase,
                std::vector<uint32_t>(g_HostPalette, g_HostPalette + 16),
                std::vector<uint32_t>(g_LinePalette, g_LinePalette + 16),
                g_ShifterResolution,
                g_LineOffsetBytes,
                g_HScroll,
                g_ScreenCopyBase,
                display};
    }
    bool operator==(const ShifterState& o) const {
        return regs == o.regs && frameVideoBase == o.frameVideoBase && videoBase == o.videoBase &&
               hostPalette == o.hostPalette && linePalette == o.linePalette && resolution == o.resolution &&
               lineOffsetBytes == o.lineOffsetBytes && hScroll == o.hScroll && windowBase == o.windowBase &&
               display == o.display;
    }
};

// A shifter whose every field holds something of its own, made from seed.
void FillShifter(uint8_t seed) {
    for (size_t i = 0; i < sizeof g_ShifterRegs; ++i) g_ShifterRegs[i] = uint8_t(seed + i);
    g_FrameVideoBase = 0x10000u * seed;
    g_VideoBase = 0x8000u * seed;
    for (uint32_t n = 0; n < 16; ++n) g_HostPalette[n] = g_LinePalette[n] = 0x01010101u * (seed + n);
    g_ShifterResolution = seed & 1;
    g_LineOffsetBytes = 2 * seed;
    g_HScroll = seed & 15;
    g_ScreenCopyBase = 0x2000u * seed;
    g_DisplayEnable = g_TopBorderOpen = g_BottomBorderOpen = seed & 1;
    g_DisplayEndLine = seed & 1 ? kDisplayEndLine60Hz : kDisplayEndLine;
    for (int32_t line = 0; line < kFrameLines; ++line) g_LineWindows[line] = {line - seed, kLineCycles + line + seed};
}

class RefusedShifterChunkTest : public ::testing::TestWithParam<RefusedCase> {
protected:
    void SetUp() override { g_Machine = 0; }
};

TEST_P(RefusedShifterChunkTest, ChangesNothingAndNamesTheFieldAndItsValue) {
    FillShifter(3);
    SnapshotStream saved;
    ASSERT_TRUE(SaveShftChunk(saved));
    Bytes body = saved.bytes();
    ASSERT_EQ(body.size(), kBodyBytes);
    GetParam().spoil(body);
    FillShifter(100);
    const ShifterState before = ShifterState::Capture();
    SnapshotStream in(body);
    in.setPartName("\"SHFT\"");
    EXPECT_FALSE(LoadShftChunk(in));
    EXPECT_TRUE(ShifterState::Capture() == before);
    EXPECT_EQ(in.problem(), std::string("The snapshot's \"SHFT\" part ") + GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Bodies, RefusedShifterChunkTest, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RefusedCase>& i) { return i.param.name; });

// The frame's display state a body of this version holds, each field loaded with its own value:
// the saved shifter's (seed 3) and the one before the load (seed 100) differ in every field, and
// each line's window differs from every other line's.
TEST(ShifterChunkTest, ALoadBringsBackEachFieldOfTheFramesDisplayState) {
    FillShifter(3);
    const std::vector<int32_t> savedWindows = WindowBounds();
    SnapshotStream saved;
    ASSERT_TRUE(SaveShftChunk(saved));
    FillShifter(100);
    SnapshotStream in(saved.bytes());
    ASSERT_TRUE(LoadShftChunk(in)) << in.problem();
    const struct {
        const char* field;
        bool loaded;
    } fields[] = {
        {"display enable", g_DisplayEnable == 1},         {"top border flag", g_TopBorderOpen == 1},
        {"bottom border flag", g_BottomBorderOpen == 1},  {"display end line", g_DisplayEndLine == kDisplayEndLine60Hz},
        {"line windows", WindowBounds() == savedWindows},
    };
    for (const auto& f : fields) EXPECT_TRUE(f.loaded) << f.field;
}

}  // namespace
