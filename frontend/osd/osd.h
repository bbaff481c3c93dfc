// On-screen messages: eight lines of text drawn over the top of g_FrameBuffer with the 8x8 font
// (OsdDrawAll, declared in machine/host.h, draws them; the frame end calls it with "bProfile"
// on). A line stays until its slot is cleared or reused; its expiry time is kept, not acted on.
#pragma once

#include <cstdint>

constexpr int32_t kOsdSlots = 8;
constexpr int32_t kOsdTextChars = 127;   // longer texts are cut
constexpr int32_t kOsdDrawnChars = 49;   // what fits on a line after its empty first cell
constexpr uint32_t kOsdNoExpiry = 0xFFFFFFFF;

struct OsdLine {
    uint8_t active;
    char text[kOsdTextChars + 1];
    uint32_t expiry;  // milliseconds of the host counter, or kOsdNoExpiry
    int32_t value;
};

extern OsdLine g_OsdLines[kOsdSlots];

// Takes the first free slot (slot 0 when all are taken) and shows the text; a duration of 0 or
// more sets the expiry time. Returns the slot.
int32_t OsdAdd(const char* text, int32_t durationMs, int32_t value);
// Replaces the text of an active slot; other slots are left alone.
void OsdSetText(int32_t slot, const char* text);
void OsdClear(int32_t slot);
// Draws one slot into g_FrameBuffer: line n on rows 8n to 8n + 7, white over the picture.
void OsdDrawLine(int32_t slot);
