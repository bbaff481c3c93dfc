/*
 * Turns what an IDisplaySystem reports into a table of adapter records, and computes the present
 * parameters and picture geometry from them. DisplayEnumAdapters must run first: it fills
 * g_Adapters and g_AdapterCount, which DisplayPickAdapter then searches. The chosen record goes on
 * to the refresh and present-parameter functions. BackBufferPictureOffset and MakeQuad use no
 * shared state and serve the two ways of drawing, copying into the back buffer or stretching a
 * texture.
 */
#include "frontend/display/display_model.h"

DisplayAdapter g_Adapters[kMaxAdapters];
int32_t g_AdapterCount = 0;

// The order is the preference: enumeration keeps the first mode that passes, so 16-bit modes come
// before 32-bit ones and 800 x 600 before 1024 x 768.
const ModeSize g_FullscreenModes[kFullscreenModes] = {
    {800, 600, kFormatR5G6B5}, {1024, 768, kFormatR5G6B5}, {800, 600, kFormatX8R8G8B8}, {1024, 768, kFormatX8R8G8B8}};
const TextureSize g_TextureSizes[kTextureSizes] = {
    {kFrameWidth, kFrameHeight}, {kFrameWidth, 300}, {1024, 512}, {1024, 1024}};
// Two triangles, 0-1-3 and 0-3-2, share the diagonal from top left to bottom right. They rely on
// MakeQuad's corner order and both run clockwise on the screen.
const uint16_t g_QuadIndices[6] = {0, 1, 3, 0, 3, 2};

namespace {

constexpr uint32_t kMinTextureWidth = 1024;
constexpr uint32_t kMinTextureHeight = 512;

bool IsUsable(const DisplayAdapter& a) { return a.backBufferUsable || a.textureUsable; }

uint32_t BytesPerPixel(uint32_t format) { return format == kFormatR5G6B5 ? 2 : 4; }

// Puts one mode into the record and checks it: true when the adapter can present in it and
// lists at least one rate for it. Every field a candidate sets is set afresh.
bool TryMode(IDisplaySystem& system, uint32_t a, const DisplayMode& mode, bool windowed,
             const AdapterIdentifier& identifier, DisplayAdapter& record) {
    record.identifier = identifier;
    record.width = mode.width;
    record.height = mode.height;
    record.refresh = mode.refresh;
    record.format = mode.format;
    record.textureUsable = 0;
    record.rateCount = 0;
    // Format 0 comes from a desktop mode that could not be read.
    if (mode.format == 0) return false;
    record.backBufferUsable = mode.format == kFormatR5G6B5 || mode.format == kFormatX8R8G8B8;

    // The hardware device is tried first. On the reference device textureUsable stays 0, which
    // leaves only the back-buffer path.
    if (system.CheckDeviceType(a, DisplayDeviceType::kHal, mode.format, windowed)) {
        record.deviceType = static_cast<uint32_t>(DisplayDeviceType::kHal);
        uint32_t maxWidth = 0, maxHeight = 0;
        record.textureUsable = system.CheckR5G6B5Texture(a, mode.format) &&
                               system.MaxTextureSize(a, &maxWidth, &maxHeight) && maxWidth >= kMinTextureWidth &&
                               maxHeight >= kMinTextureHeight;
    } else if (system.CheckDeviceType(a, DisplayDeviceType::kRef, mode.format, windowed)) {
        record.deviceType = static_cast<uint32_t>(DisplayDeviceType::kRef);
    } else {
        return false;
    }

    const uint32_t modes = system.ModeCount(a, mode.format);
    for (uint32_t i = 0; i < modes && record.rateCount < kMaxRates; ++i) {
        DisplayMode listed = {};
        // An entry that cannot be read is skipped without ending the search. Rates keep the
        // system's order, so the first match becomes the default rate.
        if (!system.ModeAt(a, mode.format, i, &listed)) continue;
        if (listed.width == mode.width && listed.height == mode.height && listed.format == mode.format)
            record.rates[record.rateCount++] = listed.refresh;
    }
    // A window needs no rate of its own: the desktop's mode, listed or not, is the one it shows.
    if (windowed && record.rateCount == 0) record.rates[record.rateCount++] = mode.refresh;
    return record.rateCount > 0;
}

}  // namespace

void DisplayEnumAdapters(IDisplaySystem& system, bool fullscreen, bool forceDesktop) {
    g_AdapterCount = 0;
    const uint32_t adapters = system.AdapterCount();
    for (uint32_t a = 0; a < adapters && g_AdapterCount < kMaxAdapters; ++a) {
        // The slot is claimed only when a mode passes, so a rejected adapter's slot is reused by
        // the next. If adapter 0 fails and adapter 1 passes, g_Adapters[0] has index 1.
        DisplayAdapter& record = g_Adapters[g_AdapterCount];
        record = {};
        record.index = a;
        DisplayMode desktop = {};
        if (system.CurrentMode(a, &desktop)) {
            record.desktopWidth = desktop.width;
            record.desktopHeight = desktop.height;
        } else {
            // A failed read may have left partial values; zeros make TryMode refuse the desktop
            // mode, while the full-screen candidates can still pass.
            desktop = {};
        }
        AdapterIdentifier identifier = {};
        if (!system.Identifier(a, &identifier)) continue;
        for (const ModeSize& candidate : g_FullscreenModes) {
            const DisplayMode mode = fullscreen && !forceDesktop
                                         ? DisplayMode{candidate.width, candidate.height, 0, candidate.format}
                                         : desktop;
            if (TryMode(system, a, mode, !fullscreen, identifier, record)) {
                ++g_AdapterCount;
                break;
            }
        }
    }
}

DisplayAdapter* DisplayPickAdapter(int32_t* index) {
    // The index is a position in g_Adapters, not the Direct3D ordinal. A counted record can still
    // be unusable, when its format suits neither path, so IsUsable is checked here too. With no
    // usable record the caller's index stays as it was.
    if (*index >= 0 && *index < g_AdapterCount && IsUsable(g_Adapters[*index])) return &g_Adapters[*index];
    for (int32_t i = 0; i < g_AdapterCount; ++i) {
        if (!IsUsable(g_Adapters[i])) continue;
        *index = i;
        return &g_Adapters[i];
    }
    return nullptr;
}

uint32_t DisplayAdapterPickRefresh(const DisplayAdapter& adapter, uint32_t wanted) {
    for (int32_t i = 0; i < adapter.rateCount; ++i)
        if (adapter.rates[i] == wanted) return wanted;
    // A record without rates yields 0.
    return DisplayAdapterRefreshAt(adapter, 0);
}

uint32_t DisplayAdapterRefreshAt(const DisplayAdapter& adapter, int32_t i) {
    if (i >= 0 && i < adapter.rateCount) return adapter.rates[i];
    return adapter.rateCount > 0 ? adapter.rates[0] : 0;
}

PresentParams MakePresentParams(const DisplayAdapter& adapter, bool fullscreen, uint32_t refresh) {
    PresentParams params = {};
    params.windowed = !fullscreen;
    params.backBufferFormat = adapter.format;
    // In a window the size, refresh, flip and interval fields keep their zeros.
    if (fullscreen) {
        params.backBufferWidth = adapter.width;
        params.backBufferHeight = adapter.height;
        params.refresh = refresh;
        params.flip = true;
        params.intervalOne = true;
    }
    return params;
}

int64_t BackBufferPictureOffset(uint32_t width, uint32_t height, int32_t pitch, uint32_t format, bool fullscreen) {
    if (format != kFormatR5G6B5 && format != kFormatX8R8G8B8) return -1;
    const uint32_t bytes = BytesPerPixel(format);
    // The sign of the pitch is tested before the cast, which would turn a negative pitch into a
    // huge one that passes.
    if (width < kPictureWidth || height < kPictureHeight || pitch < 0 ||
        static_cast<uint32_t>(pitch) < kPictureWidth * bytes)
        return -1;
    if (!fullscreen) return 0;
    // For 1024 x 768 in X8R8G8B8 with a pitch of 4096, the 800 x 548 picture starts 110 lines down
    // and 112 pixels in: 4096 x 110 + 4 x 112 = 451008.
    return static_cast<int64_t>(pitch) * ((height - kPictureHeight) / 2) + bytes * ((width - kPictureWidth) / 2);
}

void MakeQuad(uint32_t width, uint32_t height, uint32_t textureWidth, uint32_t textureHeight, QuadVertex (&out)[4]) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float halfTexel = 0.5f / static_cast<float>(textureWidth);  // on both axes
    // In a texture 1024 wide the frame ends at 800 / 1024 = 0.78125, plus the half texel. Direct3D
    // 9 puts pixel centres on whole coordinates, and the shift moves the samples to texel centres.
    const float u0 = halfTexel, u1 = static_cast<float>(kFrameWidth) / static_cast<float>(textureWidth) + halfTexel;
    const float v0 = halfTexel, v1 = static_cast<float>(kFrameHeight) / static_cast<float>(textureHeight) + halfTexel;
    const uint32_t white = 0xFFFFFFFF;
    out[0] = {0, 0, 0.5f, 0.5f, white, u0, v0};
    out[1] = {w, 0, 0.5f, 0.5f, white, u1, v0};
    out[2] = {0, h, 0.5f, 0.5f, white, u0, v1};
    out[3] = {w, h, 0.5f, 0.5f, white, u1, v1};
}
