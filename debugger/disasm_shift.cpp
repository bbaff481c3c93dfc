// Line E: shifts and rotates of data registers and of memory words.
#include <cstdio>

#include "debugger/disasm_internal.h"

using namespace disasm;

void DisasmRegisterShift() {
    // Direction (bit 8) and size text, then the kind literal by bits 4-3.
    static constexpr const char* kDirectionSize[2][3] = {{"r.b", "r.w", "r.l"}, {"l.b", "l.w", "l.l"}};
    char count[10];
    if (g_DisasmOpcode & 0x20) std::snprintf(count, sizeof count, "d%u,d%u", Rx(), Ry());
    else std::snprintf(count, sizeof count, "#$%X,d%u", Rx() == 0 ? 8u : Rx(), Ry());
    const char* directionSize = kDirectionSize[(g_DisasmOpcode >> 8) & 1][SizeField()];
    switch ((g_DisasmOpcode >> 3) & 3) {
        case 0: Print("as%s   %s", directionSize, count); break;
        case 1: Print("ls%s   %s", directionSize, count); break;
        case 2: Print("rox%s  %s", directionSize, count); break;
        default: Print("ro%s   %s", directionSize, count); break;
    }
}

void DisasmMemoryShift() {
    // By bits 10-8: kind and direction.
    static constexpr const char* kNames[8] = {"asr ", "asl ", "lsr ", "lsl ", "roxr", "roxl", "ror ", "rol "};
    DisasmFormatEa(Ea());
    Print("%s    %s", kNames[(g_DisasmOpcode >> 8) & 7], g_DisasmOperand);
}
