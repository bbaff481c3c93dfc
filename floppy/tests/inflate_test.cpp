/*
 * Checks a streaming decoder of raw deflate data against zlib. Streams come from zlib's own
 * deflate at many settings, or are put together bit by bit in BitWriter, on which FixedSymbol and
 * DynamicBlockOf build fixed and dynamic blocks, bad ones included. RunInflate then feeds a stream
 * whole or in chunks, and the tests look at whether the feeds succeeded, at the end result (0 for
 * a complete stream with nothing after it, 1 otherwise) and at the bytes that came out.
 */
#include "floppy/inflate.h"

#include "floppy/tests/canonical_code.h"
#include "floppy/tests/zlib_reference.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <zlib.h>

namespace {

// Writes deflate bit fields, least significant bit first; Huffman codes most significant first.
class BitWriter {
public:
    // For header fields and extra bits: Bits(2, 2) writes 0 and then 1, which a reader taking the
    // low bit first sees as 2.
    void Bits(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
    }
    // Top bit first, since a decoder finds a Huffman code by lengthening it one bit at a time:
    // Code(30, 5) writes 1, 1, 1, 1, 0.
    void Code(uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
    }
    Bytes Done() const { return bytes_; }

private:
    void Bit(uint32_t bit) {
        // A byte is opened only when a bit has to go into it, so a block that ends on a byte
        // boundary gets no empty byte after it, which would count as trailing data.
        if (used_ == 0) bytes_.push_back(0);
        bytes_.back() |= static_cast<uint8_t>(bit << used_);
        used_ = (used_ + 1) & 7;
    }
    Bytes bytes_;
    int used_ = 0;
};

// Fixed-code symbols: literal/length codes of RFC 1951.
void FixedSymbol(BitWriter& w, int symbol) {
    // Together the ranges make a complete code of 288 symbols: 'a' (97) is 0x91 in 8 bits, 256 is
    // seven zeros and 285 is 0xC5 in 8 bits. Symbols 286 and 287 have codes too, though deflate
    // gives them no length, so a test can write them.
    if (symbol < 144) w.Code(0x30 + symbol, 8);
    else if (symbol < 256) w.Code(0x190 + symbol - 144, 9);
    else if (symbol < 280) w.Code(symbol - 256, 7);
    else w.Code(0xC0 + symbol - 280, 8);
}

// One symbol of the code-length code and the value of its extra bits (the repeats 16-18 have some).
struct LengthSymbol {
    int symbol;
    uint32_t extra = 0;
};

// A final dynamic block: the code-length code's lengths (symbols 0-18), the counts of literal/length
// and distance codes, their lengths given by `lengthSymbols`, then the literal/length symbols coded
// by `literals`.
Bytes DynamicBlockOf(const Lengths& codeLengthLengths, size_t literalCount, size_t distanceCount,
                     const std::vector<LengthSymbol>& lengthSymbols, const Lengths& literals,
                     std::initializer_list<int> symbols) {
    static constexpr int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    static constexpr int kExtraBits[3] = {2, 3, 7};
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(2, 2);
    // Five bits hold counts from 257 to 288, and in the next field from 1 to 32, so a block can
    // state more codes than deflate has symbols. A smaller count would wrap.
    w.Bits(static_cast<uint32_t>(literalCount - 257), 5);
    w.Bits(static_cast<uint32_t>(distanceCount - 1), 5);
    w.Bits(19 - 4, 4);
    for (int symbol : kOrder) w.Bits(codeLengthLengths[symbol], 3);
    // Nothing here checks the lengths, so incomplete and over-subscribed sets are written as they
    // stand, for the decoder to judge.
    const std::vector<CanonicalCode> lengthCodes = CanonicalCodes(codeLengthLengths);
    for (const LengthSymbol& s : lengthSymbols) {
        w.Code(lengthCodes[s.symbol].code, lengthCodes[s.symbol].length);
        if (s.symbol >= 16) w.Bits(s.extra, kExtraBits[s.symbol - 16]);
    }
    const std::vector<CanonicalCode> literalCodes = CanonicalCodes(literals);
    for (int symbol : symbols) w.Code(literalCodes[symbol].code, literalCodes[symbol].length);
    return w.Done();
}

// The same, the literal/length and distance code lengths written one by one.
Bytes DynamicBlock(const Lengths& codeLengthLengths, const Lengths& literals, const Lengths& distances,
                   std::initializer_list<int> symbols) {
    // Both lists go into one run of symbols, literal/length first, as the decoder reads them
    // without a break. Each length stands for itself, so the code-length code needs codes for
    // those lengths only.
    std::vector<LengthSymbol> lengthSymbols;
    for (const Lengths* lengths : {&literals, &distances})
        for (uint8_t length : *lengths) lengthSymbols.push_back({length});
    return DynamicBlockOf(codeLengthLengths, literals.size(), distances.size(), lengthSymbols, literals, symbols);
}

// Z_FIXED keeps to fixed codes, Z_HUFFMAN_ONLY makes no matches and Z_RLE only matches at distance
// one; with level 0 for stored blocks, every block type gets tried.
const int kStrategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};

}  // namespace

TEST(Inflate, MatchesZlibAtEveryLevelAndStrategy) {
    // 70000 bytes are more than one stored block can hold (65535) and more than two windows of
    // 32768, so the larger inputs cross both limits.
    const Bytes inputs[] = {Bytes{}, Bytes{42}, RandomBytes(70000, 1), StructuredBytes(70000, 2), Bytes(70000, 0xE5)};
    for (const Bytes& data : inputs)
        for (int level = 0; level <= 9; ++level)
            for (int strategy : kStrategies) {
                const Bytes stream = ZlibDeflate(data, level, strategy);
                const InflateRun run = RunInflate(stream);
                ASSERT_TRUE(run.fedCleanly) << "size " << data.size() << " level " << level << " strategy " << strategy;
                EXPECT_EQ(run.endResult, 0);
                EXPECT_EQ(run.output, data);
            }
}

TEST(Inflate, ChunksOfEverySizeGiveTheSameOutput) {
    const Bytes data = StructuredBytes(6000, 3);
    for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED}) {
        const Bytes stream = ZlibDeflate(data, 9, strategy);
        // One-byte chunks break the stream at every byte, inside headers, code tables and symbols;
        // the last size feeds it whole.
        for (size_t chunk = 1; chunk <= stream.size(); ++chunk) {
            const InflateRun run = RunInflate(stream, chunk);
            ASSERT_TRUE(run.fedCleanly && run.endResult == 0 && run.output == data) << "chunk " << chunk;
        }
    }
    // Stored blocks and inputs larger than the input ring.
    const Bytes large = RandomBytes(200000, 4);
    for (int level : {0, 6})
        for (size_t chunk : {1u, 3u, 4095u, 16383u, 16384u, 16385u, 65536u}) {
            const InflateRun run = RunInflate(ZlibDeflate(large, level, Z_DEFAULT_STRATEGY), chunk);
            ASSERT_TRUE(run.fedCleanly && run.endResult == 0 && run.output == large) << level << " " << chunk;
        }
}

TEST(Inflate, OutputComesInWindowSizedPieces) {
    const InflateRun run = RunInflate(ZlibDeflate(StructuredBytes(100000, 5), 6, Z_DEFAULT_STRATEGY));
    // Output is handed over when a window of 32768 bytes is full and once more at the end: three
    // windows make 98304, which leaves 1696 of the 100000.
    EXPECT_EQ(run.pieces, (std::vector<size_t>{32768, 32768, 32768, 1696}));
}

TEST(Inflate, EndsExactlyAtTheLastByte) {
    const Bytes stream = ZlibDeflate(StructuredBytes(20000, 6), 9, Z_DEFAULT_STRATEGY);
    EXPECT_EQ(RunInflate(stream).endResult, 0);

    Bytes trailing = stream;
    trailing.push_back(0);
    const InflateRun withTrailing = RunInflate(trailing);
    EXPECT_TRUE(withTrailing.fedCleanly);  // ignored while feeding...
    // The first piece is the whole stream, so the decoder has already finished when the byte
    // arrives and still has to note that something followed.
    EXPECT_EQ(withTrailing.endResult, 1);  // ...but not a clean end
    // Also when the extra byte comes in a later piece.
    EXPECT_EQ(RunInflate(trailing, stream.size()).endResult, 1);
}

TEST(Inflate, TruncatedStreamsNeverEndCleanly) {
    const Bytes data = StructuredBytes(5000, 7);
    for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED}) {
        const Bytes stream = ZlibDeflate(data, 6, strategy);
        for (size_t length = 0; length < stream.size(); ++length) {
            const InflateRun run = RunInflate(Bytes(stream.begin(), stream.begin() + length));
            EXPECT_EQ(run.endResult, 1) << length;
            // This has to hold before the comparison below, which reads as many bytes from data as
            // came out.
            ASSERT_LE(run.output.size(), data.size());
            EXPECT_TRUE(std::equal(run.output.begin(), run.output.end(), data.begin())) << length;
        }
    }
}

TEST(Inflate, CorruptStreamsDecodeWhateverZlibDecodes) {
    const Bytes data = StructuredBytes(4000, 8);
    std::mt19937 generator(9);
    for (int strategy : kStrategies) {
        const Bytes stream = ZlibDeflate(data, 6, strategy);
        for (int trial = 0; trial < 300; ++trial) {
            Bytes damaged = stream;
            for (int flips = 1 + generator() % 3; flips > 0; --flips)
                damaged[generator() % damaged.size()] ^= static_cast<uint8_t>(1u << (generator() % 8));
            Bytes reference;
            const bool zlibDecodes = ZlibInflate(damaged, reference);
            const InflateRun run = RunInflate(damaged, 1 + generator() % 64);
            // Only streams that zlib accepts are compared; for the rest the run has to return,
            // whatever its result.
            if (zlibDecodes) {
                EXPECT_TRUE(run.fedCleanly && run.endResult == 0) << trial;
                EXPECT_EQ(run.output, reference) << trial;
            }
        }
    }
}

TEST(Inflate, RefusesInvalidBlocks) {
    struct Case {
        const char* what;
        Bytes stream;
    };
    // One final stored block: 0x01 is the final bit with type 0, then come LEN and NLEN, low byte
    // first, and a single data byte, so only a length of 1 matches the data.
    auto stored = [](uint16_t length, uint16_t complement) {
        return Bytes{0x01,
                     static_cast<uint8_t>(length),
                     static_cast<uint8_t>(length >> 8),
                     static_cast<uint8_t>(complement),
                     static_cast<uint8_t>(complement >> 8),
                     'a'};
    };
    auto fixed = [](std::initializer_list<int> symbols, std::initializer_list<std::pair<uint32_t, int>> raw) {
        BitWriter w;
        w.Bits(1, 1);
        w.Bits(1, 2);
        for (int symbol : symbols) FixedSymbol(w, symbol);
        for (auto [bits, count] : raw) w.Bits(bits, count);
        return w.Done();
    };
    const Case cases[] = {
        {"stored block whose NLEN is not LEN's complement", stored(1, 0x0000)},
        {"block type 3", Bytes{0x07, 0x00}},
        {"length symbol 286", fixed({'a', 286}, {})},
        {"length symbol 287", fixed({'a', 287}, {})},
        // Literal 'a', then length 3 with the 5-bit distance code 30 (written most significant first).
        {"distance symbol 30",
         [] {
             BitWriter w;
             w.Bits(1, 1);
             w.Bits(1, 2);
             FixedSymbol(w, 'a');
             FixedSymbol(w, 257);
             w.Code(30, 5);
             // The end of block follows so that a decoder that let the bad distance through would
             // finish cleanly and be caught.
             FixedSymbol(w, 256);
             return w.Done();
         }()},
        {"distance before the first byte",
         [] {
             BitWriter w;
             w.Bits(1, 1);
             w.Bits(1, 2);
             FixedSymbol(w, 'a');
             FixedSymbol(w, 257);
             // Code 1 is distance 2, but only one byte has been written.
             w.Code(1, 5);
             FixedSymbol(w, 256);
             return w.Done();
         }()},
    };
    // The same builder with the right complement (0xFFFE for 1) is accepted, so the refusal below
    // is due to NLEN alone.
    ASSERT_TRUE(RunInflate(stored(1, 0xFFFE)).fedCleanly);
    for (const Case& c : cases) {
        const InflateRun run = RunInflate(c.stream);
        EXPECT_FALSE(run.fedCleanly) << c.what;
        EXPECT_EQ(run.endResult, 1) << c.what;
    }
}

// The match reads bytes that it has only just written, so the copy has to work in order from the
// front: one 'x' and 258 copies make 259.
TEST(Inflate, DistanceOneRepeatsTheLastByte) {
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(1, 2);
    FixedSymbol(w, 'x');
    FixedSymbol(w, 285);  // length 258
    w.Code(0, 5);         // distance 1
    FixedSymbol(w, 256);
    const InflateRun run = RunInflate(w.Done());
    ASSERT_TRUE(run.fedCleanly);
    EXPECT_EQ(run.endResult, 0);
    EXPECT_EQ(run.output, Bytes(259, 'x'));
}

TEST(Inflate, AnOutputCallbackThatAbortsFailsEveryLaterFeed) {
    const Bytes stream = ZlibDeflate(StructuredBytes(100000, 10), 6, Z_DEFAULT_STRATEGY);
    int calls = 0;
    // The callback returns the number of its calls, so the first one already gives 1, which stops
    // the decoding.
    InflateState* state = InflateCreate(
        &calls, [](void* user, const uint8_t*, size_t) { return ++*static_cast<int*>(user); }, std::malloc, std::free);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(InflateFeed(state, stream.data(), stream.size() / 2), 1);
    // The failure sticks: the rest is refused without another call, so calls stays at 1.
    EXPECT_EQ(InflateFeed(state, stream.data() + stream.size() / 2, stream.size() - stream.size() / 2), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(InflateEnd(state), 1);
}

TEST(Inflate, CreateNeedsEveryCallbackAndFeedANonNullState) {
    EXPECT_EQ(InflateCreate(nullptr, nullptr, std::malloc, std::free), nullptr);
    EXPECT_EQ(InflateCreate(
                  nullptr, [](void*, const uint8_t*, size_t) { return 0; }, nullptr, std::free),
              nullptr);
    EXPECT_EQ(InflateFeed(nullptr, nullptr, 0), 1);
    EXPECT_EQ(InflateEnd(nullptr), 1);
}

TEST(Inflate, AllocationFailureFailsTheBlock) {
    // Static, so that the lambda needs no capture and still converts to a plain function pointer.
    static int allowed;
    allowed = 1;  // the state itself, then no table
    // The test comes before the decrement: the first call sees 1 and gets memory, later ones see 0
    // or less and get null.
    auto limited = [](size_t size) -> void* { return allowed-- > 0 ? std::malloc(size) : nullptr; };
    InflateState* state = InflateCreate(
        nullptr, [](void*, const uint8_t*, size_t) { return 0; }, limited, std::free);
    ASSERT_NE(state, nullptr);
    const Bytes stream = ZlibDeflate(StructuredBytes(3000, 11), 6, Z_DEFAULT_STRATEGY);
    EXPECT_EQ(InflateFeed(state, stream.data(), stream.size()), 1);
    EXPECT_EQ(InflateEnd(state), 1);
}

// Only complete codes, and the single one-bit code where deflate allows it (not for the code-length
// code), are taken, with no more codes than deflate has symbols and no repeat before the first
// length: the same sets zlib takes.
TEST(Inflate, TakesTheCodeSetsZlibTakes) {
    // Sixteen codes of 4 bits use up the code space exactly (16/16).
    const Lengths fourBits = Repeated({{16, 4}, {3, 0}});   // lengths 0-15, no repeats
    // 255/256 + 2/512 = 1, so nothing is left over here either; symbol 256 has one of the 9-bit
    // codes.
    const Lengths literals = Repeated({{255, 8}, {2, 9}});  // complete, with the end of block
    Lengths endOfBlockOnly(257, 0);
    endOfBlockOnly[256] = 1;
    // Fifteen codes of 4 bits leave 1/16 of the space unused; the seventeen further down overrun
    // it by as much.
    Lengths fifteenCodeLengths = fourBits;
    fifteenCodeLengths[15] = 0;
    Lengths seventeenCodeLengths = fourBits;
    seventeenCodeLengths[16] = 4;
    // Literals 0-3 of length 0 written as a length 0 and a repeat of it (16, three times), or as
    // the repeat first, then 254 of length 8 and 4 of length 9; no distance code.
    auto zerosByARepeat = [](bool repeatFirst) {
        Lengths codeLengthLengths(19, 0);
        for (int symbol : {0, 8, 9, 16}) codeLengthLengths[symbol] = 2;
        // 254/256 + 4/512 = 1, so the set is complete without symbols 0-3.
        const Lengths literals = Repeated({{4, 0}, {254, 8}, {4, 9}});
        std::vector<LengthSymbol> lengthSymbols;
        // Extra 0 makes symbol 16 repeat three times, which with the single 0 gives the four
        // zeros; put first, it has no length to repeat.
        if (repeatFirst) lengthSymbols = {{16, 0}, {0}};
        else lengthSymbols = {{0}, {16, 0}};
        for (size_t i = 4; i < literals.size(); ++i) lengthSymbols.push_back({literals[i]});
        lengthSymbols.push_back({0});
        return DynamicBlockOf(codeLengthLengths, literals.size(), 1, lengthSymbols, literals, {'a', 256});
    };
    // The set of 10 and 11 bits fills only 280/2048 + 146/2048 of the space. The sets with too
    // many codes are complete, such as 225/256 + 62/512 = 1 for 287, so only the count can get
    // them refused.
    const struct {
        const char* what;
        Bytes stream;
        bool taken;
    } cases[] = {
        {"complete codes", DynamicBlock(fourBits, literals, {1, 1}, {'a', 256}), true},
        {"one distance code of one bit", DynamicBlock(fourBits, literals, {1}, {'a', 256}), true},
        {"no distance code", DynamicBlock(fourBits, literals, {0}, {'a', 256}), true},
        {"only the end of block, in one bit", DynamicBlock(fourBits, endOfBlockOnly, {0}, {256}), true},
        {"140 literal/length codes of 10 bits and 146 of 11",
         DynamicBlock(fourBits, Repeated({{140, 10}, {146, 11}}), {0}, {}), false},
        {"286 literal/length codes of 15 bits", DynamicBlock(fourBits, Repeated({{286, 15}}), {0}, {}), false},
        {"an incomplete distance code", DynamicBlock(fourBits, literals, {2, 2}, {'a', 256}), false},
        {"an over-subscribed distance code", DynamicBlock(fourBits, literals, {1, 1, 1}, {'a', 256}), false},
        {"an over-subscribed literal/length code", DynamicBlock(fourBits, Repeated({{257, 8}}), {0}, {'a', 256}),
         false},
        {"an incomplete code-length code", DynamicBlock(fifteenCodeLengths, literals, {0}, {'a', 256}), false},
        {"an over-subscribed code-length code", DynamicBlock(seventeenCodeLengths, literals, {0}, {'a', 256}), false},
        // Counts of codes beyond the symbols deflate has (286 literal/length, 30 distance ones),
        // with complete codes.
        {"287 literal/length codes", DynamicBlock(fourBits, Repeated({{225, 8}, {62, 9}}), {1, 1}, {'a', 256}), false},
        {"288 literal/length codes", DynamicBlock(fourBits, Repeated({{224, 8}, {64, 9}}), {1, 1}, {'a', 256}), false},
        {"31 distance codes", DynamicBlock(fourBits, literals, Repeated({{1, 4}, {30, 5}}), {'a', 256}), false},
        {"32 distance codes", DynamicBlock(fourBits, literals, Repeated({{32, 5}}), {'a', 256}), false},
        {"a repeat of the previous length", zerosByARepeat(false), true},
        {"a repeat of the previous length before the first", zerosByARepeat(true), false},
    };
    for (const auto& c : cases) {
        Bytes reference;
        // zlib is asked first, so a wrong expectation in the table shows up on zlib's line and not
        // just as a fault of the decoder.
        EXPECT_EQ(ZlibInflate(c.stream, reference), c.taken) << c.what << " (zlib)";
        const InflateRun run = RunInflate(c.stream);
        EXPECT_EQ(run.fedCleanly && run.endResult == 0, c.taken) << c.what;
        if (c.taken) {
            EXPECT_EQ(run.output, reference) << c.what;
        }
    }
}
