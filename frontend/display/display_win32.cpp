// The display port on Direct3D 9 and the windows, and DisplayInit: the display's start on them.
// Translates calls only; the decisions are in display_output.cpp.
#include <windows.h>
#include <d3d9.h>

#include <cstring>
#include <initializer_list>

#include "chips/shifter/frame_size.h"
#include "frontend/display/display_output.h"
#include "frontend/host_devices_win32.h"

namespace {

// Turns the port's calls into Direct3D 9 calls and reduces each result to a bool, a null pointer
// or a DeviceStatus. Control runs down a chain: DisplayInit fills the one static Shell,
// DisplayStart gets a System from it, the System creates the Device, and the Device hands out
// Texture and Surface. Each of these wrappers except Shell takes over one COM reference and gives
// it back in its destructor, so the lifetime of the wrapper is the lifetime of the reference. A
// Surface must be gone before the Device is reset.
constexpr UINT kDirect3DVersion = 32;
constexpr DWORD kQuadVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Only the two lost-device codes stay distinct, because they ask for different things: kLost means
// wait, kNotReset means Reset may be tried now. Any other failure becomes kFailed.
DeviceStatus StatusOf(HRESULT result) {
    if (SUCCEEDED(result)) return DeviceStatus::kOk;
    if (result == D3DERR_DEVICELOST) return DeviceStatus::kLost;
    if (result == D3DERR_DEVICENOTRESET) return DeviceStatus::kNotReset;
    return DeviceStatus::kFailed;
}

// The zeroed structure matters: it leaves multisampling off, asks for no depth-stencil buffer and
// selects the default presentation interval unless intervalOne is set.
D3DPRESENT_PARAMETERS ToDirect3D(const PresentParams& params, HWND window) {
    D3DPRESENT_PARAMETERS out = {};
    out.Windowed = params.windowed;
    out.BackBufferCount = 1;
    out.BackBufferFormat = static_cast<D3DFORMAT>(params.backBufferFormat);
    out.BackBufferWidth = params.backBufferWidth;
    out.BackBufferHeight = params.backBufferHeight;
    out.SwapEffect = params.flip ? D3DSWAPEFFECT_FLIP : D3DSWAPEFFECT_DISCARD;
    // Surface::Lock depends on this flag: Direct3D refuses to lock a back buffer made without it.
    out.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    // In a window hDeviceWindow stays null, so Direct3D presents to the focus window, which
    // CreateDevice then makes the same window. The refresh rate must be 0 there.
    if (!params.windowed) {
        out.hDeviceWindow = window;
        out.FullScreen_RefreshRateInHz = params.refresh;
    }
    if (params.intervalOne) out.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    return out;
}

// The pointer must not be null, as the destructor releases it unchecked; Device::CreateTexture
// tests it first.
class Texture : public IDisplayTexture {
public:
    explicit Texture(IDirect3DTexture9* texture) : texture_(texture) {}
    ~Texture() override { texture_->Release(); }
    bool Lock(bool wholeWithDiscard, LockedRect* out) override {
        D3DLOCKED_RECT locked = {};
        // Right and bottom are exclusive: {0, 0, 800, 274} locks columns 0 to 799 and rows 0 to
        // 273.
        RECT corner = {0, 0, kFrameWidth, kFrameHeight};
        const HRESULT result = wholeWithDiscard ? texture_->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD)
                                                : texture_->LockRect(0, &locked, &corner, 0);
        // On failure *out keeps its old contents, so the caller may use it only after true.
        if (FAILED(result)) return false;
        *out = {static_cast<uint8_t*>(locked.pBits), static_cast<int32_t>(locked.Pitch)};
        return true;
    }
    void Unlock() override { texture_->UnlockRect(0); }
    IDirect3DTexture9* Get() const { return texture_; }

private:
    IDirect3DTexture9* texture_;
};

class Surface : public IDisplaySurface {
public:
    explicit Surface(IDirect3DSurface9* surface) : surface_(surface) {
        // If the description cannot be read, the surface reports 0 x 0 and format 0 instead of
        // undefined values.
        if (FAILED(surface_->GetDesc(&desc_))) desc_ = {};
    }
    // Direct3D fails a Reset while a reference to the back buffer is held, so this has to run
    // before Device::Reset.
    ~Surface() override { surface_->Release(); }
    uint32_t Width() const override { return desc_.Width; }
    uint32_t Height() const override { return desc_.Height; }
    uint32_t Format() const override { return static_cast<uint32_t>(desc_.Format); }
    bool Lock(LockedRect* out) override {
        D3DLOCKED_RECT locked = {};
        if (FAILED(surface_->LockRect(&locked, nullptr, 0))) return false;
        *out = {static_cast<uint8_t*>(locked.pBits), static_cast<int32_t>(locked.Pitch)};
        return true;
    }
    void Unlock() override { surface_->UnlockRect(); }

private:
    IDirect3DSurface9* surface_;
    D3DSURFACE_DESC desc_ = {};
};

class Device : public IDisplayDevice {
public:
    Device(IDirect3DDevice9* device, HWND window) : device_(device), window_(window) {}
    ~Device() override { device_->Release(); }

    std::unique_ptr<IDisplayTexture> CreateTexture(uint32_t width, uint32_t height) override {
        IDirect3DTexture9* texture = nullptr;
        // One level, since Lock and Unlock address level 0 only. The managed pool keeps a copy in
        // system memory, so the texture outlives a Reset.
        if (FAILED(device_->CreateTexture(width, height, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &texture, nullptr)) ||
            !texture)
            return nullptr;
        return std::make_unique<Texture>(texture);
    }
    std::unique_ptr<IDisplaySurface> BackBuffer() override {
        IDirect3DSurface9* surface = nullptr;
        // GetBackBuffer adds a reference, which the Surface then owns. Index 0 is the only buffer,
        // as ToDirect3D asks for one.
        if (FAILED(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface)) || !surface) return nullptr;
        return std::make_unique<Surface>(surface);
    }
    void DrawQuad(IDisplayTexture& texture, const QuadVertex (&vertices)[4], const uint16_t (&indices)[6],
                  TextureFilter filter) override {
        const DWORD sampling = filter == TextureFilter::kLinear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
        device_->BeginScene();
        device_->SetVertexShader(nullptr);
        device_->SetFVF(kQuadVertexFormat);
        device_->SetSamplerState(0, D3DSAMP_MAGFILTER, sampling);
        device_->SetSamplerState(0, D3DSAMP_MINFILTER, sampling);
        // The cast holds because Texture is the only kind of texture this device creates; one from
        // another implementation of the port must not be passed.
        device_->SetTexture(0, static_cast<Texture&>(texture).Get());
        // Four vertices from index 0 and two triangles of three indices each. The data is read
        // from the caller's arrays during the call, so there are no vertex or index buffers to
        // restore after a Reset.
        device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX16, vertices,
                                        sizeof(QuadVertex));
        device_->EndScene();
    }
    // With the target flag alone, the depth and stencil values are ignored. Adding their flags
    // would fail the call, as the device has no depth-stencil buffer.
    void Clear() override { device_->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0); }
    // Null rectangles send the whole back buffer to the whole client area; the flip and discard
    // swap effects accept nothing else.
    DeviceStatus Present() override { return StatusOf(device_->Present(nullptr, nullptr, nullptr, nullptr)); }
    DeviceStatus TestCooperativeLevel() override { return StatusOf(device_->TestCooperativeLevel()); }
    bool Reset(const PresentParams& params) override {
        // Direct3D may write the sizes it chose into the structure. It gets a local copy, so the
        // caller's params keep their 0 x 0 for a window and the next Reset measures the client
        // area again.
        D3DPRESENT_PARAMETERS d3dParams = ToDirect3D(params, window_);
        return SUCCEEDED(device_->Reset(&d3dParams));
    }
    bool InVerticalBlank(bool* inBlank) override {
        D3DRASTER_STATUS status = {};
        if (FAILED(device_->GetRasterStatus(0, &status))) return false;
        *inBlank = status.InVBlank != FALSE;
        return true;
    }

private:
    IDirect3DDevice9* device_;
    HWND window_;
};

class System : public IDisplaySystem {
public:
    System(IDirect3D9* direct3d, HWND focusWindow, HWND deviceWindow)
        : direct3d_(direct3d), focusWindow_(focusWindow), window_(deviceWindow) {}
    ~System() override { direct3d_->Release(); }

    uint32_t AdapterCount() override { return direct3d_->GetAdapterCount(); }
    bool Identifier(uint32_t adapter, AdapterIdentifier* out) override {
        D3DADAPTER_IDENTIFIER9 identifier = {};
        if (FAILED(direct3d_->GetAdapterIdentifier(adapter, D3DENUM_WHQL_LEVEL, &identifier))) return false;
        static_assert(sizeof out->description == sizeof identifier.Description, "the identifier's description");
        std::memcpy(out->description, identifier.Description, sizeof out->description);
        // Ends the text even if the driver filled all 512 bytes.
        out->description[sizeof out->description - 1] = '\0';
        return true;
    }
    bool CurrentMode(uint32_t adapter, DisplayMode* out) override {
        D3DDISPLAYMODE mode = {};
        if (FAILED(direct3d_->GetAdapterDisplayMode(adapter, &mode))) return false;
        *out = {mode.Width, mode.Height, mode.RefreshRate, static_cast<uint32_t>(mode.Format)};
        return true;
    }
    // ModeAt takes indices from 0 to this count less one, for the same format; another format has
    // its own list.
    uint32_t ModeCount(uint32_t adapter, uint32_t format) override {
        return direct3d_->GetAdapterModeCount(adapter, static_cast<D3DFORMAT>(format));
    }
    bool ModeAt(uint32_t adapter, uint32_t format, uint32_t index, DisplayMode* out) override {
        D3DDISPLAYMODE mode = {};
        if (FAILED(direct3d_->EnumAdapterModes(adapter, static_cast<D3DFORMAT>(format), index, &mode))) return false;
        *out = {mode.Width, mode.Height, mode.RefreshRate, static_cast<uint32_t>(mode.Format)};
        return true;
    }
    bool CheckDeviceType(uint32_t adapter, DisplayDeviceType type, uint32_t format, bool windowed) override {
        const auto d3dFormat = static_cast<D3DFORMAT>(format);
        // The format is passed twice, as display and as back-buffer format, so a device that could
        // only present by converting between two formats does not count.
        return SUCCEEDED(direct3d_->CheckDeviceType(adapter, DeviceTypeOf(type), d3dFormat, d3dFormat, windowed));
    }
    bool CheckR5G6B5Texture(uint32_t adapter, uint32_t displayFormat) override {
        // Asks about the hardware device whichever type is in use; usage 0 means a plain texture,
        // not a render target.
        return SUCCEEDED(direct3d_->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, static_cast<D3DFORMAT>(displayFormat), 0,
                                                      D3DRTYPE_TEXTURE, D3DFMT_R5G6B5));
    }
    bool MaxTextureSize(uint32_t adapter, uint32_t* width, uint32_t* height) override {
        D3DCAPS9 caps = {};
        if (FAILED(direct3d_->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &caps))) return false;
        *width = caps.MaxTextureWidth;
        *height = caps.MaxTextureHeight;
        return true;
    }
    std::unique_ptr<IDisplayDevice> CreateDevice(uint32_t adapter, DisplayDeviceType type,
                                                 const PresentParams& params) override {
        D3DPRESENT_PARAMETERS d3dParams = ToDirect3D(params, window_);
        // A window's device has its own window as focus window; in full screen the main window is
        // the focus window (its activation keeps the mode) and the screen's window the device window.
        HWND focus = params.windowed ? window_ : focusWindow_;
        IDirect3DDevice9* device = nullptr;
        if (FAILED(direct3d_->CreateDevice(adapter, DeviceTypeOf(type), focus, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                           &d3dParams, &device)) ||
            !device)
            return nullptr;
        // The window goes along so that a later Reset names the same device window as the creation
        // did.
        return std::make_unique<Device>(device, window_);
    }

private:
    static D3DDEVTYPE DeviceTypeOf(DisplayDeviceType type) {
        return type == DisplayDeviceType::kHal ? D3DDEVTYPE_HAL : D3DDEVTYPE_REF;
    }
    IDirect3D9* direct3d_;
    HWND focusWindow_;
    HWND window_;
};

// A default-made Shell has null windows and a null callback, so UseWindow must not be called
// before DisplayInit has assigned the real ones.
class Shell : public IDisplayShell {
public:
    Shell() = default;
    Shell(HWND focusWindow, HWND deviceWindow, void (*useWindow)())
        : focusWindow_(focusWindow), window_(deviceWindow), useWindow_(useWindow) {}

    std::unique_ptr<IDisplaySystem> CreateSystem() override {
        // Each call makes a separate object, owned by the returned System; null means the runtime
        // does not support this version number.
        IDirect3D9* direct3d = Direct3DCreate9(kDirect3DVersion);
        if (!direct3d) return nullptr;
        return std::make_unique<System>(direct3d, focusWindow_, window_);
    }
    // In full screen the main window (under the pages) and the device window cover the mode in use.
    void CoverMode(uint32_t width, uint32_t height) override {
        for (HWND window : {focusWindow_, window_})
            SetWindowPos(window, nullptr, 0, 0, static_cast<int>(width), static_cast<int>(height),
                         SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void UseWindow() override { useWindow_(); }

private:
    HWND focusWindow_ = nullptr;
    HWND window_ = nullptr;
    void (*useWindow_)() = nullptr;
};

Shell shell;  // serves the display until the program ends

}  // namespace

// The renderer's tables, its line windows and the video log's end marker are ready before the
// program starts (their own files' static set-up).
bool DisplayInit(HWND focusWindow, HWND deviceWindow, void (*useWindow)()) {
    // Must come before DisplayStart, which calls back into the shell. Assigning into the static
    // object keeps its address, so a reference held since an earlier start stays valid.
    shell = Shell(focusWindow, deviceWindow, useWindow);
    return DisplayStart(shell);
}
