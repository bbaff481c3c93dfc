// The few calls the sound model needs of the host's sound device (DirectSound in Kovra.exe, a
// scripted fake in the tests): the device, the looping ring it plays, and a clock. Each call
// does one device operation and decides nothing.
#pragma once

#include <cstdint>

// The set-up steps, in their order.
enum class SoundStep {
    kCreateDevice,
    kCooperation,      // exclusive, for the main window
    kPrimaryBuffer,    // sticky focus when asked
    kPrimaryFormat,    // PCM, 2 channels, 44,100 Hz, 16 bits
    kSecondaryBuffer,  // the ring: accurate play position, volume control, sticky focus when asked
};
constexpr int kSoundSteps = 5;

enum class LockResult { kLocked, kLost, kFailed };

// A locked span of the ring: one part, or two when it wraps past the ring's end.
struct RingSpan {
    void* first;
    uint32_t firstBytes;
    void* second;
    uint32_t secondBytes;
};

class ISoundPort {
public:
    virtual ~ISoundPort() = default;
    virtual bool Open(SoundStep step, bool stickyFocus) = 0;
    // Releases the ring, the primary buffer and the device, those that exist.
    virtual void ReleaseAll() = 0;

    virtual LockResult Lock(uint32_t offset, uint32_t bytes, RingSpan* span) = 0;
    virtual void Unlock(const RingSpan& span) = 0;
    virtual bool Restore() = 0;
    virtual void PlayLooping() = 0;
    virtual void Stop() = 0;
    virtual void Rewind() = 0;  // the play position to 0
    virtual bool PlayPosition(uint32_t* offset) = 0;

    virtual void Sleep(uint32_t milliseconds) = 0;
    virtual uint32_t Milliseconds() = 0;
};
