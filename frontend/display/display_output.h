// The display output: the device and its state, and the operations beyond machine/host.h's
// lock, unlock, present, clear and release. Portable over the port of display_port.h; the
// Windows shell (display_win32.cpp) makes the Direct3D object and starts it.
#pragma once

#include <cstdint>
#include <memory>

#include "frontend/display/display_model.h"
#include "frontend/display/display_port.h"

enum class DisplayError { kNoInterface = 100, kNoDevice = 101, kNoTextureNorBackBuffer = 102, kNoAdapter = 103 };

extern DisplayAdapter* g_Adapter;  // the chosen record, null before the start
extern std::unique_ptr<IDisplayDevice> g_D3dDevice;
extern PresentParams g_PresentParams;
extern std::unique_ptr<IDisplayTexture> g_DisplayTexture;
extern uint32_t g_TextureWidth, g_TextureHeight;
extern bool g_TextureReady;     // a texture exists: the texture path is possible
extern bool g_TextureFilterOk;  // a texture creation was attempted: linear filtering may be used
extern std::unique_ptr<IDisplaySurface> g_BackBufferSurface;  // held between lock and unlock
extern bool g_DeviceLost;
extern int32_t g_PresentParity;  // of the successful presents

// The start on a Direct3D object of the shell: adapter and mode, device, texture, the first
// clear; in full screen the windows over the mode. Reads and corrects the settings
// "VideoAdapter", "VideoRefresh" and "bUseTexture". Full screen that cannot be had (no mode, no
// device, neither path) falls back to the window, said once; "bFullscreen" stays as it is, for
// the next start. On any other failure the device is released, the error shown, and false
// returned. The shell serves the display until the program ends.
bool DisplayStart(IDisplayShell& shell);
// Releases what exists, shows the error's message with the caption "Graphics Error"; false.
bool DisplayFail(DisplayError error);

// Presents once more when an odd number of presents left the other buffer in front.
void DisplaySyncBuffers();
// The window no longer shows the last picture presented (it is drawn again): the next frame
// presents, whether its picture changed or not.
void DisplayForgetPicture();
// The message pump's check while idle: a lost device that may be reset now is reset.
void DisplayResetIfResettable();

bool DisplayCreateTexture();
void DisplayReleaseTexture();

// The display's members of the machine's host link (machine/host.h): lock, unlock, present,
// clear, release and whether it is in full screen.
struct MachineHostLink;
void FillDisplayHost(MachineHostLink& host);
