#pragma once

// The floppy part of the ST's $FF86 I/O page: the DMA mode register, the DMA address and the
// WD1772 registers reached through the DMA chip, over g_Drive. Only the low 8 bits of an address
// select the register. $FF8604 reaches the controller only while the DMA mode selects it; on the
// hard-disk bus nothing answers. Without a drive object the page reads all ones and ignores
// writes. While an STX image is inserted every access goes to the STX library instead
// (pasti/pasti.h).

#include <cstdint>

#include "cpu/cpu.h"

// The register $FF8604 reaches: 0 status/command, 1 track, 2 sector, 3 data, 4 DMA sector count.
// Both are of the last DMA mode written, and are kept in the drive's "FDC!" body.
extern int g_FdcRegSelect;
// Nonzero when the DMA mode does not select the floppy controller.
extern int g_FdcNotSelected;

// The page's handlers, as the machine's I/O dispatch calls them (region and cycle unused).
uint32_t FdcReadByte(uint32_t address, const MemRegion* region, int32_t cycle);
uint32_t FdcReadWord(uint32_t address, const MemRegion* region, int32_t cycle);
void FdcWriteByte(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
void FdcWriteWord(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);

// g_Drive holds an STX image: the page, resets, time steps and port A go to the STX library.
bool FdcStxImageInserted();

// Machine reset, the scheduler's step and YM2149 port A writes: they concern STX images, which
// need their library; a reset also releases the controller's interrupt line and ends a forced
// interrupt's conditions and a running read track or read address, the drive's registers and
// other timers left as they are.
void FdcReset();
void FdcHbl();
void FdcPortAWrite(uint32_t ignored, uint32_t value);
