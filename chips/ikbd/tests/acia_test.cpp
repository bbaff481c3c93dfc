// The MC6850 ACIAs as the 68000 sees them, and the shared interrupt line.
#include "chips/ikbd/tests/ikbd_fixture.h"

namespace {

using namespace ikbdtest;

class Acia : public ::testing::Test {
protected:
    // The count is cleared after PowerUp, so it starts from zero for the test's own line changes.
    void SetUp() override {
        PowerUp();
        g_LineChanges = 0;
    }
};

// A control byte written before the reset is stored but configures nothing; the same byte takes
// effect once 0x03 has reset the chip.
TEST_F(Acia, MasterResetThenConfiguration) {
    AciaWrite(0, 0x96);  // before a master reset: only the control register
    EXPECT_EQ(g_KeyboardAcia.control, 0x96);
    EXPECT_FALSE(g_KeyboardAcia.status & kAciaTdre);
    EXPECT_FALSE(g_AciaFlags & kFlagKbdConfigured);
    AciaWrite(0, 0x03);
    AciaWrite(0, 0x96);
    EXPECT_TRUE(AciaRead(0) & kAciaTdre);
    // 0x96 selects ÷64, and a byte takes 20 cycles at ÷1: 20 * 64 = 1280.
    EXPECT_EQ(g_KeyboardAcia.byteTime, 1280);
    EXPECT_TRUE(g_AciaFlags & kFlagKbdConfigured);
}

// Reading the status leaves the interrupt standing; the data read at offset 2 ends it.
TEST_F(Acia, ReceivedByteRaisesTheLineAndTheDataReadLowersIt) {
    AciaWrite(0, 0x03);
    AciaWrite(0, 0x96);
    AciaReceiveFromIkbd(0x42);
    EXPECT_TRUE(AciaRead(0) & (kAciaRdrf | kAciaIrq));
    EXPECT_EQ(g_LineLow, 1);
    EXPECT_EQ(AciaRead(2), 0x42);
    EXPECT_EQ(g_LineLow, 0);
    EXPECT_FALSE(AciaRead(0) & (kAciaRdrf | kAciaIrq));
}

// The second byte replaces the unread first one, and a single data read clears the overrun.
TEST_F(Acia, ReceiveOverrun) {
    AciaWrite(0, 0x03);
    AciaWrite(0, 0x96);
    AciaReceiveFromIkbd(0x01);
    AciaReceiveFromIkbd(0x02);
    EXPECT_TRUE(g_KeyboardAcia.status & kAciaOvrn);
    EXPECT_TRUE(g_KeyboardAcia.status & kAciaRdrf);
    EXPECT_EQ(AciaRead(2), 0x02);
    EXPECT_FALSE(g_KeyboardAcia.status & kAciaOvrn);
}

TEST_F(Acia, SharedLineStaysLowUntilBothAreServed) {
    AciaWrite(0, 0x03);
    AciaWrite(0, 0x96);
    AciaWrite(4, 0x03);
    AciaWrite(4, 0x95);
    AciaRaiseMidiIrq();
    AciaReceiveFromIkbd(0x42);
    EXPECT_EQ(g_LineLow, 1);
    AciaRead(2);
    // The keyboard's request is gone, but the MIDI one still holds the line.
    EXPECT_EQ(g_LineLow, 1);
    AciaClearMidiIrq();
    EXPECT_EQ(g_LineLow, 0);
}

// The first byte goes straight to the shift register, so the second fills the transmit register.
TEST_F(Acia, ByteToTheProcessorAfter1280Cycles) {
    AciaWrite(0, 0x03);
    AciaWrite(0, 0x96);
    Hd6301WriteRegister(kTrcsr, kTrTe | kTrRe);
    Hd6301WriteRegister(kRmcr, 0x05);
    AciaWrite(2, 0x80);
    AciaWrite(2, 0x01);  // a second byte waits: TDRE clear
    EXPECT_FALSE(g_KeyboardAcia.status & kAciaTdre);
    // 640 steps of 2 use up exactly 1280 cycles, yet delivery needs the countdown below zero,
    // hence one more step.
    for (int i = 0; i < 640; ++i) AciaSerialSteps(2);
    EXPECT_FALSE(g_IkbdMemory[kTrcsr] & kTrRdrf);
    AciaSerialSteps(2);
    EXPECT_TRUE(g_IkbdMemory[kTrcsr] & kTrRdrf);
    EXPECT_EQ(g_IkbdMemory[kRdr], 0x80);
    EXPECT_TRUE(g_KeyboardAcia.status & kAciaTdre);
}

TEST_F(Acia, DivideBy16GarblesBothWays) {
    AciaWrite(0, 0x03);
    AciaWrite(0, 0x95);
    // ÷16 gives 20 * 16 = 320 cycles, a quarter of the ÷64 byte time, and the keyboard ACIA's
    // setting reaches the processor's serial interface too.
    EXPECT_EQ(g_Hd6301Sci.byteTime, 320);
    EXPECT_TRUE(g_SerialEvents & kEvAciaGarble);
    Hd6301WriteRegister(kTrcsr, kTrTe | kTrRe);
    Hd6301WriteRegister(kRmcr, 0x05);
    Hd6301ReceiveFromAcia(0x12);
    EXPECT_TRUE(g_IkbdMemory[kTrcsr] & kTrOrfe);
}

TEST_F(Acia, SevenBitFormatsCarryParity) {
    AciaWrite(0, 0x03);
    AciaWrite(0, 0x82);         // 7 data bits, even parity, /64
    AciaReceiveFromIkbd(0x81);  // two ones: even parity holds
    EXPECT_FALSE(g_KeyboardAcia.status & kAciaPe);
    // The parity bit is stripped from the data the 68000 reads.
    EXPECT_EQ(AciaRead(2), 0x01);
    AciaReceiveFromIkbd(0x01);  // one one: parity error
    EXPECT_TRUE(g_KeyboardAcia.status & kAciaPe);
    // One set bit is odd, so bit 7 is added to make the count even.
    AciaWrite(2, 0x01);
    EXPECT_EQ(g_KeyboardAcia.txShift, 0x81);  // parity bit added
}

// Odd offsets read as 0xFF. The handlers take full addresses, and 0xFFFC00 lands on the keyboard
// ACIA's control register.
TEST_F(Acia, OtherOffsetsAndTheHandlers) {
    EXPECT_EQ(AciaRead(1), 0xFF);
    EXPECT_EQ(AciaRead(7), 0xFF);
    EXPECT_EQ(AciaReadHandler(0xFFFC01, nullptr, 0), 0xFFu);
    AciaWriteHandler(0xFFFC00, 0x03, nullptr, 0);
    EXPECT_TRUE(g_AciaFlags & kFlagKbdMasterReset);
}

}  // namespace
