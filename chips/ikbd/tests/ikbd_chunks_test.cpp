// The "ACIA" chunk through an in-memory stream.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "board/snapshot_stream.h"
#include "chips/ikbd/tests/ikbd_fixture.h"

namespace {

using namespace ikbdtest;

// A byte stream in memory; packed blocks are stored raw behind their size.
struct MemoryStream {
    std::vector<uint8_t> bytes;
    size_t pos = 0;
    bool Read(void* d, size_t n) {
        if (bytes.size() - pos < n) return false;
        std::memcpy(d, &bytes[pos], n);
        pos += n;
        return true;
    }
    void Write(const void* d, size_t n) {
        auto p = static_cast<const uint8_t*>(d);
        bytes.insert(bytes.end(), p, p + n);
    }
    IkbdChunkStream Stream() {
        return {this,
                [](void* f, uint32_t v) {
                    static_cast<MemoryStream*>(f)->Write(&v, 4);
                    return true;
                },
                [](void* f, uint32_t* v) { return static_cast<MemoryStream*>(f)->Read(v, 4); },
                [](void* f, const void* d, uint32_t n) {
                    static_cast<MemoryStream*>(f)->Write(d, n);
                    return true;
                },
                [](void* f, void* d, uint32_t n) { return static_cast<MemoryStream*>(f)->Read(d, n); },
                [](void* f, const void* d, uint32_t n) {
                    auto* s = static_cast<MemoryStream*>(f);
                    s->Write(&n, 4);
                    s->Write(d, n);
                    return true;
                },
                [](void* f, void* d, uint32_t capacity, uint32_t* raw, const char*) {
                    auto* s = static_cast<MemoryStream*>(f);
                    if (!s->Read(raw, 4) || *raw > capacity) return false;
                    return s->Read(d, *raw);
                },
                [](void* f, uint32_t oldest, uint32_t newest, uint32_t* v) {
                    // As a snapshot's stream reads it, with the reason the user is told.
                    auto* s = static_cast<MemoryStream*>(f);
                    SnapshotStream word(std::vector<uint8_t>(s->bytes.begin() + long(s->pos), s->bytes.end()));
                    word.setPartName("\"ACIA\"");
                    *v = SnapshotReadVersion(word, oldest, newest);
                    s->pos += word.position();
                    if (word.failed()) s->refusal = word.problem();
                    return !word.failed();
                },
                [](void* f, uint32_t n, const char* field) {
                    auto* s = static_cast<MemoryStream*>(f);
                    if (s->bytes.size() - s->pos >= n) return true;
                    s->refusal = std::string("ends in its ") + field;
                    return false;
                },
                [](void* f, const char* what) {
                    static_cast<MemoryStream*>(f)->refusal = what;
                    return false;
                }};
    }
    std::string refusal;  // the last reason the load gave
    // Offset of u32 field n (1-based) of an "ACIA" body with a 28-byte input block.
    static size_t Field(int n) { return n <= 3 ? (n - 1) * 4 : n == 4 ? 8 + 28 : 8 + 28 + 4 + 4 + 256 + (n - 6) * 4; }
    void Put(int field, uint32_t v) { std::memcpy(&bytes[Field(field)], &v, 4); }
    uint32_t Get(int field) const {
        uint32_t v;
        std::memcpy(&v, &bytes[Field(field)], 4);
        return v;
    }
};

// The catch-ups a frame of the 68000 makes, each when the one before asked to be called again.
int CatchUpsOverAFrame() {
    int calls = 0;
    for (const int32_t end = g_FakeCycles + kFrameCycles; g_FakeCycles < end; ++calls)
        g_FakeCycles += static_cast<int32_t>(IkbdCatchUp() * 8.021247) + 1;
    return calls;
}

class Chunks : public ::testing::Test {
protected:
    void SetUp() override {
        PowerUp();
        AciaWrite(0, 0x03);
        AciaWrite(0, 0x96);
        g_IkbdInput.port0Device = 2;
        g_FakeCycles = 160256 * 3;
        IkbdCatchUp();
    }
};

TEST_F(Chunks, AciaRoundTrip) {
    IkbdSetKey(0x1E);
    g_FakeCycles += 80000;
    IkbdCatchUp();
    MemoryStream saved;
    ASSERT_TRUE(SaveAciaChunk(saved.Stream()));
    const Hd6301State cpu = g_Hd6301;
    std::vector<uint8_t> low(g_IkbdMemory, g_IkbdMemory + 256);
    const int32_t time = g_IkbdTime;
    // Run on for less than a frame, then load the saved state back.
    g_FakeCycles += 100000;
    IkbdCatchUp();
    ASSERT_TRUE(LoadAciaChunk(saved.Stream()));
    EXPECT_EQ(g_Hd6301.pc, cpu.pc);
    EXPECT_EQ(g_Hd6301.sp, cpu.sp);
    EXPECT_EQ(g_IkbdTime, time);
    EXPECT_EQ(std::vector<uint8_t>(g_IkbdMemory, g_IkbdMemory + 256), low);
    MemoryStream again;
    ASSERT_TRUE(SaveAciaChunk(again.Stream()));
    EXPECT_EQ(again.bytes, saved.bytes);
}

// Each refusal names the field and its value, the version's in the snapshot stream's words, and
// nothing is half applied.
TEST_F(Chunks, RefusedChunksChangeNothingAndSayWhy) {
    MemoryStream saved;
    ASSERT_TRUE(SaveAciaChunk(saved.Stream()));
    const uint16_t pc = g_Hd6301.pc;
    const auto put = [](int field, uint32_t v) { return [=](MemoryStream& s) { s.Put(field, v); }; };
    const auto last = [](uint32_t v) {
        return [=](MemoryStream& s) { std::memcpy(&s.bytes[s.bytes.size() - 4], &v, 4); };
    };
    const struct {
        const char* what;
        std::function<void(MemoryStream&)> damage;
        const char* refusal;
    } cases[] = {
        {"input block too large", put(2, 29),
         "holds an input block of 29 bytes, more than the 28 this version of Kovra reads."},
        {"version 0", put(1, 0),
         "The snapshot's \"ACIA\" part is of version 0, older than the versions 1 to 3 this version of Kovra reads."},
        {"a later version", put(1, 4),
         "The snapshot's \"ACIA\" part is of version 4, newer than the versions 1 to 3 this version of Kovra reads."},
        {"cut short", [](MemoryStream& s) { s.bytes.resize(s.bytes.size() - 5); }, "ends in its awaited key row"},
        {"RAM of 200 bytes",
         [](MemoryStream& s) {
             const uint32_t raw = 200;
             std::memcpy(&s.bytes[8 + 28 + 4], &raw, 4);
         },
         "holds its keyboard processor's RAM of 200 bytes, not 256."},
        {"RAM of 1 byte",
         [](MemoryStream& s) {
             const uint32_t raw = 1;
             std::memcpy(&s.bytes[8 + 28 + 4], &raw, 4);
         },
         "holds its keyboard processor's RAM of 1 byte, not 256."},
        {"too many key changes", last(257), "holds 257 waiting key changes, more than the 256 that can wait."},
    };
    for (const auto& c : cases) {
        MemoryStream damaged = saved;
        c.damage(damaged);
        g_Hd6301.pc = 0x1234;
        EXPECT_FALSE(LoadAciaChunk(damaged.Stream())) << c.what;
        EXPECT_EQ(damaged.refusal, c.refusal) << c.what;
        EXPECT_EQ(g_Hd6301.pc, 0x1234) << c.what << ": half applied";
    }
    g_Hd6301.pc = pc;
}

TEST_F(Chunks, HostileValuesAreTamed) {
    MemoryStream saved;
    ASSERT_TRUE(SaveAciaChunk(saved.Stream()));
    saved.Put(20, 0xFF);        // pending interrupts
    saved.Put(26, 0x0000F000);  // an operand byte in the program
    saved.Put(4, 0x7FFFFFFF);   // the processor's clock far ahead
    saved.Put(45, 1);           // port 0 X step interval 1 ...
    saved.Put(44, 0x7FFFFFFF);  // ... with a huge accumulated time
    ASSERT_TRUE(LoadAciaChunk(saved.Stream()));
    EXPECT_EQ(g_Hd6301.pending, 0x0F);
    EXPECT_EQ(g_Hd6301.operandByte, &g_Hd6301.discard);
    EXPECT_LE(g_IkbdTime, IkbdCyclesToUnits(g_FakeCycles) + kIkbdFrameUnits);
    EXPECT_LT(g_MouseAxes[0].accumulated, 1);
    g_FakeCycles += 1000;
    IkbdCatchUp();  // returns
}

// Every value a field could hold loads into one the emulation runs with: no overflow, no endless
// step, and the keyboard processor and its serial link cost the host what they usually do.
TEST_F(Chunks, HostileFieldValuesLoadAndRunAtTheUsualPace) {
    MemoryStream saved;
    ASSERT_TRUE(SaveAciaChunk(saved.Stream()));
    // Every serial timer running, so that their countdowns and byte times are used.
    saved.Put(13, saved.Get(13) | kFlagSerialActive);
    saved.Put(29, kEvTimers);
    // Both ports' mice moving, so that the axes step.
    saved.bytes[MemoryStream::Field(3) + offsetof(IkbdInput, port1Device)] = 2;
    for (int interval : {45, 49, 54, 58}) saved.Put(interval, 100);
    const int32_t start = g_FakeCycles;
    MemoryStream usual = saved;
    ASSERT_TRUE(LoadAciaChunk(usual.Stream()));
    const int usualCalls = CatchUpsOverAFrame();

    const struct {
        int field;
        const char* what;
    } fields[] = {
        {4, "processor time"},
        {20, "pending interrupts"},
        {23, "step cycles"},
        {27, "timer counter"},
        {28, "compare countdown"},
        {30, "keyboard ACIA transmit countdown"},
        {31, "processor's transmit countdown"},
        {32, "wake-up countdown"},
        {33, "processor's byte time"},
        {34, "idle-line countdown"},
        {35, "idle-line reload"},
        {36, "keyboard ACIA byte time"},
        {37, "keyboard ACIA transmit count"},
        {40, "port 0 X counter"},
        {44, "port 0 X accumulated"},
        {45, "port 0 X step interval"},
        {46, "port 0 X remaining"},
        {52, "port 0 elapsed time"},
        {57, "port 1 Y accumulated"},
        {58, "port 1 Y step interval"},
        {59, "port 1 Y remaining"},
        {61, "port 1 elapsed time"},
        {62, "MIDI input word"},
        {63, "MIDI transmit countdown"},
        {64, "MIDI byte time"},
        {65, "MIDI transmit count"},
    };
    for (const auto& f : fields) {
        for (uint32_t value : {0u, 1u, 0xFFFFFFFFu, 0x80000000u, 0x80000001u, 0x7FFFFFFFu, 0x10000u}) {
            const std::string what = std::string(f.what) + " " + std::to_string(int32_t(value));
            MemoryStream hostile = saved;
            hostile.Put(f.field, value);
            g_FakeCycles = start;
            ASSERT_TRUE(LoadAciaChunk(hostile.Stream())) << what;
            for (int frame = 0; frame < 2; ++frame) EXPECT_LE(CatchUpsOverAFrame(), usualCalls + 8) << what;
        }
    }
    // A byte still takes its time: a byte time of 0 is the fastest setting's.
    MemoryStream fastest = saved;
    fastest.Put(36, 0);
    ASSERT_TRUE(LoadAciaChunk(fastest.Stream()));
    EXPECT_EQ(g_KeyboardAcia.byteTime, 20);
}

TEST_F(Chunks, VersionOneKeepsTheLatches) {
    MemoryStream saved;
    ASSERT_TRUE(SaveAciaChunk(saved.Stream()));
    saved.Put(1, 1);
    saved.bytes.resize(saved.bytes.size() - 12 - 8);  // the latches and the empty key queue
    g_Hd6301Timer.statusLatch = 0xA0;
    ASSERT_TRUE(LoadAciaChunk(saved.Stream()));
    EXPECT_EQ(g_Hd6301Timer.statusLatch, 0xA0);
}

// A change that waits for the program's scan is machine state: it goes with the snapshot.
TEST_F(Chunks, WaitingKeyChangesGoWithTheChunk) {
    IkbdQueueKey(0x1E);  // A down: applied, its row 5 awaited
    IkbdQueueKey(0x9E);
    IkbdQueueKey(0x30);
    ASSERT_EQ(g_IkbdKeyQueue.count, 2);
    MemoryStream saved;
    ASSERT_TRUE(SaveAciaChunk(saved.Stream()));
    MemoryStream loaded = saved;
    IkbdKeyQueueReset();
    ASSERT_TRUE(LoadAciaChunk(loaded.Stream()));
    EXPECT_EQ(g_IkbdKeyQueue.awaitedRow, 5);
    ASSERT_EQ(g_IkbdKeyQueue.count, 2);
    EXPECT_EQ(g_IkbdKeyQueue.codes[g_IkbdKeyQueue.head], 0x9E);
    MemoryStream again;
    ASSERT_TRUE(SaveAciaChunk(again.Stream()));
    EXPECT_EQ(again.bytes, saved.bytes);

    MemoryStream version2 = saved;  // no queue: nothing waits
    version2.Put(1, 2);
    version2.bytes.resize(version2.bytes.size() - 8 - 2 * 4);
    ASSERT_TRUE(LoadAciaChunk(version2.Stream()));
    EXPECT_EQ(g_IkbdKeyQueue.count, 0);
    EXPECT_EQ(g_IkbdKeyQueue.awaitedRow, 0);

    MemoryStream hostile = saved;
    const size_t end = hostile.bytes.size();
    const uint32_t row = 200, count = 0x10000;
    std::memcpy(&hostile.bytes[end - 16], &row, 4);
    ASSERT_TRUE(LoadAciaChunk(hostile.Stream()));
    EXPECT_EQ(g_IkbdKeyQueue.awaitedRow, 0) << "no such row: nothing is awaited";
    std::memcpy(&hostile.bytes[end - 12], &count, 4);
    hostile.pos = 0;
    g_Hd6301.pc = 0x1234;
    EXPECT_FALSE(LoadAciaChunk(hostile.Stream()));
    EXPECT_EQ(g_Hd6301.pc, 0x1234);
}

}  // namespace
