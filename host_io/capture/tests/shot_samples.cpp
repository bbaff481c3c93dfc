// Writes synthetic frames as screenshots for check_pictures.py: for each case NAME in OUTDIR,
// NAME.bmp, NAME.gif (when the picture has at most 256 colours) and what a reader must find:
// NAME.txt ("width height colours indexed"), NAME.rgb (the picture as 8-bit RGB, top row
// first), and for indexed pictures NAME.idx (the indices) and NAME.pal (768 palette bytes).
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host_io/capture/screen_shot.h"

namespace {

// RGB565 of an ST colour $0RGB, with the low bits the renderer may set filled in.
uint16_t Rgb565(uint32_t st, uint32_t lowBits) {
    const uint32_t r = (st >> 8) & 15, g = (st >> 4) & 15, b = st & 15;
    return static_cast<uint16_t>((r << 1 | (lowBits & 1)) << 11 | (g << 2 | (lowBits & 3)) << 5 |
                                 (b << 1 | (lowBits >> 1 & 1)));
}

struct Case {
    const char* name;
    bool wide;
    std::function<uint32_t(int32_t x, int32_t y)> colour;  // ST colour of frame pixel (x, y)
};

uint32_t Noise(int32_t x, int32_t y, uint32_t mask) {
    uint32_t h = uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return (h ^ (h >> 15)) & mask;
}

// 256 ST colours spread over the 4096.
uint32_t Spread(uint32_t i) { return (i * 97) & 0xFFF; }

const Case kCases[] = {
    {"white", false, [](int32_t, int32_t) { return 0xFFFu; }},
    {"black", false, [](int32_t, int32_t) { return 0x000u; }},
    {"low_16", false, [](int32_t x, int32_t y) { return Spread((x / 50 + y / 40 * 3) & 15); }},
    {"medium_16", true, [](int32_t x, int32_t y) { return Spread(((x % 7) + y) & 15); }},
    {"colours_257", false, [](int32_t x, int32_t y) { return (y * 800 + x) / 2 % 257 * 13 % 4096; }},
    {"noise_256", false, [](int32_t x, int32_t y) { return Spread(Noise(x / 2, y, 255)); }},
    {"noise_medium_4", true, [](int32_t x, int32_t y) { return Spread(Noise(x, y, 3)); }},
};

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: shot_samples OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<uint16_t> frame(kShotFrameWidth * kShotFrameHeight);
    for (const Case& c : kCases) {
        for (int32_t y = 0; y < kShotFrameHeight; ++y)
            for (int32_t x = 0; x < kShotFrameWidth; ++x)
                frame[size_t(y) * kShotFrameWidth + x] = Rgb565(c.colour(c.wide ? x : x & ~1, y), uint32_t(x + y));
        CScreenShot shot;
        shot.Capture(frame.data(), c.wide);
        const int32_t rows = shot.wide ? 2 : 1;
        std::vector<uint8_t> rgb, idx;
        for (int32_t y = 0; y < shot.height; ++y)
            for (int32_t copy = 0; copy < rows; ++copy)
                for (int32_t x = 0; x < shot.width; ++x) {
                    const uint32_t st = shot.stImage[size_t(y) * shot.width + x];
                    const uint32_t add = shot.indexed ? 15 : 0;  // an 8-bit file's palette is 16c + 15
                    for (const uint32_t component : {st >> 8 & 15, st >> 4 & 15, st & 15})
                        rgb.push_back(static_cast<uint8_t>(component * 16 + add));
                    if (shot.indexed) idx.push_back(shot.indexImage[size_t(y) * shot.width + x]);
                }
        const std::string base = dir + "/" + c.name;
        const std::string facts = std::to_string(shot.width) + " " + std::to_string(shot.height * rows) + " " +
                                  std::to_string(shot.colourCount) + " " + (shot.indexed ? "1" : "0") + "\n";
        bool ok = WriteFile(base + ".bmp", shot.EncodeBmp()) && WriteFile(base + ".rgb", rgb) &&
                  WriteFile(base + ".txt", std::vector<uint8_t>(facts.begin(), facts.end()));
        if (shot.indexed)
            ok = ok && WriteFile(base + ".gif", shot.EncodeGif()) && WriteFile(base + ".idx", idx) &&
                 WriteFile(base + ".pal", std::vector<uint8_t>(shot.palette, shot.palette + sizeof shot.palette));
        else ok = ok && shot.EncodeGif().empty();
        if (!ok) {
            std::fprintf(stderr, "shot_samples: cannot write %s\n", base.c_str());
            return 1;
        }
    }
    return 0;
}
