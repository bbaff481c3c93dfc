// Stand-in for the blitter until it exists: the page stores its bytes, nothing is copied.
#include <cstring>

#include "machine/absent/absent_page.h"
#include "machine/devices.h"

uint8_t g_BlitterRegs[256];

void BlitterRun() {}
void BlitterReset() { std::memset(g_BlitterRegs, 0, sizeof g_BlitterRegs); }

bool SaveBlitterChunk(SnapshotStream& f) { return AbsentSaveState(f); }
bool LoadBlitterChunk(SnapshotStream& f) { return AbsentLoadState(f); }
