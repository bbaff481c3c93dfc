// What the machine calls of the STE blitter: its register page, the start of a blit after each
// store into it, the blit carried on as time passes, reset and the "BLT!" chunk.
#pragma once

#include <cstdint>

#include "board/snapshot_stream.h"
#include "cpu/cpu.h"

// What a blit reaches of the machine around it: the I/O page's registers.
struct BlitterMachineLink {
    // A word of $FF8000-$FFFFFF read or written `after` cycles after the bus's time now, as the
    // CPU's access there would be (the registers see that time), with no wait state and no
    // exception: where the CPU would take a bus error the read gives $FFFF, the write nothing.
    uint16_t (*ioReadWord)(uint32_t address, int32_t after);
    void (*ioWriteWord)(uint32_t address, uint16_t value, int32_t after);
};
// Connected once at start-up (machine/blitter_wiring.cpp) or by a test; until then the I/O page
// reads all ones and takes no write.
void BlitterConnect(const BlitterMachineLink& link);

// The register page $FF8A00-$FF8AFF in ST byte order.
extern uint8_t g_BlitterRegs[256];
// The page's handlers (the machine bars them on an ST): every byte is storage, and every store
// calls BlitterRun.
uint32_t BlitterReadByte(uint32_t address, const MemRegion* region, int32_t cycle);
uint32_t BlitterReadWord(uint32_t address, const MemRegion* region, int32_t cycle);
void BlitterWriteByte(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
void BlitterWriteWord(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
// After every store into the page: on an STE with BUSY newly set, a blit starts. The lines that
// fit in g_CpuCyclesLeft run now and are taken from it; when lines are left, the CPU's run ends
// after the instruction and the blitter holds the bus.
void BlitterRun();
// True while a blit runs (BUSY set) on an STE: the machine's time goes to BlitterRunFor, not to
// the CPU. Nothing of the blitter runs on an ST.
bool BlitterHoldsBus();
// Carries the running blit on by the lines whose cycles fit in `cycles`, at least one, and
// returns the cycles they took (0 when no blit runs).
int32_t BlitterRunFor(int32_t cycles);
// Ends any blit and clears the page.
void BlitterReset();
// The "BLT!" body; a load that returns false changes nothing and fails the stream with the
// reason, naming the field and its value. On an ST a running blit loads but stays at rest.
bool SaveBlitterChunk(SnapshotStream& file);
bool LoadBlitterChunk(SnapshotStream& file);
