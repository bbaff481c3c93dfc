/*
 * Turns one emulated frame into screenshot files and a small preview. Capture must run first: it
 * fills the RGB555 copy, derives the 12-bit ST colours from it, then the palette, and the index
 * image if 256 entries are enough. The encoders work from the ST colours or the indices, while
 * CopyPreview reads the RGB555 copy. Save picks a name and hands over to SaveAs, which chooses the
 * format by the name's ending.
 */
#include "host_io/capture/screen_shot.h"

#include <cstring>

#include "host_files/name_case.h"
#include "host_files/replace_file.h"
#include "host_io/capture/file_names.h"
#include "host_io/capture/gif_writer.h"

CScreenShot g_ScreenShot;
std::string g_ShotPath;
uint16_t g_PreviewBuffer[kPreviewWidth * kPreviewHeight];

namespace {

constexpr uint32_t kBmpHeaderBytes = 14 + 40;
constexpr uint32_t kBmpColourTableBytes = 256 * 4;

// Writes the 14-byte file header and the 40-byte info header. Sizes assume rows without padding,
// which holds only while a row's bytes are a multiple of four, as BMP requires; 400 and 800 pixels
// satisfy this at 8 and at 24 bits. A 400 × 274 picture at 8 bits has its pixels at offset 54 +
// 1024 = 1078 and 109,600 bytes of them.
void PutBmpHeaders(Bytes& out, int32_t w, int32_t h, int32_t bits, uint32_t tableBytes) {
    const uint32_t imageBytes = uint32_t(w) * uint32_t(h) * uint32_t(bits / 8);
    const uint32_t offset = kBmpHeaderBytes + tableBytes;
    PutText(out, "BM");
    PutLe32(out, imageBytes + offset);
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe32(out, offset);
    PutLe32(out, 40);
    PutLe32(out, w);
    PutLe32(out, h);  // positive: bottom row first
    PutLe16(out, 1);
    PutLe16(out, bits);
    PutLe32(out, 0);  // no compression
    PutLe32(out, imageBytes);
    PutLe32(out, 0);
    PutLe32(out, 0);
    PutLe32(out, 0);
    PutLe32(out, 0);
}

}  // namespace

bool CScreenShot::Capture(const uint16_t* frame, bool wideFrame) {
    wide = wideFrame;
    width = wide ? kShotFrameWidth : kShotFrameWidth / 2;
    height = kShotFrameHeight;
    indexed = false;
    indexImage.clear();
    capture.resize(size_t(width) * height);
    stImage.resize(size_t(width) * height);
    const int32_t step = wide ? 1 : 2;
    uint16_t* out = capture.data();
    // Reading the lines from last to first stores the copy bottom row first, the order CopyPreview
    // hands on.
    for (int32_t line = height - 1; line >= 0; --line) {
        const uint16_t* row = frame + size_t(line) * kShotFrameWidth;
        for (int32_t x = 0; x < kShotFrameWidth; x += step) {
            const uint16_t p = row[x];
            *out++ = static_cast<uint16_t>(((p >> 1) & 0x7FE0) | (p & 0x1F));  // green loses its lowest bit
        }
    }
    ToStColours();
    colourCount = BuildPalette();
    // Above 256 colours the indices no longer fit a byte, so indexed stays false; EncodeBmp then
    // writes 24 bits and EncodeGif returns nothing.
    if (colourCount <= 256) BuildIndexImage();
    return true;
}

// Keeps the upper four of each channel's five bits, so RGB555 $7C00, full red, becomes $F00.
// Walking the rows backwards undoes the flip made by Capture.
void CScreenShot::ToStColours() {
    uint16_t* out = stImage.data();
    for (int32_t row = height - 1; row >= 0; --row) {
        const uint16_t* in = capture.data() + size_t(row) * width;
        for (int32_t x = 0; x < width; ++x) {
            const uint16_t q = in[x];
            *out++ = static_cast<uint16_t>(((q >> 11) & 15) << 8 | ((q >> 6) & 15) << 4 | ((q >> 1) & 15));
        }
    }
}

// Numbers the colours in the order they first appear from the top left, and keeps counting past
// 256 so that the caller learns the true total. The stored index is cut to a byte and would wrap
// there, so colourIndex_ may be used only when the result is at most 256.
int32_t CScreenShot::BuildPalette() {
    bool seen[4096] = {};
    std::memset(palette, 0, sizeof palette);
    int32_t count = 0;
    for (const uint16_t colour : stImage) {
        if (seen[colour]) continue;
        seen[colour] = true;
        colourIndex_[colour] = static_cast<uint8_t>(count);
        if (count < 256) {
            palette[3 * count + 0] = static_cast<uint8_t>(((colour >> 8) & 15) * 16 + 15);
            palette[3 * count + 1] = static_cast<uint8_t>(((colour >> 4) & 15) * 16 + 15);
            palette[3 * count + 2] = static_cast<uint8_t>((colour & 15) * 16 + 15);
        }
        ++count;
    }
    return count;
}

void CScreenShot::BuildIndexImage() {
    indexImage.resize(stImage.size());
    // Entries left in colourIndex_ by an earlier capture do no harm, since each colour looked up
    // here was numbered by the BuildPalette call just before.
    for (size_t i = 0; i < stImage.size(); ++i) indexImage[i] = colourIndex_[stImage[i]];
    indexed = true;
}

Bytes CScreenShot::EncodeBmp() const {
    Bytes out;
    if (!HasCapture()) return out;
    const int32_t w = width;
    // A wide capture has twice the columns but the same 274 lines, so each line is written twice
    // to keep the proportions.
    const int32_t rowsPerLine = wide ? 2 : 1;
    const int32_t h = height * rowsPerLine;
    if (indexed) {
        PutBmpHeaders(out, w, h, 8, kBmpColourTableBytes);
        for (int32_t i = 0; i < 256; ++i) {
            // BMP colour table entries are blue, green, red and a zero byte, the reverse of the
            // palette's order.
            PutU8(out, palette[3 * i + 2]);
            PutU8(out, palette[3 * i + 1]);
            PutU8(out, palette[3 * i + 0]);
            PutU8(out, 0);
        }
        for (int32_t line = height - 1; line >= 0; --line)
            for (int32_t copy = 0; copy < rowsPerLine; ++copy)
                out.insert(out.end(), indexImage.begin() + size_t(line) * w, indexImage.begin() + size_t(line + 1) * w);
    } else {
        PutBmpHeaders(out, w, h, 24, 0);
        for (int32_t line = height - 1; line >= 0; --line)
            for (int32_t copy = 0; copy < rowsPerLine; ++copy)
                for (int32_t x = 0; x < w; ++x) {
                    const uint16_t c = stImage[size_t(line) * w + x];
                    PutU8(out, (c & 15) * 16);
                    PutU8(out, ((c >> 4) & 15) * 16);
                    PutU8(out, ((c >> 8) & 15) * 16);
                }
    }
    return out;
}

Bytes CScreenShot::EncodeGif() const {
    Bytes out;
    if (!indexed) return out;
    if (!wide) {
        GifWriteFile(&out, width, height, indexImage.data(), palette);
        return out;
    }
    std::vector<uint8_t> doubled;
    doubled.reserve(indexImage.size() * 2);
    for (int32_t line = 0; line < height; ++line)
        for (int32_t copy = 0; copy < 2; ++copy)
            doubled.insert(doubled.end(), indexImage.begin() + size_t(line) * width,
                           indexImage.begin() + size_t(line + 1) * width);
    GifWriteFile(&out, width, height * 2, doubled.data(), palette);
    return out;
}

bool CScreenShot::Save(std::string* pathOut, bool preferGif, const std::string& driveAPath, std::string& error) {
    // Falls back to BMP when there are too many colours, so SaveAs does not refuse the name built
    // here.
    const bool gif = preferGif && colourCount <= 256;
    g_ShotPath = MakeShotFileName(driveAPath, gif ? "gif" : "bmp");
    if (pathOut) *pathOut = g_ShotPath;
    return SaveAs(g_ShotPath, error);
}

bool CScreenShot::SaveAs(const std::string& path, std::string& error) {
    if (!HasCapture()) {
        error = path + ": no screen has been captured";
        return false;
    }
    const bool gif = EndsWithNoCase(path, ".gif");
    if (gif && !indexed) {
        error = path + ": the picture has " + std::to_string(colourCount) + " colours, a GIF holds 256";
        return false;
    }
    return ReplaceFileSafely(path, gif ? EncodeGif() : EncodeBmp(), error);
}

void CScreenShot::CopyPreview(uint16_t* dst) const {
    if (!HasCapture()) {
        std::memset(dst, 0, kPreviewBytes);
        return;
    }
    // The step is 1 for a 400-wide capture and 2 for an 800-wide one. With 2, preview pixel 400
    // reads capture pixel 800, the start of the second row, so rows stay aligned.
    const int32_t step = width / kPreviewWidth;
    for (size_t i = 0; i < size_t(kPreviewWidth) * kPreviewHeight; ++i) dst[i] = capture[i * step];
}

std::string MakeShotFileName(const std::string& imagePath, const char* extension) {
    // The folder goes before the extension is looked for, so a dot in a folder name is not
    // mistaken for one. "disks.old/game.st" gives "game", and the first name tried is
    // "shot/game_000" plus the extension.
    const size_t slash = imagePath.find_last_of("/\\");
    std::string base = slash == std::string::npos ? imagePath : imagePath.substr(slash + 1);
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos) base.erase(dot);
    if (imagePath.empty()) base = "blank";
    return FirstFreeNumberedName("shot/" + base + "_", std::string(".") + extension);
}
