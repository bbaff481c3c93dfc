// Screenshots: the emulated frame reduced to the ST's 12-bit colours and written as a numbered
// 8-bit BMP or GIF87a (at most 256 colours) or a 24-bit BMP, and the 400 × 274 preview that
// the memory snapshots carry. Portable: the caller hands in the frame buffer, and every file is
// built in memory and written beside its name before it takes that name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chips/shifter/frame_size.h"
#include "host_io/capture/byte_out.h"
#include "host_io/capture/preview_size.h"

// The frame a screenshot is taken of: the renderer's.
constexpr int32_t kShotFrameWidth = kFrameWidth;
constexpr int32_t kShotFrameHeight = kFrameHeight;

class CScreenShot {
public:
    // Grabs a frame of 800 × 274 RGB565 pixels; `wide` (a medium-resolution line in the frame)
    // keeps all 800 columns, otherwise every second one. Always true.
    bool Capture(const uint16_t* frame, bool wide);
    bool HasCapture() const { return width != 0; }

    // Writes the capture to the next free "shot/<base>_NNN.gif|bmp" (GIF only when asked and
    // at most 256 colours), <base> taken from the drive A image path. The name is stored
    // through pathOut (when given) and in g_ShotPath whether or not writing worked; false with a
    // reason for the user with nothing captured, or when the file cannot be written (no file is
    // left then).
    bool Save(std::string* pathOut, bool preferGif, const std::string& driveAPath, std::string& error);
    // Writes the capture to `path`, as a GIF when it ends in ".gif" (refused above 256 colours),
    // else as a BMP; an existing file is replaced only once the new one is written. False with a
    // reason for the user.
    bool SaveAs(const std::string& path, std::string& error);

    // 219,200 bytes of 400 × 274 RGB555, bottom row first; zeros without a capture.
    void CopyPreview(uint16_t* dst) const;

    // The file images.
    Bytes EncodeBmp() const;
    Bytes EncodeGif() const;  // empty above 256 colours

    int32_t width = 0;                // 400 or 800; 0 without a capture
    int32_t height = 0;               // 274 after a capture
    int32_t colourCount = 0;          // distinct ST colours of the capture
    bool wide = false;                // 800 wide, written 800 × 548
    bool indexed = false;             // indexImage holds the picture (at most 256 colours)
    std::vector<uint16_t> capture;    // RGB555, bottom row first
    std::vector<uint16_t> stImage;    // ST colours $0RGB, top row first
    std::vector<uint8_t> indexImage;  // palette indices, top row first
    uint8_t palette[256 * 3] = {};    // red, green, blue per index

private:
    void ToStColours();
    int32_t BuildPalette();
    void BuildIndexImage();

    uint8_t colourIndex_[4096] = {};
};

extern CScreenShot g_ScreenShot;
// The name the last Save built.
extern std::string g_ShotPath;
// The preview of a snapshot slot: 400 × 274 RGB555, bottom row first, black at start.
extern uint16_t g_PreviewBuffer[kPreviewPixels];

// "shot/<base>_NNN.<extension>" with the first number whose file does not open for reading;
// <base> is the image path's file name without folder and extension, or "blank".
std::string MakeShotFileName(const std::string& imagePath, const char* extension);

class SnapshotStream;
// The "SHOT" snapshot chunk: version 2 and the packed preview of the capture.
bool SaveShotChunk(SnapshotStream& file);
// Version 2: the packed preview; below 2: lines 26-299 of a packed 400 × 300 picture. A block
// that does not unpack to exactly its picture's size leaves the preview as it was; the load
// itself always succeeds unless the stream runs out.
bool LoadShotChunk(SnapshotStream& file);
