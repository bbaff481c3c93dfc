// The "ACIA" snapshot chunk. One list of the body's elements (`VisitBody`), in file order, each
// with the values the emulation runs with and the version it came in, serves the save, the load
// and the check of what was loaded.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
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
void VisitAxis(MouseAxis& a, Visitor& v) {
    const int64_t interval = std::min<int64_t>(a.stepInterval, kMouseLongestElapsed);
    v(a.accumulated, Bounds{0, std::max<int64_t>(interval - 1, 0)});
    v(a.stepInterval, kElapsed);
    v(a.remaining, kMotionCount);
    v(a.increasing);
}

// The body after its version word. Every scalar is a u32; the visitor's Input, Memory and Changes
// are the input block (its size, then its bytes), the packed address space and the waiting key
// changes (their count, then their codes).
template <typename Visitor>
void VisitBody(AciaChunk& c, Visitor& v) {
    v.Input(c.input);
    // The processor's clock stays within one frame of the 68000's.
    const int64_t now = IkbdCyclesToUnits(g_IkbdLink.cpuElapsedCycles ? g_IkbdLink.cpuElapsedCycles() : 0);
    v(c.time, Bounds{now - kIkbdFrameUnits, now + kIkbdFrameUnits});
    v.Memory(c.low);
    Mc6850 &kbd = c.kbd, &midi = c.midi;
    v(kbd.status), v(kbd.control), v(kbd.rxData), v(c.kbdSpare);
    v(midi.status), v(midi.control), v(midi.rxData);
    v(c.aciaFlags);
    Hd6301State& cpu = c.cpu;
    v(cpu.x), v(cpu.sp), v(cpu.pc), v(cpu.a), v(cpu.b), v(cpu.ccr);
    v(cpu.pending, kPending), v(cpu.discard), v(cpu.opcode), v(cpu.stepCycles, kStepCycles);
    v(cpu.operandIsRegister), v(cpu.operandRegister), v(c.operandByte);
    v(c.timer.counter, kCounter), v(c.timer.compareCountdown, kCompareCountdown);
    v(c.serialEvents);
    v(kbd.txCountdown, kCountdown);
    Hd6301Sci& sci = c.sci;
    v(sci.txCountdown, kCountdown), v(sci.wakeCountdown, kCountdown), v(sci.byteTime, kByteTime);
    v(sci.idleCountdown, kCountdown), v(sci.idleReload, kIdleReload);
    v(kbd.byteTime, kByteTime);
    v(kbd.txCount, kTxCount), v(kbd.txData), v(kbd.txShift);
    for (MouseAxis& a : c.axes) v(a.counter);
    VisitAxis(c.axes[0], v), VisitAxis(c.axes[1], v), v(c.elapsed[0], kElapsed);
    VisitAxis(c.axes[2], v), VisitAxis(c.axes[3], v), v(c.elapsed[1], kElapsed);
    v(c.midiInput);
    v(midi.txCountdown, kCountdown), v(midi.byteTime, kByteTime), v(midi.txCount, kTxCount), v(midi.txData);
    v(c.timer.statusLatch, kAny, 2), v(sci.statusLatch, kAny, 2), v(sci.txShift, kAny, 2);
    v(c.keys.awaitedRow, kAwaitedRow, 3), v.Changes(c.keys, 3);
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
    void operator()(T& field, const Bounds& = kAny, uint32_t = 1) {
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

// Reads what a body of its version holds; a field of a later version keeps the value staged.
struct Loader {
    const IkbdChunkStream& s;
    uint32_t version;
    bool ok = true;
    uint32_t U32() {
        uint32_t v = 0;
        ok = ok && s.readU32(s.file, &v);
        return v;
    }
    template <typename T>
    void operator()(T& field, const Bounds& = kAny, uint32_t since = 1) {
        if (version >= since) field = Loaded<T>(U32());
    }
    void Input(IkbdInput& input) {
        const uint32_t size = U32();
        ok = ok && size <= sizeof input;
        input = IkbdInput{};
        ok = ok && s.readBlock(s.file, &input, size);
    }
    void Memory(uint8_t (&low)[256]) {
        uint32_t rawSize = 0;
        ok = ok && s.readPackedBlock(s.file, low, sizeof low, &rawSize) && rawSize == sizeof low;
    }
    void Changes(IkbdKeyQueue& keys, uint32_t since) {
        if (version < since) {
            keys = IkbdKeyQueue{};  // no change waited
            return;
        }
        const uint32_t count = U32();
        ok = ok && count <= IkbdKeyQueue::kCapacity;
        if (!ok) return;
        keys.head = 0;
        keys.count = static_cast<uint16_t>(count);
        for (uint32_t i = 0; i < count; ++i) keys.codes[i] = Loaded<uint8_t>(U32());
    }
};

// Brings every loaded value inside its bounds.
struct Bounder {
    template <typename T>
    void operator()(T& field, const Bounds& b = kAny, uint32_t = 1) {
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
