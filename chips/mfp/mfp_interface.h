// What the machine calls of the MFP 68901: its register page, the catch-up, the scheduler's
// queries and the timer state of the "MFP!" chunk.
#pragma once

#include <cstdint>

#include "board/mfp_registers.h"
#include "board/snapshot_stream.h"
#include "cpu/cpu.h"

constexpr int32_t kTimerA = 0, kTimerB = 1, kTimerC = 2, kTimerD = 3;
constexpr int32_t kMfpNoEvent = 2147483647;

extern uint8_t g_MfpRegs[256];

uint32_t MfpReadByte(uint32_t address, const MemRegion* region, int32_t cycle);
uint32_t MfpReadWord(uint32_t address, const MemRegion* region, int32_t cycle);
void MfpWriteByte(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
void MfpWriteWord(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);
// The image at power-on, which the program starts with: 0 in the odd bytes, $FF in the even ones.
void MfpPowerOn();
// Part of IoReset: IERA, IERB $FF; IPRA, IPRB, ISRA, ISRB, IMRA, IMRB and the timer controls 0;
// VR 8.
void MfpIoReset();
// Part of the machine reset, after IoReset: the four timers stopped at 255.
void MfpTimersReset();
// The chip's whole reset on its own (its tests'): MfpTimersReset and MfpIoReset.
void MfpReset();
// GPIP 7's level (high at power-on): a change is an edge on channel 15 as AER bit 7 selects, a
// request when the channel is enabled, unless `request` is false (a reset, a load).
void MfpSetGpip7(bool high, bool request);
void MfpCatchUp(int32_t cycle);
// The catch-up after a CPU run: the same state as MfpCatchUp as far as anything can see, but a
// timer is only advanced when an expiry or a zero crossing falls due (no division otherwise).
void MfpSliceEnd(int32_t cycle);
int32_t MfpTimerNextEvent(int32_t timer, int32_t cycle);
void MfpTimerCountEvent(int32_t timer);
// The timer state block of the "MFP!" chunk (its own version word and the four timers).
bool MfpSaveTimerState(SnapshotStream& file);
bool MfpLoadTimerState(SnapshotStream& file);
