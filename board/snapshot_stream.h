// The byte stream a snapshot chunk reads or writes its body through. A save builds the whole
// file in memory and a load reads the whole file before any chunk sees it, so a stream is a
// byte buffer with a position. Every helper is a no-op once the stream has failed (a read past
// the end, a packed block that does not fit), and the failure sticks: a chunk loader checks
// `SnapshotFailed` before it applies what it read.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class SnapshotStream {
public:
    SnapshotStream() = default;                           // empty, for writing
    explicit SnapshotStream(std::vector<uint8_t> bytes);  // for reading from the start

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t>& bytes() { return bytes_; }
    size_t position() const { return position_; }
    void seek(size_t position) { position_ = position; }
    // Reads stop here (a chunk's body end while its loader runs); SIZE_MAX means the buffer end.
    void setReadLimit(size_t limit) { readLimit_ = limit; }
    size_t readLimit() const { return readLimit_ < bytes_.size() ? readLimit_ : bytes_.size(); }
    size_t remaining() const { return position_ < readLimit() ? readLimit() - position_ : 0; }

    bool failed() const { return failed_; }
    void fail() { failed_ = true; }
    // Fails with a reason the user is told (a chunk whose load needs a file that will not load).
    void fail(std::string problem) {
        failed_ = true;
        problem_ = std::move(problem);
    }
    const std::string& problem() const { return problem_; }
    // For the snapshot manager only, before it hands the stream to the next chunk's loader.
    void clearFailure() {
        failed_ = false;
        problem_.clear();
    }
    // The part being read, as messages name it ("\"ACIA\""); set by the snapshot manager.
    void setPartName(std::string name) { partName_ = std::move(name); }
    const std::string& partName() const { return partName_; }

    // Raw access for the helpers below.
    bool take(void* out, size_t n);  // false (and failed) when fewer than n bytes remain
    void put(const void* data, size_t n);

private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
    size_t readLimit_ = SIZE_MAX;
    bool failed_ = false;
    std::string problem_;
    std::string partName_;
};

inline bool SnapshotFailed(const SnapshotStream& file) { return file.failed(); }

// u32: 4 bytes little-endian. A failed read returns 0.
void SnapshotWriteU32(SnapshotStream& file, uint32_t value);
uint32_t SnapshotReadU32(SnapshotStream& file);

// The part being read as a refusal names it: "The snapshot's "ACIA" part", or "A part" when the
// stream has no part name.
std::string SnapshotPartText(const SnapshotStream& file);

// A body's version word. A body that ends in it, or one outside oldest to newest (a later Kovra's
// layout, or one no Kovra wrote), fails the stream with the reason, which names the part; the
// version read is returned (0 when none).
uint32_t SnapshotReadVersion(SnapshotStream& file, uint32_t oldest, uint32_t newest);

// A refusal that names the field and its value: fails the stream with the part's text followed
// by `what` ("holds cycles owed of 5, more than ..."), and returns false.
bool SnapshotRefuse(SnapshotStream& file, const std::string& what);
// True when `bytes` more remain in the body; otherwise refuses with the field the body ends in
// ("ends in its register image (3 of its 64 bytes)."). False on a stream already failed.
bool SnapshotHolds(SnapshotStream& file, uint32_t bytes, const char* field);
// Reads the u32 `field` into value: false, refusing with the field the body ends in, when the
// body ends first.
bool SnapshotReadField(SnapshotStream& file, uint32_t& value, const char* field);
// A value as the refusals show it: "$" and `digits` upper-case hex digits.
std::string SnapshotHex(uint32_t value, int digits);
// A count of bytes as the refusals say it: "1 byte", "4 bytes".
std::string SnapshotByteCount(uint64_t count);
// True when `value` lies in lowest to highest; otherwise refuses naming the field and its value
// ("holds Timer B's control 16, outside 0 to 15.").
bool SnapshotWithin(SnapshotStream& file, int64_t value, int64_t lowest, int64_t highest, const std::string& field);

// Raw block: the bytes as they are in memory. A failed read leaves the destination untouched.
void SnapshotWriteBlock(SnapshotStream& file, const void* data, uint32_t size);
void SnapshotReadBlock(SnapshotStream& file, void* data, uint32_t size);

// Packed block: u32 raw size, u32 packed size, LZO1X-1 data. Returns the packed size.
uint32_t SnapshotWritePackedBlock(SnapshotStream& file, const void* data, uint32_t size);
// Decompresses into at most `capacity` bytes of `destination` with LZO's bounds-checked
// decompressor; true when the stored raw size fits, the data decompresses without error and
// to exactly that size. The raw size is stored through rawSize when given. On false the stream
// has failed with a refusal that names the block as `field` ("RAM") and what is wrong with it,
// and the destination may hold a partial block: decode into scratch memory when the destination
// is live state.
bool SnapshotReadPackedBlock(SnapshotStream& file, void* destination, uint32_t capacity, uint32_t* rawSize = nullptr,
                             const char* field = "packed block");

// String: u32 n = length + 1, then the text and its NUL.
void SnapshotWriteString(SnapshotStream& file, const std::string& text);
// Copies at most size - 1 characters and terminates; the rest of the stored text is skipped.
// A null buffer skips the whole element. A stored length of 0 or one past the stream fails.
void SnapshotReadString(SnapshotStream& file, char* buffer, uint32_t size);
// The whole text, for callers that keep std::string (at most `maxLength` characters accepted;
// longer fails the stream). A failure refuses naming the text as `field` ("drive A path").
std::string SnapshotReadString(SnapshotStream& file, uint32_t maxLength, const char* field = "text");

// A chunk's body callbacks.
using ChunkLoadFn = bool (*)(SnapshotStream& file);
using ChunkSaveFn = bool (*)(SnapshotStream& file);
