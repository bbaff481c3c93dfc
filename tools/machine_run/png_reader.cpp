/*
 * Decodes a PNG held in memory into plain RGB rows, refusing whatever falls outside the one layout
 * it reads. DecodePng walks the chunks, checks their CRCs and joins the image data; Inflate
 * unpacks that data and checks its Adler-32; the rows are then copied without their filter bytes.
 * The caller's picture is set only when all of this has succeeded.
 */
#include "tools/machine_run/png_reader.h"

#include <cstdlib>
#include <cstring>

#include "floppy/crc32.h"
#include "floppy/inflate.h"

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int32_t kMaxSide = 16384;

uint32_t Be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Limits what a small file can unpack to. It is tighter than kMaxSide for large pictures: 4096 by
// 4096 needs 50335744 bytes and fits, 16384 by 16384 does not.
constexpr size_t kMaxRaw = size_t{64} << 20;

// The decoder's output callback: appends to the vector passed as user, or returns 1 and leaves it
// alone when the limit would be passed.
int Collect(void* user, const uint8_t* bytes, size_t count) {
    auto* raw = static_cast<std::vector<uint8_t>*>(user);
    if (raw->size() + count > kMaxRaw) return 1;
    raw->insert(raw->end(), bytes, bytes + count);
    return 0;
}
void* Allocate(size_t size) { return std::malloc(size); }
void Release(void* memory) { std::free(memory); }

// The zlib stream of the IDAT chunks: header, deflate data ending exactly before the Adler-32.
bool Inflate(const std::vector<uint8_t>& z, std::vector<uint8_t>& raw, std::string& error) {
    // Six bytes are the header and the Adler-32 alone. The low four bits must name deflate (8),
    // and both bytes as one number must divide by 31, as 0x7801 = 30721 = 31 * 991 does. Bit 0x20
    // announces a preset dictionary, which is not supported.
    if (z.size() < 6 || (z[0] & 0x0F) != 8 || ((z[0] << 8) | z[1]) % 31 != 0 || (z[1] & 0x20)) {
        error = "not a zlib stream";
        return false;
    }
    InflateState* state = InflateCreate(&raw, Collect, Allocate, Release);
    if (!state) {
        error = "no memory for the deflate decoder";
        return false;
    }
    const int fed = InflateFeed(state, z.data() + 2, z.size() - 6);
    // InflateEnd stands first so that it runs even when feeding failed; with the operands swapped,
    // || would skip it.
    if (InflateEnd(state) != 0 || fed != 0) {
        error = "bad deflate data";
        return false;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    if (Be32(&z[z.size() - 4]) != ((b << 16) | a)) {
        error = "Adler-32 mismatch";
        return false;
    }
    return true;
}

}  // namespace

bool DecodePng(const std::vector<uint8_t>& file, RgbPicture& picture, std::string& error) {
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    RgbPicture out;
    std::vector<uint8_t> z;
    bool header = false, end = false;
    for (size_t at = 8; !end;) {
        // Twelve bytes are a chunk's length, type and CRC. This test also keeps the subtraction
        // below from wrapping.
        if (at + 12 > file.size()) {
            error = "chunks end early";
            return false;
        }
        const uint32_t length = Be32(&file[at]);
        if (length > file.size() - at - 12) {
            error = "chunk longer than the file";
            return false;
        }
        const uint8_t* type = &file[at + 4];
        const uint8_t* data = type + 4;
        // The CRC covers the type and the data, not the length.
        if (~Crc32Update(0xFFFFFFFFu, type, length + 4) != Be32(data + length)) {
            error = "chunk CRC mismatch";
            return false;
        }
        if (!std::memcmp(type, "IHDR", 4)) {
            if (length != 13 || data[8] != 8 || data[9] != 2 || data[10] || data[11] || data[12]) {
                error = "not an 8-bit RGB picture without interlace";
                return false;
            }
            // A side of 2^31 or more turns negative here and is refused with the zero sizes.
            out.width = static_cast<int32_t>(Be32(data));
            out.height = static_cast<int32_t>(Be32(data + 4));
            if (out.width <= 0 || out.height <= 0 || out.width > kMaxSide || out.height > kMaxSide) {
                error = "bad picture size";
                return false;
            }
            header = true;
        } else if (!std::memcmp(type, "IDAT", 4)) {
            // The zlib stream may be split between chunks at any byte, so it is joined before it
            // is unpacked.
            z.insert(z.end(), data, data + length);
        } else if (!std::memcmp(type, "IEND", 4)) {
            end = true;
        }
        at += 12 + length;
    }
    std::vector<uint8_t> raw;
    if (!header) {
        error = "no IHDR chunk";
        return false;
    }
    if (!Inflate(z, raw, error)) return false;
    const size_t row = 1 + 3 * static_cast<size_t>(out.width);
    // An exact match keeps the row pointers below inside raw.
    if (raw.size() != row * static_cast<size_t>(out.height)) {
        error = "image data of the wrong size";
        return false;
    }
    out.rgb.reserve(raw.size());
    for (int32_t y = 0; y < out.height; ++y) {
        const uint8_t* line = &raw[row * static_cast<size_t>(y)];
        if (line[0] != 0) {
            error = "filtered rows are not read here";
            return false;
        }
        out.rgb.insert(out.rgb.end(), line + 1, line + row);
    }
    picture = std::move(out);
    return true;
}
