// The keyboard subsystem as the rest of the machine sees it: the HD6301 keyboard processor with
// its program, its ports and key matrix, the two MC6850 ACIAs at $FFFC00 and the host input feed.
#pragma once

#include <cstdint>

#include "board/timing.h"  // the CPU clock and the processor's time units
#include "cpu/cpu.h"

// ---- Wiring to the machine core (set once at start-up; defaults do nothing) ----------------
struct IkbdMachineLink {
    // The 68000's elapsed-cycle counter (g_Cpu.elapsedCycles): inside a CPU run the value at the
    // start of the running slice.
    int32_t (*cpuElapsedCycles)();
    // The shared ACIA interrupt line changed: low = true pulls GPIP bit 4 low and sets IPRB bit 6
    // when IERB bit 6 is set; false sets GPIP bit 4 again. Either way the CPU's run must end
    // (CpuEndRun) so that the scheduler looks at the line.
    void (*aciaIrqLine)(bool low);
};
void IkbdConnect(const IkbdMachineLink& link);

// ---- Keyboard processor ---------------------------------------------------------------------
extern int32_t g_IkbdTime;  // 1/32 microsecond units; one HD6301 cycle is 32 units

bool IkbdInit();
void IkbdReset();
int32_t IkbdCatchUp();  // microseconds (1-626) until the next serial event

// 68000 cycles to processor time units: trunc(cycles * kIkbdUnitsPerSecond / kCpuCyclesPerSecond).
int32_t IkbdCyclesToUnits(int32_t cycles);

// ---- ACIAs (byte accesses of the $FFFC00 page) ------------------------------------------------
uint8_t AciaRead(uint8_t offset);
void AciaWrite(uint8_t offset, uint8_t value);
// The page's byte handlers, as the machine's I/O dispatch calls them (region and cycle unused);
// address is the 24-bit ST address.
uint32_t AciaReadHandler(uint32_t address, const MemRegion* region, int32_t cycle);
void AciaWriteHandler(uint32_t address, uint32_t value, const MemRegion* region, int32_t cycle);

// ---- Key matrix and host input --------------------------------------------------------------
void IkbdSetKey(uint8_t code);  // bit 7 clear: press scancode; set: release (code & $7F)
// A key change (as IkbdSetKey's code) for the matrix in its turn: applied at once when the program
// has scanned the change before it, else after that scan, so that each change is scanned on its
// own and the program reports them in the order they came.
void IkbdQueueKey(uint8_t code);
// Queues the release of every key the matrix holds down once the waiting changes are in, in
// scancode order: after a snapshot load no host holds the keys it saved down.
void IkbdReleaseAllKeys();

#pragma pack(push, 1)
struct IkbdInput {
    uint8_t port0Device;  // 0 none, 1 joystick, 2 mouse
    uint8_t port0Button;
    uint8_t port0Directions;
    uint8_t unused3;
    int32_t port0MotionX;
    int32_t port0MotionY;
    uint8_t port0NewMotion;
    uint8_t port1Device;
    uint8_t port1Fire;
    uint8_t port1Directions;
    int32_t port1MotionX;
    int32_t port1MotionY;
    uint8_t port1NewMotion;
    uint8_t unused25[3];
};
#pragma pack(pop)
static_assert(sizeof(IkbdInput) == 28, "IkbdInput is saved byte for byte");
extern IkbdInput g_IkbdInput;

// One mouse read of the host layer.
struct IkbdMouseRead {
    int32_t dx, dy;
    bool left, right, leftChanged, rightChanged;
};

// The host layer's side of the per-frame feed (DirectInput in the Windows front end).
struct IkbdHostInput {
    int32_t (*machineRunning)();  // nonzero while the machine runs (plainly or under the debugger)
    // One keyboard poll: its key changes reach the key queue (IkbdQueueKey) in their order.
    void (*pollKeyboard)();
    bool (*keyDown)(int32_t dikCode);  // as the last poll left the key
    int32_t (*arrowForJoystick)();     // setting "bArrowForJoystick"
    uint8_t (*joystickBits)();         // 1 up, 2 down, 4 left, 8 right, $80 fire
    void (*readMouse)(IkbdMouseRead* out);
};
void IkbdConnectHostInput(const IkbdHostInput& host);

void PollIkbdInput();

// The program image placed at $F000 (generated at build time from firmware/ikbd.asm).
extern const uint8_t g_IkbdFirmware[4096];

// ---- Snapshot chunk ("ACIA") ----------------------------------------------------------------
// The byte stream of a snapshot file as the snapshot helpers give it. Every operation returns
// false on failure. readPackedBlock must decompress with a bounds-checked decompressor into at
// most capacity bytes and return the block's stored raw size through rawSize, failing with the
// reason, which names the block as `field`. readVersion reads the body's version word and fails,
// telling the reason, when it is outside oldest to newest. holds is true when `bytes` more
// remain, and otherwise fails telling the field the body ends in; refuse fails with `what`, the
// reason the body cannot be loaded ("holds ...", after the part's name).
struct IkbdChunkStream {
    void* file;
    bool (*writeU32)(void* file, uint32_t value);
    bool (*readU32)(void* file, uint32_t* value);
    bool (*writeBlock)(void* file, const void* data, uint32_t size);
    bool (*readBlock)(void* file, void* data, uint32_t size);
    bool (*writePackedBlock)(void* file, const void* data, uint32_t size);
    bool (*readPackedBlock)(void* file, void* data, uint32_t capacity, uint32_t* rawSize, const char* field);
    bool (*readVersion)(void* file, uint32_t oldest, uint32_t newest, uint32_t* version);
    bool (*holds)(void* file, uint32_t bytes, const char* field);
    bool (*refuse)(void* file, const char* what);
};

// The whole keyboard subsystem (processor, registers, ports, mouse, serial link, both ACIAs).
// A load that fails changes nothing.
bool SaveAciaChunk(const IkbdChunkStream& stream);
bool LoadAciaChunk(const IkbdChunkStream& stream);
