// The register page: storage, pending / in-service / mask logic, end of interrupt, word forms.
#include "cpu/engine.h"
#include "chips/mfp/tests/mfp_fixture.h"

namespace {

// Each offset is compared with the byte it held before the write, so the check doesn't depend on
// what the register page starts with.
TEST_F(MfpTest, UnassignedOffsetsReadAllOnesAndStoreNothing) {
    for (uint32_t o : {0x00u, 0x02u, 0x1Eu, 0x30u, 0x31u, 0x3Fu, 0x40u, 0xFFu}) {
        const uint8_t before = g_MfpRegs[o];
        Write(o, 0x12);
        EXPECT_EQ(g_MfpRegs[o], before) << o;
        EXPECT_EQ(Read(o), 0xFFu) << o;
    }
}

TEST_F(MfpTest, PortAndUsartRegistersAreStorage) {
    for (uint32_t o : {kMfpGpip, kMfpAer, kMfpDdr, kMfpImra, kMfpImrb, kMfpScr, kMfpUcr, kMfpRsr, kMfpTsr, kMfpUdr}) {
        Write(o, 0x5A);
        // GPIP's bit 7 reads as one whatever was stored: 0x5A | 0x80 = 0xDA.
        EXPECT_EQ(Read(o), o == kMfpGpip ? 0xDAu : 0x5Au) << o;
    }
    EXPECT_EQ(g_MfpRegs[kMfpIpra] | g_MfpRegs[kMfpIprb], 0) << "the port raises nothing by itself";
}

// The lines' owners (ACIA, floppy controller) drive GPIP and their pending bits in the image;
// the edge register does not change what they did.
TEST_F(MfpTest, GpipReadsTheLinesWithTheMonitorBitHigh) {
    g_MfpRegs[kMfpGpip] = 0x7F & ~0x10;  // the ACIA line pulled low
    g_MfpRegs[kMfpIprb] |= 0x40;
    Write(kMfpAer, 0x10);
    // The stored byte is 0x6F; with bit 7 forced high it reads 0xEF.
    EXPECT_EQ(Read(kMfpGpip), 0xEFu);
    EXPECT_EQ(g_MfpRegs[kMfpIprb], 0x40);
}

TEST_F(MfpTest, PendingAndInServiceWritesOnlyClear) {
    for (uint32_t o : {kMfpIpra, kMfpIprb, kMfpIsra, kMfpIsrb}) {
        // Stored straight into the page, because a write through the register can't set a bit: it
        // ANDs the value with what is there, so 0xA5 & 0xF0 leaves 0xA0.
        g_MfpRegs[o] = 0xA5;
        Write(o, 0xFF);
        EXPECT_EQ(Read(o), 0xA5u) << "ones keep";
        Write(o, 0xF0);
        EXPECT_EQ(Read(o), 0xA0u);
        Write(o, 0x00);
        EXPECT_EQ(Read(o), 0u);
    }
}

TEST_F(MfpTest, AutomaticEndOfInterruptKeepsNothingInService) {
    Write(kMfpVr, 0x40);  // vector base $40, automatic end of interrupt
    StartTimer(kTimerC, 1, 1, 0);
    // One tick at prescale 4 takes 13.06 cycles, so 16 is the first 4-cycle grid position at which
    // the expiry shows.
    MfpCatchUp(16);
    ASSERT_TRUE(Pending(kTimerC));
    MfpAcknowledge(g_MfpRegs, g_MfpTimers[kTimerC].channel);
    EXPECT_FALSE(Pending(kTimerC));
    EXPECT_EQ(g_MfpRegs[kMfpIsrb], 0);
}

TEST_F(MfpTest, SoftwareEndOfInterruptUntilTheProgramClearsIt) {
    // The same base with bit 3 set: an acknowledge now moves the channel from pending to in
    // service.
    Write(kMfpVr, 0x48);
    StartTimer(kTimerD, 1, 1, 0);
    MfpCatchUp(16);
    MfpAcknowledge(g_MfpRegs, g_MfpTimers[kTimerD].channel);
    EXPECT_FALSE(Pending(kTimerD));
    EXPECT_EQ(g_MfpRegs[kMfpIsrb], 0x10);
    // Writes 0xEF: the single zero ends Timer D's interrupt, and the ones would leave other
    // channels in service.
    Write(kMfpIsrb, static_cast<uint8_t>(~0x10));  // the handler's end of interrupt
    EXPECT_EQ(g_MfpRegs[kMfpIsrb], 0);

    // Timer A has not been started; the acknowledge marks its channel in service without needing
    // an expiry.
    MfpAcknowledge(g_MfpRegs, g_MfpTimers[kTimerA].channel);
    EXPECT_EQ(g_MfpRegs[kMfpIsra], 0x20);
    Write(kMfpVr, 0x40);
    EXPECT_EQ(g_MfpRegs[kMfpIsra] | g_MfpRegs[kMfpIsrb], 0) << "clearing VR bit 3 empties both";
    // With bit 3 now clear, the same call leaves no in-service bit.
    MfpAcknowledge(g_MfpRegs, g_MfpTimers[kTimerA].channel);
    EXPECT_EQ(g_MfpRegs[kMfpIsra], 0);
}

// Clearing an enable bit drops the pending bit of the timers and of the floppy controller only.
TEST_F(MfpTest, ClearingAnEnableBitDropsOnlySomePendingBits) {
    g_MfpRegs[kMfpIpra] = 0xFF;
    g_MfpRegs[kMfpIprb] = 0xFF;
    Write(kMfpIera, 0x00);
    // Bits 5 and 0, Timers A and B, are dropped, leaving 0xDE.
    EXPECT_EQ(g_MfpRegs[kMfpIpra], 0xFF & ~0x21);
    Write(kMfpIerb, 0x00);
    // 0xB0 is the floppy controller (bit 7) and Timers C and D (bits 5 and 4), leaving 0x4F.
    EXPECT_EQ(g_MfpRegs[kMfpIprb], 0xFF & ~0xB0) << "ACIA (bit 6) keeps its pending bit";
    Write(kMfpIerb, 0xFF);
    EXPECT_EQ(g_MfpRegs[kMfpIprb], 0xFF & ~0xB0) << "setting enables changes no pending bit";
    g_MfpRegs[kMfpIprb] = 0xFF;
    // The enables are already 0xFF from the write above, so no bit goes from one to zero.
    Write(kMfpIerb, 0xFF);
    EXPECT_EQ(g_MfpRegs[kMfpIprb], 0xFF) << "only a change to clear counts";
}

// Unlike a cleared enable bit, which keeps a timer from pending at all, a cleared mask bit leaves
// the pending bit to be set.
TEST_F(MfpTest, TheMaskDoesNotStopPending) {
    Write(kMfpImra, 0x00);
    StartTimer(kTimerB, 1, 1, 0);
    MfpCatchUp(16);
    EXPECT_TRUE(Pending(kTimerB)) << "masking is the scheduler's business";
}

TEST_F(MfpTest, WordForms) {
    g_MfpRegs[kMfpGpip] = 0x35;
    // The even address supplies the high byte, 0xFF as unassigned; GPIP is the low byte, 0x35 |
    // 0x80 = 0xB5.
    EXPECT_EQ(MfpReadWord(0xFFFA00, nullptr, 0), 0xFFB5u);
    // Only the low byte lands, in Timer A's data register at $FFFA1F; 0x12 goes to an unassigned
    // offset and is lost.
    MfpWriteWord(0xFFFA1E, 0x1234, nullptr, 0);
    EXPECT_EQ(Read(kMfpTadr), 0x34u);
    EXPECT_EQ(g_MfpTimers[kTimerA].data, 0x34);
    g_CpuBusErrorPending = 0;
    // Unassigned but still below $FFFA40, so the word is ignored without a bus error.
    MfpWriteWord(0xFFFA30, 0xFFFF, nullptr, 0);
    EXPECT_EQ(g_CpuBusErrorPending, 0);
    MfpWriteWord(0xFFFA40, 0xFFFF, nullptr, 0);
    EXPECT_NE(g_CpuBusErrorPending, 0);
    g_CpuBusErrorPending = 0;
    MfpWriteByte(0xFFFA41, 0xFF, nullptr, 0);
    EXPECT_EQ(g_CpuBusErrorPending, 0) << "a byte write there does nothing";
}

// Past $FFFA3F nothing answers a read (no memory-mapped FPU at $FFFA40).
TEST_F(MfpTest, ReadsPastTheRegistersAreBusErrors) {
    const struct {
        uint32_t address;
        bool busError;
    } cases[] = {{0xFFFA3E, false}, {0xFFFA3F, false}, {0xFFFA40, true}, {0xFFFA41, true}, {0xFFFAFE, true}};
    for (const auto& c : cases) {
        g_CpuBusErrorPending = 0;
        MfpReadByte(c.address, nullptr, 0);
        EXPECT_EQ(g_CpuBusErrorPending != 0, c.busError) << std::hex << c.address << " byte";
        g_CpuBusErrorPending = 0;
        // Words are read at the even address, so the $FFFA3F case reads $FFFA3E and the $FFFA41
        // case reads $FFFA40.
        MfpReadWord(c.address & ~1u, nullptr, 0);
        EXPECT_EQ(g_CpuBusErrorPending != 0, c.busError) << std::hex << c.address << " word";
    }
    // The last case leaves the global flag set; clearing it keeps it out of later tests.
    g_CpuBusErrorPending = 0;
}

}  // namespace
