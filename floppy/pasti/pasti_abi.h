#pragma once

// What Kovra and the STX library exchange: the records, the callbacks Kovra gives it and the table
// of operations it gives back. The layouts are those of 32-bit Windows (every field 4 bytes); a
// 64-bit build widens the pointer fields and can only talk to a library built from this header.

#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define PASTI_CALL __cdecl
#else
#define PASTI_CALL
#endif

struct PastiIoRecord {
    uint32_t address;
    uint32_t data;  // the value written; a read's value comes back here
    uint32_t programCounter;
    uint32_t cycles;   // PastiClock
    uint32_t result;   // what a time step returns
    uint32_t irqLine;  // after the call: nonzero = asserted
    uint32_t reserved[6];
};

struct PastiDmaRecord {
    uint32_t reserved;
    uint32_t byteCount;
    const uint8_t* bytes;  // in disk order
    uint32_t stAddress;
};

struct PastiImageRecord {
    uint32_t kind;          // 2
    uint32_t version;       // 3
    const char* extension;  // ".stx"
    const uint8_t* image;
    uint32_t size;
    uint32_t sizeAgain;
    uint32_t reserved[5];
};

struct PastiStateRecord {
    uint8_t* buffer;
    uint32_t size;
    uint32_t cycles;
};

struct PastiStatusRecord {
    uint8_t bytes[32];  // byte 13: the drive's track
};
constexpr int kPastiStatusTrackByte = 13;

// The callbacks, in the order of their table.
using PastiDmaWriteCallback = int(PASTI_CALL*)(PastiDmaRecord* record);
using PastiIntCallback = void(PASTI_CALL*)(int value);

struct PastiCallbacks {
    void* none0;
    PastiDmaWriteCallback dmaWrite;
    PastiIntCallback motorSound;
    PastiIntCallback irqLine;
    void* none4;
    PastiIntCallback nothing5;
    PastiIntCallback nothing6;
};

// The operations Kovra calls, by their index in the library's table; the others stay unused.
struct PastiOperations {
    int(PASTI_CALL* io)(int mode, PastiIoRecord* record);     // 0
    int(PASTI_CALL* portA)(uint32_t value, uint32_t cycles);  // 1
    void* unused2;
    void* unused3;
    int(PASTI_CALL* reset)(int hard);  // 4
    void* unused5;
    int(PASTI_CALL* insert)(int drive, int a, int b, int c, PastiImageRecord* image);  // 6
    void* unused7;
    void* unused8;
    void* unused9;
    void* unused10;
    int(PASTI_CALL* saveState)(PastiStateRecord* state);  // 11
    int(PASTI_CALL* loadState)(PastiStateRecord* state);  // 12
    void* unused13;
    void* unused14;
    int(PASTI_CALL* status)(PastiStatusRecord* status);  // 15
};

enum PastiIoMode { kPastiTimeStep = 0, kPastiRead = 1, kPastiWrite = 2 };

struct PastiInitBlock {
    uint32_t size;  // 28
    uint32_t three;
    uint32_t two;
    const PastiCallbacks* callbacks;
    uint32_t one;
    uint32_t zero;
    const PastiOperations* operations;  // written by the library
};

using PastiInitFunction = int(PASTI_CALL*)(PastiInitBlock* block);

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(PastiIoRecord) == 48, "32-bit layout");
static_assert(sizeof(PastiDmaRecord) == 16, "32-bit layout");
static_assert(sizeof(PastiImageRecord) == 44, "32-bit layout");
static_assert(sizeof(PastiStateRecord) == 12, "32-bit layout");
static_assert(sizeof(PastiCallbacks) == 28, "32-bit layout");
static_assert(sizeof(PastiOperations) == 64, "32-bit layout");
static_assert(sizeof(PastiInitBlock) == 28, "32-bit layout");
#endif
static_assert(sizeof(PastiStatusRecord) == 32, "status layout");
