// The transfer itself: line by line, word by word, over ST memory. Only RAM is written; the ROM
// window reads the TOS image; every other address reads all ones.
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "board/st_memory.h"
#include "chips/blitter/blitter.h"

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
class Transfer {
public:
    static void Run(BlitJob& job, BlitShifter& shifter, uint32_t lines) { Transfer(job, shifter).Lines(lines); }

private:
    static constexpr bool kUsesSource = (kHop & 2) != 0;

    Transfer(BlitJob& job, BlitShifter& shifter) : j_(job), shifter_(shifter) {}

    // One source step: the word at the source address shifted in, or zeros for a skipped read.
    // Every read but the line's last moves the source address on by the X increment.
    void Feed(bool read) {
        if (!read) {
            shifter_.Feed(0, j_.srcXInc < 0);
            return;
        }
        shifter_.Feed(ReadWord(j_.srcAddr), j_.srcXInc < 0);
        if (--readsLeft_ != 0) j_.srcAddr = Advance(j_.srcAddr, j_.srcXInc);
    }

    void Word(uint16_t mask, bool readSource) {
        if (kUsesSource) Feed(readSource);
        const uint32_t d = ReadWord(j_.dstAddr);
        const uint32_t shifted = shifter_.Operand(j_.skew);
        const uint32_t h = j_.halftone[j_.smudge ? shifted & 15 : j_.line];
        uint32_t s = 0xFFFF;
        if (kHop == 1) s = h;
        if (kHop == 2) s = shifted;
        if (kHop == 3) s = shifted & h;
        const uint32_t r = Logic<kOp>(s, d);
        WriteWord(j_.dstAddr, static_cast<uint16_t>((d & ~mask) | (r & mask)));
    }

    void Next() { j_.dstAddr = Advance(j_.dstAddr, j_.dstXInc); }

    // Whether every middle word of the line puts each bit under the mask through the same
    // function of that bit alone: one unmoving destination word, and an operand that is fixed
    // (no source, or another unmoving source word, which fills the shift register twice) or
    // that word itself as it stands.
    bool MiddlePassesRepeat() const {
        if (j_.dstXInc != 0) return false;
        if (!kUsesSource) return true;
        if (j_.srcXInc != 0) return false;
        return j_.srcAddr != j_.dstAddr || (j_.skew == 0 && !j_.smudge);
    }

    void Line() {
        const uint32_t words = j_.xCount;
        if (words == 0) {
            // Nothing is read; the FXSR word is stepped over.
            if (kUsesSource && j_.fxsr) j_.srcAddr = Advance(j_.srcAddr, j_.srcXInc);
            return;
        }
        readsLeft_ = j_.SourceReadsPerLine();
        if (kUsesSource && j_.fxsr) Feed(true);
        Word(j_.endMask[0], words > 1 || !j_.nfsr);
        if (words == 1) return;
        Next();
        uint32_t middle = words - 2;
        // Such a function is constant, keeps or inverts: an odd number of passes does what one
        // does, an even number what two do.
        if (middle > 2 && MiddlePassesRepeat()) {
            const uint32_t kept = 2 - (middle & 1);
            readsLeft_ -= kUsesSource ? middle - kept : 0;
            middle = kept;
        }
        for (uint32_t i = 0; i < middle; ++i) {
            Word(j_.endMask[1], true);
            Next();
        }
        Word(j_.endMask[2], !j_.nfsr);
    }

    void Lines(uint32_t lines) {
        for (uint32_t line = 0; line < lines; ++line) {
            Line();
            if (kUsesSource) j_.srcAddr = Advance(j_.srcAddr, j_.srcYInc);
            j_.dstAddr = Advance(j_.dstAddr, j_.dstYInc);
            j_.line = (j_.line + (j_.dstYInc < 0 ? 15 : 1)) & kBltLineMask;
        }
        j_.yCount -= lines;
    }

    BlitJob& j_;
    BlitShifter& shifter_;
    uint64_t readsLeft_ = 0;  // in the current line
};

using TransferFn = void (*)(BlitJob&, BlitShifter&, uint32_t);

template <size_t... kIndex>
constexpr std::array<TransferFn, sizeof...(kIndex)> BuildTransfers(std::index_sequence<kIndex...>) {
    return {&Transfer<kIndex / 16, kIndex % 16>::Run...};
}

// Indexed by HOP * 16 + OP.
constexpr std::array<TransferFn, 64> kTransfers = BuildTransfers(std::make_index_sequence<64>{});

}  // namespace

void RunBlitLines(BlitJob& job, BlitShifter& shifter, uint32_t lines) {
    kTransfers[job.hop * 16 + job.op](job, shifter, std::min(lines, job.yCount));
}
