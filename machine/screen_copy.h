// The frame end's copy of g_FrameBuffer to the display surface.
#pragma once

#include <cstdint>

#include "machine/host.h"

// Copies the 274 lines of source into the surface: the texture path one line per pitch, the
// back-buffer paths each line twice.
void CopyFrameToSurface(ScreenCopyKind kind, const uint16_t* source, void* surface, int32_t pitchBytes);
