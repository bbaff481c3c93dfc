// boot_screen_check: checks that a machine_run screenshot shows the desktop of a booted GEM in
// low resolution (a light menu bar with dark text at the top of the picture, the desktop's fine
// pattern below it, light icons on the pattern), and compares the picture pixel for pixel with its
// golden picture. With --same it only compares two pictures pixel for pixel, with
// --any-colours allowing each colour of the second to show as one colour of the first (an STE's
// palette gives other values for the same colours, and an ST, with 3 bits a gun, may show two of
// them alike).
//
//   boot_screen_check SHOT.png [--golden GOLDEN.png]
//   boot_screen_check --same FIRST.png SECOND.png [--any-colours]
//
// Exit 0 when everything holds, 1 with the reasons otherwise.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tools/machine_run/png_reader.h"

namespace {

constexpr int32_t kLeft = 80, kRight = 720;  // the 320 low-resolution pixels, doubled
constexpr int32_t kMinMenuRows = 8;
constexpr int32_t kMinDesktopRows = 150;
constexpr int32_t kMinIconPixels = 150;
constexpr int32_t kMinIcons = 3;

int Luma(const uint8_t* p) { return (p[0] * 30 + p[1] * 59 + p[2] * 11) / 100; }
bool Light(const uint8_t* p) { return Luma(p) >= 160; }
bool Dark(const uint8_t* p) { return Luma(p) < 96; }

// A desktop pattern row: a fine dither, light and not light in about equal parts.
bool PatternRow(const RgbPicture& p, int32_t y) {
    int32_t light = 0, changes = 0;
    for (int32_t x = kLeft; x < kRight; ++x) {
        light += Light(p.At(x, y));
        if (x > kLeft && std::memcmp(p.At(x, y), p.At(x - 1, y), 3) != 0) ++changes;
    }
    const int32_t width = kRight - kLeft;
    return changes >= width / 8 && light >= width / 5 && light <= width * 4 / 5;
}

int32_t LightIcons(const RgbPicture& p, int32_t top, int32_t bottom) {
    const int32_t w = kRight - kLeft, h = bottom - top;
    std::vector<uint8_t> seen(static_cast<size_t>(w) * h, 0);
    std::vector<std::pair<int32_t, int32_t>> stack;
    int32_t icons = 0;
    for (int32_t y0 = 0; y0 < h; ++y0)
        for (int32_t x0 = 0; x0 < w; ++x0) {
            if (seen[y0 * w + x0] || !Light(p.At(kLeft + x0, top + y0))) continue;
            int32_t area = 0;
            stack.push_back({x0, y0});
            seen[y0 * w + x0] = 1;
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                ++area;
                const int32_t next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                for (const auto& n : next) {
                    if (n[0] < 0 || n[0] >= w || n[1] < 0 || n[1] >= h) continue;
                    uint8_t& s = seen[n[1] * w + n[0]];
                    if (s || !Light(p.At(kLeft + n[0], top + n[1]))) continue;
                    s = 1;
                    stack.push_back({n[0], n[1]});
                }
            }
            if (area >= kMinIconPixels) ++icons;
        }
    return icons;
}

bool CheckDesktop(const RgbPicture& p, std::string& why) {
    if (p.width != 800 || p.height != 274) {
        why = "not an 800x274 frame";
        return false;
    }
    // The desktop: the first long run of pattern rows (icons may interrupt a few rows).
    int32_t top = -1, bottom = -1;
    for (int32_t y = 0; y < p.height && top < 0; ++y) {
        if (!PatternRow(p, y)) continue;
        int32_t end = y, misses = 0;
        for (int32_t v = y; v < p.height && misses < 12; ++v) {
            if (PatternRow(p, v)) {
                end = v + 1;
                misses = 0;
            } else {
                ++misses;
            }
        }
        if (end - y >= kMinDesktopRows) top = y, bottom = end;
    }
    if (top < 0) {
        why = "no desktop pattern of " + std::to_string(kMinDesktopRows) + " rows";
        return false;
    }
    // The menu bar: the rows above the desktop, light, with dark text, after its dark rule.
    int32_t rule = top - 1;
    while (rule >= 0 && !Dark(p.At(kLeft + (kRight - kLeft) / 2, rule))) --rule;
    int32_t menuRows = 0, textRows = 0;
    for (int32_t y = rule - 1; y >= 0; --y) {
        int32_t light = 0, dark = 0;
        for (int32_t x = kLeft; x < kRight; ++x) light += Light(p.At(x, y)), dark += Dark(p.At(x, y));
        if (light < (kRight - kLeft) * 7 / 10) break;
        ++menuRows;
        textRows += dark >= 8;
    }
    if (rule < 0 || menuRows < kMinMenuRows || textRows < 4) {
        why = "no light menu bar with dark text above the desktop (desktop from row " + std::to_string(top) + ", " +
              std::to_string(menuRows) + " light rows, " + std::to_string(textRows) + " with text)";
        return false;
    }
    const int32_t icons = LightIcons(p, top, bottom);
    if (icons < kMinIcons) {
        why = "only " + std::to_string(icons) + " icons on the desktop (rows " + std::to_string(top) + "-" +
              std::to_string(bottom - 1) + ")";
        return false;
    }
    std::printf("desktop rows %d-%d, menu bar %d rows, %d icons\n", top, bottom - 1, menuRows, icons);
    return true;
}

bool ReadPicture(const char* path, RgbPicture& picture, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && !in) {
        why = "cannot be read";
        return false;
    }
    return DecodePng(bytes, picture, why);
}

// The pixels that differ, and the first of them. With anyColours a pixel differs when its pair of
// colours breaks a one-to-one map between the two pictures' colours.
bool SamePixels(const RgbPicture& shot, const RgbPicture& golden, bool anyColours, std::string& why) {
    if (shot.width != golden.width || shot.height != golden.height) {
        why = "size differs from";
        return false;
    }
    auto key = [](const uint8_t* p) { return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]; };
    std::map<uint32_t, uint32_t> forward;
    int64_t differing = 0;
    int32_t firstX = -1, firstY = -1;
    for (int32_t y = 0; y < shot.height; ++y)
        for (int32_t x = 0; x < shot.width; ++x) {
            const uint32_t a = key(shot.At(x, y)), b = key(golden.At(x, y));
            const bool same = anyColours ? forward.emplace(a, b).first->second == b : a == b;
            if (!same && differing++ == 0) firstX = x, firstY = y;
        }
    if (differing == 0) return true;
    why = std::to_string(differing) + " pixels differ (the first at (" + std::to_string(firstX) + ", " +
          std::to_string(firstY) + ")) from";
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const bool same = argc >= 4 && !std::strcmp(argv[1], "--same");
    const bool anyColours = same && argc == 5 && !std::strcmp(argv[4], "--any-colours");
    if (same ? !(argc == 4 || anyColours) : argc != 2 && !(argc == 4 && !std::strcmp(argv[2], "--golden"))) {
        std::fprintf(stderr,
                     "usage: boot_screen_check SHOT.png [--golden GOLDEN.png]\n"
                     "       boot_screen_check --same FIRST.png SECOND.png [--any-colours]\n");
        return 2;
    }
    RgbPicture picture, golden;
    std::string why;
    if (same) {
        for (int i : {2, 3})
            if (!ReadPicture(argv[i], i == 2 ? picture : golden, why)) {
                std::fprintf(stderr, "%s: %s\n", argv[i], why.c_str());
                return 1;
            }
        if (SamePixels(picture, golden, anyColours, why)) return 0;
        std::fprintf(stderr, "%s: %s %s\n", argv[3], why.c_str(), argv[2]);
        return 1;
    }
    if (!ReadPicture(argv[1], picture, why) || !CheckDesktop(picture, why)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], why.c_str());
        return 1;
    }
    if (argc == 4 && !ReadPicture(argv[3], golden, why)) {
        std::fprintf(stderr, "%s: %s\n", argv[3], why.c_str());
        return 1;
    }
    if (argc == 4 && !SamePixels(picture, golden, false, why)) {
        std::fprintf(stderr, "%s: %s %s\n", argv[1], why.c_str(), argv[3]);
        return 1;
    }
    return 0;
}
