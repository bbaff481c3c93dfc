// An independent model of a blit, word by word with the source shift register bit by bit,
// written straight from the blitter's contract, over its own copy of RAM and the TOS image.
// The tests run it beside the real blitter and compare memory, registers and cost.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "board/st_memory.h"

struct BlitModel {
    // Copies of the machine's blocks in their layout: the ST byte at a is the byte at a ^ 1.
    std::vector<uint8_t> ram;
    std::vector<uint8_t> rom;
    uint32_t ramBytes = 0;  // the machine's RAM; above it all ones, and no write lands
    uint32_t romBase = 0;
    uint8_t regs[256] = {};
    uint64_t cost = 0;

    void CopyFromMachine(const uint8_t* blitterRegs, uint32_t base) {
        ram.assign(g_StRamHost, g_StRamHost + kStRamBytes);
        ramBytes = g_RamBytes;
        rom.assign(g_StRomHost, g_StRomHost + kStRomBytes);
        std::memcpy(regs, blitterRegs, 256);
        romBase = base;
    }

    bool RamMatchesMachine() const { return std::memcmp(ram.data(), g_StRamHost, kStRamBytes) == 0; }

    uint32_t Reg16(uint32_t o) const { return (regs[o] << 8) | regs[o + 1]; }
    static int64_t Signed(uint32_t w) { return static_cast<int16_t>(w & 0xFFFE); }

    static uint16_t Word(const std::vector<uint8_t>& block, uint32_t a) {
        return static_cast<uint16_t>((block[a ^ 1] << 8) | block[(a + 1) ^ 1]);
    }
    uint16_t Read(int64_t address) const {
        const uint32_t a = static_cast<uint32_t>(address) & 0xFFFFFE;
        if (a < ramBytes) return Word(ram, a);
        if (a >= romBase && a < romBase + kStRomBytes) return Word(rom, a - romBase);
        return 0xFFFF;
    }
    void Write(int64_t address, uint16_t v) {
        const uint32_t a = static_cast<uint32_t>(address) & 0xFFFFFE;
        if (a >= ramBytes) return;
        ram[a ^ 1] = static_cast<uint8_t>(v >> 8);
        ram[(a + 1) ^ 1] = static_cast<uint8_t>(v);
    }

    static uint16_t Operation(uint32_t op, uint16_t s, uint16_t d) {
        switch (op) {
            case 0: return 0;
            case 1: return s & d;
            case 2: return s & ~d;
            case 3: return s;
            case 4: return ~s & d;
            case 5: return d;
            case 6: return s ^ d;
            case 7: return s | d;
            case 8: return ~s & ~d;
            case 9: return ~s ^ d;
            case 10: return ~d;
            case 11: return s | ~d;
            case 12: return ~s;
            case 13: return ~s | d;
            case 14: return ~s | ~d;
            default: return 0xFFFF;
        }
    }
    static bool ReadsDestination(uint32_t op) {
        static const bool kReads[16] = {false, true, true, false, true,  false, true, true,
                                        true,  true, true, true,  false, true,  true, false};
        return kReads[op];
    }

    // The source shift register as the last two words shifted in, taken apart bit by bit: bit k
    // of the 32 is bit k of the low word for k < 16, bit k - 16 of the high word otherwise.
    // A read ascending (X increment 0 or more) enters as the low word, descending as the high
    // word; a skipped read enters as zeros.
    uint16_t highWord = 0, lowWord = 0;
    void ShiftIn(uint16_t w, bool descending) {
        if (descending) {
            lowWord = highWord;
            highWord = w;
        } else {
            highWord = lowWord;
            lowWord = w;
        }
    }
    uint16_t Shifted(uint32_t skew) const {
        uint16_t out = 0;
        for (uint32_t b = 0; b < 16; ++b) {
            const uint32_t k = b + skew;
            const uint32_t bit = k < 16 ? (lowWord >> k) & 1 : (highWord >> (k - 16)) & 1;
            out = static_cast<uint16_t>(out | (bit << b));
        }
        return out;
    }

    void Run() {
        cost = 0;
        highWord = lowWord = 0;
        if (!(regs[0x3C] & 0x80)) return;
        cost = 8;
        const uint32_t lines = Reg16(0x38);
        if (lines != 0) {
            const int64_t sx = Signed(Reg16(0x20)), sy = Signed(Reg16(0x22));
            const int64_t dx = Signed(Reg16(0x2E)), dy = Signed(Reg16(0x30));
            const uint32_t op = regs[0x3B] & 15, hop = regs[0x3A] & 3;
            const uint32_t skew = regs[0x3D] & 15;
            const bool fxsr = (regs[0x3D] & 0x80) != 0, nfsr = (regs[0x3D] & 0x40) != 0;
            const bool smudge = (regs[0x3C] & 0x20) != 0;
            const bool usesSource = hop >= 2, descending = sx < 0;
            uint32_t lineNumber = regs[0x3C] & 15;
            int64_t src = ((regs[0x25] << 16) | (regs[0x26] << 8) | regs[0x27]) & 0xFFFFFE;
            int64_t dst = ((regs[0x33] << 16) | (regs[0x34] << 8) | regs[0x35]) & 0xFFFFFE;
            for (uint32_t line = 0; line < lines; ++line) {
                const uint32_t words = Reg16(0x36);
                // Every read but the line's last steps the source on; a line of no words reads
                // nothing but steps over the FXSR word.
                const uint32_t reads = usesSource && words > 0 ? words + fxsr - nfsr : 0;
                uint32_t made = 0;
                auto read = [&] {
                    ShiftIn(Read(src), descending);
                    cost += 4;
                    if (++made < reads) src += sx;
                };
                if (fxsr && usesSource) {
                    if (words > 0) read();
                    else src += sx;
                }
                for (uint32_t i = 1; i <= words; ++i) {
                    const uint16_t mask =
                        static_cast<uint16_t>(i == 1 ? Reg16(0x28) : (i == words ? Reg16(0x2C) : Reg16(0x2A)));
                    if (usesSource) {
                        if (nfsr && i == words) ShiftIn(0, descending);
                        else read();
                    }
                    const uint16_t d = Read(dst);
                    const uint16_t shifted = Shifted(skew);
                    const uint16_t h = static_cast<uint16_t>(Reg16(2 * (smudge ? shifted % 16 : lineNumber)));
                    uint16_t s = 0xFFFF;
                    if (hop == 1) s = h;
                    if (hop == 2) s = shifted;
                    if (hop == 3) s = shifted & h;
                    const uint16_t r = Operation(op, s, d);
                    if (ReadsDestination(op)) cost += 4;
                    Write(dst, static_cast<uint16_t>((d & ~mask) | (r & mask)));
                    cost += 4;
                    if (i < words) dst += dx;
                }
                if (usesSource) src += sy;
                dst += dy;
                lineNumber = (dy < 0 ? lineNumber + 15 : lineNumber + 1) % 16;
            }
            for (int k = 0; k < 4; ++k) {
                regs[0x24 + k] = static_cast<uint8_t>(((src & 0xFFFFFE) >> (24 - 8 * k)) & 0xFF);
                regs[0x32 + k] = static_cast<uint8_t>(((dst & 0xFFFFFE) >> (24 - 8 * k)) & 0xFF);
            }
            regs[0x38] = regs[0x39] = 0;
            regs[0x3C] = static_cast<uint8_t>((regs[0x3C] & 0xF0) | lineNumber);
        }
        regs[0x3C] &= 0x7F;
        cost = std::min<uint64_t>(cost, uint64_t{1} << 30);
    }
};
