// The shifter's register page $FF8200-$FF82FF: video base, video counter, sync and shift mode,
// palette, the STE's line offset and scroll bytes; and the logged screen window's writes.
#include <cstring>
#include <initializer_list>

#include "board/chip_settings.h"
#include "board/st_memory.h"
#include "chips/shifter/shifter.h"

uint8_t g_ShifterRegs[256];
uint32_t g_VideoBase;
uint32_t g_FrameVideoBase;

namespace {

uint32_t StoredWord(int32_t offset) {
    return static_cast<uint32_t>(g_ShifterRegs[offset]) << 8 | g_ShifterRegs[offset + 1];
}

void ReplaceByte(uint32_t& value, int32_t shift, uint8_t b) {
    value = (value & ~(0xFFu << shift)) | static_cast<uint32_t>(b) << shift;
}

uint32_t CounterByte(int32_t shift, int32_t now) { return (ShifterVideoCounter(now) >> shift) & 0xFF; }

// The bits of a colour word the palette keeps: the ST keeps 3 a gun (the others read 0), the STE
// all 16 (EmuTOS draws otherwise when its top bits read 0).
uint32_t ColourBits() { return IsSte() ? 0xFFFF : 0x0777; }

void StorePaletteWord(int32_t entry2, uint32_t w) {
    g_ShifterRegs[kRegPalette + entry2] = static_cast<uint8_t>(w >> 8);
    g_ShifterRegs[kRegPalette + entry2 + 1] = static_cast<uint8_t>(w);
}

// Each colour word of the page cut to the running machine's bits.
void KeepColourBits() {
    for (int32_t entry2 = 0; entry2 < 32; entry2 += 2)
        StorePaletteWord(entry2, StoredWord(kRegPalette + entry2) & ColourBits());
}

}  // namespace

void VideoBaseHighWrite(uint8_t b) {
    g_ShifterRegs[kRegVideoBaseHigh] = b;
    ReplaceByte(g_VideoBase, 16, b);
}

void VideoBaseMidWrite(uint8_t b) {
    g_ShifterRegs[kRegVideoBaseMid] = b;
    ReplaceByte(g_VideoBase, 8, b);
}

void SteVideoBaseLowWrite(uint8_t b) {
    if (!IsSte()) return;
    g_ShifterRegs[kRegVideoBaseLow] = b;
    ReplaceByte(g_VideoBase, 0, b);
}

void SteVideoCounterWrite(int32_t shift, uint8_t b, int32_t now) {
    if (!IsSte()) return;
    VideoLogAppend(now, kEventVideoCounter, VideoCounterWrite(shift, b, now) & 0x3FFFFF);
}

// The STE skips the words of $FF820F at every display-line end; $FF820E plays no part.
int32_t LineOffsetBytes(uint32_t written) { return IsSte() ? 2 * static_cast<int32_t>(written & 0xFF) : 0; }

int32_t HScrollPixels(uint32_t written) { return IsSte() ? static_cast<int32_t>(written & 15) : 0; }

// Logged on an ST too: the replay ignores it there.
void SteLineOffsetWrite(uint32_t value, bool word, int32_t now) {
    NoteLineOffsetWrite(now);
    if (word) g_ShifterRegs[kRegLineOffset] = static_cast<uint8_t>(value >> 8);
    g_ShifterRegs[kRegLineOffset + 1] = static_cast<uint8_t>(value);
    const uint32_t written = value & (word ? 0xFFFFu : 0xFFu);
    VideoLogAppend(now, kEventLineOffset | written << 16, 0);
}

void PaletteWriteWord(int32_t offset, uint16_t w, int32_t now) {
    const int32_t entry2 = offset & 0x1E;
    const uint32_t kept = w & ColourBits();
    StorePaletteWord(entry2, kept);
    VideoLogAppend(now, kEventPalette + static_cast<uint32_t>(entry2), kept);
}

// The 68000 drives a written byte on both halves of the bus. The ST's shifter has no byte strobes
// for its colours and takes the whole word; the STE's stores the addressed byte alone.
void PaletteWriteByte(int32_t offset, uint8_t b, int32_t now) {
    const int32_t entry2 = offset & 0x1E;
    if (IsSte()) g_ShifterRegs[kRegPalette + (offset & 0x1F)] = b;
    else StorePaletteWord(entry2, (b * 0x0101u) & ColourBits());
    VideoLogAppend(now, kEventPalette + static_cast<uint32_t>(entry2), StoredWord(kRegPalette + entry2));
}

void ShifterKeepStColours() {
    if (IsSte()) return;
    KeepColourBits();
    for (int32_t n = 0; n < 16; ++n) {
        const uint32_t rgb = ShownColour(StoredWord(kRegPalette + 2 * n));
        g_HostPalette[n] = g_LinePalette[n] = rgb << 16 | rgb;
    }
}

// $65 is logged: the renderer skips its pixels from the next display line on. $64 is only kept.
void SteHScrollWrite(int32_t offset, uint8_t b, int32_t now) {
    if (!IsSte()) return;
    if ((offset & 1) == 0) {
        g_ShifterRegs[kRegHScroll] = b;
        return;
    }
    NoteHScrollWrite(now);
    g_ShifterRegs[kRegHScroll + 1] = b;
    VideoLogAppend(now, kEventHScroll | static_cast<uint32_t>(b) << 16, 0);
}

void ShifterIoReset() {
    g_VideoBase = 0;
    g_FrameVideoBase = 0;
    g_ShifterRegs[kRegLineOffset + 1] = 0;
    RestartVideoCounter();
    g_ShifterRegs[kRegShiftMode] = 0;
    g_ShifterResolution = 0;
}

void ShifterReset() {
    ShifterRestartVideoLog();
    g_LineOffsetBytes = 0;
    g_HScroll = 0;
    for (int32_t o : {kRegVideoBaseHigh, kRegVideoBaseMid, kRegLineOffset, kRegHScroll, kRegHScroll + 1})
        g_ShifterRegs[o] = 0;
    ShifterKeepStColours();  // after a change of machine
}

uint32_t ShifterRegReadByte(uint32_t address, const MemRegion*, int32_t now) {
    const int32_t o = static_cast<int32_t>(address & 0xFF);
    switch (o) {
        case kRegVideoBaseHigh:
        case kRegVideoBaseMid:
        case kRegSyncMode:
        case kRegShiftMode: return g_ShifterRegs[o];
        case 0x05: return CounterByte(16, now);
        case 0x07: return CounterByte(8, now);
        case 0x09: return CounterByte(0, now);
        case kRegVideoBaseLow:
        case kRegLineOffset + 1:
        case kRegHScroll:
        case kRegHScroll + 1: return IsSte() ? g_ShifterRegs[o] : 0xFF;
        default: return (o >= kRegPalette && o < kRegPalette + 32) ? g_ShifterRegs[o] : 0xFF;
    }
}

uint32_t ShifterRegReadWord(uint32_t address, const MemRegion*, int32_t now) {
    const int32_t o = static_cast<int32_t>(address & 0xFE);
    switch (o) {
        case 0x00:
        case 0x02:
        case kRegSyncMode:
        case kRegShiftMode: return StoredWord(o);
        case 0x04: return 0xFF00 | CounterByte(16, now);
        case 0x06: return 0xFF00 | CounterByte(8, now);
        case 0x08: return 0xFF00 | CounterByte(0, now);
        case 0x0C:
        case kRegLineOffset:
        case kRegHScroll: return IsSte() ? StoredWord(o) : 0xFFFF;
        default: return (o >= kRegPalette && o < kRegPalette + 32) ? StoredWord(o) : 0xFFFF;
    }
}

void ShifterRegWriteByte(uint32_t address, uint32_t value, const MemRegion*, int32_t now) {
    const int32_t o = static_cast<int32_t>(address & 0xFF);
    const auto b = static_cast<uint8_t>(value);
    switch (o) {
        case kRegVideoBaseHigh: VideoBaseHighWrite(b); break;
        case kRegVideoBaseMid: VideoBaseMidWrite(b); break;
        case 0x05: SteVideoCounterWrite(16, b, now); break;
        case 0x07: SteVideoCounterWrite(8, b, now); break;
        case 0x09: SteVideoCounterWrite(0, b, now); break;
        case kRegSyncMode: SyncModeWrite(b, now); break;
        case kRegVideoBaseLow: SteVideoBaseLowWrite(b); break;
        case kRegLineOffset + 1: SteLineOffsetWrite(b, false, now); break;
        case kRegShiftMode: ShiftModeWrite(b, now); break;
        case kRegHScroll:
        case kRegHScroll + 1: SteHScrollWrite(o, b, now); break;
        default:
            if (o >= kRegPalette && o < kRegPalette + 32) PaletteWriteByte(o, b, now);
            break;
    }
}

// A word carries the even address's byte in its high 8 bits.
void ShifterRegWriteWord(uint32_t address, uint32_t value, const MemRegion*, int32_t now) {
    const int32_t o = static_cast<int32_t>(address & 0xFE);
    const auto high = static_cast<uint8_t>(value >> 8), low = static_cast<uint8_t>(value);
    switch (o) {
        case 0x00: VideoBaseHighWrite(low); break;
        case 0x02: VideoBaseMidWrite(low); break;
        case 0x04: SteVideoCounterWrite(16, low, now); break;
        case 0x06: SteVideoCounterWrite(8, low, now); break;
        case 0x08: SteVideoCounterWrite(0, low, now); break;
        case kRegSyncMode: SyncModeWrite(high, now); break;
        case 0x0C: SteVideoBaseLowWrite(low); break;
        case kRegLineOffset: SteLineOffsetWrite(value & 0xFFFF, true, now); break;
        case kRegShiftMode: ShiftModeWrite(high, now); break;
        case kRegHScroll:
            SteHScrollWrite(kRegHScroll, high, now);
            SteHScrollWrite(kRegHScroll + 1, low, now);
            break;
        default:
            if (o >= kRegPalette && o < kRegPalette + 32) PaletteWriteWord(o, static_cast<uint16_t>(value), now);
            break;
    }
}

void LoggedRamWriteByte(uint32_t address, uint32_t value, const MemRegion*, int32_t now) {
    const uint32_t a = address & 0x3FFFFF;
    if (!StRamHas(a)) return;
    g_StRamHost[a ^ 1] = static_cast<uint8_t>(value);
    ScreenWriteLogAppend(now, kEventRamByte | (value & 0xFF) << 16, a);
}

void LoggedRamWriteWord(uint32_t address, uint32_t value, const MemRegion*, int32_t now) {
    const uint32_t a = address & 0x3FFFFE;
    if (!StRamHas(a)) return;
    const auto w = static_cast<uint16_t>(value);
    std::memcpy(g_StRamHost + a, &w, 2);
    ScreenWriteLogAppend(now, kEventRamWord | static_cast<uint32_t>(w) << 16, a);
}
