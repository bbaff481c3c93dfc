// The bodies of the snapshot chunks the machine core writes itself, and the wrappers around the
// bodies of the chips and the drive. Every loader reads its whole body into locals, checks every
// value that could index, overrun or hang, and changes the machine only when all of it is valid.
#pragma once

#include <optional>

#include "board/snapshot_stream.h"
#include "machine/machine_control.h"

// "MAIN": machine type, drive A, the loaded TOS, the machine TOS booted with.
bool SaveMainChunk(SnapshotStream& file);
bool LoadMainChunk(SnapshotStream& file);
// The machine TOS booted with, as the "MAIN" chunk loaded last holds it; none when that chunk's
// version had no such field. The snapshot manager applies it once the whole load succeeded.
extern std::optional<BootedMachine> g_LoadedBootedMachine;
// "68K!": the CPU's registers, cycle counter and SR, the debugger's breakpoints.
bool Save68kChunk(SnapshotStream& file);
bool Load68kChunk(SnapshotStream& file);
// "MFP!": the MFP's register page and timer state.
bool SaveMfpChunk(SnapshotStream& file);
bool LoadMfpChunk(SnapshotStream& file);
// "IT! ": the scheduler's state.
bool SaveItChunk(SnapshotStream& file);
bool LoadItChunk(SnapshotStream& file);
// "SHFT": video base registers, the renderer's palette, the shifter's page, the resolution.
bool SaveShftChunk(SnapshotStream& file);
bool LoadShftChunk(SnapshotStream& file);
// "SND!": a version word, the register $FF8802 reaches, port B and the drive noise, then the
// YM2149's own body.
bool SaveSndChunk(SnapshotStream& file);
bool LoadSndChunk(SnapshotStream& file);
// "RAM!": the RAM size code and the RAM, packed.
bool SaveRamChunk(SnapshotStream& file);
bool LoadRamChunk(SnapshotStream& file);
// "KEYB": a record of the format that nothing uses, written as it stands in every file and
// passed over on load (a body of another length fails).
bool SaveKeybChunk(SnapshotStream& file);
bool LoadKeybChunk(SnapshotStream& file);
// "ACIA": the keyboard subsystem's chunk over this stream.
bool SaveAciaChunk(SnapshotStream& file);
bool LoadAciaChunk(SnapshotStream& file);

// Before a file's chunks load, once the running machine is kept: the frame's video and YM2149
// logs start again empty at cycle 0, for the chunks to set the frame they go on with ("DAC!" sets
// the DMA sound's).
void StartLoadedFrame();

// The "IT! " field this system does not use, written back as it was loaded.
extern uint32_t g_ItReserved;
