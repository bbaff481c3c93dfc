// Stand-in for the YM2149 until it exists: the page reads all ones and ignores writes, the
// frame renders silence.
#include <cstring>

#include "machine/absent/absent_page.h"
#include "machine/devices.h"

RegWriteRecord g_YmLogBuffer[kYmLogRecords + 1];
RegWriteLog g_YmLog = {g_YmLogBuffer, 0};
uint8_t g_YmRegs[16];

uint32_t YmPageReadByte(uint32_t a, const MemRegion* r, int32_t c) { return AbsentReadByte(a, r, c); }
uint32_t YmPageReadWord(uint32_t a, const MemRegion* r, int32_t c) { return AbsentReadWord(a, r, c); }
void YmPageWriteByte(uint32_t a, uint32_t v, const MemRegion* r, int32_t c) { AbsentWrite(a, v, r, c); }
void YmPageWriteWord(uint32_t a, uint32_t v, const MemRegion* r, int32_t c) { AbsentWrite(a, v, r, c); }

void YmReset() {}

void YmRender(const RegWriteRecord*, int32_t* out, int32_t count) {
    std::memset(out, 0, sizeof(int32_t) * static_cast<size_t>(count));
}

bool YmSaveState(SnapshotStream& f) { return AbsentSaveState(f); }
bool YmLoadState(SnapshotStream& f) { return AbsentLoadState(f); }
