// Stand-in for the floppy controller and the drive until they exist: the page reads all ones and
// ignores writes, no image is ever inserted.
#include "machine/absent/absent_page.h"
#include "machine/devices.h"

int32_t g_PastiIrqPending;

uint32_t FdcReadByte(uint32_t a, const MemRegion* r, int32_t c) { return AbsentReadByte(a, r, c); }
uint32_t FdcReadWord(uint32_t a, const MemRegion* r, int32_t c) { return AbsentReadWord(a, r, c); }
void FdcWriteByte(uint32_t a, uint32_t v, const MemRegion* r, int32_t c) { AbsentWrite(a, v, r, c); }
void FdcWriteWord(uint32_t a, uint32_t v, const MemRegion* r, int32_t c) { AbsentWrite(a, v, r, c); }

void FdcReset() {}
void FdcHbl() {}
bool DriveHasStxImage() { return false; }
void DriveUpdate(int32_t) {}

bool DriveSaveState(SnapshotStream& f) { return AbsentSaveState(f); }
bool DriveLoadState(SnapshotStream& f) { return AbsentLoadState(f); }
