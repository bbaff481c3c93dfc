#pragma once

// The decoder's state block and its decoding tables, shared by the decoder and the table builder.

#include "floppy/inflate.h"

#include <cstdint>

// Operation bytes of a table entry.
enum : uint8_t {
    kInflateOpLiteral = 16,  // value is the byte (or the plain symbol of a code-length code)
    kInflateOpEndOfBlock = 15,
    // 0-13: a length or distance whose base is the value, with that many extra bits.
    // 16 + n (n >= 1): link to a sub-table of n index bits at offset value.
    kInflateOpInvalid = 99,
};

struct InflateEntry {
    uint8_t op;
    uint8_t bits;  // code bits this entry consumes (for an invalid entry: the bits its table indexes)
    uint16_t value;
};

// The widest first level a table has: longer codes go through sub-tables behind it.
constexpr int kInflateMaxLookupBits = 9;

enum class InflateTable {
    kComplete,        // built
    kSingleCode,      // built: one code of one bit, its other bit pattern invalid
    kNoCodes,         // every length 0: no table
    kIncomplete,      // no table
    kOverSubscribed,  // no table
    kNoMemory,
};

// Builds the two-level table of a canonical Huffman code (lengths 0-15). Symbols below
// `plainCount` are literals (symbol 256 the end of block when plainCount is 257); the others take
// operation and value from `extraBits` and `bases` (symbols beyond `valueCount` of them are invalid).
// `lookupBits` comes in as the wanted first-level width and goes out as the one used, never above
// kInflateMaxLookupBits nor the longest code. Only complete codes and the single one-bit code are
// built; the caller decides which of them its code may be.
InflateTable InflateBuildTable(const uint8_t* lengths, int count, int plainCount, const uint16_t* bases,
                               const uint8_t* extraBits, int valueCount, int* lookupBits, InflateEntry** table,
                               InflateAllocFn alloc);

constexpr uint32_t kInflateGuard = 0xABCDABCD;
constexpr uint32_t kInflateRingSize = 16384;
constexpr uint32_t kInflateWindowSize = 32768;

struct InflateRollback {
    uint32_t bitBuffer;
    int bitCount;
    uint32_t ringRead;
    uint32_t ringCount;
};

struct InflateState {
    uint32_t guardHead;
    int error;
    int blockState;  // -1 header; 0, 1, 2 set-up of stored, fixed, dynamic; 10, 11, 12 their data
    InflateEntry* literalTable;
    InflateEntry* distanceTable;
    int literalBits;
    int distanceBits;
    uint32_t storedLeft;
    int finalBlock;
    uint32_t bitBuffer;
    int bitCount;
    uint32_t ringRead;
    uint32_t ringCount;
    uint8_t ring[kInflateRingSize];
    InflateRollback rollback;
    uint32_t windowWrite;
    uint32_t windowFlush;
    uint64_t produced;  // decoded bytes so far: back-references may not reach before the first
    int inputAfterEnd;  // bytes were given after the final block
    uint64_t taken;     // bytes moved into the ring so far
    uint8_t window[kInflateWindowSize];
    void* user;
    InflateOutputFn output;
    InflateAllocFn alloc;
    InflateReleaseFn release;
    uint32_t guardTail;
};
