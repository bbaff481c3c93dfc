// What the machine calls of the YM2149: its register page, reset, the frame's render and the
// body of the "SND!" chunk.
#pragma once

#include <cstdint>

#include "board/reg_write_log.h"
#include "board/snapshot_stream.h"
#include "cpu/cpu.h"

// Registers 0-15 as the CPU last wrote them. Register 14 is port A, the floppy's drive and side
// select (bit 0 low: side 1; bits 1 and 2 low: drive A, drive B): never logged, read by the
// drive from here, and each write is handed to FdcPortAWrite.
extern uint8_t g_YmRegs[16];
constexpr int32_t kYmPortA = 14;
constexpr int32_t kYmPortB = 15;
// The register $FF8802 reaches, as last written to $FF8800 (above 15: none).
extern uint32_t g_YmSelect;

uint32_t YmReadByte(uint32_t address, const MemRegion* region, int32_t cycle);
uint32_t YmReadWord(uint32_t address, const MemRegion* region, int32_t cycle);
void YmWriteByte(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
void YmWriteWord(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
// Part of IoReset: in g_YmRegs the mixer (register 7) $FF, the three volumes 0.
void YmIoReset();
// Part of the machine reset: CYm2149::Reset of g_Ym and an empty log.
void YmReset();
// CYm2149::Render of g_Ym.
void YmRender(const RegWriteRecord* records, int32_t* out, int32_t count);
// CYm2149::SaveState and CYm2149::LoadState of g_Ym: the body inside the "SND!" chunk.
bool YmSaveState(SnapshotStream& file);
bool YmLoadState(SnapshotStream& file);
