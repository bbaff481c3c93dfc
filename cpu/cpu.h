// Public interface of the 68000 engine: the state block, the memory maps and the entry points
// that the machine core, the snapshot code and the debugger use between runs.
#pragma once

#include <cstdint>

struct MemRegion;

// Access callbacks of a map region. The address is already reduced to 24 bits; the cycle
// position is CpuElapsedCycles() at the moment of the access.
using IoReadHandler = uint32_t (*)(uint32_t address, const MemRegion* region, int32_t cyclePosition);
using IoWriteHandler = void (*)(uint32_t address, uint32_t value, const MemRegion* region, int32_t cyclePosition);

// Low bound of the entry that ends every map.
constexpr uint32_t kMapEnd = 0xFFFFFFFF;

// One entry of a fetch map. The instruction word at address a lies at hostOffset + a; the
// host memory behind [low, high] must exist. low must be even, high odd.
struct FetchRegion {
    uint32_t low;
    uint32_t high;  // inclusive
    uintptr_t hostOffset;
};

// One entry of a data map. Plain memory (no callback) holds 68000 words in host byte order: the
// word at a is the host u16 at hostBase + (a - low), the byte at a the host byte at
// (hostBase + (a - low)) ^ 1. A read map uses onRead, a write map onWrite. low even, high odd.
struct MemRegion {
    uint32_t low;
    uint32_t high;  // inclusive
    IoReadHandler onRead;
    IoWriteHandler onWrite;
    uint8_t* hostBase;
};

// The five maps of one mode.
struct CpuMaps {
    const FetchRegion* fetch;
    const MemRegion* readByte;
    const MemRegion* readWord;
    const MemRegion* writeByte;
    const MemRegion* writeWord;
};

// Bits of CpuContext::pendingIrq.
constexpr uint8_t kCpuStopped = 0x01;  // stopped; with an odd PC: halted

// The architectural state. Between runs every field is authoritative; during a run the PC and the
// condition codes live in the engine (g_CpuPc, g_CpuCc, g_CpuFlagX).
struct CpuContext {
    CpuMaps current;
    CpuMaps supervisor;
    CpuMaps user;
    void (*resetCallback)();
    union {
        uint32_t regs[16];  // D0-D7 then A0-A7, the numbering of a brief extension word
        struct {
            uint32_t d[8];
            uint32_t a[8];  // a[7] is the stack pointer of the current mode
        };
    };
    uint32_t otherSp;  // stack pointer of the mode not in use
    uint32_t pc;
    int32_t elapsedCycles;
    uint8_t pendingIrq;    // bit 0 kCpuStopped, bits 1-7 pending levels
    uint8_t irqVector[7];  // vector number of the pending level L at irqVector[L - 1]
    uint16_t sr;
};

extern CpuContext g_Cpu;

// The remaining budget of the running slice; a memory callback adds wait states by lowering it.
extern int32_t g_CpuCyclesLeft;

// CpuRun results other than an address of a RESET instruction.
constexpr uint32_t kCpuRunNormal = 0x80000000u;
constexpr uint32_t kCpuRunHalted = 0xFFFFFFFFu;

int CpuBuildJumpTable();
uint32_t CpuRun(int32_t cycles);
int CpuEndRun();
// The run then ends after any instruction that sets the interrupt mask below level (0: never),
// so that an interrupt held back by the mask is raised at once; valid until changed.
void CpuEndRunBelowMask(int32_t level);
int CpuReset();
int32_t CpuRaiseIrq(int32_t level, int32_t vector);
// Takes the highest pending interrupt the mask lets in, between runs; true when one was taken
// (the PC then stands on its handler, or on the handler of a fault taking it raised).
bool CpuServiceIrq();
void CpuSignalBusError();
// For another bus master's access (the blitter's) to a device: puts `signal` in place of the bus
// error waiting for the CPU and returns the one it replaces. The master sets 0 before its access,
// learns from the value it puts back whether the access signalled one, and no exception follows.
uint8_t CpuSwapBusErrorSignal(uint8_t signal);

// The engine's words that carry over from one run to the next, which a snapshot holds beside the
// state block: the pairing credit an odd cycle count left (0 or 4), the prefetch latch (its
// position 1 when not armed) and a bus error waiting for the next dispatch (1 signalled, 2 a
// fetch outside every region, at fetchFaultAddress), and the idle cycles the last instruction's
// rounding left (its nominal cycles modulo 4: 0 or 2), which a taken short branch shares.
struct CpuCarriedWords {
    uint32_t pairingCredit;
    uint32_t latchPos;
    uint16_t latchOpcode, latchExt;
    uint8_t busErrorPending;
    uint32_t fetchFaultAddress;
    uint32_t roundingIdle;
};
CpuCarriedWords CpuTakeCarriedWords();
void CpuPutCarriedWords(const CpuCarriedWords& words);

// The debugger's peek: the stored word of a memory entry of the supervisor read-word map; an I/O
// entry (no register handler runs) or no entry gives all ones. Changes nothing in the machine.
uint32_t CpuPeekMemoryWord(uint32_t address);
uint32_t CpuPokeByte(uint32_t address, uint32_t value);
int32_t CpuElapsedCycles();
int32_t CpuTakeElapsedCycles();
uint32_t CpuCurrentPc();
