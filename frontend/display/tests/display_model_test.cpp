// The display's decisions: the adapter records the enumeration makes, the pick and its
// fall-back, the refresh rate, the present parameters, where the picture goes in a back buffer
// and the quad over it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/display/display_model.h"
#include "frontend/display/tests/fake_display.h"

namespace {

// Checks the display model's decisions without a real device, mostly as tables of cases whose
// names appear in the failure messages. The enumeration tests run a fake system through
// DisplayEnumAdapters and read the records it leaves in g_Adapters and g_AdapterCount; the pick
// test writes those globals itself. Each case sets them before reading them, so the tests do not
// depend on their order. The remaining tests pass local values straight to the model's functions
// and compare what comes back.
constexpr uint32_t kHal = 1, kRef = 2;

// In the tables, refresh is the desktop's rate when the desktop mode is taken and 0 when full
// screen picks a mode of its own; the rate then has to come from the list in rates.
struct ExpectedRecord {
    uint32_t index, deviceType, width, height, refresh, format;
    std::vector<uint32_t> rates;
    bool backBuffer, texture;
};

void ExpectRecords(const std::string& name, const std::vector<ExpectedRecord>& expected) {
    // The assertion leaves this helper on a wrong count, before the loop could compare records
    // left over from an earlier case. The caller goes on with its next case.
    ASSERT_EQ(g_AdapterCount, static_cast<int32_t>(expected.size())) << name;
    for (size_t i = 0; i < expected.size(); ++i) {
        const DisplayAdapter& r = g_Adapters[i];
        const ExpectedRecord& e = expected[i];
        const std::string where = name + ", record " + std::to_string(i);
        EXPECT_EQ(r.index, e.index) << where;
        EXPECT_EQ(r.deviceType, e.deviceType) << where;
        EXPECT_EQ(r.width, e.width) << where;
        EXPECT_EQ(r.height, e.height) << where;
        EXPECT_EQ(r.refresh, e.refresh) << where;
        EXPECT_EQ(r.format, e.format) << where;
        // Compares the first rateCount entries, in order; what lies behind them in the array is
        // not looked at.
        EXPECT_EQ(std::vector<uint32_t>(r.rates, r.rates + r.rateCount), e.rates) << where;
        EXPECT_EQ(r.backBufferUsable != 0, e.backBuffer) << where;
        EXPECT_EQ(r.textureUsable != 0, e.texture) << where;
        // The number is the adapter's index, not the record's: when adapter 0 is skipped, record 0
        // must read "adapter 1".
        EXPECT_EQ(std::string(r.identifier.description), "adapter " + std::to_string(e.index)) << where;
    }
}

// Makes a variation of the default fake adapter, so a row of the table states only what differs.
// The parameter is a plain function pointer, so the lambdas passed here cannot capture.
FakeAdapter With(void (*change)(FakeAdapter&)) {
    FakeAdapter a;
    change(a);
    return a;
}

TEST(DisplayEnumTest, EachAdapterGetsTheFirstModeItCanShow) {
    struct Case {
        const char* name;
        std::vector<FakeAdapter> adapters;
        bool fullscreen, forceDesktop;
        std::vector<ExpectedRecord> records;
    };
    const FakeAdapter plain;
    // The full-screen rows together fix the order of the search. With everything listed, 800x600
    // R5G6B5 wins; with its two entries (60 and 85) erased, 1024x768 R5G6B5 wins although 800x600
    // X8R8G8B8 is listed too; with R5G6B5 refused by the device, 800x600 X8R8G8B8 is left. Forcing
    // the desktop skips this search. With no modes at all a window can still use the desktop's own
    // rate, while full screen has no rate to offer and makes no record.
    const Case cases[] = {
        {"a window takes the desktop mode",
         {plain},
         false,
         false,
         {{0, kHal, 1280, 1024, 60, kFormatX8R8G8B8, {60, 75}, true, true}}},
        {"full screen takes 800x600 R5G6B5 first",
         {plain},
         true,
         false,
         {{0, kHal, 800, 600, 0, kFormatR5G6B5, {60, 85}, true, true}}},
        {"full screen without that mode listed takes 1024x768 R5G6B5",
         {With([](FakeAdapter& a) { a.modes.erase(a.modes.begin() + 2, a.modes.begin() + 4); })},
         true,
         false,
         {{0, kHal, 1024, 768, 0, kFormatR5G6B5, {70}, true, true}}},
        {"full screen on a device that cannot present R5G6B5 takes 800x600 X8R8G8B8",
         {With([](FakeAdapter& a) { a.deviceFormats = {kFormatX8R8G8B8}; })},
         true,
         false,
         {{0, kHal, 800, 600, 0, kFormatX8R8G8B8, {60}, true, true}}},
        {"full screen forced to the desktop takes the desktop mode",
         {plain},
         true,
         true,
         {{0, kHal, 1280, 1024, 60, kFormatX8R8G8B8, {60, 75}, true, true}}},
        {"no hardware device: the reference rasteriser, no texture",
         {With([](FakeAdapter& a) { a.hal = false; })},
         false,
         false,
         {{0, kRef, 1280, 1024, 60, kFormatX8R8G8B8, {60, 75}, true, false}}},
        {"textures smaller than 1024x512 are not usable",
         {With([](FakeAdapter& a) { a.maxTextureHeight = 256; })},
         false,
         false,
         {{0, kHal, 1280, 1024, 60, kFormatX8R8G8B8, {60, 75}, true, false}}},
        {"no R5G6B5 textures",
         {With([](FakeAdapter& a) { a.textureFormatOk = false; })},
         false,
         false,
         {{0, kHal, 1280, 1024, 60, kFormatX8R8G8B8, {60, 75}, true, false}}},
        {"a desktop in another format has no back-buffer path",
         {With([](FakeAdapter& a) {
             // Format 20 is neither of the two the display can use. It is set as desktop, listed
             // as a mode and accepted by the device, so the format alone rules out the back buffer
             // and the texture path stays usable.
             a.desktop = {1280, 1024, 60, 20};
             a.modes.push_back({1280, 1024, 60, 20});
             a.deviceFormats.insert(20);
         })},
         false,
         false,
         {{0, kHal, 1280, 1024, 60, 20, {60}, false, true}}},
        {"an adapter without an identifier is skipped",
         {With([](FakeAdapter& a) { a.identifierOk = false; }), plain},
         false,
         false,
         {{1, kHal, 1280, 1024, 60, kFormatX8R8G8B8, {60, 75}, true, true}}},
        {"a window on an adapter whose desktop cannot be read",
         {With([](FakeAdapter& a) { a.desktopOk = false; }), plain},
         false,
         false,
         {{1, kHal, 1280, 1024, 60, kFormatX8R8G8B8, {60, 75}, true, true}}},
        {"a window on a desktop mode the adapter does not list keeps the desktop's rate",
         {With([](FakeAdapter& a) { a.modes.clear(); })},
         false,
         false,
         {{0, kHal, 1280, 1024, 60, kFormatX8R8G8B8, {60}, true, true}}},
        {"in full screen an adapter that lists no rate for any mode is not recorded",
         {With([](FakeAdapter& a) { a.modes.clear(); })},
         true,
         false,
         {}},
    };
    // Log and system are made anew for each case, so no fake state passes from one row to the
    // next.
    for (const Case& c : cases) {
        FakeLog log;
        FakeSystem system(log, c.adapters);
        DisplayEnumAdapters(system, c.fullscreen, c.forceDesktop);
        ExpectRecords(c.name, c.records);
    }
}

TEST(DisplayEnumTest, AtMostEightAdaptersAndThirtyTwoRates) {
    FakeAdapter many;
    many.modes.clear();
    // Forty rates, 50 to 89, for a list that holds 32: entries 0 to 31 are kept, so the last is 50
    // + 31 = 81. Likewise ten adapters are offered and the last record kept is that of adapter 7.
    for (uint32_t i = 0; i < 40; ++i) many.modes.push_back({1280, 1024, 50 + i, kFormatX8R8G8B8});
    FakeLog log;
    FakeSystem system(log, std::vector<FakeAdapter>(10, many));
    DisplayEnumAdapters(system, false, false);
    // Has to be an assertion that stops the test: the lines below index records that exist only if
    // the count is right.
    ASSERT_EQ(g_AdapterCount, kMaxAdapters);
    EXPECT_EQ(g_Adapters[7].index, 7u);
    EXPECT_EQ(g_Adapters[0].rateCount, kMaxRates);
    EXPECT_EQ(g_Adapters[0].rates[31], 81u);
    EXPECT_EQ(g_Adapters[0].desktopWidth, 1280u);
    EXPECT_EQ(g_Adapters[0].desktopHeight, 1024u);
}

TEST(DisplayPickTest, TheConfiguredAdapterOrTheFirstUsableOne) {
    struct Record {
        bool backBuffer, texture;
    };
    struct Case {
        const char* name;
        std::vector<Record> records;
        int32_t configured;
        int32_t picked;     // -1: none
        int32_t corrected;  // the setting afterwards
    };
    // A setting that names no usable adapter is replaced by the first usable one: 5 with two
    // records gives 0, and 0 gives 1 when only record 1 is usable. One working path is enough to
    // be usable. If nothing can be picked, the setting is left as it was, so 1 stays 1.
    const Case cases[] = {
        {"the configured one", {{true, true}, {true, false}}, 1, 1, 1},
        {"a texture-only adapter is usable", {{true, true}, {false, true}}, 1, 1, 1},
        {"out of range", {{true, true}, {true, true}}, 5, 0, 0},
        {"negative", {{true, true}, {true, true}}, -1, 0, 0},
        {"configured one unusable", {{true, true}, {false, false}}, 1, 0, 0},
        {"first usable is not the first", {{false, false}, {true, false}}, 0, 1, 1},
        {"none usable", {{false, false}, {false, false}}, 1, -1, 1},
        {"no adapter at all", {}, 0, -1, 0},
    };
    for (const Case& c : cases) {
        g_AdapterCount = static_cast<int32_t>(c.records.size());
        for (size_t i = 0; i < c.records.size(); ++i) {
            // Clears the whole record first, as earlier tests leave theirs in the same global
            // array.
            g_Adapters[i] = {};
            g_Adapters[i].backBufferUsable = c.records[i].backBuffer;
            g_Adapters[i].textureUsable = c.records[i].texture;
        }
        // Both input and output: the configured index goes in, the corrected one is read back
        // below.
        int32_t index = c.configured;
        const DisplayAdapter* picked = DisplayPickAdapter(&index);
        // The result points into g_Adapters, so subtracting the array's start gives the record
        // number; null is mapped to -1.
        EXPECT_EQ(picked ? static_cast<int32_t>(picked - g_Adapters) : -1, c.picked) << c.name;
        EXPECT_EQ(index, c.corrected) << c.name;
    }
}

TEST(DisplayRefreshTest, AListedRateOrTheFirst) {
    DisplayAdapter adapter = {};
    adapter.rateCount = 3;
    adapter.rates[0] = 60;
    adapter.rates[1] = 75;
    adapter.rates[2] = 85;
    struct Pick {
        uint32_t wanted, rate;
    };
    // Rates in the list are returned as asked; 100 is not listed and 0 stands for no wish, and
    // both get the first entry, 60.
    for (const Pick& p : {Pick{75, 75}, Pick{85, 85}, Pick{100, 60}, Pick{0, 60}})
        EXPECT_EQ(DisplayAdapterPickRefresh(adapter, p.wanted), p.rate) << p.wanted;
    struct At {
        int32_t i;
        uint32_t rate;
    };
    // With three rates, index 3 is one past the end and -1 lies before the start; both fall back
    // to the first rate instead of reading outside the list.
    for (const At& a : {At{0, 60}, At{2, 85}, At{3, 60}, At{-1, 60}})
        EXPECT_EQ(DisplayAdapterRefreshAt(adapter, a.i), a.rate) << a.i;
    // Without any rate there is no first one to fall back to, so the answer is 0 even though 60
    // was wanted.
    const DisplayAdapter none = {};
    EXPECT_EQ(DisplayAdapterPickRefresh(none, 60), 0u);
}

TEST(DisplayPresentParamsTest, AWindowTakesItsSizeFromTheWindowFullScreenTheMode) {
    DisplayAdapter adapter = {};
    adapter.width = 1024;
    adapter.height = 768;
    adapter.format = kFormatR5G6B5;
    // The same rate of 75 is passed here and for full screen below. The window must drop it to 0,
    // as Direct3D accepts no refresh rate for a windowed device.
    const PresentParams window = MakePresentParams(adapter, false, 75);
    EXPECT_TRUE(window.windowed);
    EXPECT_EQ(window.backBufferWidth, 0u);
    EXPECT_EQ(window.backBufferHeight, 0u);
    EXPECT_EQ(window.backBufferFormat, kFormatR5G6B5);
    EXPECT_FALSE(window.flip);
    EXPECT_FALSE(window.intervalOne);
    EXPECT_EQ(window.refresh, 0u);
    const PresentParams full = MakePresentParams(adapter, true, 75);
    EXPECT_FALSE(full.windowed);
    EXPECT_EQ(full.backBufferWidth, 1024u);
    EXPECT_EQ(full.backBufferHeight, 768u);
    EXPECT_TRUE(full.flip);
    EXPECT_TRUE(full.intervalOne);
    EXPECT_EQ(full.refresh, 75u);
}

TEST(DisplayBackBufferTest, ThePictureStartsAtTheCornerInAWindowCentredInFullScreen) {
    struct Case {
        const char* name;
        uint32_t width, height;
        int32_t pitch;
        uint32_t format;
        bool fullscreen;
        int64_t offset;
    };
    // The picture is 800 x 548 pixels, and the offset is in bytes: rows above times pitch, plus
    // pixels to the left times pixel size. At 1024x768, (768 - 548) / 2 = 110 rows and (1024 -
    // 800) / 2 = 112 pixels, which is 224 bytes in R5G6B5 and 448 in X8R8G8B8. The padded case
    // shows that the pitch counts, not the width: 26 rows of 1664 bytes. A buffer too small, or a
    // pitch below a picture row (1600 against 800 * 4 = 3200), gives -1.
    const Case cases[] = {
        {"window 800x548", 800, 548, 3200, kFormatX8R8G8B8, false, 0},
        {"window larger than the picture", 1024, 768, 2048, kFormatR5G6B5, false, 0},
        {"full screen 1024x768 R5G6B5", 1024, 768, 2048, kFormatR5G6B5, true, 110 * 2048 + 224},
        {"full screen 1024x768 X8R8G8B8", 1024, 768, 4096, kFormatX8R8G8B8, true, 110 * 4096 + 448},
        {"full screen 800x600 R5G6B5, padded pitch", 800, 600, 1664, kFormatR5G6B5, true, 26 * 1664},
        {"full screen desktop of 1280x1024", 1280, 1024, 5120, kFormatX8R8G8B8, true, 238 * 5120 + 960},
        {"full screen desktop smaller than the picture", 640, 480, 2560, kFormatX8R8G8B8, true, -1},
        {"window back buffer too low", 800, 500, 3200, kFormatX8R8G8B8, false, -1},
        {"window back buffer too narrow", 700, 548, 2800, kFormatX8R8G8B8, false, -1},
        {"pitch shorter than a row of the picture", 800, 548, 1600, kFormatX8R8G8B8, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BackBufferPictureOffset(c.width, c.height, c.pitch, c.format, c.fullscreen), c.offset) << c.name;
}

TEST(DisplayQuadTest, TheQuadShowsTheFramesCornerOfEachTextureSize) {
    struct Case {
        uint32_t width, height, textureWidth, textureHeight;
    };
    const Case cases[] = {{800, 548, 800, 274},   {800, 548, 800, 300},   {800, 548, 1024, 512},
                          {800, 548, 1024, 1024}, {1024, 768, 1024, 512}, {800, 600, 800, 274}};
    for (const Case& c : cases) {
        QuadVertex quad[4];
        MakeQuad(c.width, c.height, c.textureWidth, c.textureHeight, quad);
        // One offset, taken from the texture's width, is added to both u and v. For a 1024 x 512
        // texture it is about 0.00049, so u runs to 0.78125 + 0.00049 and v to 274 / 512 +
        // 0.00049, about 0.5356.
        const float half = 0.5f / c.textureWidth;
        const float u1 = 800.0f / c.textureWidth + half, v1 = 274.0f / c.textureHeight + half;
        // The vertex order is top left, top right, bottom left, bottom right; the index list
        // checked at the end relies on it.
        const float expected[4][4] = {{0, 0, half, half},
                                      {float(c.width), 0, u1, half},
                                      {0, float(c.height), half, v1},
                                      {float(c.width), float(c.height), u1, v1}};
        for (int i = 0; i < 4; ++i) {
            const std::string where = std::to_string(c.textureWidth) + "x" + std::to_string(c.textureHeight) + " on " +
                                      std::to_string(c.width) + "x" + std::to_string(c.height) + ", vertex " +
                                      std::to_string(i);
            // These comparisons allow a few units in the last place, as the model may round in
            // another order than the expressions above.
            EXPECT_FLOAT_EQ(quad[i].x, expected[i][0]) << where;
            EXPECT_FLOAT_EQ(quad[i].y, expected[i][1]) << where;
            EXPECT_FLOAT_EQ(quad[i].u, expected[i][2]) << where;
            EXPECT_FLOAT_EQ(quad[i].v, expected[i][3]) << where;
            EXPECT_FLOAT_EQ(quad[i].z, 0.5f) << where;
            // An equal rhw at all four corners keeps the texture mapping linear across the quad,
            // without perspective.
            EXPECT_FLOAT_EQ(quad[i].rhw, 0.5f) << where;
            // Opaque white leaves the texture's colours unchanged when they are multiplied by the
            // vertex colour.
            EXPECT_EQ(quad[i].diffuse, 0xFFFFFFFFu) << where;
        }
    }
    // Both triangles share the diagonal from vertex 0 to 3 and run clockwise on the screen.
    // Turning one round would make Direct3D's default culling drop that half of the picture.
    const uint16_t triangles[6] = {0, 1, 3, 0, 3, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(g_QuadIndices[i], triangles[i]);
}

}  // namespace
