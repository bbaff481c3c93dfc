// The sound output: a looping ring of 16,384 bytes (16-bit stereo at 44,100 Hz) that the frame
// end fills at the writer's own position, and whose wait for room paces the emulation. Every
// decision lives here; the device is reached through ISoundPort.
#pragma once

#include <cstdint>

#include "board/timing.h"  // kSampleRate
#include "frontend/sound/sound_port.h"

constexpr uint32_t kRingBytes = 16384;
constexpr uint32_t kSampleFrameBytes = 4;
// The writer stops one sample frame short of the play cursor, so that equal positions always
// mean an empty ring and never a full one.
constexpr uint32_t kRingGapBytes = kSampleFrameBytes;
constexpr uint32_t kLargestWrite = kRingBytes - kRingGapBytes;
// What AudioOutPlayed answers without a device: one frame at 50 Hz.
constexpr int32_t kPlayedWithoutDevice = kSampleRate / 50;
// Missing room of at least this many milliseconds sleeps half of it; less is waited for busily.
constexpr int32_t kSleepFromMs = 10;
// A wait never lasts longer: the ring plays through in 93 ms, so a cursor that has not made
// room by then has stopped.
constexpr uint32_t kWaitLimitMs = 200;
// Restores of a lost ring tried for one block.
constexpr int kRestoreAttempts = 3;

// The message of a failed set-up step (shown with the caption "Audio Error").
const char* SoundStepMessage(SoundStep step);
constexpr const char* kAudioErrorCaption = "Audio Error";

// What the writer did since the start: the pacing is checked with these.
struct SoundCounters {
    uint64_t writes;         // blocks written into the ring
    uint64_t framesWritten;  // sample frames in them
    uint64_t dropped;        // blocks refused or not locked
    uint64_t waits;          // blocks that found too little room and waited for it
    uint64_t sleeps;         // sleeps of those waits
    uint64_t stalled;        // blocks dropped because the play cursor stood still past the wait limit
};

class SoundOutput {
public:
    explicit SoundOutput(ISoundPort& port) : m_port(port) {}

    // The five steps, then a cleared ring looping silence from 0. Null on success, else the
    // failed step's message (the device and primary buffer are released; every call is then a
    // no-op).
    const char* Init(bool stickyFocus);
    void Release();
    void Start();
    void Stop();
    // Sample frames played since the previous call; 0 for the first after a start or after a
    // failed position read.
    int32_t Played();
    void Write(const void* samples, int32_t bytes, bool wait);

    bool On() const { return m_on; }
    bool Playing() const { return m_playing; }
    uint32_t WritePosition() const { return m_writePos; }
    const SoundCounters& Counters() const { return m_counters; }

private:
    void Clear();
    uint32_t RoomBytes(uint32_t playPos) const;
    bool WaitForRoom(uint32_t bytes);
    bool LockBlock(uint32_t bytes, RingSpan* span);

    ISoundPort& m_port;
    bool m_on = false;
    bool m_playing = false;
    uint32_t m_writePos = 0;
    uint32_t m_lastPlayPos = 0;
    bool m_lastPlayValid = false;
    SoundCounters m_counters = {};
};
