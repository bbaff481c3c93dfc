// Test helper: decodes an MSA file into a plain sector image for mtools and fsck.fat.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "tools/pellow/tests/msa_decoder.h"

int main(int argc, char** argv) {
    // Wrong usage exits with 2, a failed read, decode or write with 1, so a calling script can
    // tell them apart.
    if (argc != 3) {
        std::fprintf(stderr, "usage: pellow_msa_to_img <in.msa> <out.img>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be opened\n", argv[1]);
        return 1;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::optional<DecodedMsa> decoded = DecodeMsa(file);
    if (!decoded) {
        std::fprintf(stderr, "%s: not a well-formed MSA file\n", argv[1]);
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(decoded->disk.data()), static_cast<std::streamsize>(decoded->disk.size()));
    // Closing flushes the buffer, so a write that fails this late still shows in the exit code.
    out.close();
    return out.fail() ? 1 : 0;
}
