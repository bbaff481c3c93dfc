// The "ACIA" snapshot chunk. One list of the body's elements (`VisitBody`), in file order, each
// with the values the emulation runs with and the version it came in, serves the save, the load
// and the check of what was loaded.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

#include "chips/ikbd/hd6301.h"

namespace {

constexpr uint32_t kAciaVersion = 3;
constexpr uint32_t kMarkerDiscard = 0x31415900, kMarkerB = 0x31415901, kMarkerA = 0x31415902;

// The values a loaded field may hold. One outside becomes the nearest end, or `outside` where
// the nearest end would mean something else.
struct Bounds {
    constexpr Bounds(int64_t lowest, int64_t highest, std::optional<int64_t> outsideValue = std::nullopt)
        : low(lowest), high(highest), outside(outsideValue) {}
    int64_t low, high;
    std::optional<int64_t> outside;
};
constexpr Bounds kAny{INT64_MIN, INT64_MAX};
// A step is at most a WAI to the end of the 68000's longest run (two frames); a countdown starts
// from at most a byte time and is found below 0 by at most a step.
constexpr int32_t kLongestStep = 0x10000;
constexpr Bounds kStepCycles{0, kLongestStep};
constexpr Bounds kCountdown{-kLongestStep, 0xFFFF};
// 20 cycles at the fastest setting (÷1); 65,535 before an ACIA's first setting.
constexpr Bounds kByteTime{20, 0xFFFF};
constexpr Bounds kIdleReload{0xFFFF, 0xFFFF};  // the line's one period
constexpr Bounds kPending{0, kIrqSerial | kIrqOverflow | kIrqCompare | kIrqCapture};
constexpr Bounds kCounter{0, 0xFFFF};
constexpr Bounds kCompareCountdown{0, 0x10000};
constexpr Bounds kTxCount{0, 2};
constexpr Bounds kMotionCount{-INT32_MAX, INT32_MAX};  // as the motion's sums are held
constexpr Bounds kElapsed{0, kMouseLongestElapsed};
constexpr Bounds kAwaitedRow{0, 15, 0};  // no such row: nothing is awaited

// Everything the chunk carries, staged so that a failed load applies nothing.
struct AciaChunk {
    IkbdInput input;
    int32_t time;
    uint8_t low[256];
    Mc6850 kbd, midi;
    uint8_t kbdSpare;
    uint8_t aciaFlags, serialEvents;
    Hd6301State cpu;
    uint32_t operandByte;  // where it points, as stored
    Hd6301Timer timer;
    Hd6301Sci sci;
    MouseAxis axes[4];
    int32_t elapsed[2];
    int16_t midiInput;
    IkbdKeyQueue keys;
};

template <typename Visitor>
void VisitAxis(MouseAxis& a, const std::string& axis, Visitor& v) {
    const int64_t interval = std::min<int64_t>(a.stepInterval, kMouseLongestElapsed);
    v(axis + " time towards its step", a.accumulated, Bounds{0, std::max<int64_t>(interval - 1, 0)});
    v(axis + " step interval", a.stepInterval, kElapsed);
    v(axis + " steps to come", a.remaining, kMotionCount);
    v(axis + " direction", a.increasing);
}

// The body after its version word. Every scalar is a u32, named as a refusal names it; the
// visitor's Input, Memory and Changes are the input block (its size, then its bytes), the packed
// address space and the waiting key changes (their count, then their codes).
template <typename Visitor>
void VisitBody(AciaChunk& c, Visitor& v) {
    v.Input(c.input);
    // The processor's clock stays within one frame of the 68000's.
    const int64_t now = IkbdCyclesToUnits(g_IkbdLink.cpuElapsedCycles ? g_IkbdLink.cpuElapsedCycles() : 0);
    v("processor's time", c.time, Bounds{now - kIkbdFrameUnits, now + kIkbdFrameUnits});
    v.Memory(c.low);
    Mc6850 &kbd = c.kbd, &midi = c.midi;
    v("keyboard ACIA's status", kbd.status), v("keyboard ACIA's control", kbd.control);
    v("keyboard ACIA's received byte", kbd.rxData), v("keyboard ACIA's spare byte", c.kbdSpare);
    v("MIDI ACIA's status", midi.status), v("MIDI ACIA's control", midi.control);
    v("MIDI ACIA's received byte", midi.rxData);
    v("ACIAs' flags", c.aciaFlags);
    Hd6301State& cpu = c.cpu;
    v("processor's X", cpu.x), v("processor's SP", cpu.sp), v("processor's PC", cpu.pc);
    v("processor's A", cpu.a), v("processor's B", cpu.b), v("processor's CCR", cpu.ccr);
    v("processor's pending interrupts", cpu.pending, kPending), v("processor's discarded byte", cpu.discard);
    v("processor's opcode", cpu.opcode), v("processor's step cycles", cpu.stepCycles, kStepCycles);
    v("processor's operand kind", cpu.operandIsRegister), v("processor's operand register", cpu.operandRegister);
    v("processor's operand byte", c.operandByte);
    v("timer's counter", c.timer.counter, kCounter);
    v("timer's compare countdown", c.timer.compareCountdown, kCompareCountdown);
    v("serial events", c.serialEvents);
    v("keyboard ACIA's transmit countdown", kbd.txCountdown, kCountdown);
    Hd6301Sci& sci = c.sci;
    v("serial interface's transmit countdown", sci.txCountdown, kCountdown);
    v("serial interface's wake countdown", sci.wakeCountdown, kCountdown);
    v("serial interface's byte time", sci.byteTime, kByteTime);
    v("serial interface's idle countdown", sci.idleCountdown, kCountdown);
    v("serial interface's idle reload", sci.idleReload, kIdleReload);
    v("keyboard ACIA's byte time", kbd.byteTime, kByteTime);
    v("keyboard ACIA's bytes to send", kbd.txCount, kTxCount), v("keyboard ACIA's byte to send", kbd.txData);
    v("keyboard ACIA's shift register", kbd.txShift);
    const std::string axes[4] = {"port 0 mouse's X", "port 0 mouse's Y", "port 1 mouse's X", "port 1 mouse's Y"};
    for (int i = 0; i < 4; ++i) v(axes[i] + " counter", c.axes[i].counter);
    VisitAxis(c.axes[0], axes[0], v), VisitAxis(c.axes[1], axes[1], v);
    v("port 0 mouse's time since it moved", c.elapsed[0], kElapsed);
    VisitAxis(c.axes[2], axes[2], v), VisitAxis(c.axes[3], axes[3], v);
    v("port 1 mouse's time since it moved", c.elapsed[1], kElapsed);
    v("MIDI input word", c.midiInput);
    v("MIDI ACIA's transmit countdown", midi.txCountdown, kCountdown);
    v("MIDI ACIA's byte time", midi.byteTime, kByteTime);
    v("MIDI ACIA's bytes to send", midi.txCount, kTxCount), v("MIDI ACIA's byte to send", midi.txData);
    v("timer's status latch", c.timer.statusLatch, kAny, 2);
    v("serial interface's status latch", sci.statusLatch, kAny, 2);
    v("serial interface's shift register", sci.txShift, kAny, 2);
    v("awaited key row", c.keys.awaitedRow, kAwaitedRow, 3), v.Changes(c.keys, 3);
}

// Scalars as stored: bools 0 or 1, signed values sign-extended; loaded, cut to the field's width.
template <typename T>
uint32_t Stored(T value) {
    if constexpr (std::is_same_v<T, bool>) return value ? 1 : 0;
    else return static_cast<uint32_t>(static_cast<std::conditional_t<std::is_signed_v<T>, int32_t, uint32_t>>(value));
}
template <typename T>
T Loaded(uint32_t stored) {
    if constexpr (std::is_same_v<T, bool>) return stored != 0;
    else return static_cast<T>(stored);
}

struct Saver {
    const IkbdChunkStream& s;
    bool ok = true;
    void U32(uint32_t v) { ok = ok && s.writeU32(s.file, v); }
    template <typename T>
    void operator()(const std::string&, T& field, const Bounds& = kAny, uint32_t = 1) {
        U32(Stored(field));
    }
    void Input(IkbdInput& input) {
        U32(sizeof input);
        ok = ok && s.writeBlock(s.file, &input, sizeof input);
    }
    void Memory(uint8_t (&low)[256]) { ok = ok && s.writePackedBlock(s.file, low, sizeof low); }
    void Changes(IkbdKeyQueue& keys, uint32_t) {
        U32(keys.count);
        for (int i = 0; i < keys.count; ++i) U32(keys.codes[(keys.head + i) % IkbdKeyQueue::kCapacity]);
    }
};

// Reads what a body of its version holds; a field of a later version keeps the value staged. A
// body that ends early or holds what cannot be loaded is refused, naming the field.
struct Loader {
    const IkbdChunkStream& s;
    uint32_t version;
    bool ok = true;
    uint32_t U32(const std::string& name) {
        uint32_t v = 0;
        ok = ok && s.holds(s.file, 4, name.c_str()) && s.readU32(s.file, &v);
        return v;
    }
    bool Refuse(const std::string& what) {
        if (ok) s.refuse(s.file, what.c_str());
        return ok = false;
    }
    template <typename T>
    void operator()(const std::string& name, T& field, const Bounds& = kAny, uint32_t since = 1) {
        if (version >= since) field = Loaded<T>(U32(name));
    }
    void Input(IkbdInput& input) {
        const uint32_t size = U32("input block's size");
        if (ok && size > sizeof input)
            Refuse("holds an input block of " + std::to_string(size) + " bytes, more than the " +
                   std::to_string(sizeof input) + " this version of Kovra reads.");
        input = IkbdInput{};
        ok = ok && s.holds(s.file, size, "input block") && s.readBlock(s.file, &input, size);
    }
    void Memory(uint8_t (&low)[256]) {
        uint32_t rawSize = 0;
        ok = ok && s.readPackedBlock(s.file, low, sizeof low, &rawSize, "keyboard processor's RAM");
        if (ok && rawSize != sizeof low)
            Refuse("holds its keyboard processor's RAM of " + std::to_string(rawSize) +
                   (rawSize == 1 ? " byte" : " bytes") + ", not " + std::to_string(sizeof low) + ".");
    }
    void Changes(IkbdKeyQueue& keys, uint32_t since) {
        if (version < since) {
            keys = IkbdKeyQueue{};  // no change waited
            return;
        }
        const uint32_t count = U32("count of waiting key changes");
        if (ok && count > IkbdKeyQueue::kCapacity)
            Refuse("holds " + std::to_string(count) + " waiting key changes, more than the " +
                   std::to_string(IkbdKeyQueue::kCapacity) + " that can wait.");
        if (!ok) return;
        keys.head = 0;
        keys.count = static_cast<uint16_t>(count);
        for (uint32_t i = 0; i < count; ++i) keys.codes[i] = Loaded<uint8_t>(U32("waiting key changes"));
    }
};

// Brings every loaded value inside its bounds.
struct Bounder {
    template <typename T>
    void operator()(const std::string&, T& field, const Bounds& b = kAny, uint32_t = 1) {
        if constexpr (!std::is_same_v<T, bool>) {
            const int64_t v = field;
            if (v < b.low || v > b.high) field = static_cast<T>(b.outside ? *b.outside : v < b.low ? b.low : b.high);
        }
    }
    void Input(IkbdInput&) {}
    void Memory(uint8_t (&)[256]) {}
    void Changes(IkbdKeyQueue&, uint32_t) {}
};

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

AciaChunk Capture() {
    AciaChunk c;
    c.input = g_IkbdInput;
    c.time = g_IkbdTime;
    std::memcpy(c.low, g_IkbdMemory, sizeof c.low);
    c.kbd = g_KeyboardAcia;
    c.midi = g_MidiAcia;
    c.kbdSpare = g_KeyboardAciaSpare;
    c.aciaFlags = g_AciaFlags;
    c.serialEvents = g_SerialEvents;
    c.cpu = g_Hd6301;
    c.operandByte = OperandByteLocation();
    c.timer = g_Hd6301Timer;
    c.sci = g_Hd6301Sci;
    std::memcpy(c.axes, g_MouseAxes, sizeof c.axes);
    c.elapsed[0] = g_MouseElapsed[0];
    c.elapsed[1] = g_MouseElapsed[1];
    c.midiInput = g_MidiInputWord;
    c.keys = g_IkbdKeyQueue;
    return c;
}

void Apply(const AciaChunk& c) {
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
}

}  // namespace

bool SaveAciaChunk(const IkbdChunkStream& stream) {
    AciaChunk c = Capture();
    Saver saver{stream};
    saver.U32(kAciaVersion);
    VisitBody(c, saver);
    return saver.ok;
}

bool LoadAciaChunk(const IkbdChunkStream& stream) {
    uint32_t version = 0;
    if (!stream.readVersion(stream.file, 1, kAciaVersion, &version)) return false;
    AciaChunk c = Capture();
    Loader loader{stream, version};
    VisitBody(c, loader);
    if (!loader.ok) return false;
    Bounder bounder;
    VisitBody(c, bounder);
    Apply(c);
    return true;
}
