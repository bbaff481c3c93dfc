// Internal state of the keyboard subsystem, shared by its source files.
#pragma once

#include <cstdint>

#include "chips/ikbd/ikbd.h"

extern uint8_t g_IkbdMemory[65536];

// CCR bits.
constexpr uint8_t kCcrC = 0x01, kCcrV = 0x02, kCcrZ = 0x04, kCcrN = 0x08, kCcrI = 0x10, kCcrH = 0x20;
// Pending-interrupt bits.
constexpr uint8_t kIrqSerial = 0x01, kIrqOverflow = 0x02, kIrqCompare = 0x04, kIrqCapture = 0x08;

struct Hd6301State {
    uint8_t a, b;
    uint16_t x, sp, pc;
    uint8_t ccr;
    uint8_t pending;
    uint8_t discard;
    uint8_t opcode;
    int32_t stepCycles;
    bool operandIsRegister;
    uint16_t operandRegister;
    uint8_t* operandByte;  // a byte of g_IkbdMemory, a, b or discard
};
extern Hd6301State g_Hd6301;

struct Hd6301Timer {
    int32_t counter;
    int32_t compareCountdown;
    uint8_t statusLatch;
};
extern Hd6301Timer g_Hd6301Timer;

struct Hd6301Sci {
    uint8_t statusLatch;
    uint8_t txShift;
    int32_t byteTime;
    int32_t txCountdown;
    int32_t wakeCountdown;
    int32_t idleCountdown;
    int32_t idleReload;
};
extern Hd6301Sci g_Hd6301Sci;

struct Mc6850 {
    uint8_t status, control, rxData;
    uint8_t txCount, txData, txShift;
    int32_t byteTime;
    int32_t txCountdown;
};
extern Mc6850 g_KeyboardAcia, g_MidiAcia;
extern uint8_t g_KeyboardAciaSpare;
extern int16_t g_MidiInputWord;

// On-chip register addresses.
enum : uint16_t {
    kDdr1 = 0x00,
    kDdr2 = 0x01,
    kPort1 = 0x02,
    kPort2 = 0x03,
    kDdr3 = 0x04,
    kDdr4 = 0x05,
    kPort3 = 0x06,
    kPort4 = 0x07,
    kTcsr = 0x08,
    kFrcHigh = 0x09,
    kFrcLow = 0x0A,
    kOcrHigh = 0x0B,
    kOcrLow = 0x0C,
    kIcrHigh = 0x0D,
    kIcrLow = 0x0E,
    kP3csr = 0x0F,
    kRmcr = 0x10,
    kTrcsr = 0x11,
    kRdr = 0x12,
    kTdr = 0x13,
    kRamcr = 0x14,
    kMatrixBase = 0x30,
};
// TCSR bits.
constexpr uint8_t kTcsrOlvl = 0x01, kTcsrIedg = 0x02, kTcsrEtoi = 0x04, kTcsrEoci = 0x08, kTcsrEici = 0x10,
                  kTcsrTof = 0x20, kTcsrOcf = 0x40, kTcsrIcf = 0x80;
// TRCSR bits.
constexpr uint8_t kTrWu = 0x01, kTrTe = 0x02, kTrTie = 0x04, kTrRe = 0x08, kTrRie = 0x10, kTrTdre = 0x20,
                  kTrOrfe = 0x40, kTrRdrf = 0x80;
// MC6850 status bits.
constexpr uint8_t kAciaRdrf = 0x01, kAciaTdre = 0x02, kAciaFe = 0x10, kAciaOvrn = 0x20, kAciaPe = 0x40, kAciaIrq = 0x80;

// g_AciaFlags bits.
constexpr uint8_t kFlagKbdConfigured = 0x01, kFlagMidiConfigured = 0x02, kFlagMidiTxIrq = 0x04, kFlagKbdTxIrq = 0x08,
                  kFlagKbdMasterReset = 0x10, kFlagMidiMasterReset = 0x20, kFlagSerialActive = 0x40,
                  kFlagMidiGarble = 0x80;
// g_SerialEvents bits.
constexpr uint8_t kEvAciaSending = 0x01, kEvRxError = 0x02, kEvSciBusy = 0x04, kEvRateMismatch = 0x08, kEvWakeUp = 0x10,
                  kEvIdleLine = 0x20, kEvAciaGarble = 0x40, kEvMidiSending = 0x80;
constexpr uint8_t kEvTimers = kEvAciaSending | kEvSciBusy | kEvWakeUp | kEvIdleLine | kEvMidiSending;

extern uint8_t g_AciaFlags;
extern uint8_t g_SerialEvents;

// Starts a serial timer (sets its event bit and the serial-timers-active flag) or stops one
// (clears the active flag with the last running timer).
void SerialStartTimer(uint8_t eventBit);
void SerialStopTimer(uint8_t eventBit);

// Interpreter (hd6301_cpu.cpp).
uint8_t Hd6301ReadByte(uint16_t address);
void Hd6301WriteByte(uint16_t address, uint8_t value);
void Hd6301Push(uint8_t value);
uint8_t Hd6301Pull();
void Hd6301EnterInterrupt();
void Hd6301EnterTrap();
// One catch-up step's instruction or interrupt entry; true when the step entered an interrupt.
bool Hd6301Step(int32_t target);
// True when the instruction at PC can be part of a recorded pass (see hd6301_replay.cpp).
bool Hd6301StepIsReplayable();
// Steps until g_IkbdTime reaches target, each step followed by the mouse lines (when stepping),
// the serial timers and the processor's timer (hd6301_replay.cpp).
void Hd6301RunTo(int32_t target, bool stepping);

// Replay of recorded passes of the program's main loop (hd6301_replay.cpp). The catch-up records
// each pass from g_IkbdMainLoop back to it, with every byte it reads and writes, and replays a
// recorded pass that starts from the same registers for as long as every byte it reads holds
// the recorded value; the on-chip registers are read and written for real. Off, every step runs
// through the interpreter. The record is dropped with the program (IkbdInit, IkbdReset).
extern bool g_Hd6301ReplayOn;
extern uint64_t g_Hd6301ReplayedSteps;     // steps replayed since start-up
extern uint64_t g_Hd6301InterpretedSteps;  // and interpreted
extern bool g_Hd6301Recording;             // the interpreter tells its memory accesses
void Hd6301RecordRead(uint16_t address, uint8_t value);
void Hd6301RecordWrite(uint16_t address, uint8_t value);
void Hd6301ForgetReplays();
extern const uint16_t g_IkbdMainLoop;  // the program's label "main" (generated with the program)

// On-chip registers, timer and serial interface (hd6301_registers.cpp).
uint8_t Hd6301ReadRegister(uint16_t address);
void Hd6301WriteRegister(uint16_t address, uint8_t value);
void Hd6301ResetRegisters();
void Hd6301SerialSteps(int32_t cycles);  // the processor's transmitter, wake-up, idle line
void Hd6301TimerEvents();                // the overflow and compare a step has reached
// The free-running counter and the compare countdown move on by the cycles of one step.
inline void Hd6301TimerStep(int32_t cycles) {
    Hd6301Timer& t = g_Hd6301Timer;
    t.counter += cycles;
    t.compareCountdown -= cycles;
    if (t.counter >= 0x10000 || t.compareCountdown < 0) Hd6301TimerEvents();
}
void Hd6301ReceiveFromAcia(uint8_t byte);
void Hd6301RecomputeSerialIrq();

// Ports, matrix, mouse (ikbd_ports.cpp).
uint8_t Hd6301ReadPort(int port);                               // 1-4
void Hd6301WritePortRegister(uint16_t address, uint8_t value);  // $00-$07
void IkbdSpreadMotion(int32_t target);
void IkbdQuadratureStep(int32_t units);

struct MouseAxis {
    int32_t counter;
    int32_t remaining;
    int32_t stepInterval;
    int32_t accumulated;
    bool increasing;
};
extern MouseAxis g_MouseAxes[4];  // port 0 X, port 0 Y, port 1 X, port 1 Y
extern int32_t g_MouseElapsed[2];
// The time since a port's last motion stops growing here (about 33 s), so that a step interval
// and the time accumulated towards it leave room for a step's units.
constexpr int32_t kMouseLongestElapsed = INT32_MAX / 2;
// The program follows the mouse lines only so fast: a spread steps an axis no sooner than this
// after its last step (about 156 us, 128 steps a frame), and the steps a frame cannot take wait for
// the next, so the motion of a slow host's long frame arrives whole.
constexpr int32_t kMouseShortestStep = 5000;

struct StMatrixPosition {
    uint8_t row;  // 1-16
    uint8_t mask;
};
extern const StMatrixPosition (&g_StScanToMatrix)[128];
// Whether the row (1-15) takes part in a port 1 read as ports 3 and 4 select them now.
bool IkbdRowSelected(int row);

// Key changes on their way into the matrix (ikbd_key_queue.cpp). A change is applied; the next
// waits until the program has read port 1 with the applied change's row selected. Changes are
// applied only between catch-ups, so every step of one catch-up reads the same matrix.
struct IkbdKeyQueue {
    static constexpr int kCapacity = 256;
    uint8_t codes[kCapacity];  // a ring of IkbdSetKey codes from head, oldest first
    uint16_t head, count;
    uint8_t awaitedRow;  // 1-15: the row of the change applied last, not read yet; 0: none
};
extern IkbdKeyQueue g_IkbdKeyQueue;
void IkbdKeyQueueReset();  // nothing waits
// Applies the waiting changes the program has scanned the way for (the catch-up's start).
void IkbdKeyQueueAdvance();
// The program read port 1: the awaited row has been seen when it was selected.
void IkbdKeyColumnsRead();

// ACIAs (acia.cpp).
void AciaReceiveFromIkbd(uint8_t byte);
void AciaSerialSteps(int32_t cycles);  // MIDI and keyboard transmitters
void AciaMidiInputStep();
void AciaRaiseKeyboardIrq();
void AciaRaiseMidiIrq();
void AciaClearKeyboardIrq();
void AciaClearMidiIrq();
void AciaPowerOn();

// Link to the machine.
extern IkbdMachineLink g_IkbdLink;
