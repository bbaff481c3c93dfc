/*
 * Feeds sample blocks into a looping ring buffer behind a port and reports how far playback has
 * moved. Init opens the device and loops silence, Start rewinds both cursors, then Write fills the
 * ring at its own write position while Played measures the play cursor. Most calls do nothing
 * until Init has succeeded. Blocks that cannot be written are skipped and counted, not reported to
 * the caller.
 */
#include "frontend/sound/sound_model.h"

#include <cstring>

namespace {

// Indexed by the SoundStep value, so the order must match the order in which Init opens the steps.
constexpr const char* kStepMessages[kSoundSteps] = {
    "Unable to create Direct Sound device.",    "Unable to set cooperative level.",
    "Unable to create primary audio buffer.",   "Unable to set primary audio buffer format.",
    "Unable to create secondary audio buffer.",
};

// Forward distance around the ring: from 4 bytes before the end to offset 8 is 12. Equal positions
// give 0, never a full lap.
uint32_t RingDistance(uint32_t from, uint32_t to) { return to >= from ? to - from : to + kRingBytes - from; }

}  // namespace

const char* SoundStepMessage(SoundStep step) { return kStepMessages[static_cast<int>(step)]; }

// Returns null on success, else the failed step's message after releasing what was opened. It does
// not set m_playing; Start does, and until then Write does not wait for room.
const char* SoundOutput::Init(bool stickyFocus) {
    m_on = false;
    for (int i = 0; i < kSoundSteps; ++i) {
        const auto step = static_cast<SoundStep>(i);
        if (!m_port.Open(step, stickyFocus)) {
            m_port.ReleaseAll();
            return SoundStepMessage(step);
        }
    }
    Clear();
    m_port.Rewind();
    m_port.PlayLooping();
    m_on = true;
    return nullptr;
}

void SoundOutput::Release() {
    m_port.ReleaseAll();
    m_on = false;
    m_playing = false;
}

void SoundOutput::Start() {
    if (!m_on) return;
    Clear();
    m_port.Rewind();
    m_lastPlayPos = 0;
    m_writePos = 0;
    // Makes the next Played call return 0 and only take a new reference position.
    m_lastPlayValid = false;
    m_port.PlayLooping();
    m_playing = true;
}

void SoundOutput::Stop() {
    if (!m_on) return;
    m_port.Stop();
    m_playing = false;
}

// Returns the frames played since the previous call. Whole laps cannot be seen, so it must be
// called more often than once per lap of the ring. A failed position query drops the reference,
// and the next good call returns 0 again.
int32_t SoundOutput::Played() {
    if (!m_on) return kPlayedWithoutDevice;
    uint32_t position = 0;
    if (!m_port.PlayPosition(&position)) {
        m_lastPlayValid = false;
        return 0;
    }
    position %= kRingBytes;
    const int32_t frames =
        m_lastPlayValid ? static_cast<int32_t>(RingDistance(m_lastPlayPos, position) / kSampleFrameBytes) : 0;
    m_lastPlayPos = position;
    m_lastPlayValid = true;
    return frames;
}

void SoundOutput::Write(const void* samples, int32_t bytes, bool wait) {
    if (!m_on) return;
    // Whole sample frames only; a block larger than the ring can hold could never find room.
    if (bytes <= 0 || static_cast<uint32_t>(bytes) > kLargestWrite) {
        ++m_counters.dropped;
        return;
    }
    const uint32_t size = static_cast<uint32_t>(bytes) / kSampleFrameBytes * kSampleFrameBytes;
    // Counted apart from a refused or unlocked block: a starved host stalls the cursor too.
    if (wait && m_playing && !WaitForRoom(size)) {
        ++m_counters.stalled;
        return;
    }
    RingSpan span = {};
    if (!LockBlock(size, &span)) {
        ++m_counters.dropped;
        return;
    }
    const auto* from = static_cast<const uint8_t*>(samples);
    // A block that crosses the end of the ring comes back as two spans, the second holding what
    // did not fit in the first.
    const uint32_t firstBytes = span.firstBytes < size ? span.firstBytes : size;
    std::memcpy(span.first, from, firstBytes);
    if (span.second && size > firstBytes) {
        const uint32_t rest = size - firstBytes;
        std::memcpy(span.second, from + firstBytes, rest < span.secondBytes ? rest : span.secondBytes);
    }
    m_port.Unlock(span);
    m_writePos = (m_writePos + size) % kRingBytes;
    ++m_counters.writes;
    m_counters.framesWritten += size / kSampleFrameBytes;
}

void SoundOutput::Clear() {
    RingSpan span = {};
    if (m_port.Lock(0, kRingBytes, &span) != LockResult::kLocked) return;
    std::memset(span.first, 0, span.firstBytes);
    if (span.second) std::memset(span.second, 0, span.secondBytes);
    m_port.Unlock(span);
}

uint32_t SoundOutput::RoomBytes(uint32_t playPos) const {
    const uint32_t distance = RingDistance(m_writePos, playPos % kRingBytes);
    // Equal cursors mean an empty ring, as after Start when both are 0. The gap is then held back,
    // so a waited block does not bring the write position up to the play cursor.
    const uint32_t free = distance == 0 ? kRingBytes : distance;
    return free > kRingGapBytes ? free - kRingGapBytes : 0;
}

// Measures the missing frames again on each pass until the block fits or the time limit is
// reached. The waits counter rises at most once per call.
bool SoundOutput::WaitForRoom(uint32_t bytes) {
    const uint32_t start = m_port.Milliseconds();
    for (bool waiting = false;; waiting = true) {
        uint32_t playPos = 0;
        if (!m_port.PlayPosition(&playPos)) playPos = 0;
        const int32_t missing = static_cast<int32_t>(bytes / kSampleFrameBytes) -
                                static_cast<int32_t>(RoomBytes(playPos) / kSampleFrameBytes);
        if (missing <= 0) return true;
        if (!waiting) ++m_counters.waits;
        // Unsigned subtraction keeps the elapsed time right when the millisecond counter wraps.
        if (m_port.Milliseconds() - start >= kWaitLimitMs) return false;
        const int32_t ms = missing * 1000 / kSampleRate;
        if (ms >= kSleepFromMs) {
            // Sleeps half the estimate to avoid waking too late: if the missing frames last 20 ms,
            // it sleeps 10 and measures again. Short waits loop without sleeping.
            m_port.Sleep(static_cast<uint32_t>(ms / 2));
            ++m_counters.sleeps;
        }
    }
}

bool SoundOutput::LockBlock(uint32_t bytes, RingSpan* span) {
    for (int restores = 0;; ++restores) {
        const LockResult result = m_port.Lock(m_writePos, bytes, span);
        if (result == LockResult::kLocked) return true;
        // Only a lost buffer is worth another try, at most kRestoreAttempts times; a failed
        // restore uses up a try too.
        if (result != LockResult::kLost || restores == kRestoreAttempts) return false;
        if (m_port.Restore()) m_port.PlayLooping();
    }
}
