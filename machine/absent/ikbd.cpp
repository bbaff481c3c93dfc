// Stand-in for the keyboard processor, the ACIAs and the host input feed until they exist: the
// ACIA page reads all ones and ignores writes, the processor has nothing to do.
#include "machine/absent/absent_page.h"
#include "machine/devices.h"
#include "machine/host.h"

int32_t g_IkbdTime;
int32_t g_KeybChunkState[17] = {0, 1, 1, 0, 199, 319, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0};

uint32_t AciaReadHandler(uint32_t a, const MemRegion* r, int32_t c) { return AbsentReadByte(a, r, c); }
void AciaWriteHandler(uint32_t a, uint32_t v, const MemRegion* r, int32_t c) { AbsentWrite(a, v, r, c); }

// Without a serial event the processor answers the longest wait.
int32_t IkbdCatchUp() { return 626; }
void IkbdReset() {}
void PollIkbdInput() {}

bool IsKeyDown(int32_t keyCode) { return (g_KeyState[keyCode & 0xFF] & 0x80) != 0; }
