// The transfer itself: line by line, word by word, over ST memory. The machine's RAM (below
// g_RamBytes) is read and written here; every other address goes through BlitReadOutsideRam and
// BlitWriteOutsideRam at the access's time.
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "board/st_memory.h"
#include "chips/blitter/blitter.h"

namespace {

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
    static void Run(BlitJob& job, BlitShifter& shifter, uint32_t lines, BlitClock& clock) {
        Transfer(job, shifter, clock).Lines(lines);
    }

private:
    static constexpr bool kUsesSource = (kHop & 2) != 0;
    static constexpr bool kChargesDestinationRead = BlitOpChargesDestinationRead(kOp);
    // The operations whose result does not depend on the destination word.
    static constexpr bool kResultIgnoresDestination = kOp == 0 || kOp == 3 || kOp == 12 || kOp == 15;
    // Each access the cost counts takes 4 cycles: a word's source read, its destination read when
    // charged, its write.
    static constexpr int64_t kWordCycles = 4 * ((kUsesSource ? 1 : 0) + (kChargesDestinationRead ? 1 : 0) + 1);

    Transfer(BlitJob& job, BlitShifter& shifter, BlitClock& clock) : j_(job), shifter_(shifter), clock_(clock) {}

    // RAM here; every other address apart, at the access's time: `at` cycles after the step's
    // start, never past the line's `end`. The accesses are inlined into every loop whatever the
    // compiler's budget, so that a word over RAM costs no more than it did before they had a time.
    __attribute__((always_inline)) uint16_t Read(uint32_t address, int64_t at, int64_t end) const {
        if (address >= ramEnd_) return BlitReadOutsideRam(address, static_cast<int32_t>(std::min(at, end)));
        uint16_t w;
        std::memcpy(&w, g_StRamHost + address, 2);
        return w;
    }

    // A register the whole word of which the write replaces is not read first, as a CPU's write
    // there does not read it.
    __attribute__((always_inline)) uint16_t ReadDestination(uint16_t mask, int64_t at) const {
        if (j_.dstAddr >= ramEnd_ && kResultIgnoresDestination && mask == 0xFFFF) return 0;
        return Read(j_.dstAddr, at, lineEnd_);
    }

    __attribute__((always_inline)) void Write(uint32_t address, uint16_t w, int64_t at, int64_t end) const {
        if (address < ramEnd_) std::memcpy(g_StRamHost + address, &w, 2);
        else BlitWriteOutsideRam(address, w, static_cast<int32_t>(std::min(at, end)));
    }

    // One source step: the word at the source address shifted in, or zeros for a skipped read.
    // Every read but the line's last moves the source address on by the X increment.
    __attribute__((always_inline)) void Feed(bool read, int64_t at) {
        if (!read) {
            shifter_.Feed(0, j_.srcXInc < 0);
            return;
        }
        shifter_.Feed(Read(j_.srcAddr, at, lineEnd_), j_.srcXInc < 0);
        if (--readsLeft_ != 0) j_.srcAddr = Advance(j_.srcAddr, j_.srcXInc);
    }

    // Word `index` of the line.
    __attribute__((always_inline)) void Word(uint16_t mask, bool readSource, uint32_t index) {
        const int64_t start = wordsStart_ + index * kWordCycles;
        if (kUsesSource) Feed(readSource, start);
        const int64_t destinationAt = start + (kUsesSource && readSource ? 4 : 0);
        const uint32_t d = ReadDestination(mask, destinationAt);
        const uint32_t shifted = shifter_.Operand(j_.skew);
        const uint32_t h = j_.halftone[j_.smudge ? shifted & 15 : j_.line];
        uint32_t s = 0xFFFF;
        if (kHop == 1) s = h;
        if (kHop == 2) s = shifted;
        if (kHop == 3) s = shifted & h;
        const uint32_t r = Logic<kOp>(s, d);
        Write(j_.dstAddr, static_cast<uint16_t>((d & ~mask) | (r & mask)),
              destinationAt + (kChargesDestinationRead ? 4 : 0), lineEnd_);
    }

    void Next() { j_.dstAddr = Advance(j_.dstAddr, j_.dstXInc); }

    // Whether every middle word of the line puts each bit under the mask through the same
    // function of that bit alone: one unmoving destination word, and an operand that is fixed
    // (no source, or another unmoving source word, which fills the shift register twice) or
    // that word itself as it stands. A register of the I/O page is accessed every time.
    bool MiddlePassesRepeat() const {
        if (j_.dstXInc != 0 || BlitInIoPage(j_.dstAddr)) return false;
        if (!kUsesSource) return true;
        if (j_.srcXInc != 0 || BlitInIoPage(j_.srcAddr)) return false;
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
        wordsStart_ = lineStart_;
        if (kUsesSource && j_.fxsr) {
            Feed(true, lineStart_);
            wordsStart_ += 4;
        }
        Word(j_.endMask[0], words > 1 || !j_.nfsr, 0);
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
            Word(j_.endMask[1], true, 1 + i);
            Next();
        }
        Word(j_.endMask[2], !j_.nfsr, words - 1);
    }

    void Lines(uint32_t lines) {
        for (uint32_t line = 0; line < lines; ++line) {
            const uint32_t cost = BlitLineCost(clock_.owed, j_.yCount - line);
            lineStart_ = clock_.lineStart;
            lineEnd_ = lineStart_ + cost;
            Line();
            clock_.lineStart = lineEnd_;
            clock_.owed -= cost;
            if (kUsesSource) j_.srcAddr = Advance(j_.srcAddr, j_.srcYInc);
            j_.dstAddr = Advance(j_.dstAddr, j_.dstYInc);
            j_.line = (j_.line + (j_.dstYInc < 0 ? 15 : 1)) & kBltLineMask;
        }
        j_.yCount -= lines;
    }

    BlitJob& j_;
    BlitShifter& shifter_;
    BlitClock& clock_;
    const uint32_t ramEnd_ = g_RamBytes;  // the RAM's size, which no access of a step changes
    uint64_t readsLeft_ = 0;              // in the current line
    // The current line's start and end, and where its words start (after an FXSR read).
    int64_t lineStart_ = 0, lineEnd_ = 0, wordsStart_ = 0;
};

using TransferFn = void (*)(BlitJob&, BlitShifter&, uint32_t, BlitClock&);

template <size_t... kIndex>
constexpr std::array<TransferFn, sizeof...(kIndex)> BuildTransfers(std::index_sequence<kIndex...>) {
    return {&Transfer<kIndex / 16, kIndex % 16>::Run...};
}

// Indexed by HOP * 16 + OP.
constexpr std::array<TransferFn, 64> kTransfers = BuildTransfers(std::make_index_sequence<64>{});

}  // namespace

void RunBlitLines(BlitJob& job, BlitShifter& shifter, uint32_t lines, BlitClock& clock) {
    kTransfers[job.hop * 16 + job.op](job, shifter, std::min(lines, job.yCount), clock);
}
