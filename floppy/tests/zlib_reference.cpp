/*
 * Gives the decoder tests a second opinion and their input. ZlibDeflate makes raw streams,
 * ZlibInflate decodes them with zlib, and RunInflate puts the same bytes through the project's own
 * decoder in pieces of a chosen size, recording its output and results for comparison. Failures to
 * set up a coder or to finish compressing abort the program.
 */
#include "floppy/tests/zlib_reference.h"

#include "floppy/inflate.h"

#include <cstdlib>
#include <random>
#include <zlib.h>

Bytes ZlibDeflate(const Bytes& data, int level, int strategy) {
    z_stream z{};
    // Negative window bits select a raw stream without header or checksum, with the full 32 KB
    // window.
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy) != Z_OK) std::abort();
    Bytes out(deflateBound(&z, data.size()) + 16);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // The buffer holds deflateBound's worst case, so one call with Z_FINISH must reach the end.
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

bool ZlibInflate(const Bytes& stream, Bytes& out) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) std::abort();
    out.clear();
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    int result = Z_OK;
    uint8_t buffer[16384];
    while (result == Z_OK) {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
        // No progress although there is room for output means the input ran out before the stream
        // ended. Without this break the next line would set Z_OK again and the loop would never
        // finish.
        if (result == Z_BUF_ERROR && z.avail_out != 0) break;
        if (result == Z_BUF_ERROR) result = Z_OK;
    }
    // Bytes left over behind the end of the stream make the result false, even if decoding itself
    // succeeded.
    const bool wholeStream = z.avail_in == 0;
    inflateEnd(&z);
    return result == Z_STREAM_END && wholeStream;
}

namespace {

int Collect(void* user, const uint8_t* bytes, size_t count) {
    auto* run = static_cast<InflateRun*>(user);
    run->output.insert(run->output.end(), bytes, bytes + count);
    run->pieces.push_back(count);
    return 0;
}

}  // namespace

InflateRun RunInflate(const Bytes& stream, size_t chunk) {
    InflateRun run;
    InflateState* state = InflateCreate(&run, Collect, std::malloc, std::free);
    if (state == nullptr) std::abort();
    run.fedCleanly = true;
    // The step must not be zero, hence 1 for an empty stream, whose loop then never runs. With a
    // chunk of 4, ten bytes are fed as 4, 4 and 2.
    const size_t step = chunk == 0 ? (stream.empty() ? 1 : stream.size()) : chunk;
    for (size_t at = 0; at < stream.size(); at += step) {
        const size_t piece = stream.size() - at < step ? stream.size() - at : step;
        // Feeding goes on after a failure, so the run also shows how the decoder behaves when more
        // input follows an error.
        if (InflateFeed(state, stream.data() + at, piece) != 0) run.fedCleanly = false;
    }
    run.endResult = InflateEnd(state);
    return run;
}

Bytes RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 generator(seed);
    Bytes bytes(size);
    // The generator's sequence is fixed by the C++ standard, so a seed gives the same bytes
    // everywhere.
    for (auto& byte : bytes) byte = static_cast<uint8_t>(generator());
    return bytes;
}

Bytes StructuredBytes(size_t size, uint32_t seed) {
    static const char* const kWords[] = {"SECTOR ", "TRACK ", "boot ", "FAT12 ", "\x60\x1e", "GEMDOS "};
    std::mt19937 generator(seed);
    Bytes bytes;
    while (bytes.size() < size) {
        // About a quarter of the steps add up to 299 bytes of $E5, a quarter up to 49 of one other
        // value, and half a word from the list.
        switch (generator() % 4) {
            case 0: bytes.insert(bytes.end(), generator() % 300, 0xE5); break;
            case 1: bytes.insert(bytes.end(), generator() % 50, static_cast<uint8_t>(generator())); break;
            default: {
                const char* word = kWords[generator() % 6];
                while (*word != '\0') bytes.push_back(static_cast<uint8_t>(*word++));
            }
        }
    }
    // The last run or word may overshoot, so the result is cut to the exact size.
    bytes.resize(size);
    return bytes;
}
