#include "host_io/capture/gif_writer.h"

#include <cstring>
#include <memory>

namespace {

constexpr uint16_t kClearCode = 256;
constexpr uint16_t kEndCode = 257;
constexpr int32_t kFirstCodeSize = 9;
constexpr int32_t kHashSlots = 5003;
constexpr int32_t kPoolBytes = 16384;
constexpr int32_t kMaxStringPixels = 97;  // the longest string the encoder keeps
constexpr int32_t kLongestMatch = 96;     // a matching string grows only up to this length
constexpr int32_t kLastCode = 4093;       // a new code past this restarts the dictionary
constexpr int32_t kMaxStrings = 3335;
constexpr int32_t kPoolLimit = 15379;  // an entry (code, length, up to 97 pixels) still fits
constexpr int32_t kBlockFlush = 251;   // a data sub-block is written once this many bytes are whole

// One LZW encoder over fixed tables: strings are kept in full in a pool and found through an
// open-addressed hash table, so a collision costs a probe and never a wrong code.
class GifEncoder {
public:
    explicit GifEncoder(Bytes& out) : out_(out) {}

    void Encode(const uint8_t* pixels, int32_t count) {
        codeSize_ = kFirstCodeSize;
        Pack(kClearCode);
        ResetTables();
        for (int32_t i = 0; i < count; ++i) Add(pixels[i]);
        if (length_ > 0) Pack(prefixCode_);
        Pack(kEndCode);
    }

private:
    void ResetTables() {
        codesSinceClear_ = 0;
        stringsStored_ = 0;
        poolPosition_ = 1;
        length_ = 0;
        std::memset(hashTable_, 0, sizeof hashTable_);
    }

    bool SlotMatches(int32_t slot) const {
        const uint8_t* entry = pool_ + hashTable_[slot];
        return entry[2] == length_ && std::memcmp(entry + 3, string_, length_) == 0;
    }

    void Add(uint8_t c) {
        string_[length_++] = c;
        if (length_ == 1) {
            prefixCode_ = c;
            return;
        }
        if (length_ == 2) hash_ = static_cast<uint16_t>((string_[0] + 1) * 301);
        hash_ = static_cast<uint16_t>((length_ + c) * hash_ + 1);
        int32_t slot = (hash_ % kHashSlots + 1) % kHashSlots;
        for (int32_t probes = 0; probes < kHashSlots && hashTable_[slot] != 0 && !SlotMatches(slot); ++probes)
            slot = (slot + 1) % kHashSlots;
        const bool match = hashTable_[slot] != 0;
        if (match && length_ <= kLongestMatch) {
            const uint8_t* entry = pool_ + hashTable_[slot];
            prefixCode_ = static_cast<uint16_t>(entry[0] | entry[1] << 8);
            return;
        }
        Pack(prefixCode_);
        ++codesSinceClear_;
        const int32_t code = 257 + codesSinceClear_;
        if (!match) Store(slot, static_cast<uint16_t>(code));
        string_[0] = c;
        length_ = 1;
        prefixCode_ = c;
        if (code == 1 << codeSize_) ++codeSize_;
        if (code > kLastCode || stringsStored_ > kMaxStrings || poolPosition_ > kPoolLimit) {
            Pack(c);
            Pack(kClearCode);
            ResetTables();
            codeSize_ = kFirstCodeSize;
        }
    }

    void Store(int32_t slot, uint16_t code) {
        uint8_t* entry = pool_ + poolPosition_;
        entry[0] = static_cast<uint8_t>(code);
        entry[1] = static_cast<uint8_t>(code >> 8);
        entry[2] = static_cast<uint8_t>(length_);
        std::memcpy(entry + 3, string_, length_);
        hashTable_[slot] = static_cast<uint16_t>(poolPosition_);
        poolPosition_ += length_ + 3;
        ++stringsStored_;
    }

    // Codes go into the sub-block least significant bit first; a block is written once 251
    // whole bytes are in it, and at the end code with its partial byte.
    void Pack(uint16_t code) {
        bits_ |= uint32_t(code) << bitCount_;
        bitCount_ += codeSize_;
        while (bitCount_ >= 8) {
            block_[blockBytes_++] = static_cast<uint8_t>(bits_);
            bits_ >>= 8;
            bitCount_ -= 8;
        }
        if (code == kEndCode && bitCount_ > 0) {
            block_[blockBytes_++] = static_cast<uint8_t>(bits_);
            bits_ = 0;
            bitCount_ = 0;
        }
        if (blockBytes_ >= kBlockFlush || (code == kEndCode && blockBytes_ > 0)) {
            PutU8(out_, blockBytes_);
            out_.insert(out_.end(), block_, block_ + blockBytes_);
            blockBytes_ = 0;
        }
    }

    Bytes& out_;
    int32_t codeSize_ = kFirstCodeSize;
    int32_t codesSinceClear_ = 0;
    int32_t stringsStored_ = 0;
    int32_t poolPosition_ = 1;
    uint8_t string_[kMaxStringPixels] = {};
    int32_t length_ = 0;
    uint16_t prefixCode_ = 0;
    uint16_t hash_ = 0;
    uint16_t hashTable_[kHashSlots] = {};
    uint8_t pool_[kPoolBytes] = {};
    uint8_t block_[256] = {};
    int32_t blockBytes_ = 0;
    uint32_t bits_ = 0;
    int32_t bitCount_ = 0;
};

}  // namespace

int GifWriteFile(Bytes* out, int32_t width, int32_t height, const uint8_t* pixels, const uint8_t* palette) {
    if (!out) return 0;
    PutText(*out, "GIF87a");
    PutLe16(*out, width);
    PutLe16(*out, height);
    PutU8(*out, 0xF7);  // a global table of 256 colours, 8 bits of colour resolution
    PutU8(*out, 0);     // background index
    PutU8(*out, 0);     // aspect
    for (int32_t i = 0; i < 256; ++i)
        for (int32_t k = 0; k < 3; ++k) PutU8(*out, palette ? palette[3 * i + k] : i);
    PutU8(*out, ',');
    PutLe16(*out, 0);
    PutLe16(*out, 0);
    PutLe16(*out, width);
    PutLe16(*out, height);
    PutU8(*out, 0);  // no local table, not interlaced
    PutU8(*out, 8);  // minimum code size
    // The encoder's tables are about 26 KB: on the heap, not the stack.
    auto encoder = std::make_unique<GifEncoder>(*out);
    encoder->Encode(pixels, width * height);
    PutU8(*out, 0);  // block terminator
    PutU8(*out, ';');
    return 1;
}
