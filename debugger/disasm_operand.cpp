// Effective-address operand texts and the MOVEM register-list helpers.
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "debugger/disasm_internal.h"

// Two characters per register, so register n starts at offset 2 * n: d0-d7 are numbers 0-7, a0-a7
// are 8-15. The 33rd character is the terminator.
const char g_DisasmRegNames[33] = "d0d1d2d3d4d5d6d7a0a1a2a3a4a5a6a7";

namespace {

void PrintOperand(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Overwrites the shared g_DisasmOperand and cuts text that does not fit, so a caller must use one
// operand's text before formatting the next.
void PrintOperand(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(g_DisasmOperand, sizeof g_DisasmOperand, format, args);
    va_end(args);
}

// Brief extension word of d8(An,Xn) and d8(PC,Xn): bit 15 kind, bits 14-12 register,
// bit 11 size, bits 7-0 signed displacement; bits 10-8 are not looked at.
struct BriefExtension {
    int displacement;
    char kind;
    int reg;
    char size;
};

BriefExtension ReadBriefExtension() {
    const std::uint16_t word = DisasmReadWord();
    // The cast to int8_t extends the sign: a low byte of $FE becomes -2.
    return {static_cast<std::int8_t>(word & 0xFF), (word & 0x8000) ? 'a' : 'd', static_cast<int>((word >> 12) & 7),
            (word & 0x0800) ? 'l' : 'w'};
}

// The immediate's size belongs to the opcode row, whatever operand position asks for it.
std::uint32_t ReadImmediate() {
    // A byte immediate still takes a whole extension word, of which the low byte is kept. Sizes 4
    // and 0 both take the default path and read two words.
    switch (g_DisasmSizeTable[g_DisasmOpcode >> 6]) {
        case 1: return DisasmReadWord() & 0xFFu;
        case 2: return DisasmReadWord();
        default: {
            // The high word is read in a statement of its own because C++ does not fix the order
            // in which the two sides of | are evaluated.
            const std::uint32_t high = DisasmReadWord();
            return (high << 16) | DisasmReadWord();
        }
    }
}

// Index is the six-bit mode and register field, so each instance keeps just one branch: index 29
// ($1D) is mode 3, register 5, and prints "(a5)+".
template <unsigned Index>
void FormatOperand() {
    constexpr unsigned kMode = Index >> 3;
    constexpr int kReg = Index & 7;
    if constexpr (kMode == 0) {
        PrintOperand("d%d", kReg);
    } else if constexpr (kMode == 1) {
        PrintOperand("a%d", kReg);
    } else if constexpr (kMode == 2) {
        PrintOperand("(a%d)", kReg);
    } else if constexpr (kMode == 3) {
        PrintOperand("(a%d)+", kReg);
    } else if constexpr (kMode == 4) {
        PrintOperand("-(a%d)", kReg);
    } else if constexpr (kMode == 5) {
        const int d = static_cast<std::int16_t>(DisasmReadWord());
        PrintOperand("%c$%X(a%d)", d < 0 ? '-' : '+', static_cast<unsigned>(d < 0 ? -d : d), kReg);
    } else if constexpr (kMode == 6) {
        const BriefExtension x = ReadBriefExtension();
        const unsigned magnitude = static_cast<unsigned>(x.displacement < 0 ? -x.displacement : x.displacement);
        PrintOperand(x.displacement < 0 ? "-$%X(a%d,%c%d.%c)" : "+$%X(a%d,%c%d.%c)", magnitude, kReg, x.kind, x.reg,
                     x.size);
    } else if constexpr (kReg == 0) {
        // The sign extension of a short absolute address is done in text: $8000 prints as
        // $FFFF8000.W, $1234 as $1234.W.
        const unsigned w = DisasmReadWord();
        PrintOperand("$%s%X.W", (w & 0x8000) ? "FFFF" : "", w);
    } else if constexpr (kReg == 1) {
        const std::uint32_t high = DisasmReadWord();
        PrintOperand("$%X", static_cast<unsigned>((high << 16) | DisasmReadWord()));
    } else if constexpr (kReg == 2) {
        // PC-relative addresses count from the extension word itself, so its address is saved
        // before the read. With the word at $1000, a displacement of $FFFE gives $FFE.
        const std::uint32_t at = g_DisasmAddr;
        const std::int32_t d = static_cast<std::int16_t>(DisasmReadWord());
        PrintOperand("$%X(pc)", static_cast<unsigned>(at + static_cast<std::uint32_t>(d)));
    } else if constexpr (kReg == 3) {
        const std::uint32_t at = g_DisasmAddr;
        const BriefExtension x = ReadBriefExtension();
        PrintOperand("$%X(pc,%c%d)", static_cast<unsigned>(at + static_cast<std::uint32_t>(x.displacement)), x.kind,
                     x.reg);
    } else if constexpr (kReg == 4) {
        PrintOperand("#$%X", static_cast<unsigned>(ReadImmediate()));
    } else {
        PrintOperand("????");
    }
}

template <std::size_t... Index>
constexpr std::array<DisasmFormatter, 64> MakeEaTable(std::index_sequence<Index...>) {
    return {&FormatOperand<Index>...};
}

}  // namespace

const std::array<DisasmFormatter, 64> g_DisasmEaTable = MakeEaTable(std::make_index_sequence<64>{});

void DisasmFormatEa(unsigned index) { g_DisasmEaTable[index & 63](); }

// Collects runs of set bits, bit 0 being d0: $0307 gives "d0-d2/a0-a1". A run may cross from d7 to
// a0, and an empty mask gives an empty text. The longest list, five pairs and a single register,
// needs 33 characters in out with its terminator.
void DisasmRegisterList(std::uint16_t mask, char* out) {
    char* p = out;
    int start = 0;
    int length = 0;
    // The extra step at 16 closes a run that reaches a7.
    for (int j = 0; j <= 16; ++j) {
        if (j < 16 && (mask >> j) & 1) {
            if (length == 0) start = j;
            ++length;
        } else if (length > 0) {
            *p++ = g_DisasmRegNames[2 * start];
            *p++ = g_DisasmRegNames[2 * start + 1];
            if (length > 1) {
                const int last = start + length - 1;
                *p++ = '-';
                *p++ = g_DisasmRegNames[2 * last];
                *p++ = g_DisasmRegNames[2 * last + 1];
            }
            *p++ = '/';
            length = 0;
        }
    }
    if (p != out) --p;  // the last "/" becomes the end of the text
    *p = '\0';
}

// MOVEM to -(An) stores its mask with a7 in bit 0; mirroring turns it into the order
// DisasmRegisterList expects, so $0001 becomes $8000.
std::uint16_t DisasmReverseMask(std::uint16_t mask) {
    std::uint16_t reversed = 0;
    for (int i = 0; i < 16; ++i)
        if ((mask >> i) & 1) reversed |= static_cast<std::uint16_t>(1u << (15 - i));
    return reversed;
}
