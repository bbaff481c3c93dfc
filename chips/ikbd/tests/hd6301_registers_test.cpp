// The HD6301's timer and serial interface registers.
#include "chips/ikbd/tests/ikbd_fixture.h"

namespace {

using namespace ikbdtest;

// R and W go through the processor's register access with its side effects, such as a status read
// arming the clearing of a flag. The tests read g_IkbdMemory directly where looking must not
// change anything.
class Registers : public Hd6301Fixture {
protected:
    uint8_t R(uint16_t a) { return Hd6301ReadRegister(a); }
    void W(uint16_t a, uint8_t v) { Hd6301WriteRegister(a, v); }
};

TEST_F(Registers, OverflowFlagClearsOnlyAfterTcsrThenCounterRead) {
    W(kTcsr, kTcsrEtoi);
    Hd6301TimerStep(65536);
    EXPECT_TRUE(R(kTcsr) & kTcsrTof);
    EXPECT_TRUE(g_Hd6301.pending & kIrqOverflow);
    EXPECT_EQ(g_IkbdMemory[kRamcr] & 0x80, 0);
    W(kTcsr, kTcsrEtoi);  // a write keeps the flag and the request
    EXPECT_TRUE(g_Hd6301.pending & kIrqOverflow);
    // The TCSR read above armed the clearing; this undoes it for the next check.
    g_Hd6301Timer.statusLatch = 0;
    R(kFrcHigh);  // without the status read first: stays
    EXPECT_TRUE(g_IkbdMemory[kTcsr] & kTcsrTof);
    R(kTcsr);
    R(kFrcHigh);
    EXPECT_FALSE(g_IkbdMemory[kTcsr] & kTcsrTof);
    EXPECT_FALSE(g_Hd6301.pending & kIrqOverflow);
}

TEST_F(Registers, CounterWritesAndReads) {
    // STD $09 sets the counter; the low byte read comes from the latch of the high read.
    W(kFrcHigh, 0x12);
    W(kFrcLow, 0x34);
    EXPECT_EQ(g_Hd6301Timer.counter, 0x1234);
    Hd6301TimerStep(0x10);
    EXPECT_EQ(R(kFrcHigh), 0x12);
    Hd6301TimerStep(0x100);
    EXPECT_EQ(R(kFrcLow), 0x44);
}

TEST_F(Registers, OutputCompareCountdown) {
    g_Hd6301Timer.counter = 0x1000;
    W(kOcrLow, 0x01);
    W(kOcrHigh, 0x10);  // OCR = counter + 1 through the high byte: a full turn
    EXPECT_EQ(g_Hd6301Timer.compareCountdown, 65536);
    // The order of the two writes decides. OCR ends at $1001 with the counter at $1000 both times,
    // yet the countdown is 65536 when the high byte comes last and 0 when the low byte does.
    W(kOcrHigh, 0x10);
    W(kOcrLow, 0x01);  // the same through the low byte: a match after the next instruction
    EXPECT_EQ(g_Hd6301Timer.compareCountdown, 0);
    W(kTcsr, kTcsrEoci | kTcsrOlvl);
    W(kDdr2, 0x02);
    Hd6301TimerStep(1);
    EXPECT_TRUE(g_IkbdMemory[kTcsr] & kTcsrOcf);
    EXPECT_TRUE(g_Hd6301.pending & kIrqCompare);
    EXPECT_TRUE(g_IkbdMemory[kPort2] & 0x02);  // P21 takes OLVL
    // 0 - 1 + 65536: the next match is one turn away, less the cycle already spent.
    EXPECT_EQ(g_Hd6301Timer.compareCountdown, 65535);
    // OCF clears in two moves, this read and then a write to OCR.
    R(kTcsr);
    W(kOcrHigh, 0x20);
    EXPECT_FALSE(g_IkbdMemory[kTcsr] & kTcsrOcf);
    EXPECT_FALSE(g_Hd6301.pending & kIrqCompare);
}

TEST_F(Registers, InputCaptureOnPort2Edge) {
    W(kTcsr, kTcsrEici);  // IEDG 0: falling edge
    W(kDdr2, 0x03);
    W(kPort2, 0x01);
    g_Hd6301Timer.counter = 0x0100;
    // The capture takes the counter plus the cycles of the step under way, $0100 + 3 = $0103.
    g_Hd6301.stepCycles = 3;
    W(kPort2, 0x00);
    EXPECT_EQ(g_IkbdMemory[kIcrHigh] << 8 | g_IkbdMemory[kIcrLow], 0x0103);
    EXPECT_TRUE(g_Hd6301.pending & kIrqCapture);
}

// Sets up the link the way the keyboard program does: E/128, transmitter and receiver on.
void ConfigureLink() {
    AciaWrite(0, 0x03);
    AciaWrite(0, 0x96);
    Hd6301WriteRegister(kRmcr, 0x05);
    Hd6301WriteRegister(kTrcsr, kTrTe | kTrRe);
}

// Both ends of the link advance in turn, ACIA first, in small steps, so that a byte arrives close
// to its due cycle. The run ends on a whole step: with step 2, a request for 1401 cycles runs
// 1402.
void RunSerialCycles(int32_t cycles, int32_t step = 2) {
    for (int32_t c = 0; c < cycles; c += step) {
        AciaSerialSteps(step);
        Hd6301SerialSteps(step);
    }
}

TEST_F(Registers, ByteReachesTheAciaAfter1380Cycles) {
    ConfigureLink();
    EXPECT_EQ(g_Hd6301Sci.byteTime, 1380);
    // A TDR write sends only after TDRE was seen in TRCSR.
    Hd6301ReadRegister(kTrcsr);
    Hd6301WriteRegister(kTdr, 0xA5);
    RunSerialCycles(1380);
    // At exactly 1380 cycles the byte isn't delivered yet; the next step passes the end and hands
    // it over.
    EXPECT_FALSE(g_KeyboardAcia.status & kAciaRdrf);
    RunSerialCycles(2);
    EXPECT_TRUE(g_KeyboardAcia.status & kAciaRdrf);
    EXPECT_FALSE(g_KeyboardAcia.status & kAciaFe);
    EXPECT_EQ(g_KeyboardAcia.rxData, 0xA5);
}

TEST_F(Registers, TdrWriteWithoutStatusReadSendsNothing) {
    ConfigureLink();
    Hd6301ReadRegister(kTrcsr);
    Hd6301WriteRegister(kTdr, 0x11);  // sent (TDRE was seen)
    RunSerialCycles(1400);
    Hd6301WriteRegister(kTdr, 0x22);  // TDRE not seen since: nothing
    RunSerialCycles(1400);
    EXPECT_EQ(g_KeyboardAcia.rxData, 0x11);
}

TEST_F(Registers, FastRateGarblesWithFramingError) {
    ConfigureLink();
    // The ACIA keeps its own rate, so the byte arrives after the shorter time with a framing
    // error.
    Hd6301WriteRegister(kRmcr, 0x04);  // E/16
    EXPECT_EQ(g_Hd6301Sci.byteTime, 160);
    Hd6301ReadRegister(kTrcsr);
    Hd6301WriteRegister(kTdr, 0xFF);
    RunSerialCycles(162);
    EXPECT_TRUE(g_KeyboardAcia.status & kAciaRdrf);
    EXPECT_TRUE(g_KeyboardAcia.status & kAciaFe);
}

TEST_F(Registers, SecondByteWaitsInTdr) {
    ConfigureLink();
    Hd6301ReadRegister(kTrcsr);
    Hd6301WriteRegister(kTdr, 0x01);
    Hd6301ReadRegister(kTrcsr);
    Hd6301WriteRegister(kTdr, 0x02);
    // The first byte has moved on from TDR, which left room for the second; TDRE returns once the
    // first is out.
    EXPECT_FALSE(g_IkbdMemory[kTrcsr] & kTrTdre);
    RunSerialCycles(1382);
    EXPECT_TRUE(g_IkbdMemory[kTrcsr] & kTrTdre);
    // Takes the first byte before the second arrives.
    AciaRead(2);
    RunSerialCycles(1382);
    EXPECT_EQ(g_KeyboardAcia.rxData, 0x02);
}

TEST_F(Registers, SerialInterruptSources) {
    // The request follows flag and enable together: it appears as TIE is set and goes as TIE is
    // cleared, with no byte sent.
    W(kTrcsr, kTrTe | kTrTie);  // TDRE is set after a reset
    EXPECT_TRUE(g_Hd6301.pending & kIrqSerial);
    W(kTrcsr, kTrTe);
    EXPECT_FALSE(g_Hd6301.pending & kIrqSerial);
}

TEST_F(Registers, TimerOverflowInterruptThroughTheCatchUp) {
    SetVector(0xFFF2, 0xF800);
    Load({0x0E, 0x20, 0xFE});  // CLI; BRA *
    Load({0x20, 0xFE}, 0xF800);
    W(kTcsr, kTcsrEtoi);
    g_FakeCycles = 600000;  // about 74,800 processor cycles
    IkbdCatchUp();
    // 74,800 cycles are more than a full turn of the 16-bit counter. The handler loops on itself
    // and reads no register, so TOF stays set.
    EXPECT_EQ(g_Hd6301.pc, 0xF800);
    EXPECT_TRUE(g_IkbdMemory[kTcsr] & kTcsrTof);
}

TEST_F(Registers, ReceiverOverrun) {
    ConfigureLink();
    Hd6301WriteRegister(kTrcsr, kTrTe | kTrRe | kTrRie);
    Hd6301ReceiveFromAcia(0x10);
    // RDR hasn't been read, so this byte is dropped and ORFE records the loss.
    Hd6301ReceiveFromAcia(0x20);
    EXPECT_TRUE(g_IkbdMemory[kTrcsr] & kTrOrfe);
    EXPECT_EQ(g_IkbdMemory[kRdr], 0x10);
    EXPECT_TRUE(g_Hd6301.pending & kIrqSerial);
    Hd6301ReadRegister(kTrcsr);
    EXPECT_EQ(Hd6301ReadRegister(kRdr), 0x10);
    EXPECT_FALSE(g_IkbdMemory[kTrcsr] & (kTrOrfe | kTrRdrf));
    EXPECT_FALSE(g_Hd6301.pending & kIrqSerial);
}

TEST_F(Registers, WakeUpIsRefusedWhileTheAciaSends) {
    ConfigureLink();
    AciaWrite(2, 0x55);
    Hd6301WriteRegister(kTrcsr, kTrTe | kTrRe | kTrWu);
    EXPECT_FALSE(g_IkbdMemory[kTrcsr] & kTrWu);
}

TEST_F(Registers, IdleLineSendsAGarbledByteEvery65535Cycles) {
    AciaWrite(0, 0x03);
    AciaWrite(0, 0x96);
    g_Hd6301Sci.idleCountdown = 100;
    RunSerialCycles(102);
    EXPECT_TRUE(g_KeyboardAcia.status & kAciaRdrf);
    EXPECT_TRUE(g_KeyboardAcia.status & kAciaFe);
    // The countdown restarts at its full value; the 2 cycles run past 100 aren't deducted.
    EXPECT_EQ(g_Hd6301Sci.idleCountdown, 65535);
}

}  // namespace
