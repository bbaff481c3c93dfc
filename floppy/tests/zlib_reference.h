#pragma once

// zlib as the reference for the deflate decoder, and our decoder driven like the zip reader does.

#include <cstddef>
#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A raw deflate stream (no zlib header) of `data`.
Bytes ZlibDeflate(const Bytes& data, int level, int strategy);
// zlib's decoding of a raw stream; false when zlib reports an error, or the stream is incomplete or
// followed by more bytes.
bool ZlibInflate(const Bytes& stream, Bytes& out);

struct InflateRun {
    bool fedCleanly = false;  // every InflateFeed returned 0
    int endResult = -1;       // InflateEnd
    Bytes output;
    std::vector<size_t> pieces;  // sizes handed to the output callback
};

// Feeds `stream` to our decoder in pieces of `chunk` bytes (0: at once).
InflateRun RunInflate(const Bytes& stream, size_t chunk = 0);

Bytes RandomBytes(size_t size, uint32_t seed);
// Text-like data with runs, repeats and $E5 fill: what disk images hold.
Bytes StructuredBytes(size_t size, uint32_t seed);
