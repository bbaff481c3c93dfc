#include "machine/devices.h"
#include "machine/scheduler.h"
#include "machine/snapshot/machine_chunks.h"
#include "machine/snapshot/memory_snapshot.h"

namespace {

// The screen copy and the logged-write window over it, from the loaded RAM at the loaded base.
void FollowLoadedScreen() { TakeScreenCopy(g_ScreenCopyBase); }

}  // namespace

void RegisterSnapshotChunks(ChunkLoadFn shotLoad, ChunkSaveFn shotSave) {
    struct Entry {
        const char tag[5];
        ChunkLoadFn load;
        ChunkSaveFn save;
        ChunkNeed need;
    };
    // The preview is the host's picture of the screen, no state of the machine.
    constexpr ChunkNeed kNeeded = ChunkNeed::kNeeded;
    const Entry chunks[] = {
        {"MAIN", LoadMainChunk, SaveMainChunk, kNeeded},       {"SHOT", shotLoad, shotSave, ChunkNeed::kOptional},
        {"68K!", Load68kChunk, Save68kChunk, kNeeded},         {"MFP!", LoadMfpChunk, SaveMfpChunk, kNeeded},
        {"IT! ", LoadItChunk, SaveItChunk, kNeeded},           {"FDC!", DriveLoadState, DriveSaveState, kNeeded},
        {"SHFT", LoadShftChunk, SaveShftChunk, kNeeded},       {"KEYB", LoadKeybChunk, SaveKeybChunk, kNeeded},
        {"SND!", LoadSndChunk, SaveSndChunk, kNeeded},         {"RAM!", LoadRamChunk, SaveRamChunk, kNeeded},
        {"BLT!", LoadBlitterChunk, SaveBlitterChunk, kNeeded}, {"DAC!", LoadDacChunk, SaveDacChunk, kNeeded},
        {"ACIA", LoadAciaChunk, SaveAciaChunk, kNeeded},
    };
    g_Snapshot.ClearChunks();
    for (const Entry& chunk : chunks)
        if (chunk.load && chunk.save)
            g_Snapshot.RegisterChunk(SnapshotTag(chunk.tag), chunk.load, chunk.save, chunk.need);
    g_Snapshot.SetLoadedHook(FollowLoadedScreen);
}
