// On-screen messages: eight lines of text drawn over the top of g_FrameBuffer with the 8x8 font
// (OsdDrawAll and OsdDrawNotices, declared in machine/host.h, draw them; the frame end calls the
// first with "bProfile" on, the second with it off). A line wider than the window goes on on the
// rows below it, broken at a space, and pushes the later lines down. A line stays until its slot
// is cleared or reused. Its expiry time matters only without "bProfile": a line given a duration
// is a notice for the user, drawn on a black band until it expires.
#pragma once

#include <cstdint>

constexpr int32_t kOsdSlots = 8;
constexpr int32_t kOsdTextChars = 127;  // longer texts are cut
constexpr int32_t kOsdDrawnChars = 49;  // what fits on a row after its empty first cell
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
// Draws one slot into g_FrameBuffer, white over the picture: each line before it takes the rows
// of 8 pixels its text needs (a free slot one), and this one the rows below them; rows past the
// frame's bottom are not drawn.
void OsdDrawLine(int32_t slot);
// Replaces the text of an active slot and makes it a notice for durationMs from now.
void OsdSetNotice(int32_t slot, const char* text, int32_t durationMs);

// The messages' members of the machine's host link (machine/host.h): the drawing, the start-up
// lines and the notices.
struct MachineHostLink;
void FillOsdHost(MachineHostLink& host);

// The two lines the start-up takes (empty, no expiry) for the messages of the program's run.
constexpr int32_t kStartupLines = 2;
// How long a notice on them shows.
constexpr int32_t kNoticeMs = 15000;
