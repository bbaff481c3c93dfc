// The DMA's FIFO and the copy into ST memory with an odd count of bytes: all of them are taken,
// in disk order, and nothing past the source is read (each source is exactly its count long, so
// a read past it is the sanitizer's heap overflow).
#include "floppy/drive/dma_fifo.h"
#include "floppy/tests/drive_fixture.h"

#include <memory>

namespace {

using DmaFifoTest = DriveTest;

// count bytes of the disk's order 1, 2, 3, ... held as ST memory holds them, in a block of exactly
// that size.
std::unique_ptr<uint8_t[]> MemoryOrder(int count, uint8_t first) {
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[static_cast<size_t>(count)]);
    for (int i = 0; i < count; ++i) bytes[static_cast<size_t>(DriveMemoryOrderIndex(i, count))] = uint8_t(first + i);
    return bytes;
}

TEST(DriveMemoryOrderIndex, SwapsEachPairAndLeavesAnOddCountsLastByteLast) {
    EXPECT_EQ(DriveMemoryOrderIndex(0, 4), 1);
    EXPECT_EQ(DriveMemoryOrderIndex(3, 4), 2);
    EXPECT_EQ(DriveMemoryOrderIndex(3, 5), 2);
    EXPECT_EQ(DriveMemoryOrderIndex(4, 5), 4);
    EXPECT_EQ(DriveMemoryOrderIndex(0, 1), 0);
}

// Odd counts after 0 and 3 bytes waiting: the bursts land in disk order, the rest waits, and the
// next transfer goes on from it.
TEST_F(DmaFifoTest, AnOddCountIsTakenWholeWithoutReadingPastItsSource) {
    const struct { int waiting, count; } cases[] = {{0, 1}, {0, 17}, {0, 33}, {3, 13}, {3, 29}, {0, 511}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.waiting << " waiting, " << c.count << " more");
        fake.ram.assign(kDriveRamBytes, 0xEE);
        drive.DmaAddress = 0x10000;
        drive.DmaFifoBytes = c.waiting;
        for (int i = 0; i < c.waiting; ++i) drive.DmaFifo[i] = uint8_t(0x80 + i);
        const auto bytes = MemoryOrder(c.count, 1);
        int burstBytes = -1;
        ASSERT_TRUE(DriveDmaThroughFifo(drive, bytes.get(), c.count, burstBytes));
        const int total = c.waiting + c.count;
        EXPECT_EQ(burstBytes, total / 16 * 16);
        const auto diskByte = [&](int i) { return uint8_t(i < c.waiting ? 0x80 + i : 1 + i - c.waiting); };
        for (int i = 0; i < burstBytes; ++i) EXPECT_EQ(fake.StByte(0x10000 + uint32_t(i)), diskByte(i)) << i;
        EXPECT_EQ(fake.StByte(0x10000 + uint32_t(burstBytes)), 0xEE) << "nothing more landed";
        ASSERT_EQ(drive.DmaFifoBytes, total - burstBytes);
        for (int i = 0; i < drive.DmaFifoBytes; ++i) EXPECT_EQ(drive.DmaFifo[i], diskByte(burstBytes + i)) << i;

        // The bytes that follow fill those waiting into a burst, in disk order.
        const int landed = burstBytes;
        drive.DmaAddress += landed;
        const int more = 16 - drive.DmaFifoBytes;
        const auto next = MemoryOrder(more, uint8_t(1 + c.count));
        ASSERT_TRUE(DriveDmaThroughFifo(drive, next.get(), more, burstBytes));
        EXPECT_EQ(burstBytes, 16);
        EXPECT_EQ(drive.DmaFifoBytes, 0);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(fake.StByte(0x10000 + uint32_t(landed + i)), diskByte(landed + i)) << "next " << i;
    }
}

TEST_F(DmaFifoTest, ACopyOfAnOddCountLandsItsLastByteAndReadsNothingPastIt) {
    fake.ram.assign(kDriveRamBytes, 0xEE);
    const auto bytes = MemoryOrder(5, 1);
    ASSERT_TRUE(DriveCopyToStMemory(0x20000, bytes.get(), 5));
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(fake.StByte(0x20000 + i), i + 1) << i;
    EXPECT_EQ(fake.StByte(0x20005), 0xEE);
}

}  // namespace
