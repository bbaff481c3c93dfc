/*
 * Joins the waiting bytes and the new ones in disk order, sends the full bursts to ST memory and
 * keeps the remainder for the next call.
 */
#include "floppy/drive/dma_fifo.h"

#include "floppy/drive/drive_link.h"

#include <algorithm>
#include <vector>

bool DriveDmaThroughFifo(CDiskDrive& drive, const uint8_t* bytes, int count, int& burstBytes) {
    const int waiting = drive.DmaFifoBytes;
    const int total = waiting + count;
    const auto diskByte = [&](int i) {
        return i < waiting ? drive.DmaFifo[i] : bytes[DriveMemoryOrderIndex(i - waiting, count)];
    };
    // With 10 bytes waiting and 25 new, 32 land and 3 wait.
    burstBytes = total / kDmaBurstBytes * kDmaBurstBytes;
    std::vector<uint8_t> bursts(static_cast<size_t>(burstBytes));
    for (int i = 0; i < burstBytes; ++i) bursts[static_cast<size_t>(i ^ 1)] = diskByte(i);
    // Collected apart because diskByte may still read DmaFifo.
    uint8_t rest[kDmaBurstBytes] = {};
    for (int i = burstBytes; i < total; ++i) rest[i - burstBytes] = diskByte(i);
    std::copy(rest, rest + kDmaBurstBytes, drive.DmaFifo);
    drive.DmaFifoBytes = total - burstBytes;
    return burstBytes == 0 || DriveCopyToStMemory(static_cast<uint32_t>(drive.DmaAddress), bursts.data(),
                                                  static_cast<uint32_t>(burstBytes));
}
