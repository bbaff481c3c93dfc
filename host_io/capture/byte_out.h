// Appending numbers and texts to a file being built in memory: little-endian for BMP, GIF and
// WAV, big-endian for YM6.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void PutU8(Bytes& out, uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }
inline void PutLe16(Bytes& out, uint32_t v) {
    PutU8(out, v);
    PutU8(out, v >> 8);
}
inline void PutLe32(Bytes& out, uint32_t v) {
    PutLe16(out, v);
    PutLe16(out, v >> 16);
}
inline void PutBe16(Bytes& out, uint32_t v) {
    PutU8(out, v >> 8);
    PutU8(out, v);
}
inline void PutBe32(Bytes& out, uint32_t v) {
    PutBe16(out, v >> 16);
    PutBe16(out, v);
}
// The letters without a terminating zero ("RIFF", "GIF87a").
inline void PutText(Bytes& out, const char* text) { out.insert(out.end(), text, text + std::strlen(text)); }
// The text and its terminating zero byte.
inline void PutCString(Bytes& out, const char* text) { out.insert(out.end(), text, text + std::strlen(text) + 1); }
