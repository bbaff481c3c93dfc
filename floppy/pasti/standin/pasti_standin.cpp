/*
 * Plays the library's side of the interface for tests. pastiInit checks the block, copies the
 * callbacks and hands out kOperations, whose functions answer from g_Script and, except for the
 * status, log their calls there. The Standin calls fill that script beforehand or read the log
 * afterwards. StandinReset replaces only the script: the callbacks and the last accepted image
 * stay. pastiInit must have succeeded before a queued DMA block or StandinMotor is used, as the
 * callbacks are null until then.
 */
#include "floppy/pasti/standin/pasti_standin.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

struct Script {
    std::string log;
    std::deque<uint32_t> reads;
    int irqLine = 0;
    int track = 0;
    uint32_t dmaAddress = 0;
    std::vector<uint8_t> dmaBytes;
};

// Borrowed, not copied: whoever inserted the image must keep its bytes alive. A refused insert
// leaves the earlier image in place.
const uint8_t* g_Image = nullptr;
uint32_t g_ImageSize = 0;

Script g_Script;
PastiCallbacks g_Callbacks = {};

// The attribute lets the compiler check the arguments against the format string.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    // A line longer than 255 characters is cut, not overrun.
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    g_Script.log += line;
    g_Script.log += '\n';
}

int PASTI_CALL Io(int mode, PastiIoRecord* record) {
    // Taken before a read overwrites data, so the log can show the value passed in and the value
    // returned.
    const uint32_t written = record->data;
    if (mode == kPastiRead) {
        record->data = 0;
        if (!g_Script.reads.empty()) {
            record->data = g_Script.reads.front();
            g_Script.reads.pop_front();
        }
    }
    // An empty dmaBytes means that nothing is queued. The record points into that vector, so it is
    // cleared only after the callback has returned, and each block goes out once.
    if (mode == kPastiTimeStep && !g_Script.dmaBytes.empty()) {
        PastiDmaRecord dma = {};
        dma.byteCount = static_cast<uint32_t>(g_Script.dmaBytes.size());
        dma.bytes = g_Script.dmaBytes.data();
        dma.stAddress = g_Script.dmaAddress;
        g_Callbacks.dmaWrite(&dma);
        g_Script.dmaBytes.clear();
    }
    record->irqLine = static_cast<uint32_t>(g_Script.irqLine);
    Log("io %d %06x data=%x pc=%06x cycles=%u -> %x irq=%d", mode, record->address, written, record->programCounter,
        record->cycles, record->data, g_Script.irqLine);
    return 0;
}

int PASTI_CALL PortA(uint32_t value, uint32_t cycles) {
    Log("portA %02x cycles=%u", value, cycles);
    return 0;
}

int PASTI_CALL Reset(int hard) {
    Log("reset %d", hard);
    return 0;
}

int PASTI_CALL Insert(int drive, int a, int b, int c, PastiImageRecord* image) {
    // The size test comes first so that memcmp stays inside the image. All 4 bytes count, the zero
    // included.
    const bool stx = image->size >= 4 && std::memcmp(image->image, "RSY\0", 4) == 0;
    const bool record = image->kind == 2 && image->version == 3 && std::strcmp(image->extension, ".stx") == 0 &&
                        image->size == image->sizeAgain;
    if (stx && record) {
        g_Image = image->image;
        g_ImageSize = image->size;
    }
    Log("insert %d %d %d %d kind=%u version=%u ext=%s size=%u -> %d", drive, a, b, c, image->kind, image->version,
        image->extension, image->size, stx && record ? 1 : 0);
    return stx && record ? 1 : 0;
}

// Works in two calls: a null buffer asks for the size, then a buffer of exactly that size is
// filled. The blob is 20 bytes, without its terminating zero; any other size copies nothing and
// returns 0.
int PASTI_CALL SaveState(PastiStateRecord* state) {
    const uint32_t size = static_cast<uint32_t>(std::strlen(kStandinStateBlob));
    if (state->buffer == nullptr) {
        state->size = size;
        Log("saveState size");
        return 1;
    }
    const bool fits = state->size == size;
    if (fits) std::memcpy(state->buffer, kStandinStateBlob, size);
    Log("saveState cycles=%u %s", state->cycles, fits ? "ok" : "bad size");
    return fits ? 1 : 0;
}

int PASTI_CALL LoadState(PastiStateRecord* state) {
    const uint32_t size = static_cast<uint32_t>(std::strlen(kStandinStateBlob));
    const bool same = state->size == size && std::memcmp(state->buffer, kStandinStateBlob, size) == 0;
    // Set whether or not the state matches, so a caller that takes over the cycles ends at 1234
    // either way.
    state->cycles = 1234;
    Log("loadState %s", same ? "ok" : "bad");
    return same ? 1 : 0;
}

// Writes only the track byte; the other 31 stay as the caller left them.
int PASTI_CALL Status(PastiStatusRecord* status) {
    status->bytes[kPastiStatusTrackByte] = static_cast<uint8_t>(g_Script.track);
    return 0;
}

// The position is the operation's index: Io 0, PortA 1, Reset 4, Insert 6, SaveState 11, LoadState
// 12, Status 15.
const PastiOperations kOperations = {Io,      PortA,   nullptr, nullptr,   Reset,     nullptr, Insert,  nullptr,
                                     nullptr, nullptr, nullptr, SaveState, LoadState, nullptr, nullptr, Status};

}  // namespace

int PASTI_CALL pastiInit(PastiInitBlock* block) {
    const PastiCallbacks* callbacks = block->callbacks;
    // The size differs between 32-bit and 64-bit builds, so a caller with another pointer width is
    // refused.
    const bool good = block->size == sizeof(PastiInitBlock) && block->three == 3 && block->two == 2 &&
                      block->one == 1 && block->zero == 0 && callbacks != nullptr && callbacks->dmaWrite != nullptr &&
                      callbacks->motorSound != nullptr && callbacks->irqLine != nullptr &&
                      callbacks->nothing5 != nullptr && callbacks->nothing6 != nullptr;
    Log("init %s", good ? "ok" : "bad");
    if (!good) return 0;
    g_Callbacks = *callbacks;  // the table need only live during this call
    block->operations = &kOperations;
    return 1;
}

// The pointer holds until the next logged call or StandinReset changes the string.
const char* PASTI_CALL StandinLog() { return g_Script.log.c_str(); }
void PASTI_CALL StandinReset() { g_Script = Script{}; }
void PASTI_CALL StandinQueueRead(uint32_t value) { g_Script.reads.push_back(value); }
void PASTI_CALL StandinSetIrqLine(int asserted) { g_Script.irqLine = asserted; }
void PASTI_CALL StandinSetTrack(int track) { g_Script.track = track; }
// Touches every byte, so an image released too early is really read here. Without an image the sum
// is 0.
uint32_t PASTI_CALL StandinImageSum() {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < g_ImageSize; ++i) sum += g_Image[i];
    return sum;
}

void PASTI_CALL StandinMotor(int on) { g_Callbacks.motorSound(on); }

void PASTI_CALL StandinQueueDma(uint32_t stAddress, const uint8_t* bytes, uint32_t count) {
    g_Script.dmaAddress = stAddress;
    // Copies the bytes, so the caller's buffer may go at once. A block still waiting is replaced,
    // and a count of 0 leaves nothing queued.
    g_Script.dmaBytes.assign(bytes, bytes + (count < 64 ? count : 64));
}
