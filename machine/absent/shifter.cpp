// Stand-in for the shifter and the frame renderer until they exist: the page reads all ones and
// ignores writes, screen writes reach RAM unlogged, nothing is drawn.
#include <cstring>

#include "machine/absent/absent_page.h"
#include "machine/devices.h"
#include "machine/st_memory.h"

RegWriteRecord g_VideoLogBuffer[kVideoLogRecords + 1];
RegWriteLog g_VideoLog = {g_VideoLogBuffer, 0};

uint8_t g_ShifterRegs[256];
uint32_t g_VideoBase;
uint32_t g_FrameVideoBase;
LineWindow g_LineWindows[kFrameLines];
int32_t g_DisplayEnable;
int32_t g_TopBorderOpen;
int32_t g_BottomBorderOpen;
int32_t g_ShifterResolution;
int32_t g_FrameSyncMode = 1;
uint8_t g_ScreenCopy[kScreenCopyBytes];
uint16_t g_FrameBuffer[kFrameWidth * kFrameHeight];
uint32_t g_HostPalette[16];
uint32_t g_LinePalette[16];

namespace {
// Fills the windows during static initialisation, since ShifterReset does not set them. It stands
// below g_LineWindows because objects in one source file are initialised in order.
struct DefaultWindows {
    DefaultWindows() { ResetLineWindows(); }
} g_defaultWindows;
}  // namespace

uint32_t ShifterPageReadByte(uint32_t a, const MemRegion* r, int32_t c) { return AbsentReadByte(a, r, c); }
uint32_t ShifterPageReadWord(uint32_t a, const MemRegion* r, int32_t c) { return AbsentReadWord(a, r, c); }
void ShifterPageWriteByte(uint32_t a, uint32_t v, const MemRegion* r, int32_t c) { AbsentWrite(a, v, r, c); }
void ShifterPageWriteWord(uint32_t a, uint32_t v, const MemRegion* r, int32_t c) { AbsentWrite(a, v, r, c); }

void LoggedRamWriteByte(uint32_t address, uint32_t value, const MemRegion*, int32_t) {
    StRamWriteByte(address, static_cast<uint8_t>(value));
}

void LoggedRamWriteWord(uint32_t address, uint32_t value, const MemRegion*, int32_t) {
    const uint16_t w = static_cast<uint16_t>(value);
    // For a RAM size that is a power of two, the mask wraps the address into RAM and drops bit 0,
    // so the two bytes never run past the end. The word is stored in the host's byte order.
    std::memcpy(g_StRamHost + (address & (kStRamBytes - 2)), &w, 2);
}

void ShifterReset() {
    g_VideoBase = 0;
    g_FrameVideoBase = 0;
}

void ShifterRenderFrame(const uint8_t*) {}

uint16_t* GetFrameBuffer() { return g_FrameBuffer; }

// RGB565 widened to X8R8G8B8 by repeating each channel's top bits, each line twice.
void CopyFrameToRgb32(void* destination, int32_t pitchBytes, const uint16_t* source) {
    auto* row = static_cast<uint8_t*>(destination);
    // Each source line fills two rows, so the destination needs 2 * kFrameHeight rows of at least
    // kFrameWidth * 4 bytes; the pitch counts bytes, not pixels.
    for (int32_t y = 0; y < kFrameHeight; ++y, row += 2 * pitchBytes) {
        auto* out = reinterpret_cast<uint32_t*>(row);
        for (int32_t x = 0; x < kFrameWidth; ++x) {
            const uint32_t p = source[y * kFrameWidth + x];
            const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
            // Repeating the top bits maps full scale to 255 (31 gives 248 | 7) and 0 to 0. For
            // example, 0x8410 splits into 16, 32, 16 and becomes 0x00848284.
            out[x] = ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
        }
        std::memcpy(row + pitchBytes, row, kFrameWidth * 4);
    }
}

void ResetLineWindows() {
    // Every line gets the same pair, 320 apart.
    for (LineWindow& w : g_LineWindows) w = {96, 416};
}
