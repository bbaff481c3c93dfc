/*
 * Builds the header of a 16-bit PCM WAV file and whole YM6 files in memory. The WAV samples are
 * not included, so the caller must know or foresee their size in bytes.
 */
#include "host_io/capture/sound_files.h"

#include "machine/version.h"

Bytes EncodeWavHeader(int32_t channels, uint32_t dataBytes) {
    const uint32_t block = uint32_t(channels) * 2;
    Bytes out;
    PutText(out, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: the header is 44 bytes long, so 36 of them
    // count.
    PutLe32(out, dataBytes + 36);
    PutText(out, "WAVE");
    PutText(out, "fmt ");
    PutLe32(out, 16);
    PutLe16(out, 1);  // PCM
    PutLe16(out, channels);
    PutLe32(out, kSampleRate);
    PutLe32(out, kSampleRate * block);
    PutLe16(out, block);
    PutLe16(out, 16);
    PutText(out, "data");
    PutLe32(out, dataBytes);
    return out;
}

Bytes EncodeYm6File(const std::string& songName, const uint8_t* frameData, uint32_t frames) {
    Bytes out;
    PutText(out, "YM6!VoRlAnE!");
    PutBe32(out, frames);
    PutBe32(out, 1);        // attributes: register data interleaved by register
    PutBe16(out, 0);        // digidrums
    PutBe32(out, 2000000);  // chip clock
    PutBe16(out, 50);       // player rate
    PutBe32(out, 0);        // loop frame
    PutBe16(out, 0);        // extra data
    PutCString(out, songName.c_str());
    PutCString(out, "Unknown.");
    PutCString(out, (std::string("Generated with ") + kVersionText).c_str());
    // The input holds one frame's registers after another; the file wants register 0 of every
    // frame, then register 1 of every frame, and so on.
    for (int32_t r = 0; r < kYmFrameRegisters; ++r)
        for (uint32_t f = 0; f < frames; ++f) PutU8(out, frameData[size_t(f) * kYmFrameRegisters + r]);
    out.insert(out.end(), size_t(frames) * 2, 0);  // registers 14 and 15
    PutText(out, "End!");
    return out;
}
