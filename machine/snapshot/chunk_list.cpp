#include "machine/devices.h"
#include "machine/snapshot/machine_chunks.h"
#include "machine/snapshot/memory_snapshot.h"

void RegisterSnapshotChunks(ChunkLoadFn shotLoad, ChunkSaveFn shotSave) {
    struct Entry {
        const char tag[5];
        ChunkLoadFn load;
        ChunkSaveFn save;
    };
    const Entry chunks[] = {
        {"MAIN", LoadMainChunk, SaveMainChunk},       {"SHOT", shotLoad, shotSave},
        {"68K!", Load68kChunk, Save68kChunk},         {"MFP!", LoadMfpChunk, SaveMfpChunk},
        {"IT! ", LoadItChunk, SaveItChunk},           {"FDC!", DriveLoadState, DriveSaveState},
        {"SHFT", LoadShftChunk, SaveShftChunk},       {"KEYB", LoadKeybChunk, SaveKeybChunk},
        {"SND!", LoadSndChunk, SaveSndChunk},         {"RAM!", LoadRamChunk, SaveRamChunk},
        {"BLT!", LoadBlitterChunk, SaveBlitterChunk}, {"DAC!", LoadDacChunk, SaveDacChunk},
        {"ACIA", LoadAciaChunk, SaveAciaChunk},
    };
    g_Snapshot.ClearChunks();
    for (const Entry& chunk : chunks)
        if (chunk.load && chunk.save) g_Snapshot.RegisterChunk(SnapshotTag(chunk.tag), chunk.load, chunk.save);
}
