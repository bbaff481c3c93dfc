// The transfer itself: line by line, word by word, over ST memory. Only RAM is written; the ROM
// window reads the TOS image; every other address reads all ones.
#include <array>
#include <cstring>
#include <utility>

#include "blitter.h"
#include "machine/rom_list.h"
#include "machine/st_memory.h"

namespace {

uint16_t ReadWord(uint32_t address) {
    uint16_t w = 0xFFFF;
    if (address < kStRamBytes) std::memcpy(&w, g_StRamHost + address, 2);
    else if (address - g_RomBase < kStRomBytes) std::memcpy(&w, g_StRomHost + (address - g_RomBase), 2);
    return w;
}

void WriteWord(uint32_t address, uint16_t w) {
    if (address < kStRamBytes) std::memcpy(g_StRamHost + address, &w, 2);
}

uint32_t Advance(uint32_t address, int32_t increment) {
    return (address + static_cast<uint32_t>(increment)) & kBltAddressMask;
}

// Bit k of the operation number is the result for the source and destination bits with
// k = (not s) * 2 + (not d).
template <uint32_t kOp>
uint16_t Logic(uint32_t s, uint32_t d) {
    uint32_t r = 0;
    if (kOp & 1) r |= s & d;
    if (kOp & 2) r |= s & ~d;
    if (kOp & 4) r |= ~s & d;
    if (kOp & 8) r |= ~s & ~d;
    return static_cast<uint16_t>(r);
}

template <uint32_t kHop, uint32_t kOp>
struct Transfer {
    static constexpr bool kUsesSource = (kHop & 2) != 0;

    static void Word(const BlitJob& j, uint16_t mask) {
        const uint32_t d = ReadWord(j.dstAddr);
        uint32_t s = 0xFFFF;
        if (kHop == 1) s = j.halftone;
        if (kUsesSource) s = ReadWord(j.srcAddr);
        if (kHop == 3) s &= j.halftone;
        const uint32_t r = Logic<kOp>(s, d);
        WriteWord(j.dstAddr, static_cast<uint16_t>((d & ~mask) | (r & mask)));
    }

    static void Next(BlitJob& j) {
        if (kUsesSource) j.srcAddr = Advance(j.srcAddr, j.srcXInc);
        j.dstAddr = Advance(j.dstAddr, j.dstXInc);
    }

    static void Line(BlitJob& j) {
        if (j.xCount == 0) return;
        Word(j, j.endMask[0]);
        if (j.xCount == 1) return;
        Next(j);
        uint32_t middle = j.xCount - 2;
        // On one unmoving word every bit under the mask goes through the same function of
        // itself (constant, kept or inverted) each time: an odd number of passes does what one
        // does, an even number what two do.
        if (middle > 2 && j.dstXInc == 0 && (!kUsesSource || j.srcXInc == 0)) middle = 2 - (middle & 1);
        for (uint32_t i = 0; i < middle; ++i) {
            Word(j, j.endMask[1]);
            Next(j);
        }
        Word(j, j.endMask[2]);
    }

    static void Run(BlitJob& j) {
        for (uint32_t line = 0; line < j.yCount; ++line) {
            if (kUsesSource && j.fxsr) j.srcAddr = Advance(j.srcAddr, j.srcXInc);
            Line(j);
            if (kUsesSource) j.srcAddr = Advance(j.srcAddr, j.srcYInc);
            j.dstAddr = Advance(j.dstAddr, j.dstYInc);
        }
    }
};

using TransferFn = void (*)(BlitJob&);

template <size_t... kIndex>
constexpr std::array<TransferFn, sizeof...(kIndex)> BuildTransfers(std::index_sequence<kIndex...>) {
    return {&Transfer<kIndex / 16, kIndex % 16>::Run...};
}

// Indexed by HOP * 16 + OP.
constexpr std::array<TransferFn, 64> kTransfers = BuildTransfers(std::make_index_sequence<64>{});

}  // namespace

void RunBlitTransfer(BlitJob& job) { kTransfers[job.hop * 16 + job.op](job); }
