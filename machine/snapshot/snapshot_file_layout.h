// The chunk layer of a snapshot file: four tag letters, a u32 body length, the body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/snapshot_stream.h"

struct ChunkSpan {
    uint32_t tag;
    size_t offset;  // of the body
    size_t length;
};

// "MAIN" for the tag of "MAIN"; unprintable letters as '?'.
std::string TagText(uint32_t tag);

void WriteChunkHeader(SnapshotStream& file, uint32_t tag, uint32_t length);

// Reads the chunk header at the file's position and moves past its body. False at the end of
// the file (problem left empty) or when the file ends inside the header or the body (problem
// says so).
bool NextChunk(SnapshotStream& file, ChunkSpan& span, std::string& problem);

// Every chunk of a whole file; false with the problem when the file ends inside a chunk.
bool ParseChunkLayout(const std::vector<uint8_t>& bytes, std::vector<ChunkSpan>& chunks, std::string& problem);

// Runs a chunk's loader over its body alone: true when it succeeds, the stream did not fail and
// the body was read exactly to its end (a body longer than its loader reads is refused, naming
// the bytes left). The stream is left after the body.
bool LoadChunkBody(SnapshotStream& file, const ChunkSpan& span, ChunkLoadFn load);
