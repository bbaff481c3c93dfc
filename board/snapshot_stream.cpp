/*
 * Turns numbers, strings and blocks into the bytes of a memory buffer and back. The writers go
 * through put, which grows the buffer; the readers go through take or, for strings and packed
 * data, check the room, use the bytes in place and seek past them. Failure is a flag that sticks
 * to the stream: once it is set, take and put move no bytes, so a caller may run several reads and
 * test once at the end. The checked readers also leave a sentence for the user, built from the
 * part's name and the field.
 */
#include "board/snapshot_stream.h"

#include <lzo/lzo1x.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// Worst case of LZO1X-1 on incompressible input.
size_t PackedBound(size_t size) { return size + size / 16 + 64 + 3; }

}  // namespace

SnapshotStream::SnapshotStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

// All or nothing: a short read copies no bytes and leaves the position where it was. With 3 bytes
// left, a 4-byte read fails, and so do later reads until clearFailure.
bool SnapshotStream::take(void* out, size_t n) {
    if (failed_ || remaining() < n) {
        failed_ = true;
        return false;
    }
    if (n != 0) std::memcpy(out, bytes_.data() + position_, n);
    position_ += n;
    return true;
}

// Writes over what is already at the position and grows the buffer only past its end, so after a
// seek back it replaces earlier bytes.
void SnapshotStream::put(const void* data, size_t n) {
    if (failed_ || n == 0) return;
    if (position_ + n > bytes_.size()) bytes_.resize(position_ + n);
    std::memcpy(bytes_.data() + position_, data, n);
    position_ += n;
}

void SnapshotWriteU32(SnapshotStream& file, uint32_t value) {
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    file.put(bytes, 4);
}

uint32_t SnapshotReadU32(SnapshotStream& file) {
    uint8_t b[4];
    if (!file.take(b, 4)) return 0;
    // Each byte is widened before its shift: one of $80 or more moved up by 24 would otherwise
    // reach int's sign bit.
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

std::string SnapshotPartText(const SnapshotStream& file) {
    return file.partName().empty() ? "A part" : "The snapshot's " + file.partName() + " part";
}

// A version out of range is returned as read, so the caller must test the stream's failure, not
// the number. With oldest 2 and newest 3, a 5 fails as newer than "versions 2 to 3".
uint32_t SnapshotReadVersion(SnapshotStream& file, uint32_t oldest, uint32_t newest) {
    if (!SnapshotHolds(file, 4, "version word")) return 0;
    const uint32_t version = SnapshotReadU32(file);
    if (file.failed() || (version >= oldest && version <= newest)) return version;
    const std::string part = SnapshotPartText(file);
    const std::string known = oldest == newest ? "version " + std::to_string(newest)
                                               : "versions " + std::to_string(oldest) + " to " + std::to_string(newest);
    file.fail(part + " is of version " + std::to_string(version) +
              (version > newest ? ", newer than" : ", older than") + " the " + known + " this version of Kovra reads.");
    return version;
}

bool SnapshotRefuse(SnapshotStream& file, const std::string& what) {
    file.fail(SnapshotPartText(file) + " " + what);
    return false;
}

bool SnapshotHolds(SnapshotStream& file, uint32_t bytes, const char* field) {
    // An earlier failure keeps its own reason: refusing again would overwrite it.
    if (file.failed()) return false;
    if (file.remaining() >= bytes) return true;
    return SnapshotRefuse(file, "ends in its " + std::string(field) + " (" + std::to_string(file.remaining()) +
                                    " of its " + SnapshotByteCount(bytes) + ").");
}

bool SnapshotReadField(SnapshotStream& file, uint32_t& value, const char* field) {
    if (!SnapshotHolds(file, 4, field)) return false;
    value = SnapshotReadU32(file);
    return true;
}

// The digits are a minimum width: $2A with 4 digits gives "$002A", while $12345 keeps all five.
std::string SnapshotHex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "$%0*" PRIX32, digits, value);
    return text;
}

std::string SnapshotByteCount(uint64_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

bool SnapshotWithin(SnapshotStream& file, int64_t value, int64_t lowest, int64_t highest, const std::string& field) {
    if (value >= lowest && value <= highest) return true;
    return SnapshotRefuse(file, "holds " + field + " " + std::to_string(value) + ", outside " + std::to_string(lowest) +
                                    " to " + std::to_string(highest) + ".");
}

void SnapshotWriteBlock(SnapshotStream& file, const void* data, uint32_t size) { file.put(data, size); }

void SnapshotReadBlock(SnapshotStream& file, void* data, uint32_t size) { file.take(data, size); }

uint32_t SnapshotWritePackedBlock(SnapshotStream& file, const void* data, uint32_t size) {
    // One global work area and scratch buffer: snapshots are written on the main thread only.
    static std::vector<uint8_t> work(LZO1X_1_MEM_COMPRESS);
    static std::vector<uint8_t> packed;
    // LZO1X-1 is not told how much room its output has, so the buffer must hold the worst case
    // beforehand: 1000 bytes need 1000 + 62 + 64 + 3 = 1129.
    if (packed.size() < PackedBound(size)) packed.resize(PackedBound(size));
    lzo_uint packedSize = packed.size();
    if (lzo_init() != LZO_E_OK || lzo1x_1_compress(static_cast<const uint8_t*>(data), size, packed.data(), &packedSize,
                                                   work.data()) != LZO_E_OK) {
        file.fail();
        return 0;
    }
    // The sizes go out only after the compression succeeded, so a failure leaves no half-written
    // block.
    SnapshotWriteU32(file, size);
    SnapshotWriteU32(file, uint32_t(packedSize));
    file.put(packed.data(), packedSize);
    return uint32_t(packedSize);
}

bool SnapshotReadPackedBlock(SnapshotStream& file, void* destination, uint32_t capacity, uint32_t* rawSize,
                             const char* field) {
    const std::string name = field;
    if (!SnapshotHolds(file, 8, (name + "'s sizes").c_str())) return false;
    const uint32_t storedRaw = SnapshotReadU32(file);
    const uint32_t packedSize = SnapshotReadU32(file);
    if (rawSize) *rawSize = storedRaw;
    // The packed bytes are used in place, so they must all lie before the read limit.
    if (!SnapshotHolds(file, packedSize, ("packed " + name).c_str())) return false;
    if (storedRaw > capacity)
        return SnapshotRefuse(file, "holds its " + name + " of " + SnapshotByteCount(storedRaw) + ", more than the " +
                                        std::to_string(capacity) + " it can take.");
    const uint8_t* packed = file.bytes().data() + file.position();
    // Moved on before unpacking, so data that does not unpack still leaves the position at the
    // block's end.
    file.seek(file.position() + packedSize);
    // Bounded by the stored size: nothing past it is written even when the data says more.
    lzo_uint outSize = storedRaw;
    const int result = lzo1x_decompress_safe(packed, packedSize, static_cast<uint8_t*>(destination), &outSize, nullptr);
    if (result != LZO_E_OK)
        return SnapshotRefuse(file, "holds packed bytes of its " + name + " that do not unpack (LZO error " +
                                        std::to_string(result) + ").");
    // Data that unpacks to more has already ended in an LZO error; this catches less, such as 1000
    // bytes where 1024 were stored.
    if (outSize != storedRaw)
        return SnapshotRefuse(file, "holds packed bytes of its " + name + " that unpack to " +
                                        SnapshotByteCount(outSize) + ", not the " + std::to_string(storedRaw) +
                                        " it says.");
    return true;
}

void SnapshotWriteString(SnapshotStream& file, const std::string& text) {
    SnapshotWriteU32(file, uint32_t(text.size() + 1));
    file.put(text.c_str(), text.size() + 1);
}

void SnapshotReadString(SnapshotStream& file, char* buffer, uint32_t size) {
    const uint32_t stored = SnapshotReadU32(file);
    if (file.failed() || stored == 0 || stored > file.remaining()) {
        file.fail();
        if (buffer && size) buffer[0] = 0;
        return;
    }
    const char* text = reinterpret_cast<const char*>(file.bytes().data() + file.position());
    file.seek(file.position() + stored);
    if (!buffer || size == 0) return;
    // The copy ends at the stored text's end, the buffer's last byte or an early NUL, whichever
    // comes first. "ACIA" is stored with length 5; a 4-byte buffer receives "ACI" and its NUL.
    size_t length = 0;
    while (length < stored - 1 && length < size - 1 && text[length] != 0) ++length;
    std::memcpy(buffer, text, length);
    buffer[length] = 0;
}

std::string SnapshotReadString(SnapshotStream& file, uint32_t maxLength, const char* field) {
    const std::string name = field;
    if (!SnapshotHolds(file, 4, (name + "'s length").c_str())) return {};
    const uint32_t stored = SnapshotReadU32(file);
    // Tested before the length check, where 0 - 1 would wrap to $FFFFFFFF.
    if (stored == 0) {
        SnapshotRefuse(file, "holds its " + name + " with a length of 0, which leaves no room for its end.");
        return {};
    }
    if (stored - 1 > maxLength) {
        SnapshotRefuse(file, "holds its " + name + " of " + std::to_string(stored - 1) + " characters, more than the " +
                                 std::to_string(maxLength) + " it may have.");
        return {};
    }
    if (!SnapshotHolds(file, stored, field)) return {};
    const char* text = reinterpret_cast<const char*>(file.bytes().data() + file.position());
    file.seek(file.position() + stored);
    // The search for a NUL stops before the last stored byte, so a text without its terminator is
    // still read within its own bytes.
    return std::string(text, strnlen(text, stored - 1));
}
