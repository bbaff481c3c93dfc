// disasm FILE [--base ADDR] [--count N]: lists a raw 68000 binary mapped at ADDR (hexadecimal,
// default 0), one instruction per line: address, instruction words, a tab, the text.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "debugger/disasm.h"
#include "debugger/flat_memory.h"

namespace {

// The 68000 has 24 address lines, so addresses end below $1000000.
constexpr std::uint64_t kAddressSpace = 0x1000000;

int Fail(const char* message, const char* detail) {
    std::fprintf(stderr, "disasm: %s%s\n", message, detail);
    return 1;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: disasm FILE [--base ADDR] [--count N]\n"
                 "  ADDR hexadecimal (default 0), N decimal (default: the whole file)\n");
    return 2;
}

// For base 16 it accepts "$1000", "0x1000" and "1000". A sign is refused because strtoull would
// take "-1" and wrap it to a huge value; a prefix without digits is refused as well.
bool ParseNumber(const char* text, int base, std::uint64_t& value) {
    if (base == 16 && text[0] == '$') ++text;
    else if (base == 16 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
    if (*text == '\0' || *text == '-' || *text == '+') return false;
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it, so an old error must be wiped first.
    errno = 0;
    value = std::strtoull(text, &end, base);
    return errno == 0 && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    const char* path = nullptr;
    std::uint64_t base = 0;
    std::uint64_t count = 0;
    bool countGiven = false;
    for (int i = 1; i < argc; ++i) {
        // An option that comes last without its value fails the i + 1 test, falls through to the
        // dash check and ends in the usage text.
        if (std::strcmp(argv[i], "--base") == 0 && i + 1 < argc) {
            if (!ParseNumber(argv[++i], 16, base) || base >= kAddressSpace) return Fail("bad base address: ", argv[i]);
        } else if (std::strcmp(argv[i], "--count") == 0 && i + 1 < argc) {
            if (!ParseNumber(argv[++i], 10, count)) return Fail("bad count: ", argv[i]);
            countGiven = true;
        } else if (argv[i][0] == '-' || path != nullptr) {
            return Usage();
        } else {
            path = argv[i];
        }
    }
    if (path == nullptr) return Usage();
    // Instructions on the 68000 start at even addresses, and the listing moves on in whole words.
    if (base & 1) return Fail("the base address must be even", "");

    std::ifstream file(path, std::ios::binary);
    if (!file) return Fail("cannot open ", path);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return Fail("cannot read ", path);
    // base is already known to be below the limit, so the subtraction cannot wrap.
    if (bytes.size() > kAddressSpace - base) return Fail("the file does not fit below $1000000 at that base: ", path);
    // Taken before the bytes are moved away, after which their size can no longer be relied on.
    const std::uint64_t end = base + bytes.size();
    FlatMemoryMap(static_cast<std::uint32_t>(base), std::move(bytes));

    std::uint32_t address = static_cast<std::uint32_t>(base);
    // With --count the listing may run past the file; without it, it stops at the first
    // instruction starting at or after the end.
    for (std::uint64_t n = 0; countGiven ? n < count : address < end; ++n) {
        const std::uint32_t next = DisassembleAt(address);
        std::string words;
        for (std::uint32_t a = address; a != next; a += 2) {
            // Room for a blank, four digits and the terminator.
            char word[6];
            // The mask turns the all-ones answer for unmapped memory into a plain FFFF.
            std::snprintf(word, sizeof word, a == address ? "%04X" : " %04X", FlatMemoryPeekWord(a) & 0xFFFFu);
            words += word;
        }
        std::printf("%08X %s\t%s\n", static_cast<unsigned>(address), words.c_str(), g_DisasmLine);
        address = next;
    }
    return 0;
}
