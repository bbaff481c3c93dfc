#include "frontend/osd/osd.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/osd/osd_font.h"
#include "machine/devices.h"
#include "machine/host.h"

OsdLine g_OsdLines[kOsdSlots] = {};

namespace {

constexpr int32_t kCellWidth = 16;  // each font column two pixels wide
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kBlack = 0x0000;

// The start-up's lines, and the notices given before they were taken.
int32_t g_startupLines[kStartupLines] = {-1, -1};
std::vector<std::string> g_waitingNotices;

bool IsSlot(int32_t slot) { return slot >= 0 && slot < kOsdSlots; }

void CopyText(OsdLine& line, const char* text) {
    std::strncpy(line.text, text ? text : "", kOsdTextChars);
    line.text[kOsdTextChars] = '\0';
}

uint32_t NowMs() {
    const uint64_t frequency = HostCounterFrequency();
    return frequency ? static_cast<uint32_t>(HostCounterNow() * 1000 / frequency) : 0;
}

// Where the first line of a text ends: all of it when it fits, else at the last space that lets
// the line fit, else where the line is full.
size_t LineEnd(std::string_view text) {
    if (text.size() <= size_t(kOsdDrawnChars)) return text.size();
    const size_t space = text.rfind(' ', size_t(kOsdDrawnChars));
    return space == std::string_view::npos || space == 0 ? size_t(kOsdDrawnChars) : space;
}

void DrawGlyph(const OsdGlyph& glyph, uint16_t* topLeft) {
    for (int32_t row = 0; row < 8; ++row) {
        uint16_t* pixel = topLeft + row * kFrameWidth;
        for (int32_t bit = 0; bit < 8; ++bit, pixel += 2)
            if (glyph[row] & (0x80 >> bit)) pixel[0] = pixel[1] = kWhite;
    }
}

}  // namespace

int32_t OsdAdd(const char* text, int32_t durationMs, int32_t value) {
    int32_t slot = 0;
    while (slot < kOsdSlots && g_OsdLines[slot].active) ++slot;
    if (slot == kOsdSlots) slot = 0;
    OsdLine& line = g_OsdLines[slot];
    line.active = 1;
    line.expiry = durationMs >= 0 ? NowMs() + static_cast<uint32_t>(durationMs) : kOsdNoExpiry;
    CopyText(line, text);
    line.value = value;
    return slot;
}

void OsdSetText(int32_t slot, const char* text) {
    if (IsSlot(slot) && g_OsdLines[slot].active) CopyText(g_OsdLines[slot], text);
}

void OsdClear(int32_t slot) {
    if (IsSlot(slot)) g_OsdLines[slot].active = 0;
}

void OsdDrawLine(int32_t slot) {
    if (!IsSlot(slot)) return;
    const char* text = g_OsdLines[slot].text;
    uint16_t* row = g_FrameBuffer + slot * 8 * kFrameWidth;
    for (int32_t k = 0; k < kOsdDrawnChars && text[k]; ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        if (c < kOsdFirstChar || c > kOsdLastChar) continue;
        DrawGlyph(g_OsdFont[c - kOsdFirstChar], row + kCellWidth * (k + 1));
    }
}

void OsdSetNotice(int32_t slot, const char* text, int32_t durationMs) {
    if (!IsSlot(slot) || !g_OsdLines[slot].active) return;
    CopyText(g_OsdLines[slot], text);
    g_OsdLines[slot].expiry = NowMs() + static_cast<uint32_t>(durationMs < 0 ? 0 : durationMs);
}

namespace frontend {

void OsdDrawAll() {
    for (int32_t slot = 0; slot < kOsdSlots; ++slot)
        if (g_OsdLines[slot].active) OsdDrawLine(slot);
}

// A notice is still due while its expiry lies ahead (the millisecond count wraps).
void OsdDrawNotices() {
    const uint32_t now = NowMs();
    for (int32_t slot = 0; slot < kOsdSlots; ++slot) {
        const OsdLine& line = g_OsdLines[slot];
        if (!line.active || line.expiry == kOsdNoExpiry || !line.text[0] ||
            static_cast<int32_t>(line.expiry - now) <= 0)
            continue;
        uint16_t* band = g_FrameBuffer + slot * 8 * kFrameWidth;
        std::fill(band, band + 8 * kFrameWidth, kBlack);
        OsdDrawLine(slot);
    }
}

void OsdTakeStartupLines() {
    for (int32_t& line : g_startupLines) line = OsdAdd("", -1, 0);
    for (size_t i = 0; i < g_waitingNotices.size(); ++i)
        OsdSetNotice(g_startupLines[i], g_waitingNotices[i].c_str(), kNoticeMs);
    g_waitingNotices.clear();
}

// Before the lines are taken the notices wait, each once, as many as there are lines (the latest
// kept); afterwards a notice takes the lines, broken at spaces where it is longer than one.
void HostNotice(const char* text) {
    const std::string notice = text ? text : "";
    if (g_startupLines[0] >= 0) {
        std::string_view rest = notice;
        for (const int32_t line : g_startupLines) {
            const size_t end = LineEnd(rest);
            OsdSetNotice(line, std::string(rest.substr(0, end)).c_str(), kNoticeMs);
            rest.remove_prefix(end);
            while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        }
        return;
    }
    if (std::find(g_waitingNotices.begin(), g_waitingNotices.end(), notice) != g_waitingNotices.end()) return;
    g_waitingNotices.push_back(notice);
    if (g_waitingNotices.size() > kStartupLines) g_waitingNotices.erase(g_waitingNotices.begin());
}

}  // namespace frontend

void FillOsdHost(MachineHostLink& host) {
    host.osdDrawAll = frontend::OsdDrawAll;
    host.osdDrawNotices = frontend::OsdDrawNotices;
    host.osdTakeStartupLines = frontend::OsdTakeStartupLines;
    host.notice = frontend::HostNotice;
}
