// The catch-up's step loop, and the replay that lets it pass over the program's idle main loop
// without interpreting it.
//
// A pass is recorded from g_IkbdMainLoop to the next arrival there: for each step the state after
// it and its cycles and, in their order, the RAM bytes it writes and its on-chip register
// accesses; apart, the RAM bytes the pass reads before writing them, with their values. Only the
// processor writes its RAM, so a pass whose registers at the start and whose RAM bytes read all
// match is replayed: each step's writes are made again, its register reads are made for real and
// compared, its register writes made for real; the first register that reads otherwise hands the
// step, not yet begun, back to the interpreter. A step that replays is therefore the step the
// interpreter would have run, and the timers, serial link and mouse lines follow every replayed
// step as they follow an interpreted one. Each pass remembers the pass that followed it, so the
// passes of the main loop (one a key matrix row) are found in turn.
//
// While neither the serial link nor the mouse lines move and the interrupt mask stays set, a run
// of replayed steps moves the time and the processor's timer on once, at its end: the run stops
// at the step that reaches a timer event, and after a step that reached a register other than a
// port (the serial link, the timer's compare or its interrupts may have changed).
#include <algorithm>
#include <cstring>

#include "chips/ikbd/hd6301.h"

bool g_Hd6301ReplayOn = true;
uint64_t g_Hd6301ReplayedSteps;
uint64_t g_Hd6301InterpretedSteps;
bool g_Hd6301Recording;

namespace {

Hd6301State& s = g_Hd6301;

enum AccessKind : uint8_t {
    kStoreRam,
    kReadRegister,   // made and compared
    kWriteRegister,  // a port or data direction register
    kWriteOther,     // any other register: ends a run of replayed steps
    kReadOther,      // a register read that clears flags: ends a run too
};

struct Access {
    uint16_t address;
    uint8_t value;
    uint8_t kind;
};

struct RamByte {
    uint8_t address;
    uint8_t value;
};

// The registers at the start, and what the interpreter keeps of the last memory operand: a
// step that has none leaves it as it was.
struct PassKey {
    uint8_t a, b, ccr, discard;
    uint16_t x, sp, operandRegister;
    bool operandIsRegister;
    const uint8_t* operandByte;
    bool operator==(const PassKey& o) const {
        return a == o.a && b == o.b && ccr == o.ccr && discard == o.discard && x == o.x && sp == o.sp &&
               operandRegister == o.operandRegister && operandIsRegister == o.operandIsRegister &&
               operandByte == o.operandByte;
    }
};

constexpr int kSlots = 32;
constexpr int kMaxSteps = 256;
constexpr int kMaxAccesses = 512;
constexpr int kNone = -1;

struct Pass {
    bool valid;
    bool maskStaysSet;  // the interrupt mask is set before and after every step
    uint32_t id;        // new at every recording into the slot
    PassKey key;
    int32_t steps;
    int32_t cycles;
    int32_t accesses;
    int32_t reads;
    int32_t successor;  // the slot of the pass recorded or found after this one, or kNone
    uint32_t successorId;
    Hd6301State after[kMaxSteps];     // by step
    int32_t cyclesAt[kMaxSteps + 1];  // the pass's cycles before each step, and in all
    int32_t accessAt[kMaxSteps + 1];  // the first access of each step, and their count
    int32_t runEnd[kMaxSteps];        // one past the first step from here on that ends a run
    Access access[kMaxAccesses];
    RamByte read[128];  // RAM $80-$FF read before written
};

Pass g_Passes[kSlots];
uint32_t g_NextId = 1;
int32_t g_NextSlot;
int32_t g_Previous = kNone;  // the pass that ended where the processor stands, or kNone

struct Recorder {
    Pass* pass;
    int32_t previous;  // the pass before it, linked to it when it is complete
    bool failed;
    bool stepEndsRun;
    uint8_t seen[16];  // RAM $80-$FF read or written by the pass so far, one bit a byte
} g_Recorder;

struct Replay {
    Pass* pass;
    int32_t next;  // the next step
} g_Replay;

PassKey KeyOf(const Hd6301State& state) {
    return {state.a,
            state.b,
            state.ccr,
            state.discard,
            state.x,
            state.sp,
            state.operandRegister,
            state.operandIsRegister,
            state.operandByte};
}

int32_t SlotOf(const Pass& p) { return static_cast<int32_t>(&p - g_Passes); }

// The state after a replayed step: everything but the pending interrupts, which belong to the
// on-chip devices.
void TakeState(const Hd6301State& after) {
    const uint8_t pending = s.pending;
    s = after;
    s.pending = pending;
}

bool RegistersMatch(const Hd6301State& expected) { return s.pc == expected.pc && KeyOf(s) == KeyOf(expected); }

bool StartMatches(const Pass& p) { return s.pc == g_IkbdMainLoop && KeyOf(s) == p.key; }

void StopRecording() {
    g_Hd6301Recording = false;
    g_Recorder.pass = nullptr;
}

bool FirstSight(uint16_t address) {
    const unsigned bit = address - 0x80u;
    uint8_t& seen = g_Recorder.seen[bit >> 3];
    const uint8_t mask = static_cast<uint8_t>(1u << (bit & 7));
    const bool first = !(seen & mask);
    seen |= mask;
    return first;
}

void StartRecording() {
    Pass& p = g_Passes[g_NextSlot];
    g_NextSlot = (g_NextSlot + 1) % kSlots;
    p.valid = false;
    p.id = g_NextId++;
    p.key = KeyOf(s);
    p.steps = p.cycles = p.accesses = p.reads = 0;
    p.accessAt[0] = 0;
    p.successor = kNone;
    p.maskStaysSet = (s.ccr & kCcrI) != 0;
    g_Recorder = {&p, g_Previous, false, false, {}};
    g_Hd6301Recording = true;
}

void Append(uint16_t address, uint8_t value, uint8_t kind) {
    Pass& p = *g_Recorder.pass;
    if (p.accesses == kMaxAccesses) {
        g_Recorder.failed = true;
        return;
    }
    p.access[p.accesses++] = {address, value, kind};
    if (kind == kWriteOther || kind == kReadOther) g_Recorder.stepEndsRun = true;
}

void Link(int32_t from, const Pass& to) {
    if (from == kNone) return;
    g_Passes[from].successor = SlotOf(to);
    g_Passes[from].successorId = to.id;
}

// The step that just ran through the interpreter joins the pass; true when the pass is complete.
bool RecordStep(bool enteredInterrupt) {
    Pass& p = *g_Recorder.pass;
    if (enteredInterrupt || g_Recorder.failed || p.steps == kMaxSteps) {
        StopRecording();
        return false;
    }
    const int32_t n = p.steps++;
    p.after[n] = s;
    p.cyclesAt[n] = p.cycles;
    p.runEnd[n] = g_Recorder.stepEndsRun ? n + 1 : kMaxSteps + 1;
    g_Recorder.stepEndsRun = false;
    p.cycles += s.stepCycles;
    p.accessAt[n + 1] = p.accesses;
    if (!(s.ccr & kCcrI)) p.maskStaysSet = false;
    if (s.pc != g_IkbdMainLoop) return false;
    p.cyclesAt[p.steps] = p.cycles;
    for (int32_t i = p.steps - 2; i >= 0; --i) p.runEnd[i] = std::min(p.runEnd[i], p.runEnd[i + 1]);
    for (int32_t& end : p.runEnd) end = std::min(end, p.steps);
    p.valid = true;
    Link(g_Recorder.previous, p);
    g_Previous = SlotOf(p);
    StopRecording();
    return true;
}

// True when the pass can start where the processor stands: its registers, its RAM bytes.
bool Fits(const Pass& p) {
    if (!p.valid || !StartMatches(p)) return false;
    for (int32_t i = 0; i < p.reads; ++i)
        if (g_IkbdMemory[0x80 + p.read[i].address] != p.read[i].value) return false;
    return true;
}

Pass* FindPass() {
    if (g_Previous != kNone) {
        const Pass& previous = g_Passes[g_Previous];
        if (previous.successor != kNone) {
            Pass& next = g_Passes[previous.successor];
            if (next.id == previous.successorId && Fits(next)) return &next;
        }
    }
    for (Pass& p : g_Passes) {
        if (!Fits(p)) continue;
        Link(g_Previous, p);
        return &p;
    }
    return nullptr;
}

// Makes the accesses [from, to) again; returns the first that could not be made (a register that
// reads otherwise), or to.
int32_t ReplayAccesses(const Pass& p, int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i) {
        const Access& a = p.access[i];
        switch (a.kind) {
            case kStoreRam: g_IkbdMemory[a.address] = a.value; break;
            case kReadRegister:
            case kReadOther:
                if (Hd6301ReadRegister(a.address) != a.value) return i;
                break;
            default: Hd6301WriteRegister(a.address, a.value); break;
        }
    }
    return to;
}

void EndReplay(bool complete) {
    g_Previous = complete ? SlotOf(*g_Replay.pass) : kNone;
    g_Replay.pass = nullptr;
}

void AfterStep(int32_t cycles, bool stepping) {
    g_IkbdTime += cycles * 32;
    if (stepping) IkbdQuadratureStep(cycles * 32);
    if (g_AciaFlags & kFlagSerialActive) {
        AciaSerialSteps(cycles);
        Hd6301SerialSteps(cycles);
    }
    Hd6301TimerStep(cycles);
}

bool InterruptDue() { return s.pending && !(s.ccr & kCcrI); }

// Replays the next step in step with the devices; false when it must be interpreted instead.
bool ReplayOneStep() {
    const Pass& p = *g_Replay.pass;
    const int32_t n = g_Replay.next;
    if (InterruptDue() || ReplayAccesses(p, p.accessAt[n], p.accessAt[n + 1]) != p.accessAt[n + 1]) {
        EndReplay(false);
        return false;
    }
    TakeState(p.after[n]);
    ++g_Hd6301ReplayedSteps;
    if (InterruptDue()) {
        Hd6301EnterInterrupt();
        EndReplay(false);
    } else if (++g_Replay.next == p.steps) {
        EndReplay(true);
    }
    return true;
}

// The first step in [from, to) whose pass cycles exceed limit, or to.
int32_t FirstStepPast(const Pass& p, int32_t from, int32_t to, int32_t limit) {
    return static_cast<int32_t>(std::upper_bound(p.cyclesAt + from, p.cyclesAt + to, limit) - p.cyclesAt);
}

// Replays steps up to target while only the timer moves: the time and the timer move on once.
void ReplayRun(int32_t target) {
    const Pass& p = *g_Replay.pass;
    const int32_t first = g_Replay.next;
    const int32_t base = p.cyclesAt[first];
    // The steps that begin before target; up to the one that reaches an overflow or a compare
    // (its cycles since the run's start pass room); up to the one that ends a run.
    const int32_t beforeTarget = (target - g_IkbdTime + 31) / 32;
    const Hd6301Timer& t = g_Hd6301Timer;
    const int32_t room = std::min(0xFFFF - t.counter, t.compareCountdown);
    int32_t end = FirstStepPast(p, first + 1, p.steps, base + beforeTarget - 1);
    end = std::min(end, FirstStepPast(p, first + 1, p.steps + 1, base + room));
    end = std::min(end, p.runEnd[first]);
    // The last step may reach registers that read the timer: the timer is brought up to it first.
    int32_t timed = 0;
    int32_t reached = ReplayAccesses(p, p.accessAt[first], p.accessAt[end - 1]);
    if (reached == p.accessAt[end - 1]) {
        if (p.runEnd[first] == end) {
            timed = p.cyclesAt[end - 1] - base;
            Hd6301TimerStep(timed);
        }
        reached = ReplayAccesses(p, reached, p.accessAt[end]);
    }
    const bool failed = reached != p.accessAt[end];
    // The step of the access that failed is left to the interpreter.
    const int32_t n =
        failed ? static_cast<int32_t>(std::upper_bound(p.accessAt + first, p.accessAt + end, reached) - p.accessAt) - 1
               : end;
    if (n > first) {
        const int32_t last = p.after[n - 1].stepCycles;
        const int32_t cycles = p.cyclesAt[n] - base;
        TakeState(p.after[n - 1]);
        g_Hd6301ReplayedSteps += static_cast<uint64_t>(n - first);
        g_IkbdTime += cycles * 32;
        // A serial transfer the last step started moves with that step only, after the timer's
        // earlier steps, as in the step loop.
        if (g_AciaFlags & kFlagSerialActive) {
            Hd6301TimerStep(cycles - last - timed);
            AciaSerialSteps(last);
            Hd6301SerialSteps(last);
            Hd6301TimerStep(last);
        } else {
            Hd6301TimerStep(cycles - timed);
        }
    }
    g_Replay.next = n;
    if (failed || n == p.steps) EndReplay(!failed);
}

// At the main loop: a pass that fits here is replayed, or else this one is recorded.
void AtMainLoop() {
    if (!g_Hd6301ReplayOn) return;
    if (Pass* p = FindPass()) {
        g_Replay = {p, 0};
        return;
    }
    StartRecording();
}

// A replay or a recording left between two catch-ups goes on only when nothing has moved the
// registers since.
void Resume() {
    if (g_Hd6301Recording) {
        const Pass& p = *g_Recorder.pass;
        if (!(p.steps ? RegistersMatch(p.after[p.steps - 1]) : StartMatches(p))) StopRecording();
    }
    if (!g_Replay.pass) return;
    const Pass& p = *g_Replay.pass;
    const int32_t n = g_Replay.next;
    if (!(n ? RegistersMatch(p.after[n - 1]) : StartMatches(p)) || !g_Hd6301ReplayOn) EndReplay(false);
}

}  // namespace

void Hd6301RecordRead(uint16_t address, uint8_t value) {
    if (address >= 0x100) return;  // the program area and the unused space never change
    if (address >= 0x80) {
        if (FirstSight(address)) {
            Pass& p = *g_Recorder.pass;
            p.read[p.reads++] = {static_cast<uint8_t>(address - 0x80), value};
        }
        return;
    }
    switch (address) {
        case kFrcHigh: g_Recorder.failed = true; return;  // the counter moves every cycle
        case kIcrHigh:
        case kRdr: Append(address, value, kReadOther); return;
        default: Append(address, value, kReadRegister); return;
    }
}

void Hd6301RecordWrite(uint16_t address, uint8_t value) {
    if (address >= 0x100) return;
    if (address >= 0x80) {
        FirstSight(address);
        Append(address, value, kStoreRam);
        return;
    }
    switch (address) {
        // Input capture and the RAM control take the step's cycles; the counter is time.
        case kDdr2:
        case kPort2:
        case kFrcHigh:
        case kFrcLow:
        case kRamcr: g_Recorder.failed = true; return;
        case kDdr1:
        case kPort1:
        case kDdr3:
        case kDdr4:
        case kPort3:
        case kPort4: Append(address, value, kWriteRegister); return;
        default: Append(address, value, kWriteOther); return;
    }
}

void Hd6301ForgetReplays() {
    for (Pass& p : g_Passes) p.valid = false;
    g_Replay.pass = nullptr;
    g_Previous = kNone;
    StopRecording();
}

void Hd6301RunTo(int32_t target, bool stepping) {
    Resume();
    while (g_IkbdTime < target) {
        if (g_Replay.pass) {
            if (!stepping && !(g_AciaFlags & kFlagSerialActive) && g_Replay.pass->maskStaysSet) {
                ReplayRun(target);
                continue;
            }
            if (ReplayOneStep()) {
                AfterStep(s.stepCycles, stepping);
                continue;
            }
        } else if (s.pc == g_IkbdMainLoop && !g_Hd6301Recording) {
            AtMainLoop();
            if (g_Replay.pass) continue;
        }
        if (g_Hd6301Recording && !Hd6301StepIsReplayable()) StopRecording();
        const bool entered = Hd6301Step(target);
        ++g_Hd6301InterpretedSteps;
        if (g_Hd6301Recording && RecordStep(entered)) AtMainLoop();
        if (!g_Hd6301Recording && !g_Replay.pass) g_Previous = kNone;
        AfterStep(s.stepCycles, stepping);
    }
}
