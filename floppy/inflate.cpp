/*
 * Decodes a deflate stream that arrives in pieces, as a state machine that can stop wherever the
 * input ends. InflateFeed copies input into the ring and runs one step at a time through RunStep,
 * which picks the step from blockState. A step draws bits from the ring through the bit buffer and
 * puts decoded bytes into the window, which FlushWindow passes to the output callback. A step that
 * runs out of input is rolled back to its last snapshot and repeated when more bytes have come.
 * The first failure sets `error`, and later feeds are refused.
 */
#include "floppy/inflate.h"

#include "floppy/inflate_state.h"

#include <cstring>

namespace {

enum class Step { kDone, kShort, kFailed };

// blockState holds the stream's own block type, 0 to 2, while a block is being set up, so the
// other states take values outside that range.
constexpr int kBlockHeader = -1;
constexpr int kStoredData = 10;
constexpr int kFixedData = 11;
constexpr int kDynamicData = 12;

// Lengths 3-258 of symbols 257-285 and distances 1-32768 of symbols 0-29.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                        33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr int kLiteralLengthCodes = 286;
constexpr int kDistanceCodes = 30;
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

bool IsValid(const InflateState* s) {
    return s != nullptr && s->guardHead == kInflateGuard && s->guardTail == kInflateGuard;
}

// The snapshot covers just the input position. Bytes already put into the window are not undone,
// so a step that produces output must take a new snapshot after each byte or symbol it has
// finished.
void SetRollback(InflateState* s) { s->rollback = {s->bitBuffer, s->bitCount, s->ringRead, s->ringCount}; }

void RestoreRollback(InflateState* s) {
    s->bitBuffer = s->rollback.bitBuffer;
    s->bitCount = s->rollback.bitCount;
    s->ringRead = s->rollback.ringRead;
    s->ringCount = s->rollback.ringCount;
}

// Pulls one more input byte into the bit buffer; false when the ring is empty.
bool PullByte(InflateState* s) {
    if (s->ringCount == 0) return false;
    // The new byte goes above the bits still held, so the earliest bit is the lowest. The OR
    // relies on the bits from bitCount up being zero, which TakeBits keeps by shifting zeros in.
    s->bitBuffer |= static_cast<uint32_t>(s->ring[s->ringRead]) << s->bitCount;
    s->ringRead = (s->ringRead + 1) & (kInflateRingSize - 1);
    --s->ringCount;
    s->bitCount += 8;
    return true;
}

bool NeedBits(InflateState* s, int count) {
    while (s->bitCount < count)
        if (!PullByte(s)) return false;
    return true;
}

// The caller must first secure `count` bits through NeedBits or DecodeEntry. A count of 0 gives 0,
// as lengths without extra bits need.
uint32_t TakeBits(InflateState* s, int count) {
    const uint32_t value = s->bitBuffer & ((1u << count) - 1);
    s->bitBuffer = count < 32 ? s->bitBuffer >> count : 0;
    s->bitCount -= count;
    return value;
}

void FreeTables(InflateState* s) {
    if (s->literalTable != nullptr) s->release(s->literalTable);
    if (s->distanceTable != nullptr) s->release(s->distanceTable);
    s->literalTable = nullptr;
    s->distanceTable = nullptr;
}

// Hands the window's unflushed bytes to the output callback.
bool FlushWindow(InflateState* s) {
    // The window is flushed when full and at the end of a feed, so no piece wraps round its end.
    // After a failed callback windowWrite may still stand at the window's size, so the decoding
    // must stop there.
    if (s->windowWrite > s->windowFlush &&
        s->output(s->user, s->window + s->windowFlush, s->windowWrite - s->windowFlush) != 0)
        return false;
    if (s->windowWrite == kInflateWindowSize) s->windowWrite = 0;
    s->windowFlush = s->windowWrite;
    return true;
}

bool PutByte(InflateState* s, uint8_t byte) {
    s->window[s->windowWrite++] = byte;
    ++s->produced;
    return s->windowWrite < kInflateWindowSize || FlushWindow(s);
}

// Decodes one symbol; null when the input is short (the caller rolls back).
const InflateEntry* DecodeEntry(InflateState* s, const InflateEntry* table, int bits) {
    // Looks up with the bits at hand and pulls more only when the code needs them, so a stream
    // is never asked for a byte beyond its last code.
    for (;;) {
        // Bits not yet pulled read as zero here, so the entry found may be the wrong one. It
        // counts once its own bits are all at hand; until then each new byte means a new look-up.
        const InflateEntry* entry = &table[s->bitBuffer & ((1u << bits) - 1)];
        while (entry->bits > s->bitCount) {
            if (!PullByte(s)) return nullptr;
            entry = &table[s->bitBuffer & ((1u << bits) - 1)];
        }
        if (entry->op <= kInflateOpLiteral || entry->op == kInflateOpInvalid) return entry;
        // The link's bits are consumed here, so the `bits` of the entry returned covers just the
        // part looked up in the last table. Those bits are left for the caller to take.
        TakeBits(s, entry->bits);
        // Sub-tables follow the first level in the same block; value is the offset from its start.
        table += entry->value;
        bits = entry->op - 16;
    }
}

Step ReadBlockHeader(InflateState* s) {
    // All three bits are secured before finalBlock changes, because a rollback does not restore
    // finalBlock.
    if (!NeedBits(s, 3)) return Step::kShort;
    s->finalBlock = static_cast<int>(TakeBits(s, 1));
    const int type = static_cast<int>(TakeBits(s, 2));
    if (type == 3) return Step::kFailed;
    s->blockState = type;
    return Step::kDone;
}

Step ReadStoredHeader(InflateState* s) {
    // Stored data begins on a byte boundary, so the rest of the current byte is dropped: with 13
    // bits held, 13 & 7 = 5 go and one whole byte stays.
    TakeBits(s, s->bitCount & 7);
    if (!NeedBits(s, 16)) return Step::kShort;
    const uint32_t length = TakeBits(s, 16);
    if (!NeedBits(s, 16)) return Step::kShort;
    const uint32_t complement = TakeBits(s, 16);
    if ((length ^ complement) != 0xFFFF) return Step::kFailed;
    s->storedLeft = length;
    s->blockState = kStoredData;
    return Step::kDone;
}

Step CopyStored(InflateState* s) {
    while (s->storedLeft > 0) {
        if (!NeedBits(s, 8)) return Step::kShort;
        if (!PutByte(s, static_cast<uint8_t>(TakeBits(s, 8)))) return Step::kFailed;
        --s->storedLeft;
        // The byte is already in the window, so the snapshot moves past it; otherwise a short
        // input would roll back and write it a second time.
        SetRollback(s);
    }
    s->blockState = kBlockHeader;
    return Step::kDone;
}

// Builds the block's two tables. Deflate allows no incomplete code but the single one-bit code,
// and a distance code may have no codes at all (a block of literals only).
Step BuildCodeTables(InflateState* s, const uint8_t* literalLengths, int literalCount, const uint8_t* distanceLengths,
                     int distanceCount, int literalBits, int distanceBits) {
    s->literalBits = literalBits;
    // The width is passed by address because the builder may narrow it, and DecodeCodes must look
    // up with the width really used.
    const InflateTable literals = InflateBuildTable(literalLengths, literalCount, 257, kLengthBase, kLengthExtra, 29,
                                                    &s->literalBits, &s->literalTable, s->alloc);
    if (literals != InflateTable::kComplete && literals != InflateTable::kSingleCode) {
        FreeTables(s);
        return Step::kFailed;
    }
    s->distanceBits = distanceBits;
    const InflateTable distances = InflateBuildTable(distanceLengths, distanceCount, 0, kDistanceBase, kDistanceExtra,
                                                     30, &s->distanceBits, &s->distanceTable, s->alloc);
    // With no distance codes distanceTable stays null, and DecodeCodes fails at the block's first
    // length symbol.
    if (distances != InflateTable::kComplete && distances != InflateTable::kSingleCode &&
        distances != InflateTable::kNoCodes) {
        FreeTables(s);
        return Step::kFailed;
    }
    return Step::kDone;
}

Step SetUpFixed(InflateState* s) {
    // Distance symbols 30 and 31 complete the code and are invalid.
    uint8_t lengths[288 + 32];
    // The 144, 112, 24 and 8 symbols of 8, 9, 7 and 8 bits fill the code exactly. Symbols 286 and
    // 287 are needed for that, but have no base and decode as invalid.
    std::memset(lengths, 8, 144);
    std::memset(lengths + 144, 9, 112);
    std::memset(lengths + 256, 7, 24);
    std::memset(lengths + 280, 8, 8);
    std::memset(lengths + 288, 5, 32);
    const Step step = BuildCodeTables(s, lengths, 288, lengths + 288, 32, 7, 5);
    if (step == Step::kDone) s->blockState = kFixedData;
    return step;
}

Step ReadDynamicHeader(InflateState* s) {
    // Nothing goes to the window here, so a short input anywhere in the header rolls back to its
    // start and the whole header is read again.
    if (!NeedBits(s, 14)) return Step::kShort;
    const int literalCount = static_cast<int>(TakeBits(s, 5)) + 257;
    const int distanceCount = static_cast<int>(TakeBits(s, 5)) + 1;
    const int codeLengthCount = static_cast<int>(TakeBits(s, 4)) + 4;
    // Literal/length symbols 286 and 287 and distance symbols 30 and 31 never occur: a header that
    // counts them is damaged.
    if (literalCount > kLiteralLengthCodes || distanceCount > kDistanceCodes) return Step::kFailed;

    uint8_t codeLengthLengths[19] = {};
    for (int i = 0; i < codeLengthCount; ++i) {
        if (!NeedBits(s, 3)) return Step::kShort;
        codeLengthLengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(TakeBits(s, 3));
    }
    InflateEntry* codeLengthTable = nullptr;
    int codeLengthBits = 7;
    // The code-length code must be complete.
    if (InflateBuildTable(codeLengthLengths, 19, 19, nullptr, nullptr, 0, &codeLengthBits, &codeLengthTable,
                          s->alloc) != InflateTable::kComplete) {
        // A single one-bit code is refused here although the builder made a table for it, so that
        // table has to be released.
        if (codeLengthTable != nullptr) s->release(codeLengthTable);
        return Step::kFailed;
    }

    uint8_t lengths[288 + 32] = {};
    const int total = literalCount + distanceCount;
    Step step = Step::kDone;
    // Both codes' lengths are read as one list, since a repeat may run from the literal lengths
    // into the distance lengths.
    for (int i = 0; i < total && step == Step::kDone;) {
        const InflateEntry* entry = DecodeEntry(s, codeLengthTable, codeLengthBits);
        if (entry == nullptr) {
            step = Step::kShort;
            break;
        }
        if (entry->op != kInflateOpLiteral) {
            step = Step::kFailed;
            break;
        }
        const int symbol = entry->value;
        const int codeBits = entry->bits;
        if (symbol < 16) {
            TakeBits(s, codeBits);
            lengths[i++] = static_cast<uint8_t>(symbol);
            continue;
        }
        static constexpr int kExtra[3] = {2, 3, 7};
        static constexpr int kBase[3] = {3, 3, 11};
        const int extra = kExtra[symbol - 16];
        if (!NeedBits(s, codeBits + extra)) {
            step = Step::kShort;
            break;
        }
        TakeBits(s, codeBits);
        // Symbol 17 with extra bits of 5 gives 3 + 5 = 8 zero lengths; symbol 18 reaches 11 + 127
        // = 138.
        const int repeat = kBase[symbol - 16] + static_cast<int>(TakeBits(s, extra));
        // Past the last code, or a repeat of the length before the first.
        if (i + repeat > total || (symbol == 16 && i == 0)) {
            step = Step::kFailed;
            break;
        }
        std::memset(lengths + i, symbol == 16 ? lengths[i - 1] : 0, static_cast<size_t>(repeat));
        i += repeat;
    }
    s->release(codeLengthTable);
    if (step != Step::kDone) return step;
    step = BuildCodeTables(s, lengths, literalCount, lengths + literalCount, distanceCount, 9, 6);
    if (step == Step::kDone) s->blockState = kDynamicData;
    return step;
}

Step DecodeCodes(InflateState* s) {
    for (;;) {
        // One snapshot per symbol: a length whose distance has not fully arrived is decoded again
        // from its first bit.
        SetRollback(s);
        const InflateEntry* entry = DecodeEntry(s, s->literalTable, s->literalBits);
        if (entry == nullptr) return Step::kShort;
        if (entry->op == kInflateOpLiteral) {
            TakeBits(s, entry->bits);
            if (!PutByte(s, static_cast<uint8_t>(entry->value))) return Step::kFailed;
            continue;
        }
        if (entry->op == kInflateOpEndOfBlock) {
            TakeBits(s, entry->bits);
            FreeTables(s);
            s->blockState = kBlockHeader;
            return Step::kDone;
        }
        if (entry->op == kInflateOpInvalid || s->distanceTable == nullptr) return Step::kFailed;
        const int lengthBits = entry->bits;
        const int lengthExtra = entry->op;
        if (!NeedBits(s, lengthBits + lengthExtra)) return Step::kShort;
        TakeBits(s, lengthBits);
        const uint32_t length = entry->value + TakeBits(s, lengthExtra);

        const InflateEntry* distanceEntry = DecodeEntry(s, s->distanceTable, s->distanceBits);
        if (distanceEntry == nullptr) return Step::kShort;
        if (distanceEntry->op > 13) return Step::kFailed;
        const int distanceBits = distanceEntry->bits;
        const int distanceExtra = distanceEntry->op;
        if (!NeedBits(s, distanceBits + distanceExtra)) return Step::kShort;
        TakeBits(s, distanceBits);
        const uint32_t distance = distanceEntry->value + TakeBits(s, distanceExtra);
        // A reference before the stream's first byte is refused rather than copying stale memory.
        if (distance > s->produced) return Step::kFailed;
        // Bytes are copied singly because source and target may overlap: distance 1 and length 5
        // repeat the last byte five times. The index wraps: with windowWrite 10 and distance 20,
        // (10 - 20) & 32767 = 32758.
        for (uint32_t i = 0; i < length; ++i)
            if (!PutByte(s, s->window[(s->windowWrite - distance) & (kInflateWindowSize - 1)])) return Step::kFailed;
    }
}

Step RunStep(InflateState* s) {
    SetRollback(s);
    Step step = Step::kFailed;
    switch (s->blockState) {
        case kBlockHeader: step = ReadBlockHeader(s); break;
        case 0: step = ReadStoredHeader(s); break;
        case 1: step = SetUpFixed(s); break;
        case 2: step = ReadDynamicHeader(s); break;
        case kStoredData: step = CopyStored(s); break;
        case kFixedData:
        case kDynamicData: step = DecodeCodes(s); break;
        default: break;
    }
    if (step == Step::kShort) RestoreRollback(s);
    return step;
}

}  // namespace

InflateState* InflateCreate(void* user, InflateOutputFn output, InflateAllocFn alloc, InflateReleaseFn release) {
    if (output == nullptr || alloc == nullptr || release == nullptr) return nullptr;
    auto* s = static_cast<InflateState*>(alloc(sizeof(InflateState)));
    if (s == nullptr) return nullptr;
    // Zeroing gives the null table pointers FreeTables needs, but a blockState of 0 would mean a
    // stored block's header, so it is set separately below.
    std::memset(static_cast<void*>(s), 0, sizeof(InflateState));
    s->guardHead = kInflateGuard;
    s->guardTail = kInflateGuard;
    s->blockState = kBlockHeader;
    s->user = user;
    s->output = output;
    s->alloc = alloc;
    s->release = release;
    return s;
}

int InflateFeed(InflateState* s, const uint8_t* bytes, size_t count) {
    if (!IsValid(s) || s->error != 0) return 1;
    size_t taken = 0;
    for (;;) {
        const int stateBefore = s->blockState;
        // Once the final block is done no more input is taken; leftover bytes are noted for
        // InflateEnd and are no error here.
        if (stateBefore == kBlockHeader && s->finalBlock != 0) {
            if (taken < count) s->inputAfterEnd = 1;
            break;
        }
        size_t room = kInflateRingSize - s->ringCount;
        size_t move = count - taken < room ? count - taken : room;
        for (size_t i = 0; i < move; ++i)
            s->ring[(s->ringRead + s->ringCount + i) & (kInflateRingSize - 1)] = bytes[taken + i];
        s->ringCount += static_cast<uint32_t>(move);
        s->taken += move;
        taken += move;

        const Step step = RunStep(s);
        // A step can never need more than the whole ring; a full ring that is still short is damage.
        if (step == Step::kFailed || (step == Step::kShort && s->ringCount == kInflateRingSize)) {
            FreeTables(s);
            s->error = 1;
            return 1;
        }
        // With all input taken, the loop still goes on while steps change the state, because the
        // ring may hold further blocks. An unchanged state means that the step ran short.
        if (!(taken < count || s->blockState != stateBefore)) break;
    }
    if (!FlushWindow(s)) {
        FreeTables(s);
        s->error = 1;
    }
    return s->error;
}

// Of 100 bytes taken, with 3 in the ring and 10 bits held, 100 - 3 - 1 = 96 belong to the stream;
// the byte with the last code's bits counts whole.
int64_t InflateStreamLength(const InflateState* s) {
    if (!IsValid(s) || s->error != 0 || s->blockState != kBlockHeader || s->finalBlock == 0) return -1;
    // Bytes taken but not used: those still in the ring and whole ones in the bit buffer.
    return static_cast<int64_t>(s->taken - s->ringCount - static_cast<uint32_t>(s->bitCount / 8));
}

int InflateEnd(InflateState* s) {
    if (!IsValid(s)) return 1;
    // Worked out before the block is given back. Up to 7 leftover bits are the rest of the last
    // byte; 8 or more mean a whole byte too many.
    const bool clean = s->error == 0 && s->ringCount == 0 && s->bitCount < 8 && s->blockState == kBlockHeader &&
                       s->finalBlock != 0 && s->inputAfterEnd == 0;
    FreeTables(s);
    InflateReleaseFn release = s->release;
    s->guardHead = 0;
    release(s);
    return clean ? 0 : 1;
}
