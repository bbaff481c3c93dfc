// The sound recorder's file formats: the WAV header and the YM6 music file.
#pragma once

#include <cstdint>
#include <string>

#include "board/timing.h"  // kSampleRate
#include "host_io/capture/byte_out.h"

constexpr uint32_t kWavHeaderBytes = 44;
constexpr int32_t kYmFrameRegisters = 14;

// The 44-byte header of a 16-bit PCM WAV file at 44,100 Hz with `dataBytes` of samples.
Bytes EncodeWavHeader(int32_t channels, uint32_t dataBytes);

// A whole YM6 file of `frames` register frames (14 bytes each, in recording order): the
// header, the song name `songName`, author and comment, the 16 register planes, "End!".
Bytes EncodeYm6File(const std::string& songName, const uint8_t* frameData, uint32_t frames);
