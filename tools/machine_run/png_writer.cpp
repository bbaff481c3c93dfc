/*
 * Encodes a picture as a complete PNG file in memory. EncodePngRgb565 widens the pixels to 8 bits
 * a channel, puts a filter byte before each row, wraps the rows in a zlib stream and frames
 * header, data and end mark as chunks. Numbers of the PNG and zlib layers are big-endian, those
 * inside the deflate blocks little-endian.
 */
#include "tools/machine_run/png_writer.h"

#include <algorithm>

#include "floppy/crc32.h"

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The largest length that a stored block's 16-bit field can hold.
constexpr size_t kStoredBlockMax = 65535;

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    PutBe32(out, static_cast<uint32_t>(data.size()));
    // Marks where the type begins, because the CRC covers type and data but not the length before
    // them.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBe32(out, ~Crc32Update(0xFFFFFFFFu, out.data() + start, out.size() - start));
}

uint32_t Adler32(const std::vector<uint8_t>& bytes) {
    uint32_t a = 1, b = 0;
    for (uint8_t v : bytes) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// A zlib stream of stored deflate blocks.
std::vector<uint8_t> ZlibStored(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t at = 0;
    // Runs at least once, so empty input still gets the final block that a deflate stream needs.
    // 70000 bytes become blocks of 65535 and 4465, the second marked as last.
    do {
        const size_t n = std::min(kStoredBlockMax, raw.size() - at);
        out.push_back(at + n == raw.size() ? 1 : 0);  // BFINAL, BTYPE 00
        const uint16_t len = static_cast<uint16_t>(n);
        // The length is followed by its complement, each with the low byte first.
        for (uint16_t v : {len, static_cast<uint16_t>(~len)}) {
            out.push_back(static_cast<uint8_t>(v));
            out.push_back(static_cast<uint8_t>(v >> 8));
        }
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    PutBe32(out, Adler32(raw));
    return out;
}

}  // namespace

std::vector<uint8_t> EncodePngRgb565(const uint16_t* pixels, int32_t width, int32_t height) {
    std::vector<uint8_t> header;
    PutBe32(header, static_cast<uint32_t>(width));
    PutBe32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, truecolour, deflate, no filter, no interlace

    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
    for (int32_t y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        for (int32_t x = 0; x < width; ++x) {
            const uint16_t p = pixels[static_cast<size_t>(y) * width + x];
            const uint8_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
            // Repeating the top bits at the bottom spreads the values over the full range: 31
            // becomes 255, 16 becomes 132 and 0 stays 0. A plain shift would end at 248.
            raw.push_back(static_cast<uint8_t>((r << 3) | (r >> 2)));
            raw.push_back(static_cast<uint8_t>((g << 2) | (g >> 4)));
            raw.push_back(static_cast<uint8_t>((b << 3) | (b >> 2)));
        }
    }

    std::vector<uint8_t> png(kSignature, kSignature + sizeof kSignature);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", ZlibStored(raw));
    PutChunk(png, "IEND", {});
    return png;
}
