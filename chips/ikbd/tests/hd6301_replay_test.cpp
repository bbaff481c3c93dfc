// The replay of recorded main-loop passes against the stepping interpreter: the same scripted
// runs of the real program, once with the replay and once without, must leave the same
// observable state of the whole keyboard subsystem at every catch-up.
#include <cstddef>
#include <string>
#include <vector>

#include "chips/ikbd/tests/ikbd_fixture.h"

namespace {

using namespace ikbdtest;

// Works in FNV-1a steps: each byte is xored in, then the value is multiplied, wrapping modulo
// 2^64. The result depends on the order of the Add and Bytes calls, so states compare only when
// hashed by the same sequence.
struct Hash {
    uint64_t value = 1469598103934665603ull;
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
    // Hashes the object's raw bytes, so T must have no padding, whose content could differ between
    // equal values; the callers pass plain integers.
    template <typename T>
    void Add(const T& v) {
        Bytes(&v, sizeof v);
    }
};

// Everything the subsystem keeps that the machine or a snapshot can see.
uint64_t ObservableState() {
    Hash h;
    const Hd6301State& s = g_Hd6301;
    // The fields go in one by one as 32-bit values, since padding in a whole struct could differ
    // while its fields agree.
    for (uint32_t v : {uint32_t(s.a), uint32_t(s.b), uint32_t(s.x), uint32_t(s.sp), uint32_t(s.pc), uint32_t(s.ccr),
                       uint32_t(s.pending), uint32_t(s.discard), uint32_t(s.opcode), uint32_t(s.stepCycles),
                       uint32_t(s.operandIsRegister), uint32_t(s.operandRegister)})
        h.Add(v);
    // An offset rather than an address. The pointer has to point into g_IkbdMemory for the
    // subtraction to be defined.
    h.Add(s.operandByte - g_IkbdMemory);
    // Registers and RAM. The program is left out, as processor stores there have no effect.
    h.Bytes(g_IkbdMemory, 256);
    for (int32_t v : {g_Hd6301Timer.counter, g_Hd6301Timer.compareCountdown, int32_t(g_Hd6301Timer.statusLatch),
                      int32_t(g_Hd6301Sci.statusLatch), int32_t(g_Hd6301Sci.txShift), g_Hd6301Sci.byteTime,
                      g_Hd6301Sci.txCountdown, g_Hd6301Sci.wakeCountdown, g_Hd6301Sci.idleCountdown,
                      g_Hd6301Sci.idleReload, g_IkbdTime, int32_t(g_AciaFlags), int32_t(g_SerialEvents),
                      g_MouseElapsed[0], g_MouseElapsed[1], g_LineChanges, g_LineLow})
        h.Add(v);
    for (const Mc6850* m : {&g_KeyboardAcia, &g_MidiAcia})
        for (int32_t v : {int32_t(m->status), int32_t(m->control), int32_t(m->rxData), int32_t(m->txCount),
                          int32_t(m->txData), int32_t(m->txShift), m->byteTime, m->txCountdown})
            h.Add(v);
    for (const MouseAxis& a : g_MouseAxes)
        for (int32_t v : {a.counter, a.remaining, a.stepInterval, a.accumulated, int32_t(a.increasing)}) h.Add(v);
    return h.value;
}

// One scripted event of a run, at a catch-up.
struct Event {
    int32_t at;  // catch-up number
    enum { kSend, kKey, kMouse, kButtons, kJoystick } what;
    std::vector<uint8_t> bytes;  // kSend: the bytes; kKey: the code; kMouse: dx, dy; else the bits
};

struct Scenario {
    const char* name;
    int32_t catchUps;
    // Must be in ascending order of at, with at below catchUps. RunScenario walks the list with
    // one index and tests for equality, so an event listed after a later one would block itself
    // and those behind it.
    std::vector<Event> events;
};

// The run: catch-ups at uneven distances (a small deterministic sequence), the frame feed and
// rebase as the machine makes them, every received byte read at once as an interrupt handler
// does, and the scenario's events. Returns the state after each catch-up.
std::vector<uint64_t> RunScenario(const Scenario& scenario, bool replay) {
    g_Hd6301ReplayOn = replay;
    PowerUp();
    AciaWrite(0, 0x03);
    AciaWrite(0, 0x96);
    g_IkbdInput.port0Device = 2;
    g_IkbdInput.port1Device = 1;
    std::vector<uint64_t> states;
    // The fixed seed gives both runs the same distances, without which their states couldn't be
    // compared.
    uint32_t seed = 12345;
    int32_t frameCycles = 0;
    size_t next = 0;
    // Bytes queue here and go out at most one per catch-up, when the ACIA has room, so a long
    // command spreads over several catch-ups.
    std::vector<uint8_t> toSend;
    for (int32_t n = 0; n < scenario.catchUps; ++n) {
        for (; next < scenario.events.size() && scenario.events[next].at == n; ++next) {
            const Event& e = scenario.events[next];
            switch (e.what) {
                case Event::kSend: toSend.insert(toSend.end(), e.bytes.begin(), e.bytes.end()); break;
                case Event::kKey: IkbdSetKey(e.bytes[0]); break;
                case Event::kMouse:
                    g_IkbdInput.port0MotionX = static_cast<int8_t>(e.bytes[0]);
                    g_IkbdInput.port0MotionY = static_cast<int8_t>(e.bytes[1]);
                    break;
                case Event::kButtons: g_IkbdInput.port0Button = e.bytes[0]; break;
                case Event::kJoystick: g_IkbdInput.port1Directions = e.bytes[0]; break;
            }
        }
        seed = seed * 1103515245u + 12345u;
        // 8 to 5607 cycles, with the generator's lowest eight bits dropped. That is well under a
        // frame, so the single subtraction below is enough.
        const int32_t cycles = 8 + static_cast<int32_t>((seed >> 8) % 5600);  // up to 700 microseconds
        g_FakeCycles += cycles;
        if ((frameCycles += cycles) >= 160256) {
            frameCycles -= 160256;
            // Raised once a frame. The motion values stay until an event changes them, which is
            // why the scenarios follow a movement with one of 0, 0.
            g_IkbdInput.port0NewMotion = 1;
            // Both clocks go back by the same frame, 160256 cycles or kIkbdFrameUnits, so their
            // distance holds and neither grows without limit. g_IkbdTime may be below zero until
            // the catch-up.
            g_FakeCycles -= 160256;
            g_IkbdTime -= kIkbdFrameUnits;
        }
        IkbdCatchUp();
        if (AciaRead(0) & kAciaRdrf) AciaRead(2);
        if (!toSend.empty() && (AciaRead(0) & kAciaTdre)) {
            AciaWrite(2, toSend.front());
            toSend.erase(toSend.begin());
        }
        // Taken after the ACIA reads and writes, so their effects count too.
        states.push_back(ObservableState());
    }
    // The switch is global, so it is left on whichever way this run was made.
    g_Hd6301ReplayOn = true;
    return states;
}

Event Send(int32_t at, std::vector<uint8_t> bytes) { return {at, Event::kSend, std::move(bytes)}; }
Event Key(int32_t at, uint8_t code) { return {at, Event::kKey, {code}}; }
// Signed steps travel as bytes: -25 becomes 0xE7, and the int8_t cast in RunScenario turns it
// back.
Event Mouse(int32_t at, int8_t dx, int8_t dy) {
    return {at, Event::kMouse, {static_cast<uint8_t>(dx), static_cast<uint8_t>(dy)}};
}

std::vector<Scenario> Scenarios() {
    // The positions matter: the typing events are added through list[1] below, and two tests take
    // the idle run as Scenarios()[0].
    std::vector<Scenario> list = {
        {"idle", 6000, {}},
        {"typing", 6000, {}},
        {"mouse",
         6000,
         {Mouse(500, 40, -25),
          Mouse(700, 0, 0),
          Mouse(1500, -90, 60),
          Mouse(1600, 0, 0),
          {2000, Event::kButtons, {1}},
          {2300, Event::kButtons, {0}}}},
        {"commands",
         8000,
         {Send(300, {0x80, 0x01}),
          Send(900, {0x09, 0x01, 0x3F, 0x00, 0xC7}),
          Mouse(1000, 30, 30),
          Mouse(1100, 0, 0),
          Send(1300, {0x0D}),
          Send(1500, {0x0A, 0x02, 0x02}),
          Mouse(1600, -20, 10),
          Mouse(1700, 0, 0),
          Send(2000, {0x08}),
          Send(2200, {0x1B, 0x26, 0x12, 0x31, 0x23, 0x59, 0x58}),
          Send(2400, {0x1C}),
          Send(2600, {0x17, 0x02}),
          {2700, Event::kJoystick, {0x05}},
          {3300, Event::kJoystick, {0x00}},
          Send(3600, {0x14}),
          {3700, Event::kJoystick, {0x0A}},
          Send(4000, {0x18}),
          Send(4400, {0x15}),
          Send(4500, {0x16}),
          Send(4700, {0x13}),
          Key(4800, 0x1E),
          Key(4900, 0x9E),
          Send(5200, {0x11}),
          Send(5400, {0x21, 0x00, 0xC6}),
          Send(5600, {0x88}),
          Send(5800, {0x92}),
          Send(6000, {0x1A}),
          Send(6200, {0x12}),
          Send(6400, {0x80, 0x01})}},
    };
    // Typing: a word pressed and released key by key, then a held shift with a key.
    const uint8_t word[] = {0x23, 0x12, 0x26, 0x26, 0x18, 0x39, 0x11, 0x18, 0x13};
    // Nine codes 150 catch-ups apart, each released 60 later with bit 7 set, so the events stay in
    // order. at ends at 1750 and the last release falls on 2200, well inside the 6000.
    int32_t at = 400;
    for (uint8_t code : word) {
        list[1].events.push_back(Key(at, code));
        list[1].events.push_back(Key(at + 60, static_cast<uint8_t>(code | 0x80)));
        at += 150;
    }
    list[1].events.push_back(Key(at, 0x2A));
    list[1].events.push_back(Key(at + 40, 0x1E));
    list[1].events.push_back(Key(at + 400, 0x9E));
    list[1].events.push_back(Key(at + 450, 0xAA));
    return list;
}

TEST(Hd6301Replay, LeavesTheStateOfTheSteppingInterpreterAtEveryCatchUp) {
    for (const Scenario& scenario : Scenarios()) {
        SCOPED_TRACE(scenario.name);
        const std::vector<uint64_t> stepped = RunScenario(scenario, false);
        const std::vector<uint64_t> replayed = RunScenario(scenario, true);
        ASSERT_EQ(stepped.size(), replayed.size());
        // Stops at the first difference, since later states build on it. i counts like Event::at,
        // so the number can be matched with the scenario's events.
        for (size_t i = 0; i < stepped.size(); ++i)
            ASSERT_EQ(stepped[i], replayed[i]) << "first difference after catch-up " << i;
    }
}

TEST(Hd6301Replay, TheIdleMainLoopIsReplayed) {
    // The counters run on from one run to the next, so the test works with differences.
    const uint64_t replayedBefore = g_Hd6301ReplayedSteps;
    const uint64_t interpretedBefore = g_Hd6301InterpretedSteps;
    RunScenario(Scenarios()[0], true);
    const uint64_t replayed = g_Hd6301ReplayedSteps - replayedBefore;
    const uint64_t interpreted = g_Hd6301InterpretedSteps - interpretedBefore;
    // More than 8 replayed steps for each interpreted one, that is over 8/9 of the steps.
    EXPECT_GT(replayed, interpreted * 8) << replayed << " replayed, " << interpreted << " interpreted";
}

TEST(Hd6301Replay, OffEveryStepIsInterpreted) {
    const uint64_t before = g_Hd6301ReplayedSteps;
    RunScenario(Scenarios()[0], false);
    EXPECT_EQ(g_Hd6301ReplayedSteps, before);
}

}  // namespace
