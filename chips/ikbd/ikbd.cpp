// The keyboard processor's life: creation, reset, and the catch-up that runs it up to the
// 68000's time step by step with its timers, serial link and mouse lines.
#include <cstring>

#include "chips/ikbd/hd6301.h"

uint8_t g_IkbdMemory[65536];
int32_t g_IkbdTime;
IkbdMachineLink g_IkbdLink;

namespace {
int32_t NoCycles() { return 0; }
}  // namespace

void IkbdConnect(const IkbdMachineLink& link) {
    g_IkbdLink = link;
    if (!g_IkbdLink.cpuElapsedCycles) g_IkbdLink.cpuElapsedCycles = NoCycles;
}

int32_t IkbdCyclesToUnits(int32_t cycles) {
    return static_cast<int32_t>(static_cast<double>(cycles) * kIkbdUnitsPerSecond / kCpuCyclesPerSecond);
}

namespace {

int32_t CatchUpTarget() { return IkbdCyclesToUnits(g_IkbdLink.cpuElapsedCycles ? g_IkbdLink.cpuElapsedCycles() : 0); }

// A countdown already run out is taken at the processor's next step, once the 68000 has passed
// the processor's time (`ahead` microseconds from now).
void ShortenResult(int32_t& r, uint8_t eventBit, int32_t countdown, int32_t ahead) {
    if (!(g_SerialEvents & eventBit)) return;
    const int32_t due = countdown > 0 ? countdown : ahead;
    if (due < r) r = due;
}

}  // namespace

bool IkbdInit() {
    // The address space is static storage, so creation cannot fail.
    std::memcpy(&g_IkbdMemory[0xF000], g_IkbdFirmware, sizeof g_IkbdFirmware);
    AciaPowerOn();
    IkbdReset();
    g_IkbdTime = CatchUpTarget();
    return true;
}

void IkbdReset() {
    Hd6301ForgetReplays();
    std::memset(g_IkbdMemory, 0xFF, 0xF000);
    IkbdKeyQueueReset();
    Hd6301ResetRegisters();
    Hd6301State& s = g_Hd6301;
    s.x = s.sp = 0xFFFF;
    s.a = s.b = s.ccr = 0xFF;
    s.pc = static_cast<uint16_t>(g_IkbdMemory[0xFFFE] << 8 | g_IkbdMemory[0xFFFF]);
    s.operandIsRegister = false;
    s.operandByte = &s.discard;
}

int32_t IkbdCatchUp() {
    if (g_MidiInputWord >= 0) AciaMidiInputStep();
    IkbdKeyQueueAdvance();
    const int32_t target = CatchUpTarget();
    IkbdSpreadMotion(target);
    // Only the spread of the host's motion sets the axes stepping, so one look serves the batch.
    bool stepping = false;
    for (const MouseAxis& axis : g_MouseAxes) stepping = stepping || axis.stepInterval > 0;
    Hd6301RunTo(target, stepping);
    int32_t r = 625;
    if (g_AciaFlags & kFlagSerialActive) {
        const int32_t ahead = g_IkbdTime > target ? (g_IkbdTime - target) / 32 : 0;
        ShortenResult(r, kEvMidiSending, g_MidiAcia.txCountdown, ahead);
        ShortenResult(r, kEvAciaSending, g_KeyboardAcia.txCountdown, ahead);
        ShortenResult(r, kEvSciBusy, g_Hd6301Sci.txCountdown, ahead);
        ShortenResult(r, kEvIdleLine, g_Hd6301Sci.idleCountdown, ahead);
    }
    return r + 1;
}
