// A register page without its device: every offset reads all ones, writes are ignored.
#pragma once

#include <cstdint>

#include "cpu/cpu.h"
#include "machine/snapshot/snapshot_stream.h"

inline uint32_t AbsentReadByte(uint32_t, const MemRegion*, int32_t) { return 0xFF; }
inline uint32_t AbsentReadWord(uint32_t, const MemRegion*, int32_t) { return 0xFFFF; }
inline void AbsentWrite(uint32_t, uint32_t, const MemRegion*, int32_t) {}

// The snapshot body of an absent part: nothing is written, nothing is read.
inline bool AbsentSaveState(SnapshotStream&) { return true; }
inline bool AbsentLoadState(SnapshotStream&) { return true; }
