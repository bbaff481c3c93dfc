// Reading a transfer from the register image, writing its result back, and its cost.
#include <algorithm>

#include "chips/blitter/blitter.h"

namespace {

// Translates between the blitter's register image, whose words and addresses lie high byte first,
// and the BlitJob a transfer works on. ReadBlitJob takes the fields out, the transfer advances the
// job's addresses, line number and Y count, and WriteBlitResult puts those back. BlitCost prices a
// job from its counts and operation alone, without touching memory.
uint32_t Word(const uint8_t* regs, uint32_t offset) {
    return (static_cast<uint32_t>(regs[offset]) << 8) | regs[offset + 1];
}

// Increments are signed words with bit 0 ignored.
int32_t Increment(const uint8_t* regs, uint32_t offset) { return static_cast<int16_t>(Word(regs, offset) & 0xFFFE); }

uint32_t Address(const uint8_t* regs, uint32_t offset) {
    // The byte at `offset` itself is not read, so an address's top byte has no effect, and the
    // mask drops bit 0: $AB012345 gives $012344.
    const uint32_t a = (static_cast<uint32_t>(regs[offset + 1]) << 16) |
                       (static_cast<uint32_t>(regs[offset + 2]) << 8) | regs[offset + 3];
    return a & kBltAddressMask;
}

void PutAddress(uint8_t* regs, uint32_t offset, uint32_t address) {
    regs[offset] = 0;
    regs[offset + 1] = static_cast<uint8_t>(address >> 16);
    regs[offset + 2] = static_cast<uint8_t>(address >> 8);
    regs[offset + 3] = static_cast<uint8_t>(address);
}

}  // namespace

BlitJob ReadBlitJob(const uint8_t* regs) {
    BlitJob j{};
    j.srcAddr = Address(regs, kBltSrcAddr);
    j.dstAddr = Address(regs, kBltDstAddr);
    j.srcXInc = Increment(regs, kBltSrcXInc);
    j.srcYInc = Increment(regs, kBltSrcYInc);
    j.dstXInc = Increment(regs, kBltDstXInc);
    j.dstYInc = Increment(regs, kBltDstYInc);
    j.xCount = Word(regs, kBltXCount);
    j.yCount = Word(regs, kBltYCount);
    j.endMask[0] = static_cast<uint16_t>(Word(regs, kBltEndMask1));
    j.endMask[1] = static_cast<uint16_t>(Word(regs, kBltEndMask2));
    j.endMask[2] = static_cast<uint16_t>(Word(regs, kBltEndMask3));
    for (uint32_t i = 0; i < 16; ++i) j.halftone[i] = static_cast<uint16_t>(Word(regs, kBltHalftone + 2 * i));
    j.line = regs[kBltControl] & kBltLineMask;
    j.hop = regs[kBltHop] & 3;
    j.op = regs[kBltOp] & 15;
    j.skew = regs[kBltSkew] & kBltSkewMask;
    j.fxsr = (regs[kBltSkew] & kBltFxsr) != 0;
    j.nfsr = (regs[kBltSkew] & kBltNfsr) != 0;
    j.smudge = (regs[kBltControl] & kBltSmudge) != 0;
    return j;
}

void WriteBlitResult(const BlitJob& job, uint8_t* regs) {
    PutAddress(regs, kBltSrcAddr, job.srcAddr);
    PutAddress(regs, kBltDstAddr, job.dstAddr);
    regs[kBltYCount] = static_cast<uint8_t>(job.yCount >> 8);
    regs[kBltYCount + 1] = static_cast<uint8_t>(job.yCount);
    // Only the line number is replaced; the other control bits stay as the image holds them.
    regs[kBltControl] = static_cast<uint8_t>((regs[kBltControl] & ~kBltLineMask) | job.line);
}

uint64_t BlitCost(const BlitJob& job) {
    // Each word: its write and the destination read when the operation is charged for it; each
    // source read made.
    const uint64_t perWord = 4 + (BlitOpChargesDestinationRead(job.op) ? 4 : 0);
    // 20 words of operation 3 with 20 source reads take 20 * 4 + 4 * 20 = 160 cycles.
    const uint64_t perLine = job.xCount * perWord + 4 * job.SourceReadsPerLine();
    // The sum must be 64 bits wide: 65535 lines of 65535 words would overflow 32 bits before the
    // limit could apply. A Y count of 0 leaves just the start cost.
    return std::min(kBltStartCost + job.yCount * perLine, kBltMaxCost);
}
