// Stand-in for the STE DMA sound until it exists: the page reads all ones and ignores writes,
// nothing plays.
#include "machine/absent/absent_page.h"
#include "machine/devices.h"

uint32_t DmaSoundPageReadByte(uint32_t a, const MemRegion* r, int32_t c) { return AbsentReadByte(a, r, c); }
uint32_t DmaSoundPageReadWord(uint32_t a, const MemRegion* r, int32_t c) { return AbsentReadWord(a, r, c); }
void DmaSoundPageWriteByte(uint32_t a, uint32_t v, const MemRegion* r, int32_t c) { AbsentWrite(a, v, r, c); }
void DmaSoundPageWriteWord(uint32_t a, uint32_t v, const MemRegion* r, int32_t c) { AbsentWrite(a, v, r, c); }

void DmaSoundReset() {}
void DmaSoundEndFrame() {}
void DmaSoundNewFrame() {}
void DmaSoundMix(int32_t*, int32_t) {}

bool SaveDacChunk(SnapshotStream& f) { return AbsentSaveState(f); }
bool LoadDacChunk(SnapshotStream& f) { return AbsentLoadState(f); }
