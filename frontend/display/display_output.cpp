#include "frontend/display/display_output.h"

#include <utility>

#include "chips/shifter/shifter_interface.h"
#include "frontend/display/shown_picture.h"
#include "machine/host.h"
#include "machine/settings.h"

DisplayAdapter* g_Adapter = nullptr;
std::unique_ptr<IDisplayDevice> g_D3dDevice;
PresentParams g_PresentParams = {};
std::unique_ptr<IDisplayTexture> g_DisplayTexture;
uint32_t g_TextureWidth = 0, g_TextureHeight = 0;
bool g_TextureReady = false;
bool g_TextureFilterOk = false;
std::unique_ptr<IDisplaySurface> g_BackBufferSurface;
bool g_DeviceLost = false;
int32_t g_PresentParity = 0;

namespace {

constexpr uint32_t kLostDeviceSleepMs = 10;
constexpr uint32_t kFrameBytesPerLine = kFrameWidth * 2;  // one RGB565 line of the frame
// A vertical blank comes at least this often; a raster status that does not show one in time
// is not waited for any longer.
constexpr uint64_t kBlankWaitMs = 50;

bool g_TextureLocked = false;
ShownPicture g_Shown;
IDisplayShell* g_Shell = nullptr;
bool g_FullScreen = false;      // the display is in full screen now (DisplayFullScreen)
bool g_PresentSkipped = false;  // this frame's lock found its picture shown: its present is left out

struct ErrorText {
    DisplayError error;
    const char* text;
};
constexpr ErrorText kErrorTexts[] = {
    {DisplayError::kNoInterface, "Unable to create a DirectX9 Interface. (Maybe not installed)"},
    {DisplayError::kNoDevice,
     "Unable to create a D3DDevice9.\nCheck your DirectX8.1 install or your hardware video card support."},
    {DisplayError::kNoTextureNorBackBuffer,
     "Your hardware does not support R5G6B5 textures.\nPlease select a 16 or 32bits windowed screen mode."},
    {DisplayError::kNoAdapter, "Could not find any Video Adapter Kovra compatible."},
};
constexpr const char* kWindowInsteadText =
    "Kovra could not go full screen on this display, so it runs in its window.\n"
    "On the options page, \"Use Desktop resolution\" takes the desktop's own mode for full screen; "
    "without \"Run Kovra in fullscreen\" Kovra starts in its window.";

bool TexturePath() { return g_TextureReady && g_bUseTexture && g_DisplayTexture; }

bool LinearFiltering() { return g_bUseTextureFiltering && g_TextureFilterOk; }

// How the frame reaches the window: the path, and the filter of the texture path.
uint32_t DrawingWay() {
    if (!TexturePath()) return 0;
    return LinearFiltering() ? 2 : 1;
}

// In a window, a frame whose picture the window shows already, drawn the same way, on a device
// that works, is neither copied nor presented: the window keeps it. A device that does not work
// is presented to, so that the present finds it lost. Full screen presents every frame: its
// presents keep the pace of the vertical blank.
bool PictureShown() {
    return !g_FullScreen && g_Shown.Shows(GetFrameBuffer(), DrawingWay()) &&
           g_D3dDevice->TestCooperativeLevel() == DeviceStatus::kOk;
}

// The texture of the first size the device creates.
std::unique_ptr<IDisplayTexture> DisplayTryTextureSizes() {
    for (const TextureSize& size : g_TextureSizes) {
        std::unique_ptr<IDisplayTexture> texture = g_D3dDevice->CreateTexture(size.width, size.height);
        if (!texture) continue;
        g_TextureWidth = size.width;
        g_TextureHeight = size.height;
        return texture;
    }
    return nullptr;
}

void DisplayDrawQuad() {
    const uint32_t width = g_FullScreen ? g_Adapter->width : kPictureWidth;
    const uint32_t height = g_FullScreen ? g_Adapter->height : kPictureHeight;
    QuadVertex vertices[4];
    MakeQuad(width, height, g_TextureWidth, g_TextureHeight, vertices);
    const TextureFilter filter = LinearFiltering() ? TextureFilter::kLinear : TextureFilter::kPoint;
    g_D3dDevice->DrawQuad(*g_DisplayTexture, vertices, g_QuadIndices, filter);
}

constexpr ScreenLock kNothingLocked = {nullptr, 0, ScreenCopyKind::kNone};

ScreenLock LockTexture() {
    const bool exact = g_TextureWidth == uint32_t{kFrameWidth} && g_TextureHeight == uint32_t{kFrameHeight};
    LockedRect locked = {};
    if (!g_DisplayTexture->Lock(exact, &locked)) return kNothingLocked;
    if (locked.pitch < static_cast<int32_t>(kFrameBytesPerLine)) {  // a line of the frame would not fit
        g_DisplayTexture->Unlock();
        return kNothingLocked;
    }
    g_TextureLocked = true;
    return {locked.bits, locked.pitch, ScreenCopyKind::kTexture};
}

// The copy follows the back buffer's own description (size, pitch, pixel format), not the mode's.
ScreenLock LockBackBuffer() {
    g_BackBufferSurface = g_D3dDevice->BackBuffer();
    LockedRect locked = {};
    if (!g_BackBufferSurface || !g_BackBufferSurface->Lock(&locked)) {
        g_BackBufferSurface.reset();
        return kNothingLocked;
    }
    const IDisplaySurface& surface = *g_BackBufferSurface;
    const int64_t offset =
        BackBufferPictureOffset(surface.Width(), surface.Height(), locked.pitch, surface.Format(), g_FullScreen);
    if (offset < 0) {
        g_BackBufferSurface->Unlock();
        g_BackBufferSurface.reset();
        return kNothingLocked;
    }
    const ScreenCopyKind copy =
        surface.Format() == kFormatR5G6B5 ? ScreenCopyKind::kRgb565Doubled : ScreenCopyKind::kRgb32Doubled;
    return {locked.bits + offset, locked.pitch, copy};
}

uint64_t NowMs() {
    const uint64_t frequency = HostCounterFrequency();
    return frequency ? HostCounterNow() * 1000 / frequency : 0;
}

// Waits by repeated reads until the raster status shows (or no longer shows) a vertical blank;
// false when it cannot be read or does not change before the deadline.
bool WaitForBlank(bool inBlank, uint64_t deadlineMs) {
    for (;;) {
        bool now = false;
        if (!g_D3dDevice->InVerticalBlank(&now)) return false;
        if (now == inBlank) return true;
        if (NowMs() >= deadlineMs) return false;
    }
}

void WaitVerticalBlanks(int32_t blanks) {
    bool ignored = false;
    if (!g_D3dDevice->InVerticalBlank(&ignored)) return;
    const uint64_t deadline = NowMs() + kBlankWaitMs * static_cast<uint64_t>(blanks);
    for (int32_t i = 0; i < blanks; ++i)
        if (!WaitForBlank(true, deadline) || !WaitForBlank(false, deadline)) return;
}

// One start on a new Direct3D object of the shell, in full screen or in the window as
// g_FullScreen says: adapter and mode, device, texture. False with the error when it fails.
bool TryStart(DisplayError* error) {
    std::unique_ptr<IDisplaySystem> system = g_Shell->CreateSystem();
    if (!system) {
        *error = DisplayError::kNoInterface;
        return false;
    }
    DisplayEnumAdapters(*system, g_FullScreen, g_bForceDesktop != 0);
    g_Adapter = DisplayPickAdapter(&g_VideoAdapter);
    if (!g_Adapter) {
        *error = DisplayError::kNoAdapter;
        return false;
    }
    if (g_FullScreen) {
        const uint32_t wanted = g_VideoRefresh < 0 ? 0 : static_cast<uint32_t>(g_VideoRefresh);
        g_VideoRefresh = static_cast<int32_t>(DisplayAdapterPickRefresh(*g_Adapter, wanted));
    }
    g_PresentParams = MakePresentParams(*g_Adapter, g_FullScreen, static_cast<uint32_t>(g_VideoRefresh));
    g_D3dDevice =
        system->CreateDevice(g_Adapter->index, static_cast<DisplayDeviceType>(g_Adapter->deviceType), g_PresentParams);
    system.reset();
    if (!g_D3dDevice) {
        *error = DisplayError::kNoDevice;
        return false;
    }
    g_TextureReady = g_Adapter->textureUsable && DisplayCreateTexture();
    g_bUseTexture = g_TextureReady ? 1 : 0;
    if (!g_TextureReady && !g_Adapter->backBufferUsable) {
        *error = DisplayError::kNoTextureNorBackBuffer;
        return false;
    }
    return true;
}

// Full screen that cannot be had: the windows made a window and the display started there,
// which is said once. False when the window does not start either (its error is shown).
bool FallBackToWindow() {
    DisplayRelease();
    g_FullScreen = false;
    g_Shell->UseWindow();
    DisplayError error = DisplayError::kNoDevice;
    if (!TryStart(&error)) return DisplayFail(error);
    DisplayClear(true);
    HostMessageBox(kWindowInsteadText, "Graphics Error", HostMessageKind::kWarning);
    return true;
}

// Resets the device with the creation's parameters; a full-screen device that does not come
// back gives way to the window. True when the device came back.
bool ResetDevice() {
    if (g_D3dDevice->Reset(g_PresentParams)) return true;
    if (g_FullScreen) FallBackToWindow();
    return false;
}

// A lost device is tested instead of presenting: usable again, or reset when it may be.
void TestLostDevice() {
    HostSleep(kLostDeviceSleepMs);
    switch (g_D3dDevice->TestCooperativeLevel()) {
        case DeviceStatus::kOk: g_DeviceLost = false; break;
        case DeviceStatus::kNotReset:
            DisplayReleaseTexture();
            g_Shown.Forget();
            // A texture comes back only where there was one to begin with.
            if (ResetDevice() && g_Adapter->textureUsable) g_TextureReady = DisplayCreateTexture();
            break;
        default: break;
    }
}

}  // namespace

bool DisplayFail(DisplayError error) {
    DisplayRelease();
    for (const ErrorText& e : kErrorTexts)
        if (e.error == error) HostMessageBox(e.text, "Graphics Error", HostMessageKind::kWarning);
    return false;
}

bool DisplayStart(IDisplayShell& shell) {
    g_Shell = &shell;
    g_FullScreen = g_bFullscreen != 0;
    DisplayError error = DisplayError::kNoDevice;
    if (!TryStart(&error)) {
        // Without Direct3D there is no window to fall back to either.
        if (!g_FullScreen || error == DisplayError::kNoInterface) return DisplayFail(error);
        return FallBackToWindow();
    }
    if (g_FullScreen) shell.CoverMode(g_PresentParams.backBufferWidth, g_PresentParams.backBufferHeight);
    DisplayClear(true);
    return true;
}

bool DisplayCreateTexture() {
    g_TextureFilterOk = false;
    g_DisplayTexture = DisplayTryTextureSizes();
    g_TextureFilterOk = true;
    return g_DisplayTexture != nullptr;
}

void DisplayReleaseTexture() {
    g_TextureReady = false;
    g_TextureLocked = false;
    g_DisplayTexture.reset();
}

namespace {

// Presents what the back buffer holds now, which is not a staged frame.
void DisplayPresentOther() {
    DisplayForgetPicture();
    DisplayPresent();
}

}  // namespace

void DisplaySyncBuffers() {
    if (g_PresentParity == 1) DisplayPresentOther();
}

void DisplayForgetPicture() {
    g_PresentSkipped = false;
    g_Shown.Forget();
}

void DisplayResetIfResettable() {
    if (!g_D3dDevice || g_D3dDevice->TestCooperativeLevel() != DeviceStatus::kNotReset) return;
    g_Shown.Forget();
    ResetDevice();
}

namespace frontend {

ScreenLock DisplayLockScreen() {
    if (!g_D3dDevice || g_DeviceLost || g_TextureLocked || g_BackBufferSurface) return kNothingLocked;
    if (PictureShown()) {
        g_PresentSkipped = true;
        return kNothingLocked;
    }
    const uint32_t way = DrawingWay();
    const ScreenLock lock = TexturePath() ? LockTexture() : LockBackBuffer();
    if (lock.bits) g_Shown.Stage(GetFrameBuffer(), way);
    return lock;
}

void DisplayUnlockScreen() {
    if (!g_D3dDevice) return;
    if (g_TextureLocked && g_DisplayTexture) {
        g_TextureLocked = false;
        g_DisplayTexture->Unlock();
        DisplayDrawQuad();
    } else if (g_BackBufferSurface) {
        g_BackBufferSurface->Unlock();
        g_BackBufferSurface.reset();
    }
}

void DisplayPresent() {
    if (!g_D3dDevice) return;
    if (std::exchange(g_PresentSkipped, false)) return;
    if (g_DeviceLost) {
        TestLostDevice();
        return;
    }
    const DeviceStatus status = g_D3dDevice->Present();
    if (status != DeviceStatus::kOk) {
        g_Shown.Forget();
        g_DeviceLost = status == DeviceStatus::kLost;
        return;
    }
    g_Shown.Presented();
    g_PresentParity = 1 - g_PresentParity;
    if (g_FullScreen && g_ForceVBLSync && g_FrameSkip > 1) WaitVerticalBlanks(g_FrameSkip);
}

void DisplayClear(bool bothBuffers) {
    for (int32_t pass = 0; pass < (bothBuffers ? 2 : 1); ++pass) {
        if (!g_D3dDevice) return;
        g_D3dDevice->Clear();
        DisplayPresentOther();
    }
}

void DisplayRelease() {
    DisplayForgetPicture();
    g_BackBufferSurface.reset();
    DisplayReleaseTexture();
    g_D3dDevice.reset();
    g_DeviceLost = false;
}

bool DisplayFullScreen() { return g_FullScreen; }

}  // namespace frontend

void FillDisplayHost(MachineHostLink& host) {
    host.displayLockScreen = frontend::DisplayLockScreen;
    host.displayUnlockScreen = frontend::DisplayUnlockScreen;
    host.displayPresent = frontend::DisplayPresent;
    host.displayClear = frontend::DisplayClear;
    host.displayRelease = frontend::DisplayRelease;
    host.displayFullScreen = frontend::DisplayFullScreen;
}
