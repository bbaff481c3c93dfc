// The display's decisions as plain functions over plain data: which adapters and modes are
// usable and which one is taken, the refresh rate, the present parameters, where the picture
// goes in a locked back buffer and the quad that stretches the texture over the back buffer.
#pragma once

#include <cstdint>

#include "chips/shifter/frame_size.h"

#include "frontend/display/display_port.h"

constexpr int32_t kMaxAdapters = 8;
constexpr int32_t kMaxRates = 32;
constexpr int32_t kFullscreenModes = 4;
constexpr int32_t kTextureSizes = 4;
// The picture on the back-buffer path: each of the frame's lines twice.
constexpr uint32_t kPictureWidth = kFrameWidth;
constexpr uint32_t kPictureHeight = 2 * kFrameHeight;

// One usable adapter found by the enumeration.
struct DisplayAdapter {
    uint32_t index;       // the adapter's ordinal for Direct3D
    uint32_t deviceType;  // DisplayDeviceType
    uint32_t width, height;
    uint32_t refresh;  // 0 for a full-screen candidate mode
    uint32_t format;   // kFormatX8R8G8B8 or kFormatR5G6B5 when usable
    uint32_t desktopWidth, desktopHeight;
    AdapterIdentifier identifier;
    int32_t rateCount;
    uint32_t rates[kMaxRates];  // of the display modes with this width, height and format
    uint8_t backBufferUsable;
    uint8_t textureUsable;  // the hardware device takes R5G6B5 textures of 1024 x 512 or more
};

struct ModeSize {
    uint32_t width, height, format;
};
struct TextureSize {
    uint32_t width, height;
};

extern DisplayAdapter g_Adapters[kMaxAdapters];
extern int32_t g_AdapterCount;
extern const ModeSize g_FullscreenModes[kFullscreenModes];
extern const TextureSize g_TextureSizes[kTextureSizes];
extern const uint16_t g_QuadIndices[6];

// Fills g_Adapters; full screen takes the first candidate mode the adapter can show, unless
// forceDesktop, which (like a window) takes the desktop's mode.
void DisplayEnumAdapters(IDisplaySystem& system, bool fullscreen, bool forceDesktop);
// The configured record when it is usable, else the first usable one (the index corrected);
// null when there is none.
DisplayAdapter* DisplayPickAdapter(int32_t* index);
// The wanted rate when the record lists it, else its first rate.
uint32_t DisplayAdapterPickRefresh(const DisplayAdapter& adapter, uint32_t wanted);
// Rate i of the record, the first rate when i is out of range.
uint32_t DisplayAdapterRefreshAt(const DisplayAdapter& adapter, int32_t i);

PresentParams MakePresentParams(const DisplayAdapter& adapter, bool fullscreen, uint32_t refresh);

// Byte offset of the 800 x 548 picture in a locked back buffer of that size, pitch and pixel
// format: its top-left corner in a window, centred in full screen; -1 when the picture does not
// fit inside the buffer or the format is neither X8R8G8B8 nor R5G6B5.
int64_t BackBufferPictureOffset(uint32_t width, uint32_t height, int32_t pitch, uint32_t format, bool fullscreen);

// The quad over a W x H back buffer that shows the 800 x 274 corner of a TW x TH texture.
void MakeQuad(uint32_t width, uint32_t height, uint32_t textureWidth, uint32_t textureHeight, QuadVertex (&out)[4]);
