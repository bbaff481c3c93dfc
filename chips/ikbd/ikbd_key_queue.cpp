// Key changes reach the matrix one scan at a time: a change waits until the program has read the
// row of the change before it, so keys changed close together are reported in the order they
// came (the program reports a row's changes in column order) and a key pressed and released
// between two scans of its row still gives its make and break.
#include "chips/ikbd/hd6301.h"

IkbdKeyQueue g_IkbdKeyQueue;

namespace {

uint8_t TakeOldest() {
    IkbdKeyQueue& q = g_IkbdKeyQueue;
    const uint8_t code = q.codes[q.head];
    q.head = static_cast<uint16_t>((q.head + 1) % IkbdKeyQueue::kCapacity);
    --q.count;
    return code;
}

// A code with no position changes nothing and is never scanned: nothing waits for it.
uint8_t ScannedRow(uint8_t code) {
    const StMatrixPosition& pos = g_StScanToMatrix[code & 0x7F];
    return pos.mask != 0 && pos.row <= 15 ? pos.row : 0;
}

}  // namespace

void IkbdKeyQueueReset() { g_IkbdKeyQueue = IkbdKeyQueue{}; }

void IkbdKeyQueueAdvance() {
    IkbdKeyQueue& q = g_IkbdKeyQueue;
    while (q.awaitedRow == 0 && q.count > 0) {
        const uint8_t code = TakeOldest();
        IkbdSetKey(code);
        q.awaitedRow = ScannedRow(code);
    }
}

void IkbdQueueKey(uint8_t code) {
    IkbdKeyQueue& q = g_IkbdKeyQueue;
    // A queue that is full gives up its oldest change's turn rather than the change.
    if (q.count == IkbdKeyQueue::kCapacity) IkbdSetKey(TakeOldest());
    q.codes[(q.head + q.count) % IkbdKeyQueue::kCapacity] = code;
    ++q.count;
    IkbdKeyQueueAdvance();
}

void IkbdReleaseAllKeys() {
    const IkbdKeyQueue& q = g_IkbdKeyQueue;
    bool down[128];
    for (int code = 0; code < 128; ++code) {
        const StMatrixPosition& pos = g_StScanToMatrix[code];
        down[code] = pos.mask != 0 && (g_IkbdMemory[kMatrixBase + pos.row] & pos.mask) == 0;
    }
    for (int i = 0; i < q.count; ++i) {
        const uint8_t code = q.codes[(q.head + i) % IkbdKeyQueue::kCapacity];
        down[code & 0x7F] = (code & 0x80) == 0;
    }
    for (int code = 1; code < 128; ++code)
        if (down[code] && g_StScanToMatrix[code].mask != 0) IkbdQueueKey(static_cast<uint8_t>(code | 0x80));
}

void IkbdKeyColumnsRead() {
    IkbdKeyQueue& q = g_IkbdKeyQueue;
    if (q.awaitedRow != 0 && IkbdRowSelected(q.awaitedRow)) q.awaitedRow = 0;
}
