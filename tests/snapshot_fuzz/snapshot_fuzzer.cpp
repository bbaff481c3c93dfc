// libFuzzer target over the snapshot loader on a whole native machine, with every chunk kind the
// program registers (the front end's screen preview too). Every input is loaded as a snapshot
// file; a load that fails must leave the machine exactly as it was. After one that succeeds the
// machine runs a few frames from the state loaded (until the CPU's run ends abnormally), and then
// the machine's own snapshot must load again, so that every input starts from the same machine.
// Every input is also read as a slot file's preview, as the snapshot page does.
// With KOVRA_SNAPSHOT_SEEDS set, the start-up writes two seeds into that folder: that snapshot,
// and one of the same machine with its devices busy (the keyboard link sending, key changes
// waiting, the mouse moving, MFP timers running), whose timers make the loaded countdowns count.
// The mutator keeps the chunk layout (snapshot_mutator.h), so inputs reach every chunk's fields.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "board/st_memory.h"
#include "cpu/cpu.h"
#include "host_io/capture/screen_shot.h"
#include "machine/devices.h"
#include "machine/machine_setup.h"
#include "machine/memory_maps.h"
#include "machine/rom_list.h"
#include "machine/run_loop.h"
#include "machine/settings.h"
#include "machine/snapshot/memory_snapshot.h"
#include "machine/snapshot/snapshot_file_layout.h"
#include "tests/snapshot_fuzz/snapshot_mutator.h"

namespace {

// The machine every input starts from: its snapshot and all of its RAM.
std::vector<uint8_t> g_baseline;
std::vector<uint8_t> g_baselineRam;

// A snapshot names the TOS it ran: the baseline machine runs a blank one of ours, written into
// the fuzzer's working folder.
constexpr const char* kFuzzTosPath = "fuzz_tos.img";

// The slot whose file every input is written to for the preview reader.
constexpr int32_t kPreviewSlot = 0;

// Frames run after a load that succeeds: every chip's timers and the CPU go on from the values
// loaded, past a frame's end and the next frame's start.
constexpr int kFramesAfterLoad = 2;

void LoadBlankTos() {
    std::vector<uint8_t> tos(0x30000, 0xFF);
    const uint8_t header[] = {0x60, 0x2E, 0x01, 0x00, 0x00, 0xFC, 0x00, 0x30, 0x00, 0xFC, 0x00, 0x00};
    std::memcpy(tos.data(), header, sizeof header);
    std::FILE* f = std::fopen(kFuzzTosPath, "wb");
    if (!f || std::fwrite(tos.data(), 1, tos.size(), f) != tos.size() || std::fclose(f) != 0) std::abort();
    std::string why;
    if (!LoadTosImage(kFuzzTosPath, &why)) {
        std::fprintf(stderr, "the blank TOS does not load: %s\n", why.c_str());
        std::abort();
    }
}

void ReadAsSlotPreview(const uint8_t* data, size_t size) {
    const std::string path = SnapshotSlotPath(kPreviewSlot);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
    g_Snapshot.LoadSlotPreview(kPreviewSlot);
}

void ReturnToBaseline() {
    if (!g_Snapshot.LoadFromBytes(g_baseline)) {
        std::fprintf(stderr, "the machine's own snapshot does not load: %s\n", g_Snapshot.LastError().c_str());
        std::abort();
    }
    // RAM above the baseline's size is no part of its snapshot.
    std::memcpy(g_StRamHost, g_baselineRam.data(), kStRamBytes);
}

// The baseline machine with its devices busy, saved as a seed; then the baseline again.
std::vector<uint8_t> BusyMachine() {
    AciaWrite(0, 0x03);  // master reset, then 8 data bits, 1 stop bit, divide by 64, receive interrupts
    AciaWrite(0, 0x96);
    AciaWrite(2, 0x80);  // a reset command to the keyboard processor: one byte sent, one waiting
    AciaWrite(2, 0x01);
    for (uint8_t code : {0x2A, 0x1E, 0x9E, 0xAA}) IkbdQueueKey(code);
    g_IkbdInput.port0Device = 2;
    g_IkbdInput.port0MotionX = 40;
    g_IkbdInput.port0MotionY = -3;
    g_IkbdInput.port0NewMotion = 1;
    IkbdCatchUp();
    MfpWriteByte(0xFFFA1F, 77, nullptr, 0);  // Timer A: data 77, divide by 200
    MfpWriteByte(0xFFFA19, 7, nullptr, 0);
    MfpWriteByte(0xFFFA21, 3, nullptr, 0);  // Timer B: data 3, divide by 4
    MfpWriteByte(0xFFFA1B, 1, nullptr, 0);
    std::vector<uint8_t> busy;
    if (!g_Snapshot.SaveToBytes(busy)) {
        std::fprintf(stderr, "the busy machine cannot be saved: %s\n", g_Snapshot.LastError().c_str());
        std::abort();
    }
    ReturnToBaseline();
    return busy;
}

void WriteSeed(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) std::abort();
}

// What differs from the baseline machine: each part by its tag, and the RAM; empty when nothing.
std::string DifferencesFromBaseline() {
    std::vector<uint8_t> now;
    if (!g_Snapshot.SaveToBytes(now)) return " the machine cannot be saved (" + g_Snapshot.LastError() + ")";
    std::string differences;
    std::vector<ChunkSpan> parts, baseParts;
    std::string problem;
    if (!ParseChunkLayout(now, parts, problem) || !ParseChunkLayout(g_baseline, baseParts, problem))
        return " the saved layout (" + problem + ")";
    if (parts.size() != baseParts.size()) differences += " the number of parts;";
    for (size_t i = 0; i < std::min(parts.size(), baseParts.size()); ++i) {
        const ChunkSpan &a = parts[i], &b = baseParts[i];
        const auto body = [](const std::vector<uint8_t>& file, const ChunkSpan& c) {
            return std::vector<uint8_t>(file.begin() + long(c.offset), file.begin() + long(c.offset + c.length));
        };
        const std::vector<uint8_t> mine = body(now, a), base = body(g_baseline, b);
        if (a.tag == b.tag && mine == base) continue;
        const size_t at = size_t(
            std::mismatch(mine.begin(), mine.begin() + long(std::min(mine.size(), base.size())), base.begin()).first -
            mine.begin());
        differences += " " + TagText(a.tag) + " from byte " + std::to_string(at) + ";";
    }
    for (uint32_t a = 0; a < kStRamBytes; ++a)
        if (g_StRamHost[a] != g_baselineRam[a]) {
            differences += " RAM from address " + SnapshotHex(a ^ 1, 6) + ";";
            break;
        }
    return differences;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The smallest RAM keeps every keep-and-compare cheap.
    if (!CreateMachine(0) || !DriveCreate()) std::abort();
    g_RAMSize = 0;
    LoadBlankTos();
    PowerOnMachine();
    RegisterSnapshotChunks(LoadShotChunk, SaveShotChunk);
    std::filesystem::create_directories(std::filesystem::path(SnapshotSlotPath(kPreviewSlot)).parent_path());
    for (uint32_t a = 0; a < 0x80000; a += 2) StRamWriteByte(a, uint8_t(a >> 7));
    if (!g_Snapshot.SaveToBytes(g_baseline)) {
        std::fprintf(stderr, "the machine cannot be saved: %s\n", g_Snapshot.LastError().c_str());
        std::abort();
    }
    g_baselineRam.assign(g_StRamHost, g_StRamHost + kStRamBytes);
    const std::vector<uint8_t> busy = BusyMachine();
    if (const std::string differences = DifferencesFromBaseline(); !differences.empty()) {
        std::fprintf(stderr, "the baseline does not load back:%s\n", differences.c_str());
        std::abort();
    }
    if (const char* seeds = std::getenv("KOVRA_SNAPSHOT_SEEDS")) {
        std::filesystem::create_directories(seeds);
        WriteSeed(std::filesystem::path(seeds) / "machine.Kovra", g_baseline);
        WriteSeed(std::filesystem::path(seeds) / "busy.Kovra", busy);
    }
    return 0;
}

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    return MutateSnapshot(data, size, maxSize, seed, LLVMFuzzerMutate);
}

extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* first, size_t firstSize, const uint8_t* second,
                                            size_t secondSize, uint8_t* out, size_t maxOutSize, unsigned int seed) {
    return CrossSnapshots(first, firstSize, second, secondSize, out, maxOutSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadAsSlotPreview(data, size);
    if (!g_Snapshot.LoadFromBytes(std::vector<uint8_t>(data, data + size))) {
        const std::string refusal = g_Snapshot.LastError();
        const std::string differences = DifferencesFromBaseline();
        if (!differences.empty()) {
            std::fprintf(stderr, "a failed load changed the machine:%s\nits message: %s\n", differences.c_str(),
                         refusal.c_str());
            std::abort();
        }
        return 0;
    }
    for (int frame = 0; frame < kFramesAfterLoad && RunFrame(); ++frame) {
    }
    ReturnToBaseline();
    return 0;
}
