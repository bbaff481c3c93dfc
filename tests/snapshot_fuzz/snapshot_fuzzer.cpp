// libFuzzer target over the snapshot loader on a whole native machine, with every chunk kind the
// program registers (the front end's screen preview too). Every input is loaded as a snapshot
// file; a load that fails must leave the machine exactly as it was. After one that succeeds the
// machine runs a few frames from the state loaded (until the CPU's run ends abnormally), and then
// the machine's own snapshot must load again, so that every input starts from the same machine.
// Every input is also read as a slot file's preview, as the snapshot page does.
// With KOVRA_SNAPSHOT_SEED set, the start-up writes that snapshot there as a seed.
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

bool SameAsBaseline() {
    std::vector<uint8_t> now;
    if (!g_Snapshot.SaveToBytes(now)) return false;
    return now == g_baseline && std::memcmp(g_StRamHost, g_baselineRam.data(), kStRamBytes) == 0;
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
    if (const char* seed = std::getenv("KOVRA_SNAPSHOT_SEED")) {
        std::FILE* f = std::fopen(seed, "wb");
        if (!f || std::fwrite(g_baseline.data(), 1, g_baseline.size(), f) != g_baseline.size()) std::abort();
        std::fclose(f);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadAsSlotPreview(data, size);
    if (!g_Snapshot.LoadFromBytes(std::vector<uint8_t>(data, data + size))) {
        if (!SameAsBaseline()) {
            std::fprintf(stderr, "a failed load changed the machine: %s\n", g_Snapshot.LastError().c_str());
            std::abort();
        }
        return 0;
    }
    for (int frame = 0; frame < kFramesAfterLoad && RunFrame(); ++frame) {
    }
    if (!g_Snapshot.LoadFromBytes(g_baseline)) {
        std::fprintf(stderr, "the machine's own snapshot does not load: %s\n", g_Snapshot.LastError().c_str());
        std::abort();
    }
    // RAM above the baseline's size is no part of its snapshot.
    std::memcpy(g_StRamHost, g_baselineRam.data(), kStRamBytes);
    return 0;
}
