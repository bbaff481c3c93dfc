// Operand sizes: masks, sign extension, register merging and address-register steps.
#pragma once

#include <cstdint>

namespace kit {

struct Byte {
    using Signed = int8_t;
    static constexpr unsigned kBytes = 1;
    static constexpr unsigned kBits = 8;
    static constexpr uint32_t kMask = 0xFF;
    static constexpr bool kIsLong = false;
};
struct Word {
    using Signed = int16_t;
    static constexpr unsigned kBytes = 2;
    static constexpr unsigned kBits = 16;
    static constexpr uint32_t kMask = 0xFFFF;
    static constexpr bool kIsLong = false;
};
struct Long {
    using Signed = int32_t;
    static constexpr unsigned kBytes = 4;
    static constexpr unsigned kBits = 32;
    static constexpr uint32_t kMask = 0xFFFFFFFF;
    static constexpr bool kIsLong = true;
};

// (An)+ and -(An) step: the size in bytes, 2 for a byte access through A7.
template <class S>
constexpr uint32_t AddressStep(unsigned reg) {
    return (S::kBytes == 1 && reg == 7) ? 2 : S::kBytes;
}

template <class S>
inline uint32_t SignExtend(uint32_t v) {
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<typename S::Signed>(v)));
}
// The size field of most instructions, bits 7-6: 0 byte, 1 word, 2 long.
template <class S>
constexpr uint32_t SizeField() {
    return S::kBytes == 1 ? 0x00 : S::kBytes == 2 ? 0x40 : 0x80;
}

// A byte or word result replaces the low bits of a data register; a long replaces it all.
template <class S>
inline uint32_t MergeInto(uint32_t reg, uint32_t v) {
    return (reg & ~S::kMask) | (v & S::kMask);
}

}  // namespace kit
