// kovra::lzo: LZO1X-1 compression read back through the bounds-checked decompressor.
#include <lzo/lzo1x.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Worst case of LZO1X-1 on incompressible input.
std::size_t compressBound(std::size_t size) { return size + size / 16 + 64 + 3; }

// The compressor takes no limit on what it writes, so the output has to start at the worst-case
// size; for an empty input that is still 67 bytes. It is cut to the real length afterwards.
Bytes compress(const Bytes& input) {
    Bytes output(compressBound(input.size()));
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    lzo_uint outputSize = output.size();
    const int result = lzo1x_1_compress(input.data(), input.size(), output.data(), &outputSize, work.data());
    EXPECT_EQ(result, LZO_E_OK);
    output.resize(outputSize);
    return output;
}

struct Decompressed {
    int result;
    Bytes data;
};

// `capacity` is the hard limit on the output. `size` carries it in and comes back as the number of
// bytes produced, so `data` holds only those, and a failure is reported in `result` for the caller
// to check.
Decompressed decompress(const Bytes& packed, std::size_t capacity) {
    Decompressed out{0, Bytes(capacity)};
    lzo_uint size = capacity;
    out.result = lzo1x_decompress_safe(packed.data(), packed.size(), out.data.data(), &size, nullptr);
    out.data.resize(size);
    return out;
}

// A 64 KB block like emulated RAM: runs of zeros, repeated code, a stretch of noise.
Bytes ramLikeBlock() {
    Bytes block(65536, 0);
    std::uint32_t noise = 0x12345678;
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (i >= 0x2000 && i < 0x6000) {
            // The modulus of 6 keeps the string's closing zero out of the pattern. 0x2000 % 6 is
            // 2, so the stretch begins at the third byte.
            block[i] = static_cast<unsigned char>("\x4e\x75\x20\x3c\x00\x01"[i % 6]);
        } else if (i >= 0x9000 && i < 0xA000) {
            noise = noise * 1103515245u + 12345u;
            // The top byte is taken because the low bits of such a generator repeat after short
            // periods and would compress.
            block[i] = static_cast<unsigned char>(noise >> 24);
        }
    }
    return block;
}

Bytes noiseBlock(std::size_t size) {
    Bytes block(size);
    std::uint32_t state = 0xC0FFEE;
    for (auto& byte : block) {
        // The state must start nonzero, since shifts and XORs would keep a zero at zero forever.
        // The fixed start gives the same bytes on every run.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<unsigned char>(state);
    }
    return block;
}

class LzoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(lzo_init(), LZO_E_OK); }
};

TEST_F(LzoTest, BlocksSurviveTheRoundTrip) {
    const struct {
        const char* name;
        Bytes block;
    } cases[] = {
        {"empty", {}},
        {"one byte", {0x5A}},
        {"all zeros", Bytes(32768, 0)},
        {"ram-like", ramLikeBlock()},
        {"incompressible", noiseBlock(40000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes packed = compress(c.block);
        ASSERT_LE(packed.size(), compressBound(c.block.size()));
        // The capacity is exactly the original size, so decompression has to succeed with no spare
        // room.
        const Decompressed back = decompress(packed, c.block.size());
        EXPECT_EQ(back.result, LZO_E_OK);
        EXPECT_EQ(back.data, c.block);
    }
}

TEST_F(LzoTest, CompressesRepetitiveData) {
    const Bytes block = ramLikeBlock();
    // The limit is 8192 bytes; the 4096 bytes of noise hardly shrink and take up about half of it.
    EXPECT_LT(compress(block).size(), block.size() / 8);
}

TEST_F(LzoTest, SafeDecompressorRejectsTooSmallOutput) {
    const Bytes block = ramLikeBlock();
    const Decompressed back = decompress(compress(block), block.size() - 1);
    EXPECT_EQ(back.result, LZO_E_OUTPUT_OVERRUN);
}

TEST_F(LzoTest, SafeDecompressorRejectsTruncatedInput) {
    const Bytes block = ramLikeBlock();
    Bytes packed = compress(block);
    packed.resize(packed.size() / 2);
    // With room for the whole block, the input runs out before the output does.
    const Decompressed back = decompress(packed, block.size());
    EXPECT_EQ(back.result, LZO_E_INPUT_OVERRUN);
}

TEST_F(LzoTest, SafeDecompressorSurvivesGarbage) {
    const Bytes garbage = noiseBlock(4096);
    const Decompressed back = decompress(garbage, 65536);
    EXPECT_NE(back.result, LZO_E_OK);
}

}  // namespace
