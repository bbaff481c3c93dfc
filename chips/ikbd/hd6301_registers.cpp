// The HD6301's on-chip registers $00-$14: free-running timer with output compare and input
// capture, the serial communication interface, RAM control and the interrupt sources.
#include "chips/ikbd/hd6301.h"

// Turns the processor's accesses to its register page into actions on the timer, the serial link
// and the ports. Register bytes live in g_IkbdMemory, while counters, countdowns and latches sit
// in g_Hd6301Timer and g_Hd6301Sci. Reading a status register notes which flags were set, and a
// later access to the matching data register clears just those. The step loop moves time on after
// each step or run of steps, and Hd6301SerialSteps and Hd6301TimerEvents then act on countdowns
// that have dropped below zero. Interrupt causes gather as bits in g_Hd6301.pending, which the
// loop tests against the interrupt mask.
Hd6301Timer g_Hd6301Timer;
Hd6301Sci g_Hd6301Sci = {0, 0, 40960, 0, 0, 65535, 65535};

namespace {

uint8_t& Reg(uint16_t address) { return g_IkbdMemory[address]; }

int32_t Ocr() { return Reg(kOcrHigh) << 8 | Reg(kOcrLow); }

// One less than the cycles until the counter equals the compare register, because the event fires
// below zero, not at it. With counter 100 and compare 110 this gives 9, which is -1 after ten
// cycles. Equal values give 65535, a full turn.
int32_t CompareCountdownFromOcr() {
    int32_t countdown = (Ocr() - g_Hd6301Timer.counter - 1) & 0xFFFF;
    return countdown;
}

void SetPending(uint8_t bit, bool on) {
    g_Hd6301.pending = static_cast<uint8_t>(on ? g_Hd6301.pending | bit : g_Hd6301.pending & ~bit);
}

// A flag set after the last status read is not in the latch, so it survives and its interrupt is
// not lost.
void ClearTimerFlagIfSeen(uint8_t flag, uint8_t pendingBit) {
    if (g_Hd6301Timer.statusLatch & flag) {
        Reg(kTcsr) &= static_cast<uint8_t>(~flag);
        g_Hd6301Timer.statusLatch &= static_cast<uint8_t>(~flag);
        SetPending(pendingBit, false);
    }
}

void WriteRmcr(uint8_t value) {
    Reg(kRmcr) = value;
    if (value & 0x0C) {
        SerialStopTimer(kEvIdleLine);
        // The mismatch is lifted only here, so $05 clears it, while $01 sets the same byte time
        // but leaves the mismatch as it stood.
        if ((value & 3) == 1) g_SerialEvents &= static_cast<uint8_t>(~kEvRateMismatch);
    } else {
        // A countdown already running is not restarted, so repeated writes cannot put off its end.
        if (!(g_SerialEvents & kEvIdleLine)) g_Hd6301Sci.idleCountdown = g_Hd6301Sci.idleReload;
        SerialStartTimer(kEvIdleLine);
    }
    static constexpr int32_t kByteTimes[4] = {160, 1380, 10240, 40960};
    g_Hd6301Sci.byteTime = kByteTimes[value & 3];
    if ((value & 3) != 1) g_SerialEvents |= kEvRateMismatch;
}

void WriteTrcsr(uint8_t value) {
    uint8_t& trcsr = Reg(kTrcsr);
    uint8_t bits = value & 0x1F;
    // Only a change of the bit from 0 to 1 starts the wake-up countdown, which lasts one byte time
    // and ends in Hd6301SerialSteps. While the ACIA is sending, the request is dropped and the bit
    // stays clear.
    if ((value & kTrWu) && !(trcsr & kTrWu) && (g_AciaFlags & kFlagKbdConfigured)) {
        if (g_SerialEvents & kEvAciaSending) {
            bits &= static_cast<uint8_t>(~kTrWu);
        } else {
            g_Hd6301Sci.wakeCountdown = g_Hd6301Sci.byteTime;
            SerialStartTimer(kEvWakeUp);
        }
    }
    trcsr = static_cast<uint8_t>((trcsr & 0xE0) | bits);
    Hd6301RecomputeSerialIrq();
}

void WriteTdr(uint8_t value) {
    Reg(kTdr) = value;
    // Without a status read that saw the transmitter empty, the byte is stored but starts nothing.
    // The latch is used up below, so each byte needs a fresh status read.
    if (!(g_Hd6301Sci.statusLatch & kTrTdre)) return;
    g_Hd6301Sci.statusLatch &= static_cast<uint8_t>(~kTrTdre);
    uint8_t& trcsr = Reg(kTrcsr);
    // With a byte already on its way, the new one waits in the data register until TransmitterStep
    // fetches it. The empty flag has just gone, so only receive causes can keep the interrupt
    // pending.
    if (g_SerialEvents & kEvSciBusy) {
        trcsr &= static_cast<uint8_t>(~kTrTdre);
        SetPending(kIrqSerial, (trcsr & kTrRie) && (trcsr & (kTrRdrf | kTrOrfe)));
        return;
    }
    // An idle transmitter takes the byte at once and the empty flag stays set, leaving room for a
    // second byte.
    g_Hd6301Sci.txShift = value;
    g_Hd6301Sci.txCountdown = g_Hd6301Sci.byteTime;
    SerialStartTimer(kEvSciBusy);
}

void WriteRamcr(uint8_t value) {
    Reg(kRamcr) = value | 0x3F;
    if (!(value & 0x40)) {
        // With the RAM disabled the processor runs through $0000-$00FF as 3-byte, 5-cycle
        // instructions until it leaves that page.
        while (g_Hd6301.pc < 0x100) {
            // From $0080 this takes 43 rounds, ending at $0101 with 215 cycles added to the step.
            g_Hd6301.pc = static_cast<uint16_t>(g_Hd6301.pc + 3);
            g_Hd6301.stepCycles += 5;
        }
    }
}

void CaptureInput() {
    // The timer is moved on after the step, so the cycles of the running step are added here; the
    // cast wraps the sum to 16 bits.
    uint16_t icr = static_cast<uint16_t>(g_Hd6301Timer.counter + g_Hd6301.stepCycles);
    Reg(kIcrHigh) = static_cast<uint8_t>(icr >> 8);
    Reg(kIcrLow) = static_cast<uint8_t>(icr);
    Reg(kTcsr) |= kTcsrIcf;
    if (Reg(kTcsr) & kTcsrEici) SetPending(kIrqCapture, true);
}

// Port 2 side effects on the timer: input capture on P20.
void WriteDdr2(uint8_t value) {
    const uint8_t old = Reg(kDdr2);
    const bool p20ToInput = (old & 1) && !(value & 1);
    const bool someToOutput = (value & ~old) != 0;
    Hd6301WritePortRegister(kDdr2, value);
    // Going from $01 to $02, for instance, captures when the falling edge is selected: P20 becomes
    // an input while another line becomes an output.
    if (p20ToInput && someToOutput && !(Reg(kTcsr) & kTcsrIedg)) CaptureInput();
}

void WritePort2(uint8_t value) {
    const uint8_t ddr = Reg(kDdr2);
    const uint8_t oldBit = Reg(kPort2) & 1;
    Hd6301WritePortRegister(kPort2, value);
    // Captures depend on P21 being an output. The new level is masked with the direction bit, so
    // P20 counts as low while it is an input.
    if (ddr & 2) {
        const uint8_t newBit = value & ddr & 1;
        const bool rising = Reg(kTcsr) & kTcsrIedg;
        if ((!rising && oldBit && !newBit) || (rising && !oldBit && newBit)) CaptureInput();
    }
}

}  // namespace

void Hd6301RecomputeSerialIrq() {
    const uint8_t t = Reg(kTrcsr);
    SetPending(kIrqSerial, ((t & kTrRie) && (t & (kTrRdrf | kTrOrfe))) || ((t & kTrTie) && (t & kTrTdre)));
}

uint8_t Hd6301ReadRegister(uint16_t address) {
    switch (address) {
        case kPort1: {
            // The columns are taken before the key queue hears of the scan, so nothing it changes
            // can alter the value returned.
            const uint8_t columns = Hd6301ReadPort(1);
            IkbdKeyColumnsRead();
            return columns;
        }
        case kPort2: return Hd6301ReadPort(2);
        case kPort3: return Hd6301ReadPort(3);
        case kPort4: return Hd6301ReadPort(4);
        case kTcsr: g_Hd6301Timer.statusLatch |= Reg(kTcsr) & 0xE0; return Reg(kTcsr);
        case kFrcHigh:
            // Keeps the low byte for the read that follows, so the two halves belong together: at
            // $12FF the program gets $12, then $FF, even if the counter has since reached $1303.
            Reg(kFrcLow) = static_cast<uint8_t>(g_Hd6301Timer.counter);
            ClearTimerFlagIfSeen(kTcsrTof, kIrqOverflow);
            return static_cast<uint8_t>(g_Hd6301Timer.counter >> 8);
        case kFrcLow:
        case kOcrHigh:
        case kOcrLow:
        case kIcrLow:
        case kRamcr: return Reg(address);
        case kIcrHigh: ClearTimerFlagIfSeen(kTcsrIcf, kIrqCapture); return Reg(address);
        case kP3csr: return static_cast<uint8_t>((Reg(kP3csr) & 0x58) | 0x27);
        case kTrcsr: g_Hd6301Sci.statusLatch |= Reg(kTrcsr) & 0xE0; return Reg(kTrcsr);
        case kRdr: {
            // A byte or error that arrived after the last status read keeps its flag. The latch
            // for the empty transmitter is kept too, as WriteTdr still needs it.
            const uint8_t seen = g_Hd6301Sci.statusLatch & (kTrRdrf | kTrOrfe);
            Reg(kTrcsr) &= static_cast<uint8_t>(~seen);
            g_Hd6301Sci.statusLatch &= kTrTdre;
            Hd6301RecomputeSerialIrq();
            return Reg(kRdr);
        }
        default: return 0xFF;  // DDRs, RMCR, TDR, $15-$7F
    }
}

void Hd6301WriteRegister(uint16_t address, uint8_t value) {
    switch (address) {
        case kDdr2: WriteDdr2(value); return;
        case kPort2: WritePort2(value); return;
        case kDdr1:
        case kPort1:
        case kDdr3:
        case kDdr4:
        case kPort3:
        case kPort4: Hd6301WritePortRegister(address, value); return;
        case kTcsr: {
            uint8_t& tcsr = Reg(kTcsr);
            // The top three bits are flags the program cannot write. Pending bits are worked out
            // afresh, so enabling an interrupt whose flag is already set raises it at once, and
            // disabling it withdraws it.
            tcsr = static_cast<uint8_t>((tcsr & 0xE0) | (value & 0x1F));
            SetPending(kIrqOverflow, (tcsr & kTcsrTof) && (tcsr & kTcsrEtoi));
            SetPending(kIrqCompare, (tcsr & kTcsrOcf) && (tcsr & kTcsrEoci));
            SetPending(kIrqCapture, (tcsr & kTcsrIcf) && (tcsr & kTcsrEici));
            return;
        }
        case kFrcHigh: {
            // Any value written sets the counter to $FFF8, so the countdown is compare + 7:
            // compare $0010 gives 23 and matches after 24 cycles. The value itself is kept for the
            // low byte's write to combine with.
            g_Hd6301Timer.counter = 0xFFF8;
            int32_t countdown = (Ocr() + 7) & 0xFFFF;
            g_Hd6301Timer.compareCountdown = countdown ? countdown : 0x10000;
            Reg(kFrcHigh) = value;
            return;
        }
        case kFrcLow: {
            g_Hd6301Timer.counter = Reg(kFrcHigh) << 8 | value;
            int32_t countdown = CompareCountdownFromOcr();
            g_Hd6301Timer.compareCountdown = countdown ? countdown : 0x10000;
            return;
        }
        case kOcrHigh:
        case kOcrLow: {
            Reg(address) = value;
            int32_t countdown = CompareCountdownFromOcr();
            // A countdown of zero stands for a match on the very next cycle. It is kept after a
            // write of the low byte but becomes a full turn more after one of the high byte.
            g_Hd6301Timer.compareCountdown = (countdown || address == kOcrLow) ? countdown : 0x10000;
            ClearTimerFlagIfSeen(kTcsrOcf, kIrqCompare);
            return;
        }
        case kP3csr: Reg(kP3csr) = value; return;
        case kRmcr: WriteRmcr(value); return;
        case kTrcsr: WriteTrcsr(value); return;
        case kTdr: WriteTdr(value); return;
        case kRamcr: WriteRamcr(value); return;
        default: return;  // ICR, RDR, $15-$7F
    }
}

void Hd6301ResetRegisters() {
    g_Hd6301Timer.counter = 0;
    // Fits a compare register of $FFFF and a counter of 0, so IkbdReset must fill the memory with
    // $FF before calling this.
    g_Hd6301Timer.compareCountdown = 65534;
    g_Hd6301Timer.statusLatch = 0;
    Reg(kTcsr) = 0;
    Reg(kFrcHigh) = 0;
    Reg(kFrcLow) = 0;
    Reg(kP3csr) = 0x27;
    Reg(kTrcsr) = kTrTdre;
    g_Hd6301Sci.byteTime = 40960;
    // Lets the first transmit write through without a status read before it.
    g_Hd6301Sci.statusLatch = kTrTdre;
    g_Hd6301Sci.txShift = 0;
    g_SerialEvents = static_cast<uint8_t>((g_SerialEvents | kEvRateMismatch | kEvIdleLine) & ~kEvMidiSending);
    g_AciaFlags |= kFlagSerialActive;
}

void Hd6301ReceiveFromAcia(uint8_t byte) {
    uint8_t& trcsr = Reg(kTrcsr);
    if (!(g_AciaFlags & kFlagKbdConfigured) || !(trcsr & kTrRe)) return;
    // When the previous byte is unread or the line is in error, the new byte is lost and the data
    // register keeps the old one.
    if ((trcsr & kTrRdrf) || (g_SerialEvents & (kEvRxError | kEvIdleLine | kEvAciaGarble))) {
        trcsr |= kTrOrfe;
    } else {
        Reg(kRdr) = byte;
        trcsr |= kTrRdrf;
    }
    if (trcsr & kTrRie) SetPending(kIrqSerial, true);
}

namespace {

// Depends on the timer alone besides the byte, so a run repeats exactly: counter $1234 and byte
// $F0 give $30 | $12 = $32.
uint8_t GarbledByte(uint8_t byte) {
    const int32_t counter = g_Hd6301Timer.counter;
    return static_cast<uint8_t>((counter & byte) | (counter >> 8));
}

void TransmitterStep(int32_t cycles) {
    Hd6301Sci& sci = g_Hd6301Sci;
    sci.txCountdown -= cycles;
    if (sci.txCountdown >= 0) return;
    uint8_t& trcsr = Reg(kTrcsr);
    // With the idle line event on or the transmitter disabled, the byte still takes its time but
    // never reaches the ACIA.
    if (!(g_SerialEvents & kEvIdleLine) && (trcsr & kTrTe)) {
        if (g_SerialEvents & (kEvRateMismatch | kEvAciaGarble)) {
            g_KeyboardAcia.status |= kAciaFe;
            AciaReceiveFromIkbd(GarbledByte(sci.txShift));
        } else {
            g_KeyboardAcia.status &= static_cast<uint8_t>(~kAciaFe);
            AciaReceiveFromIkbd(sci.txShift);
        }
    }
    if (trcsr & kTrTdre) {
        SerialStopTimer(kEvSciBusy);
        return;
    }
    sci.txShift = Reg(kTdr);
    trcsr |= kTrTdre;
    // Adding rather than assigning carries the overshoot into the next byte: at -3 with a byte
    // time of 1380, 1377 remain.
    sci.txCountdown += sci.byteTime;
    if (trcsr & kTrTie) SetPending(kIrqSerial, true);
}

}  // namespace

void Hd6301SerialSteps(int32_t cycles) {
    if (g_SerialEvents & kEvSciBusy) TransmitterStep(cycles);
    if (g_SerialEvents & kEvWakeUp) {
        g_Hd6301Sci.wakeCountdown -= cycles;
        if (g_Hd6301Sci.wakeCountdown < 0) {
            SerialStopTimer(kEvWakeUp);
            Reg(kTrcsr) &= static_cast<uint8_t>(~kTrWu);
        }
    }
    if (g_SerialEvents & kEvIdleLine) {
        g_Hd6301Sci.idleCountdown -= cycles;
        if (g_Hd6301Sci.idleCountdown < 0) {
            // Unlike the transmitter's countdown, this one starts afresh and drops the overshoot.
            g_Hd6301Sci.idleCountdown = g_Hd6301Sci.idleReload;
            g_KeyboardAcia.status |= kAciaFe;
            AciaReceiveFromIkbd(GarbledByte(static_cast<uint8_t>(g_Hd6301Sci.idleReload)));
        }
    }
}

void Hd6301TimerEvents() {
    Hd6301Timer& t = g_Hd6301Timer;
    uint8_t& tcsr = Reg(kTcsr);
    if (t.counter >= 0x10000) {
        t.counter &= 0xFFFF;
        tcsr |= kTcsrTof;
        Reg(kRamcr) &= 0x7F;
        if (tcsr & kTcsrEtoi) SetPending(kIrqOverflow, true);
    }
    if (t.compareCountdown < 0) {
        // Masking keeps the overshoot, so matches stay 65536 cycles apart: -1 becomes 65535 and -3
        // becomes 65533.
        t.compareCountdown &= 0xFFFF;
        tcsr |= kTcsrOcf;
        if (tcsr & kTcsrEoci) SetPending(kIrqCompare, true);
        // The output level goes straight into the port byte, past WritePort2, so a compare match
        // cannot trigger an input capture.
        if (Reg(kDdr2) & 2) Reg(kPort2) = static_cast<uint8_t>((Reg(kPort2) & ~2) | ((tcsr & kTcsrOlvl) ? 2 : 0));
    }
}
