// The two MC6850 ACIAs at $FFFC00 (keyboard) and $FFFC04 (MIDI), their byte-level transmitters
// and receivers and the interrupt line they share (MFP GPIP bit 4).
#include "chips/ikbd/hd6301.h"

// Models the two serial chips as the processor and the keyboard controller see them. Processor
// accesses go through the handlers to AciaRead() and AciaWrite(), which bring the keyboard side up
// to date before they touch a register. Bytes written wait in a two-stage transmitter that
// AciaSerialSteps() counts down, while received bytes come in through AciaReceiveFromIkbd() and
// AciaMidiInputStep(). Both chips share one interrupt line, held low as long as either has its IRQ
// status bit set. A chip takes data only after a master reset followed by a second control write.
Mc6850 g_KeyboardAcia = {0, 0, 0, 0, 0, 0, 65535, 65535};
Mc6850 g_MidiAcia = {0, 0, 0, 0, 0, 0, 65535, 65535};
uint8_t g_KeyboardAciaSpare;
// Below zero there is no MIDI input word. From zero up, MIDI data reads as 0, and an ungarbled
// transmitter is moved on by AciaMidiInputStep() instead of its own timer.
int16_t g_MidiInputWord = -1;
uint8_t g_AciaFlags;
uint8_t g_SerialEvents;

void SerialStartTimer(uint8_t eventBit) {
    g_SerialEvents |= eventBit;
    g_AciaFlags |= kFlagSerialActive;
}

// The active flag stays until the last timer bit is gone; event bits outside kEvTimers do not keep
// it set.
void SerialStopTimer(uint8_t eventBit) {
    g_SerialEvents &= static_cast<uint8_t>(~eventBit);
    if (!(g_SerialEvents & kEvTimers)) g_AciaFlags &= static_cast<uint8_t>(~kFlagSerialActive);
}

namespace {

void PullLine(bool low) {
    if (g_IkbdLink.aciaIrqLine) g_IkbdLink.aciaIrqLine(low);
}

// Moves the line only if the other chip is not holding it low already. The chip's own bit is not
// tested here, so callers check it first.
void Raise(Mc6850& self, const Mc6850& other) {
    self.status |= kAciaIrq;
    if (!(other.status & kAciaIrq)) PullLine(true);
}

// The line goes up only when the other chip has no request either.
void Clear(Mc6850& self, const Mc6850& other) {
    self.status &= static_cast<uint8_t>(~kAciaIrq);
    if (!(other.status & kAciaIrq)) PullLine(false);
}

// Lets one set of register functions serve both chips. The reference leads to the global chip, so
// changes made through a temporary AciaSide last.
struct AciaSide {
    Mc6850& acia;
    void (*raise)();
    void (*clear)();
    uint8_t configuredFlag, txIrqFlag, masterResetFlag;
    bool keyboard;
};

AciaSide KeyboardSide() {
    return {g_KeyboardAcia,
            AciaRaiseKeyboardIrq,
            AciaClearKeyboardIrq,
            kFlagKbdConfigured,
            kFlagKbdTxIrq,
            kFlagKbdMasterReset,
            true};
}
AciaSide MidiSide() {
    return {g_MidiAcia, AciaRaiseMidiIrq, AciaClearMidiIrq, kFlagMidiConfigured, kFlagMidiTxIrq, kFlagMidiMasterReset,
            false};
}

// Of the four values of bits 5 and 6 only 01 enables the transmit interrupt; $40 and $60 leave it
// off.
bool TxIrqEnabled(uint8_t control) { return (control & 0x60) == 0x20; }
bool RxIrqEnabled(uint8_t control) { return control & 0x80; }
bool SevenBitFormat(uint8_t control) { return !(control & 0x10); }
// Bit 2 tells the parity only in the seven-bit formats, so callers test SevenBitFormat() first.
bool OddParity(uint8_t control) { return control & 0x04; }
bool RxWantsIrq(const Mc6850& a) { return (a.status & (kAciaRdrf | kAciaOvrn)) && RxIrqEnabled(a.control); }

// A byte is 10 or 11 bits with start, parity and stop bits, at 2, 32 or 128 cycles a bit for the
// clock divided by 1, 16 or 64. Control $96 has format 5 and divider 64: 10 * 128 = 1280. Divider
// bits of 3 mean master reset, and WriteControl() returns before it gets here.
int32_t ByteTime(uint8_t control) {
    const int words = (control >> 2) & 7;
    const bool tenBits = words == 2 || words == 3 || words == 5;
    switch (control & 3) {
        case 0: return tenBits ? 20 : 22;
        case 1: return tenBits ? 320 : 352;
        default: return tenBits ? 1280 : 1408;
    }
}

bool EvenOnes(uint8_t v) { return __builtin_popcount(v) % 2 == 0; }

void WriteControl(const AciaSide& side, uint8_t value) {
    Mc6850& a = side.acia;
    a.control = value;
    // Both bits set select eight data bits with parity. This is noted even when the same write is
    // a master reset.
    const bool garble = (value & 0x18) == 0x18;
    if (side.keyboard) {
        g_AciaFlags =
            static_cast<uint8_t>(TxIrqEnabled(value) ? g_AciaFlags | kFlagKbdTxIrq : g_AciaFlags & ~kFlagKbdTxIrq);
        g_SerialEvents =
            static_cast<uint8_t>(garble ? g_SerialEvents | kEvAciaGarble : g_SerialEvents & ~kEvAciaGarble);
    } else {
        g_AciaFlags =
            static_cast<uint8_t>(TxIrqEnabled(value) ? g_AciaFlags | kFlagMidiTxIrq : g_AciaFlags & ~kFlagMidiTxIrq);
        g_AciaFlags = static_cast<uint8_t>(garble ? g_AciaFlags | kFlagMidiGarble : g_AciaFlags & ~kFlagMidiGarble);
    }
    if ((value & 3) == 3) {
        g_AciaFlags = static_cast<uint8_t>((g_AciaFlags & ~side.configuredFlag) | side.masterResetFlag);
        const bool hadIrq = a.status & kAciaIrq;
        a.status = 0;
        if (hadIrq) {
            a.status = kAciaIrq;
            side.clear();
        }
        return;
    }
    // Until a first master reset a control write is stored but configures nothing.
    if (!(g_AciaFlags & side.masterResetFlag)) return;
    // Judged before TDRE is set below, so the write that configures the chip after a reset raises
    // no transmit interrupt, even if it enables one.
    const bool wantIrq = (TxIrqEnabled(value) && (a.status & kAciaTdre)) || RxWantsIrq(a);
    if (wantIrq) {
        if (!(a.status & kAciaIrq)) side.raise();
    } else if (a.status & kAciaIrq) {
        side.clear();
    }
    if (!(g_AciaFlags & side.configuredFlag)) a.status |= kAciaTdre;
    g_AciaFlags |= side.configuredFlag;
    // A controller waiting for wake-up gets its countdown from the byte time it had before this
    // write; the switch below may change that.
    if (side.keyboard && (g_IkbdMemory[kTrcsr] & kTrWu) && !(g_SerialEvents & kEvWakeUp)) {
        g_Hd6301Sci.wakeCountdown = g_Hd6301Sci.byteTime;
        SerialStartTimer(kEvWakeUp);
    }
    a.byteTime = ByteTime(value);
    // Only 0, 1 and 2 arrive here. The keyboard link is garbled by dividers 1 and 16, MIDI by 1
    // and 64.
    switch (value & 3) {
        case 0:
        case 1:
            if (side.keyboard) {
                g_SerialEvents |= kEvAciaGarble;
                g_Hd6301Sci.byteTime = a.byteTime;
            } else if ((value & 3) == 0) {
                g_AciaFlags |= kFlagMidiGarble;
            }
            break;
        default:
            if (!side.keyboard) g_AciaFlags |= kFlagMidiGarble;
            break;
    }
}

void WriteData(const AciaSide& side, uint8_t value) {
    Mc6850& a = side.acia;
    if (!(g_AciaFlags & side.configuredFlag)) return;
    if (SevenBitFormat(a.control)) {
        const uint8_t low = value & 0x7F;
        // Bit 7 is replaced by the parity bit: with odd parity $41 has two ones and goes out as
        // $C1, with even parity it stays $41.
        const bool parity = OddParity(a.control) ? EvenOnes(low) : !EvenOnes(low);
        value = static_cast<uint8_t>(low | (parity ? 0x80 : 0));
    }
    // txCount is the number of bytes held. The first goes straight to the shifter and leaves TDRE
    // set, the second waits in txData and clears TDRE, and a further one overwrites the waiting
    // byte.
    switch (a.txCount) {
        case 0:
            a.txCount = 1;
            if (side.keyboard) {
                a.txShift = value;
                a.txCountdown = a.byteTime;
                SerialStartTimer(kEvAciaSending);
            } else if ((g_AciaFlags & kFlagMidiGarble) || g_MidiInputWord < 0) {
                a.txCountdown = a.byteTime;
                SerialStartTimer(kEvMidiSending);
            }
            break;
        case 1:
            a.txData = value;
            a.status &= static_cast<uint8_t>(~kAciaTdre);
            a.txCount = 2;
            if (TxIrqEnabled(a.control) && !RxWantsIrq(a) && (a.status & kAciaIrq)) side.clear();
            break;
        default: a.txData = value; break;
    }
}

uint8_t ReadData(const AciaSide& side) {
    Mc6850& a = side.acia;
    a.status &= static_cast<uint8_t>(~(kAciaRdrf | kAciaOvrn | kAciaPe));
    // The request stays up if the empty transmitter still has a reason for it.
    if ((a.status & kAciaIrq) && !(TxIrqEnabled(a.control) && (a.status & kAciaTdre))) side.clear();
    if (!side.keyboard && g_MidiInputWord >= 0) return 0;
    return a.rxData;
}

void TransmitterStep(const AciaSide& side, uint8_t runningBit, int32_t cycles) {
    Mc6850& a = side.acia;
    a.txCountdown -= cycles;
    if (a.txCountdown >= 0) return;
    // Kept before the waiting byte moves into the shifter, since the delivery comes last.
    const uint8_t finished = a.txShift;
    if (a.txCount > 0) --a.txCount;
    if (a.txCount == 1) {
        // Added to the negative rest, so no time is lost: at -7 a byte time of 1280 leaves 1273.
        a.txCountdown += a.byteTime;
        a.status |= kAciaTdre;
        if (side.keyboard) a.txShift = a.txData;
        if (TxIrqEnabled(a.control) && !(a.status & kAciaIrq)) side.raise();
    } else {
        SerialStopTimer(runningBit);
    }
    if (side.keyboard) Hd6301ReceiveFromAcia(finished);
}

}  // namespace

void AciaRaiseKeyboardIrq() { Raise(g_KeyboardAcia, g_MidiAcia); }
void AciaRaiseMidiIrq() { Raise(g_MidiAcia, g_KeyboardAcia); }
void AciaClearKeyboardIrq() { Clear(g_KeyboardAcia, g_MidiAcia); }
void AciaClearMidiIrq() { Clear(g_MidiAcia, g_KeyboardAcia); }

void AciaPowerOn() {
    g_SerialEvents = 0;
    g_AciaFlags = 0;
    // The status is cleared directly, so the interrupt line callback is not called here.
    g_KeyboardAcia.status = 0;
    g_MidiAcia.status = 0;
}

uint8_t AciaRead(uint8_t offset) {
    IkbdCatchUp();
    switch (offset) {
        case 0: return g_KeyboardAcia.status;
        case 2: return ReadData(KeyboardSide());
        case 4: return g_MidiAcia.status;
        case 6: return ReadData(MidiSide());
        default: return 0xFF;
    }
}

void AciaWrite(uint8_t offset, uint8_t value) {
    IkbdCatchUp();
    switch (offset) {
        case 0: WriteControl(KeyboardSide(), value); break;
        case 2: WriteData(KeyboardSide(), value); break;
        case 4: WriteControl(MidiSide(), value); break;
        case 6: WriteData(MidiSide(), value); break;
        default: break;
    }
}

uint32_t AciaReadHandler(uint32_t address, const MemRegion*, int32_t) {
    // An address below the base wraps to a large unsigned offset and fails the range test with
    // those above.
    const uint32_t offset = (address & 0xFFFFFF) - 0xFFFC00;
    return offset < 0x100 ? AciaRead(static_cast<uint8_t>(offset)) : 0xFF;
}

void AciaWriteHandler(uint32_t address, uint32_t value, const MemRegion*, int32_t) {
    const uint32_t offset = (address & 0xFFFFFF) - 0xFFFC00;
    if (offset < 0x100) AciaWrite(static_cast<uint8_t>(offset), static_cast<uint8_t>(value));
}

void AciaReceiveFromIkbd(uint8_t byte) {
    Mc6850& a = g_KeyboardAcia;
    if (SevenBitFormat(a.control)) {
        // The parity covers all eight received bits; $C1 has three ones, passes as odd and is
        // stored as $41.
        const bool error = OddParity(a.control) ? EvenOnes(byte) : !EvenOnes(byte);
        a.status = static_cast<uint8_t>(error ? a.status | kAciaPe : a.status & ~kAciaPe);
        a.rxData = byte & 0x7F;
    } else {
        a.rxData = byte;
    }
    // rxData already holds the new byte, so an overrun loses the unread one. It sets the flag
    // without raising a new interrupt.
    if (a.status & kAciaRdrf) {
        a.status |= kAciaOvrn;
    } else {
        a.status |= kAciaRdrf;
        if (RxIrqEnabled(a.control) && !(a.status & kAciaIrq)) AciaRaiseKeyboardIrq();
    }
}

void AciaSerialSteps(int32_t cycles) {
    if (g_SerialEvents & kEvMidiSending) TransmitterStep(MidiSide(), kEvMidiSending, cycles);
    if (g_SerialEvents & kEvAciaSending) TransmitterStep(KeyboardSide(), kEvAciaSending, cycles);
}

// One step stands for one byte in and one byte out. An unread byte is left as it is, without an
// overrun.
void AciaMidiInputStep() {
    Mc6850& a = g_MidiAcia;
    if (!(a.status & kAciaRdrf)) {
        a.status |= kAciaRdrf;
        if (g_AciaFlags & kFlagMidiGarble) a.status |= kAciaFe;
        if (RxIrqEnabled(a.control) && !(a.status & kAciaIrq)) AciaRaiseMidiIrq();
    }
    // TDRE comes back only on the way from two bytes to one; with a single byte it was still set.
    // The zero test keeps the count from wrapping.
    if (a.txCount != 0 && --a.txCount != 0) {
        a.status |= kAciaTdre;
        if (TxIrqEnabled(a.control) && !(a.status & kAciaIrq)) AciaRaiseMidiIrq();
    }
}
