// What the display output needs of Direct3D 9, as small interfaces: the Direct3D object
// (adapters, modes, checks, device creation) and the device with its texture and back buffer;
// and of the windows it presents to.
// The Windows shell implements them on the real calls; the tests implement them with a fake.
// Releasing an object is destroying it.
#pragma once

#include <cstdint>
#include <memory>

// Direct3D's numbers of the two pixel formats the display can use.
constexpr uint32_t kFormatX8R8G8B8 = 22;
constexpr uint32_t kFormatR5G6B5 = 23;

enum class DisplayDeviceType : uint32_t { kHal = 1, kRef = 2 };

struct DisplayMode {
    uint32_t width, height, refresh, format;
};

struct AdapterIdentifier {
    char description[512];  // names the adapter on the options page
};

// The present parameters the display asks for; the shell adds what never changes (one lockable
// back buffer) and the window.
struct PresentParams {
    bool windowed;
    uint32_t backBufferWidth, backBufferHeight;  // 0 in a window: the window's client area
    uint32_t backBufferFormat;
    uint32_t refresh;  // full screen only
    bool flip;         // swap effect flip (full screen), else discard
    bool intervalOne;  // presentation interval one (full screen), else the default
};

struct LockedRect {
    uint8_t* bits;
    int32_t pitch;  // bytes from one row to the next
};

// Answers of Present and TestCooperativeLevel.
enum class DeviceStatus { kOk, kLost, kNotReset, kFailed };

enum class TextureFilter { kPoint, kLinear };

// A pre-transformed vertex of the format XYZRHW | DIFFUSE | TEX1.
struct QuadVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(QuadVertex) == 28, "the vertex stride Direct3D is given");

// A one-level R5G6B5 texture in the managed pool.
class IDisplayTexture {
public:
    virtual ~IDisplayTexture() = default;
    // Locks level 0: all of it with the discard flag, or its 800 x 274 corner without flags.
    virtual bool Lock(bool wholeWithDiscard, LockedRect* out) = 0;
    virtual void Unlock() = 0;
};

// The back buffer, held between a lock and its unlock.
class IDisplaySurface {
public:
    virtual ~IDisplaySurface() = default;
    virtual uint32_t Width() const = 0;
    virtual uint32_t Height() const = 0;
    virtual uint32_t Format() const = 0;     // its own pixel format, which may differ from the mode's
    virtual bool Lock(LockedRect* out) = 0;  // the whole surface, no flags
    virtual void Unlock() = 0;
};

class IDisplayDevice {
public:
    virtual ~IDisplayDevice() = default;
    virtual std::unique_ptr<IDisplayTexture> CreateTexture(uint32_t width, uint32_t height) = 0;
    virtual std::unique_ptr<IDisplaySurface> BackBuffer() = 0;
    // One scene: no vertex shader, the quad's vertex format, the filter on sampler 0 for
    // magnification and minification, the texture on stage 0, the indexed triangles.
    virtual void DrawQuad(IDisplayTexture& texture, const QuadVertex (&vertices)[4], const uint16_t (&indices)[6],
                          TextureFilter filter) = 0;
    virtual void Clear() = 0;  // the target to black, depth 1.0, stencil 0
    virtual DeviceStatus Present() = 0;
    virtual DeviceStatus TestCooperativeLevel() = 0;
    virtual bool Reset(const PresentParams& params) = 0;
    // Reads the raster status; false when it cannot be read.
    virtual bool InVerticalBlank(bool* inBlank) = 0;
};

class IDisplaySystem {
public:
    virtual ~IDisplaySystem() = default;
    virtual uint32_t AdapterCount() = 0;
    virtual bool Identifier(uint32_t adapter, AdapterIdentifier* out) = 0;  // with the WHQL level
    virtual bool CurrentMode(uint32_t adapter, DisplayMode* out) = 0;
    virtual uint32_t ModeCount(uint32_t adapter, uint32_t format) = 0;
    virtual bool ModeAt(uint32_t adapter, uint32_t format, uint32_t index, DisplayMode* out) = 0;
    // Whether a device of the type presents with the format as display and back-buffer format.
    virtual bool CheckDeviceType(uint32_t adapter, DisplayDeviceType type, uint32_t format, bool windowed) = 0;
    // Whether the hardware device takes R5G6B5 textures over that display format.
    virtual bool CheckR5G6B5Texture(uint32_t adapter, uint32_t displayFormat) = 0;
    // The largest texture of the hardware device's capabilities.
    virtual bool MaxTextureSize(uint32_t adapter, uint32_t* width, uint32_t* height) = 0;
    // The device, with software vertex processing and the main window as focus window; null on
    // failure.
    virtual std::unique_ptr<IDisplayDevice> CreateDevice(uint32_t adapter, DisplayDeviceType type,
                                                         const PresentParams& params) = 0;
};

// What the display needs of the windows it presents to, and a Direct3D object for each start:
// the main window and the screen's window over the mode in full screen, or made a window again
// when full screen cannot be had.
class IDisplayShell {
public:
    virtual ~IDisplayShell() = default;
    // A new Direct3D object; null when there is none.
    virtual std::unique_ptr<IDisplaySystem> CreateSystem() = 0;
    // Both windows sized to the full-screen mode in use.
    virtual void CoverMode(uint32_t width, uint32_t height) = 0;
    // The main window with its caption and its 800 x 548 client area, the screen's window over it.
    virtual void UseWindow() = 0;
};
