// The "ACIA" snapshot chunk.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "chips/ikbd/hd6301.h"

namespace {

constexpr uint32_t kAciaVersion = 3;
constexpr uint32_t kMarkerDiscard = 0x31415900, kMarkerB = 0x31415901, kMarkerA = 0x31415902;

// Everything the chunk carries, staged so that a failed load applies nothing.
struct AciaChunk {
    IkbdInput input;
    int32_t time;
    uint8_t low[256];
    Mc6850 kbd, midi;
    uint8_t kbdSpare;
    uint8_t aciaFlags, serialEvents;
    Hd6301State cpu;
    uint32_t operandByte;
    Hd6301Timer timer;
    Hd6301Sci sci;
    MouseAxis axes[4];
    int32_t elapsed[2];
    int16_t midiInput;
    IkbdKeyQueue keys;
};

// Writes a sequence of u32 values, remembering the first failure.
struct Writer {
    const IkbdChunkStream& s;
    bool ok = true;
    void U32(uint32_t v) { ok = ok && s.writeU32(s.file, v); }
};

struct Reader {
    const IkbdChunkStream& s;
    bool ok = true;
    uint32_t U32() {
        uint32_t v = 0;
        ok = ok && s.readU32(s.file, &v);
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    uint8_t U8() { return static_cast<uint8_t>(U32()); }
};

void WriteAxis(Writer& w, const MouseAxis& a) {
    w.U32(static_cast<uint32_t>(a.accumulated));
    w.U32(static_cast<uint32_t>(a.stepInterval));
    w.U32(static_cast<uint32_t>(a.remaining));
    w.U32(a.increasing ? 1 : 0);
}

void ReadAxis(Reader& r, MouseAxis& a) {
    a.accumulated = r.I32();
    a.stepInterval = r.I32();
    a.remaining = r.I32();
    a.increasing = r.U32() != 0;
}

uint32_t OperandByteLocation() {
    const Hd6301State& s = g_Hd6301;
    if (s.operandByte == &s.b) return kMarkerB;
    if (s.operandByte == &s.a) return kMarkerA;
    if (s.operandByte >= g_IkbdMemory && s.operandByte < g_IkbdMemory + sizeof g_IkbdMemory)
        return static_cast<uint32_t>(s.operandByte - g_IkbdMemory);
    return kMarkerDiscard;
}

// Only RAM bytes can be a located operand; anything else becomes the discard byte.
uint8_t* OperandByteFrom(uint32_t location) {
    Hd6301State& s = g_Hd6301;
    if (location == kMarkerB) return &s.b;
    if (location == kMarkerA) return &s.a;
    if (location >= 0x80 && location < 0x100) return &g_IkbdMemory[location];
    return &s.discard;
}

int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

// Keeps loaded values inside what the emulation can run with: no endless steps, no overflow.
void Sanitise(AciaChunk& c) {
    c.cpu.pending &= 0x0F;
    c.timer.counter &= 0xFFFF;
    c.timer.compareCountdown = Clamp(c.timer.compareCountdown, 0, 0x10000);
    for (MouseAxis& a : c.axes) {
        if (a.stepInterval < 0) a.stepInterval = 0;
        a.accumulated = Clamp(a.accumulated, 0, a.stepInterval > 0 ? a.stepInterval - 1 : 0);
        if (a.remaining < -INT32_MAX) a.remaining = -INT32_MAX;
    }
    for (int32_t& e : c.elapsed) e = Clamp(e, 0, INT32_MAX);
    if (c.keys.awaitedRow > 15) c.keys.awaitedRow = 0;
    for (Mc6850* m : {&c.kbd, &c.midi})
        if (m->txCount > 2) m->txCount = 2;
    // The processor's clock stays within one frame of the 68000's.
    const int32_t now = IkbdCyclesToUnits(g_IkbdLink.cpuElapsedCycles ? g_IkbdLink.cpuElapsedCycles() : 0);
    c.time = Clamp(c.time, now - kIkbdFrameUnits, now + kIkbdFrameUnits);
}

}  // namespace

bool SaveAciaChunk(const IkbdChunkStream& stream) {
    Writer w{stream};
    const Hd6301State& s = g_Hd6301;
    w.U32(kAciaVersion);
    w.U32(sizeof(IkbdInput));
    w.ok = w.ok && stream.writeBlock(stream.file, &g_IkbdInput, sizeof(IkbdInput));
    w.U32(static_cast<uint32_t>(g_IkbdTime));
    w.ok = w.ok && stream.writePackedBlock(stream.file, g_IkbdMemory, 256);
    for (uint8_t v : {g_KeyboardAcia.status, g_KeyboardAcia.control, g_KeyboardAcia.rxData, g_KeyboardAciaSpare,
                      g_MidiAcia.status, g_MidiAcia.control, g_MidiAcia.rxData, g_AciaFlags})
        w.U32(v);
    for (uint32_t v : {uint32_t(s.x), uint32_t(s.sp), uint32_t(s.pc), uint32_t(s.a), uint32_t(s.b), uint32_t(s.ccr),
                       uint32_t(s.pending), uint32_t(s.discard), uint32_t(s.opcode), uint32_t(s.stepCycles),
                       uint32_t(s.operandIsRegister ? 1 : 0), uint32_t(s.operandRegister), OperandByteLocation()})
        w.U32(v);
    w.U32(static_cast<uint32_t>(g_Hd6301Timer.counter));
    w.U32(static_cast<uint32_t>(g_Hd6301Timer.compareCountdown));
    w.U32(g_SerialEvents);
    w.U32(static_cast<uint32_t>(g_KeyboardAcia.txCountdown));
    const Hd6301Sci& sci = g_Hd6301Sci;
    for (int32_t v :
         {sci.txCountdown, sci.wakeCountdown, sci.byteTime, sci.idleCountdown, sci.idleReload, g_KeyboardAcia.byteTime})
        w.U32(static_cast<uint32_t>(v));
    w.U32(g_KeyboardAcia.txCount);
    w.U32(g_KeyboardAcia.txData);
    w.U32(g_KeyboardAcia.txShift);
    for (const MouseAxis& a : g_MouseAxes) w.U32(static_cast<uint32_t>(a.counter));
    WriteAxis(w, g_MouseAxes[0]);
    WriteAxis(w, g_MouseAxes[1]);
    w.U32(static_cast<uint32_t>(g_MouseElapsed[0]));
    WriteAxis(w, g_MouseAxes[2]);
    WriteAxis(w, g_MouseAxes[3]);
    w.U32(static_cast<uint32_t>(g_MouseElapsed[1]));
    w.U32(static_cast<uint32_t>(static_cast<int32_t>(g_MidiInputWord)));
    w.U32(static_cast<uint32_t>(g_MidiAcia.txCountdown));
    w.U32(static_cast<uint32_t>(g_MidiAcia.byteTime));
    w.U32(g_MidiAcia.txCount);
    w.U32(g_MidiAcia.txData);
    w.U32(g_Hd6301Timer.statusLatch);
    w.U32(sci.statusLatch);
    w.U32(sci.txShift);
    const IkbdKeyQueue& keys = g_IkbdKeyQueue;
    w.U32(keys.awaitedRow);
    w.U32(keys.count);
    for (int i = 0; i < keys.count; ++i) w.U32(keys.codes[(keys.head + i) % IkbdKeyQueue::kCapacity]);
    return w.ok;
}

bool LoadAciaChunk(const IkbdChunkStream& stream) {
    Reader r{stream};
    const uint32_t version = r.U32();
    const uint32_t inputSize = r.U32();
    if (!r.ok || version < 1 || inputSize > sizeof(IkbdInput)) return false;

    AciaChunk c;
    c.input = IkbdInput{};
    if (!stream.readBlock(stream.file, &c.input, inputSize)) return false;
    c.time = r.I32();
    uint32_t rawSize = 0;
    if (!r.ok || !stream.readPackedBlock(stream.file, c.low, sizeof c.low, &rawSize) || rawSize != sizeof c.low)
        return false;
    c.kbd = g_KeyboardAcia;
    c.midi = g_MidiAcia;
    c.kbd.status = r.U8();
    c.kbd.control = r.U8();
    c.kbd.rxData = r.U8();
    c.kbdSpare = r.U8();
    c.midi.status = r.U8();
    c.midi.control = r.U8();
    c.midi.rxData = r.U8();
    c.aciaFlags = r.U8();
    c.cpu = g_Hd6301;
    c.cpu.x = static_cast<uint16_t>(r.U32());
    c.cpu.sp = static_cast<uint16_t>(r.U32());
    c.cpu.pc = static_cast<uint16_t>(r.U32());
    c.cpu.a = r.U8();
    c.cpu.b = r.U8();
    c.cpu.ccr = r.U8();
    c.cpu.pending = r.U8();
    c.cpu.discard = r.U8();
    c.cpu.opcode = r.U8();
    c.cpu.stepCycles = r.I32();
    c.cpu.operandIsRegister = r.U32() != 0;
    c.cpu.operandRegister = static_cast<uint16_t>(r.U32());
    c.operandByte = r.U32();
    c.timer = g_Hd6301Timer;
    c.timer.counter = r.I32();
    c.timer.compareCountdown = r.I32();
    c.serialEvents = r.U8();
    c.kbd.txCountdown = r.I32();
    c.sci = g_Hd6301Sci;
    c.sci.txCountdown = r.I32();
    c.sci.wakeCountdown = r.I32();
    c.sci.byteTime = r.I32();
    c.sci.idleCountdown = r.I32();
    c.sci.idleReload = r.I32();
    c.kbd.byteTime = r.I32();
    c.kbd.txCount = r.U8();
    c.kbd.txData = r.U8();
    c.kbd.txShift = r.U8();
    std::memcpy(c.axes, g_MouseAxes, sizeof c.axes);
    for (MouseAxis& a : c.axes) a.counter = r.I32();
    ReadAxis(r, c.axes[0]);
    ReadAxis(r, c.axes[1]);
    c.elapsed[0] = r.I32();
    ReadAxis(r, c.axes[2]);
    ReadAxis(r, c.axes[3]);
    c.elapsed[1] = r.I32();
    c.midiInput = static_cast<int16_t>(r.U32());
    c.midi.txCountdown = r.I32();
    c.midi.byteTime = r.I32();
    c.midi.txCount = r.U8();
    c.midi.txData = r.U8();
    if (version >= 2) {
        c.timer.statusLatch = r.U8();
        c.sci.statusLatch = r.U8();
        c.sci.txShift = r.U8();
    }
    c.keys = IkbdKeyQueue{};  // before version 3 no change waited
    if (version >= 3) {
        c.keys.awaitedRow = r.U8();
        const uint32_t count = r.U32();
        if (!r.ok || count > IkbdKeyQueue::kCapacity) return false;
        for (uint32_t i = 0; i < count; ++i) c.keys.codes[i] = r.U8();
        c.keys.count = static_cast<uint16_t>(count);
    }
    if (!r.ok) return false;

    Sanitise(c);
    Hd6301ForgetReplays();  // the loaded RAM and registers are not those any pass was recorded over
    g_IkbdInput = c.input;
    g_IkbdTime = c.time;
    std::memcpy(g_IkbdMemory, c.low, sizeof c.low);
    g_KeyboardAcia = c.kbd;
    g_MidiAcia = c.midi;
    g_KeyboardAciaSpare = c.kbdSpare;
    g_AciaFlags = c.aciaFlags;
    g_SerialEvents = c.serialEvents;
    g_Hd6301 = c.cpu;
    g_Hd6301.operandByte = OperandByteFrom(c.operandByte);
    g_Hd6301Timer = c.timer;
    g_Hd6301Sci = c.sci;
    std::memcpy(g_MouseAxes, c.axes, sizeof c.axes);
    g_MouseElapsed[0] = c.elapsed[0];
    g_MouseElapsed[1] = c.elapsed[1];
    g_MidiInputWord = c.midiInput;
    g_IkbdKeyQueue = c.keys;
    return true;
}
