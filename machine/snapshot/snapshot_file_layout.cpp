/*
 * Walks the chunks of a snapshot by their headers and runs one loader inside the bounds of its
 * body. ParseChunkLayout calls NextChunk until it returns false and collects spans without running
 * a loader; LoadChunkBody later seeks back to such a span. The problem text alone tells a clean
 * end from a damaged file.
 */
#include "machine/snapshot/snapshot_file_layout.h"

std::string TagText(uint32_t tag) {
    std::string text = "\"";
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char letter = char(tag >> shift);
        text += (letter >= 0x20 && letter < 0x7F) ? letter : '?';
    }
    return text + "\"";
}

void WriteChunkHeader(SnapshotStream& file, uint32_t tag, uint32_t length) {
    // High byte first, so 0x4D41494E is stored as the letters MAIN in reading order.
    const uint8_t letters[4] = {uint8_t(tag >> 24), uint8_t(tag >> 16), uint8_t(tag >> 8), uint8_t(tag)};
    SnapshotWriteBlock(file, letters, 4);
    SnapshotWriteU32(file, length);
}

bool NextChunk(SnapshotStream& file, ChunkSpan& span, std::string& problem) {
    problem.clear();
    if (file.remaining() == 0) return false;
    uint8_t letters[4];
    SnapshotReadBlock(file, letters, 4);
    const uint32_t length = SnapshotReadU32(file);
    if (file.failed()) {
        problem = "the file ends inside a part's header";
        return false;
    }
    span.tag = uint32_t(letters[0]) << 24 | uint32_t(letters[1]) << 16 | uint32_t(letters[2]) << 8 | letters[3];
    span.offset = file.position();
    span.length = length;
    // Compared with the bytes left before the seek, so a length of 0xFFFFFFF0 is refused and never
    // added to the offset.
    if (length > file.remaining()) {
        problem = "the file ends inside its " + TagText(span.tag) + " part";
        return false;
    }
    file.seek(span.offset + length);
    return true;
}

bool ParseChunkLayout(const std::vector<uint8_t>& bytes, std::vector<ChunkSpan>& chunks, std::string& problem) {
    chunks.clear();
    SnapshotStream file(bytes);
    ChunkSpan span;
    while (NextChunk(file, span, problem)) chunks.push_back(span);
    return problem.empty();
}

bool LoadChunkBody(SnapshotStream& file, const ChunkSpan& span, ChunkLoadFn load) {
    const size_t end = span.offset + span.length;
    // A failure left by an earlier chunk would otherwise make this one count as failed.
    file.clearFailure();
    file.setPartName(TagText(span.tag));
    file.seek(span.offset);
    file.setReadLimit(end);
    bool loaded = load(file) && !file.failed();
    // A loader that reads 36 bytes of a 40-byte body is refused with 4 bytes left over.
    if (loaded && file.position() != end)
        loaded = SnapshotRefuse(file, "holds " + SnapshotByteCount(end - file.position()) + " after its last field (" +
                                          std::to_string(file.position() - span.offset) + " of its " +
                                          SnapshotByteCount(span.length) + " are read).");
    // Lifted after a failure too, or the limit would still hold for later reads.
    file.setReadLimit(SIZE_MAX);
    file.seek(end);
    return loaded;
}
