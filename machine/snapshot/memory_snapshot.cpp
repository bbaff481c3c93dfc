#include "machine/snapshot/memory_snapshot.h"

#include <lzo/lzoconf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "machine/devices.h"
#include "machine/floppy_wiring.h"
#include "machine/machine_control.h"
#include "machine/snapshot/machine_chunks.h"
#include "machine/snapshot/machine_keeper.h"
#include "machine/snapshot/snapshot_file_layout.h"
#include "host_files/entry_kind.h"
#include "host_files/regular_file.h"
#include "host_files/replace_file.h"

CMemorySnapshot g_Snapshot;

namespace {

constexpr uint32_t kShotTag = SnapshotTag("SHOT");
constexpr uint32_t kMainTag = SnapshotTag("MAIN");

// Far above any file this machine writes (4 MB of RAM packed, worst case, and the rest).
constexpr size_t kMaxSnapshotFileBytes = 64u << 20;

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    const FileProblem problem = ReadRegularFile(path, kMaxSnapshotFileBytes, bytes);
    if (problem == FileProblem::kTooLarge) error = "The snapshot file " + path + " is too large to be a snapshot.";
    else if (problem != FileProblem::kNone)
        error = "Unable to open the snapshot file " + path + ": it " + FileProblemText(problem) + ".";
    return problem == FileProblem::kNone;
}

// What a failed save left at the path, which it never changes.
std::string WhatStaysText(const std::string& path) {
    switch (EntryKindOf(path)) {
        case EntryKind::kNothing:
        case EntryKind::kBrokenLink: return "no file was there.";
        case EntryKind::kRegularFile: return "the previous file is unchanged.";
        default: return "what is there is left as it was.";
    }
}

}  // namespace

CMemorySnapshot::CMemorySnapshot() {
    // Compression and decompression check the library themselves; this only fails when the
    // library does not match its header, which the build rules out.
    lzo_init();
}

bool CMemorySnapshot::RegisterChunk(uint32_t tag, ChunkLoadFn load, ChunkSaveFn save, ChunkNeed need) {
    if (m_count >= kMaxSnapshotChunks || Find(tag) || !load || !save) return false;
    m_entries[m_count++] = {tag, load, save, need};
    return true;
}

const SnapshotChunk* CMemorySnapshot::Find(uint32_t tag) const {
    for (int32_t i = 0; i < m_count; ++i)
        if (m_entries[i].tag == tag) return &m_entries[i];
    return nullptr;
}

bool CMemorySnapshot::Fail(std::string message) {
    m_error = std::move(message);
    return false;
}

bool CMemorySnapshot::SaveToBytes(std::vector<uint8_t>& bytes) {
    m_error.clear();
    SnapshotStream file;
    for (int32_t i = 0; i < m_count; ++i) {
        const SnapshotChunk& chunk = m_entries[i];
        const size_t headerAt = file.position();
        WriteChunkHeader(file, chunk.tag, 0);
        const size_t bodyAt = file.position();
        if (!chunk.save(file) || file.failed())
            return Fail(!file.problem().empty() ? file.problem()
                                                : "The state of " + TagText(chunk.tag) + " could not be saved.");
        const size_t end = file.position();
        file.seek(headerAt);
        WriteChunkHeader(file, chunk.tag, uint32_t(end - bodyAt));
        file.seek(end);
    }
    bytes = std::move(file.bytes());
    return true;
}

bool CMemorySnapshot::LoadFromBytes(const std::vector<uint8_t>& bytes) {
    m_error.clear();
    std::vector<ChunkSpan> chunks;
    std::string problem;
    if (!ParseChunkLayout(bytes, chunks, problem))
        return Fail("The snapshot is damaged: " + problem + "; nothing was loaded.");
    for (const ChunkSpan& span : chunks)
        if (!Find(span.tag))
            return Fail("The snapshot holds an unknown part (" + TagText(span.tag) + "); nothing was loaded.");
    if (chunks.empty()) return Fail("The snapshot is empty; nothing was loaded.");
    for (int32_t i = 0; i < m_count; ++i) {
        const SnapshotChunk& chunk = m_entries[i];
        const auto holds = [&chunk](const ChunkSpan& span) { return span.tag == chunk.tag; };
        if (chunk.need == ChunkNeed::kNeeded && std::none_of(chunks.begin(), chunks.end(), holds))
            return Fail("The snapshot has no " + TagText(chunk.tag) + " part; nothing was loaded.");
    }

    // Keep the whole machine, to put it back when a chunk fails. "MAIN" is not kept: what it
    // changes (the machine type, the TOS, the disk) goes back from memory, through the keeper and
    // the drive's hold on its disk, never from files reopened by their paths, which the user may
    // have replaced meanwhile.
    SnapshotStream kept;
    std::vector<ChunkSpan> keptChunks;
    for (int32_t i = 0; i < m_count; ++i) {
        const SnapshotChunk& chunk = m_entries[i];
        if (chunk.tag == kMainTag) continue;
        const size_t bodyAt = kept.position();
        if (!chunk.save(kept) || kept.failed())
            return Fail("The current state of " + TagText(chunk.tag) +
                        " could not be kept, so the snapshot was not loaded.");
        keptChunks.push_back({chunk.tag, bodyAt, kept.position() - bodyAt});
    }
    MachineKeeper keeper;
    keeper.Keep();
    g_LoadedBootedMachine.reset();
    StartLoadedFrame();

    SnapshotStream file(bytes);
    for (const ChunkSpan& span : chunks) {
        if (LoadChunkBody(file, span, Find(span.tag)->load)) continue;
        // Put back the disk, which the drive's chunk follows, then everything the kept chunks
        // hold, then what they cannot hold exactly.
        const std::string disk = DrivePutBackHeldDisk();
        bool restored = true;
        for (const ChunkSpan& keptSpan : keptChunks)
            restored = LoadChunkBody(kept, keptSpan, Find(keptSpan.tag)->load) && restored;
        keeper.Restore();
        const std::string what = !file.problem().empty() ? file.problem() + " The snapshot was not loaded; "
                                                         : "The snapshot's " + TagText(span.tag) +
                                                               " part is damaged or of a kind "
                                                               "this version does not know; ";
        return Fail(what +
                    (restored ? "the machine was left as it was."
                              : "the machine's previous state could not be fully put back.") +
                    disk);
    }
    DriveDropHeldDisk();
    if (m_loaded) m_loaded();
    // The file's TOS booted on the machine it records, or, without that record, on the one it holds.
    if (g_LoadedBootedMachine) g_BootedMachine = *g_LoadedBootedMachine;
    else NoteMachineBooted();
    // No host holds the keys the snapshot holds down: each is released to the ST, and the run's
    // first keyboard poll presses those the host holds then.
    IkbdReleaseAllKeys();
    return true;
}

bool CMemorySnapshot::Serialize(const std::string& path, bool load) {
    m_error.clear();
    if (load) {
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(path, bytes, m_error)) return false;
        return LoadFromBytes(bytes);
    }
    std::vector<uint8_t> bytes;
    if (!SaveToBytes(bytes)) return Fail(m_error + " The snapshot " + path + " was not written.");
    std::string reason;
    if (!ReplaceFileSafely(path, bytes, reason))
        return Fail("Unable to write the snapshot file " + path + " (" + reason + "); " + WhatStaysText(path));
    return true;
}

std::string SnapshotSlotPath(int32_t slot) {
    if (slot < 0 || slot >= kSnapshotSlots) return {};
    return "MemoryShot/KovraMemoryShot_" + std::to_string(slot + 1) + ".Kovra";
}

bool CMemorySnapshot::LoadSlot(int32_t slot) {
    const std::string path = SnapshotSlotPath(slot);
    if (path.empty()) return Fail("There is no snapshot slot " + std::to_string(slot) + ".");
    return Serialize(path, true);
}

bool CMemorySnapshot::SaveSlot(int32_t slot) {
    const std::string path = SnapshotSlotPath(slot);
    if (path.empty()) return Fail("There is no snapshot slot " + std::to_string(slot) + ".");
    return Serialize(path, false);
}

bool CMemorySnapshot::LoadSlotPreview(int32_t slot) {
    m_error.clear();
    const SnapshotChunk* shot = Find(kShotTag);
    const std::string path = SnapshotSlotPath(slot);
    if (!shot || path.empty()) return Fail("No preview can be read for this slot.");
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, m_error)) return false;
    SnapshotStream file(bytes);
    ChunkSpan span;
    std::string problem;
    while (NextChunk(file, span, problem)) {
        if (span.tag == kShotTag) {
            if (LoadChunkBody(file, span, shot->load)) return true;
            return Fail("The preview of " + path + " is damaged.");
        }
    }
    return Fail(problem.empty() ? "The snapshot " + path + " holds no preview."
                                : "The snapshot " + path + " is damaged: " + problem + ".");
}

bool CMemorySnapshot::EraseSlot(int32_t slot) {
    m_error.clear();
    const std::string path = SnapshotSlotPath(slot);
    if (path.empty()) return Fail("There is no snapshot slot " + std::to_string(slot) + ".");
    std::error_code code;
    if (std::filesystem::remove(path, code)) return true;
    return Fail("Unable to erase the snapshot file " + path + ".");
}
