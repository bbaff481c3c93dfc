/*
 * Turns the bytes of a test file into CpuTestCase values. ReadCpuTestFile loads the file and
 * passes it to ParseCpuTestImage, which walks it with one cursor; the test, its states and its
 * transactions are nested blocks, each read through an inner cursor whose failure is then handed
 * to the enclosing one. Reads have no error result of their own: a failed cursor yields zeros, so
 * the code reads on and asks ok() before it keeps a value or goes round a loop again. A failed
 * parse leaves the list empty.
 */
#include "tests/cpu/test_file.h"

#include <cstdio>
#include <fstream>

namespace cputest {
namespace {

constexpr uint32_t kFileMagic = 0x1A3F5D71;
constexpr uint32_t kTestMagic = 0xABC12367;
constexpr uint32_t kNameMagic = 0x89ABCDEF;
constexpr uint32_t kStateMagic = 0x01234567;
constexpr uint32_t kTransactionsMagic = 0x456789AB;
constexpr uint32_t kRamSize = 0x1000000;

// Little-endian reads inside [begin, end) of the image; the first failure sticks and
// every later read returns 0, so parsing code checks once per block.
class Cursor {
public:
    Cursor(const uint8_t* image, size_t begin, size_t end) : image_(image), pos_(begin), end_(end) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    size_t pos() const { return pos_; }

    // pos_ counts from the start of the image in nested cursors too, so the offset in the message
    // can be looked up in the file directly.
    void Fail(const std::string& what) {
        if (ok()) {
            char where[32];
            std::snprintf(where, sizeof where, " at byte %zu", pos_);
            error_ = what + where;
        }
    }

    uint8_t U8() { return Need(1) ? image_[pos_++] : 0; }
    uint16_t U16() {
        if (!Need(2)) return 0;
        uint16_t v = static_cast<uint16_t>(image_[pos_] | image_[pos_ + 1] << 8);
        pos_ += 2;
        return v;
    }
    uint32_t U32() {
        if (!Need(4)) return 0;
        // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would
        // be shifted into the sign bit.
        uint32_t v = uint32_t(image_[pos_]) | uint32_t(image_[pos_ + 1]) << 8 | uint32_t(image_[pos_ + 2]) << 16 |
                     uint32_t(image_[pos_ + 3]) << 24;
        pos_ += 4;
        return v;
    }
    void Bytes(std::string& out, size_t n) {
        if (!Need(n)) return;
        out.assign(reinterpret_cast<const char*>(image_ + pos_), n);
        pos_ += n;
    }

    // A block starts with its own byte length (including that word) and a magic word.
    // Returns a cursor limited to the block and moves this one past it.
    Cursor Block(uint32_t magic, const char* what) {
        size_t start = pos_;
        uint32_t length = U32();
        // The length counts from start, where its own word lies, so with 20 bytes left there 20 is
        // accepted and 21 fails; 8 is the two header words alone.
        if (ok() && (length < 8 || length > end_ - start)) Fail(std::string("bad length of ") + what);
        Cursor inner(image_, ok() ? start + 4 : end_, ok() ? start + length : end_);
        if (ok() && inner.U32() != magic) Fail(std::string("bad magic of ") + what);
        // The parent moves past the whole block before its contents are read, so a reader may stop
        // early, as ReadTest does with a test it leaves out.
        if (ok()) pos_ = start + length;
        else inner.error_ = error_;
        return inner;
    }

    // A failure met after Block() returned stays in the inner cursor until this call, so it
    // belongs after the block's last read.
    void Adopt(const Cursor& inner) {
        if (!inner.ok() && ok()) error_ = inner.error_;
    }

private:
    bool Need(size_t n) {
        if (!ok()) return false;
        // Compares with the bytes left instead of adding n to pos_, so a huge n cannot wrap round;
        // pos_ never passes end_.
        if (n > end_ - pos_) {
            Fail("unexpected end of data");
            return false;
        }
        return true;
    }

    const uint8_t* image_;
    size_t pos_;
    size_t end_;
    std::string error_;
};

void ReadState(Cursor& parent, CpuTestState& state, const char* what) {
    Cursor c = parent.Block(kStateMagic, what);
    CpuRegisters& r = state.regs;
    for (uint32_t& d : r.d) d = c.U32();
    for (uint32_t& a : r.a) a = c.U32();
    r.usp = c.U32();
    r.ssp = c.U32();
    uint32_t sr = c.U32();
    r.pc = c.U32();
    uint32_t prefetch0 = c.U32();
    uint32_t prefetch1 = c.U32();
    uint32_t count = c.U32();
    // Must come before the casts below, which would drop the upper half: 0x12700 would turn into a
    // plausible 0x2700.
    if (c.ok() && (sr > 0xFFFF || prefetch0 > 0xFFFF || prefetch1 > 0xFFFF))
        c.Fail(std::string("SR or prefetch word wider than 16 bits in ") + what);
    r.sr = static_cast<uint16_t>(sr);
    state.prefetch[0] = static_cast<uint16_t>(prefetch0);
    state.prefetch[1] = static_cast<uint16_t>(prefetch1);
    state.ram.clear();
    // count is unchecked file data, so no space is reserved from it; a count too large ends at the
    // first read beyond the block.
    for (uint32_t i = 0; i < count && c.ok(); ++i) {
        RamWord w;
        w.address = c.U32();
        w.value = c.U16();
        if (c.ok() && ((w.address & 1) || w.address >= kRamSize))
            c.Fail(std::string("RAM address odd or beyond 16 MB in ") + what);
        if (c.ok()) state.ram.push_back(w);
    }
    parent.Adopt(c);
}

void ReadTransactions(Cursor& parent, CpuTestCase& test) {
    Cursor c = parent.Block(kTransactionsMagic, "transactions");
    test.totalCycles = c.U32();
    uint32_t count = c.U32();
    test.transactions.clear();
    for (uint32_t i = 0; i < count && c.ok(); ++i) {
        BusTransaction t;
        uint8_t kind = c.U8();
        t.cycles = c.U32();
        // Kind 6 fails here; the reads after it then return 0 and the entry is not stored.
        if (c.ok() && kind > uint8_t(BusKind::WriteAddressError)) c.Fail("unknown transaction kind");
        t.kind = static_cast<BusKind>(kind);
        // An idle entry is 5 bytes long, the others 25. Reading the extra words for an idle one
        // would put the following entries out of step.
        if (t.kind != BusKind::Idle) {
            t.functionCode = c.U32();
            t.address = c.U32();
            t.data = c.U32();
            t.uds = c.U32();
            t.lds = c.U32();
        }
        if (c.ok()) test.transactions.push_back(t);
    }
    parent.Adopt(c);
}

enum class TestRead { kKept, kSkipped, kError };

// A test whose opcode line is not kept is skipped after its initial state.
TestRead ReadTest(Cursor& file, CpuTestCase& test, unsigned lineMask) {
    Cursor c = file.Block(kTestMagic, "test");
    Cursor name = c.Block(kNameMagic, "name");
    uint32_t nameLength = name.U32();
    name.Bytes(test.name, nameLength);
    c.Adopt(name);
    ReadState(c, test.initial, "initial state");
    bool keep = (lineMask >> (test.Opcode() >> 12)) & 1;
    if (keep) {
        ReadState(c, test.expected, "final state");
        ReadTransactions(c, test);
    }
    file.Adopt(c);
    return !file.ok() ? TestRead::kError : keep ? TestRead::kKept : TestRead::kSkipped;
}

}  // namespace

bool ParseCpuTestImage(const uint8_t* data, size_t size, std::vector<CpuTestCase>& tests, std::string& error,
                       unsigned lineMask) {
    tests.clear();
    Cursor file(data, 0, size);
    // With fewer than 4 bytes U32 has already failed, and its message stays in place of this one.
    if (file.U32() != kFileMagic) file.Fail("not a 68000 test file (bad magic)");
    uint32_t count = file.U32();
    for (uint32_t i = 0; i < count && file.ok(); ++i) {
        CpuTestCase test;
        if (ReadTest(file, test, lineMask) == TestRead::kKept) tests.push_back(std::move(test));
    }
    if (file.ok() && file.pos() != size) file.Fail("trailing data after the last test");
    if (!file.ok()) {
        error = file.error();
        tests.clear();
        return false;
    }
    return true;
}

bool ReadCpuTestFile(const std::string& path, std::vector<CpuTestCase>& tests, std::string& error, unsigned lineMask) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open file";
        return false;
    }
    const std::streamoff size = in.tellg();
    std::vector<uint8_t> image(size > 0 ? static_cast<size_t>(size) : 0);
    in.seekg(0);
    // tellg gives -1 on failure, which is caught before the read. An empty file passes here and
    // fails in the parser.
    if (size < 0 || !in.read(reinterpret_cast<char*>(image.data()), size)) {
        error = "read error";
        return false;
    }
    return ParseCpuTestImage(image.data(), image.size(), tests, error, lineMask);
}

}  // namespace cputest
