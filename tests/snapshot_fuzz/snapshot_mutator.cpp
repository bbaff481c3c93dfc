#include "tests/snapshot_fuzz/snapshot_mutator.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "machine/snapshot/snapshot_file_layout.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Chunk {
    uint32_t tag;
    Bytes body;
};

bool Split(const uint8_t* data, size_t size, std::vector<Chunk>& chunks) {
    const Bytes bytes(data, data + size);
    std::vector<ChunkSpan> spans;
    std::string problem;
    if (!ParseChunkLayout(bytes, spans, problem) || spans.empty()) return false;
    chunks.clear();
    for (const ChunkSpan& span : spans) {
        const auto body = bytes.begin() + static_cast<std::ptrdiff_t>(span.offset);
        chunks.push_back({span.tag, Bytes(body, body + static_cast<std::ptrdiff_t>(span.length))});
    }
    return true;
}

// The file of the chunks in `out`, when it fits; its size, else 0.
size_t Join(const std::vector<Chunk>& chunks, uint8_t* out, size_t maxSize) {
    SnapshotStream file;
    for (const Chunk& c : chunks) {
        WriteChunkHeader(file, c.tag, static_cast<uint32_t>(c.body.size()));
        SnapshotWriteBlock(file, c.body.data(), static_cast<uint32_t>(c.body.size()));
    }
    const Bytes& bytes = file.bytes();
    if (bytes.size() > maxSize) return 0;
    std::memcpy(out, bytes.data(), bytes.size());
    return bytes.size();
}

// Values at the edges of what loaders check and chips count with.
constexpr uint32_t kEdgeValues[] = {0,          1,          2,          3,          4,          15,        16,
                                    20,         255,        256,        0x7FFF,     0x8000,     0xFFFF,    0x10000,
                                    0x7FFFFFFF, 0x80000000, 0x80000001, 0xFFFFFFF0, 0xFFFFFFFE, 0xFFFFFFFF};

// Changes one u32 of the body. A body's u32 values stand four bytes apart from its start up to its
// first string or packed block, and from its end after the last one: the position is counted from
// either end.
void MutateValue(Bytes& body, std::minstd_rand& random) {
    if (body.size() < 4) return;
    size_t at = random() % (body.size() / 4) * 4;
    if (random() & 1) at = body.size() - 4 - at;
    uint32_t value;
    std::memcpy(&value, &body[at], 4);
    const unsigned kind = random() % 8;
    if (kind < 3) value = kEdgeValues[random() % std::size(kEdgeValues)];
    else if (kind < 5) value += static_cast<uint32_t>(random() % 33) - 16;
    else if (kind < 7) value ^= 1u << (random() % 32);
    else value = static_cast<uint32_t>(random()) * 2 + (random() & 1);
    std::memcpy(&body[at], &value, 4);
}

// libFuzzer's mutation of one body, which may grow it by up to `room` bytes.
void MutateBody(Bytes& body, size_t room, ByteMutator mutateBytes) {
    const size_t size = body.size();
    if (size + room == 0) return;
    body.resize(size + room);
    body.resize(mutateBytes(body.data(), size, body.size()));
}

}  // namespace

size_t MutateSnapshot(uint8_t* data, size_t size, size_t maxSize, unsigned seed, ByteMutator mutateBytes) {
    std::minstd_rand random(seed);
    std::vector<Chunk> chunks;
    if (random() % 16 == 0 || !Split(data, size, chunks)) return mutateBytes(data, size, maxSize);
    Chunk& chunk = chunks[random() % chunks.size()];
    const unsigned choice = random() % 16;
    if (choice < 11) {
        for (unsigned n = 1 + random() % 3; n > 0; --n) MutateValue(chunk.body, random);
    } else if (choice < 14) {
        MutateBody(chunk.body, maxSize > size + 64 ? 64 : maxSize - size, mutateBytes);
    } else if (choice == 14) {
        chunks.erase(chunks.begin() + static_cast<std::ptrdiff_t>(&chunk - chunks.data()));
    } else {
        chunks.push_back(chunk);
    }
    const size_t joined = Join(chunks, data, maxSize);
    return joined ? joined : mutateBytes(data, size, maxSize);
}

size_t CrossSnapshots(const uint8_t* first, size_t firstSize, const uint8_t* second, size_t secondSize, uint8_t* out,
                      size_t maxOutSize, unsigned seed) {
    std::minstd_rand random(seed);
    std::vector<Chunk> mine, theirs;
    if (!Split(first, firstSize, mine) || !Split(second, secondSize, theirs)) return 0;
    for (Chunk& c : mine)
        for (const Chunk& other : theirs)
            if (other.tag == c.tag && (random() & 1)) c.body = other.body;
    return Join(mine, out, maxOutSize);
}
