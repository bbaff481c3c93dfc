#pragma once

// The stand-in for the STX library, a test double: it emulates no controller and no disk. It
// checks what Kovra hands it, logs every call with copies of its records, answers register reads
// from a script, takes images that begin with "RSY\0", reports the interrupt line and the track it
// is told to, writes by DMA on command and keeps a small state blob. Built as pasti.dll for
// Windows (the control calls below are exported beside "pastiInit") and as a static library
// natively.

#include "floppy/pasti/pasti_abi.h"

#include <cstdint>

#if defined(_WIN32)
#define STANDIN_EXPORT extern "C" __declspec(dllexport)
#else
#define STANDIN_EXPORT extern "C"
#endif

STANDIN_EXPORT int PASTI_CALL pastiInit(PastiInitBlock* block);

// The calls so far, one line each ("io 1 ff8604 data=0 pc=fc0030 cycles=512 -> 7 irq=0").
STANDIN_EXPORT const char* PASTI_CALL StandinLog();
// Forgets the log and the script.
STANDIN_EXPORT void PASTI_CALL StandinReset();
// The next register read answers value (reads without a queued value answer 0).
STANDIN_EXPORT void PASTI_CALL StandinQueueRead(uint32_t value);
// The interrupt line reported after every call from now on.
STANDIN_EXPORT void PASTI_CALL StandinSetIrqLine(int asserted);
// The next time step writes count bytes (at most 64) to the ST address by DMA.
STANDIN_EXPORT void PASTI_CALL StandinQueueDma(uint32_t stAddress, const uint8_t* bytes, uint32_t count);
// The track the status reports.
STANDIN_EXPORT void PASTI_CALL StandinSetTrack(int track);
// Reads the whole image it was last given, as the library may do at any time: the sum of its bytes.
STANDIN_EXPORT uint32_t PASTI_CALL StandinImageSum();
// Calls the motor callback it was given.
STANDIN_EXPORT void PASTI_CALL StandinMotor(int on);

constexpr const char* kStandinStateBlob = "pasti stand-in state";
