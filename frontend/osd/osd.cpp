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

// Where the first piece of a text ends, for pieces of at most `width` characters: all of it when
// it fits, else at the last space that lets the piece fit, else where the piece is full.
size_t PieceEnd(std::string_view text, size_t width) {
    if (text.size() <= width) return text.size();
    const size_t space = text.rfind(' ', width);
    return space == std::string_view::npos || space == 0 ? width : space;
}

// Takes the first piece off the text, and the spaces after it.
std::string_view TakePiece(std::string_view& text, size_t width) {
    const std::string_view piece = text.substr(0, PieceEnd(text, width));
    text.remove_prefix(piece.size());
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return piece;
}

// A line's text in the rows it is drawn on: broken at spaces where it is wider than one.
std::vector<std::string_view> Rows(const char* text) {
    std::vector<std::string_view> rows;
    std::string_view rest = text;
    do rows.push_back(TakePiece(rest, size_t(kOsdDrawnChars)));
    while (!rest.empty());
    return rows;
}

// The line's first row: each line before it takes the rows of its text, a free one a row, so a
// line wider than the window pushes the later ones down.
int32_t TopRow(int32_t slot) {
    int32_t row = 0;
    for (int32_t before = 0; before < slot; ++before)
        row += g_OsdLines[before].active ? int32_t(Rows(g_OsdLines[before].text).size()) : 1;
    return row;
}

// The rows of a line that lie inside the frame, each with the row it is drawn on.
template <class Draw>
void ForEachRow(int32_t slot, Draw draw) {
    int32_t row = TopRow(slot);
    for (const std::string_view text : Rows(g_OsdLines[slot].text)) {
        if ((row + 1) * 8 > kFrameHeight) return;
        draw(g_FrameBuffer + row * 8 * kFrameWidth, text);
        ++row;
    }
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
    ForEachRow(slot, [](uint16_t* row, std::string_view text) {
        for (size_t k = 0; k < text.size(); ++k) {
            const auto c = static_cast<unsigned char>(text[k]);
            if (c < kOsdFirstChar || c > kOsdLastChar) continue;
            DrawGlyph(g_OsdFont[c - kOsdFirstChar], row + kCellWidth * (int32_t(k) + 1));
        }
    });
}

void OsdSetNotice(int32_t slot, const char* text, int32_t durationMs) {
    if (!IsSlot(slot) || !g_OsdLines[slot].active) return;
    CopyText(g_OsdLines[slot], text);
    g_OsdLines[slot].expiry = NowMs() + static_cast<uint32_t>(durationMs < 0 ? 0 : durationMs);
}

namespace frontend {

// Each text on black cells of its own, so that it reads over any picture or border.
void OsdDrawAll() {
    for (int32_t slot = 0; slot < kOsdSlots; ++slot) {
        if (!g_OsdLines[slot].active) continue;
        ForEachRow(slot, [](uint16_t* band, std::string_view text) {
            for (uint16_t* row = band; row < band + 8 * kFrameWidth; row += kFrameWidth)
                std::fill(row + kCellWidth, row + kCellWidth * (int32_t(text.size()) + 1), kBlack);
        });
        OsdDrawLine(slot);
    }
}

// A notice is still due while its expiry lies ahead (the millisecond count wraps).
void OsdDrawNotices() {
    const uint32_t now = NowMs();
    for (int32_t slot = 0; slot < kOsdSlots; ++slot) {
        const OsdLine& line = g_OsdLines[slot];
        if (!line.active || line.expiry == kOsdNoExpiry || !line.text[0] ||
            static_cast<int32_t>(line.expiry - now) <= 0)
            continue;
        ForEachRow(slot, [](uint16_t* band, std::string_view) { std::fill(band, band + 8 * kFrameWidth, kBlack); });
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
// kept); afterwards a notice takes the lines, broken at spaces where it is longer than one holds.
void HostNotice(const char* text) {
    const std::string notice = text ? text : "";
    if (g_startupLines[0] >= 0) {
        std::string_view rest = notice;
        for (const int32_t line : g_startupLines)
            OsdSetNotice(line, std::string(TakePiece(rest, size_t(kOsdTextChars))).c_str(), kNoticeMs);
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
