// The sound output of machine/host.h on DirectSound: the device calls of the sound port, and the
// entry points that hand them to the sound model.
#include <windows.h>

#include <mmsystem.h>
#include <dsound.h>

#include "frontend/host_devices_win32.h"
#include "frontend/sound/sound_model.h"
#include "frontend/ui/ui_win32.h"
#include "machine/host.h"
#include "machine/settings.h"

// A copy of the model's counters, taken at the end of each AudioOutWrite, also when the block was
// dropped. It stands outside the unnamed namespace so that other units can link to it.
SoundCounters g_SoundOutCounters;

namespace {

// Takes the pointer by reference and nulls it, so releasing twice, or after a set-up that stopped
// halfway, does nothing for objects that are not there.
template <typename T>
void ReleaseObject(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// The primary buffer and the ring share this format. One sample frame is 2 channels of 2 bytes,
// which gives 4 bytes and 44,100 * 4 = 176,400 bytes a second.
WAVEFORMATEX SoundFormat() {
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = kSampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = kSampleFrameBytes;
    format.nAvgBytesPerSec = kSampleRate * kSampleFrameBytes;
    return format;
}

class DirectSoundPort final : public ISoundPort {
public:
    void Bind(HWND window) { m_window = window; }

    // The steps must run in order and end at the first failure: the later ones use m_device or
    // m_primary without a null check.
    bool Open(SoundStep step, bool stickyFocus) override {
        const DWORD sticky = stickyFocus ? DSBCAPS_STICKYFOCUS : 0;
        WAVEFORMATEX format = SoundFormat();
        DSBUFFERDESC desc = {};
        desc.dwSize = sizeof desc;
        switch (step) {
            case SoundStep::kCreateDevice: return SUCCEEDED(DirectSoundCreate(nullptr, &m_device, nullptr));
            case SoundStep::kCooperation: return SUCCEEDED(m_device->SetCooperativeLevel(m_window, DSSCL_EXCLUSIVE));
            case SoundStep::kPrimaryBuffer:
                // DirectSound wants no size and no format in the description of a primary buffer,
                // so both stay zero here and the format is set by the next step.
                desc.dwFlags = DSBCAPS_PRIMARYBUFFER | sticky;
                return SUCCEEDED(m_device->CreateSoundBuffer(&desc, &m_primary, nullptr));
            case SoundStep::kPrimaryFormat: return SUCCEEDED(m_primary->SetFormat(&format));
            case SoundStep::kSecondaryBuffer:
                desc.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLVOLUME | sticky;
                desc.dwBufferBytes = kRingBytes;
                desc.lpwfxFormat = &format;
                return SUCCEEDED(m_device->CreateSoundBuffer(&desc, &m_ring, nullptr));
        }
        return false;
    }

    // The buffers go before the device that created them.
    void ReleaseAll() override {
        ReleaseObject(m_ring);
        ReleaseObject(m_primary);
        ReleaseObject(m_device);
    }

    LockResult Lock(uint32_t offset, uint32_t bytes, RingSpan* span) override {
        DWORD firstBytes = 0, secondBytes = 0;
        const HRESULT result = m_ring->Lock(offset, bytes, &span->first, &firstBytes, &span->second, &secondBytes, 0);
        // DSERR_BUFFERLOST is itself a failure code, so it must be tested before FAILED. Otherwise
        // a lost ring would be reported as kFailed and never be restored.
        if (result == DSERR_BUFFERLOST) return LockResult::kLost;
        if (FAILED(result)) return LockResult::kFailed;
        span->firstBytes = firstBytes;
        // The second part exists only when the span wraps: 3,528 bytes at 16,000 give 384 and
        // 3,144.
        span->secondBytes = span->second ? secondBytes : 0;
        return LockResult::kLocked;
    }
    void Unlock(const RingSpan& span) override {
        m_ring->Unlock(span.first, span.firstBytes, span.second, span.secondBytes);
    }
    bool Restore() override { return SUCCEEDED(m_ring->Restore()); }
    void PlayLooping() override { m_ring->Play(0, 0, DSBPLAY_LOOPING); }
    void Stop() override { m_ring->Stop(); }
    void Rewind() override { m_ring->SetCurrentPosition(0); }
    bool PlayPosition(uint32_t* offset) override {
        DWORD play = 0, write = 0;
        // On failure the caller's offset stays untouched.
        if (FAILED(m_ring->GetCurrentPosition(&play, &write))) return false;
        *offset = play;
        return true;
    }

    void Sleep(uint32_t milliseconds) override { ::Sleep(milliseconds); }
    // The tick count wraps to 0 after about 49.7 days, so only unsigned differences between two
    // readings have a meaning.
    uint32_t Milliseconds() override { return GetTickCount(); }

private:
    HWND m_window = nullptr;
    IDirectSound* m_device = nullptr;
    IDirectSoundBuffer* m_primary = nullptr;
    IDirectSoundBuffer* m_ring = nullptr;
};

DirectSoundPort g_SoundPort;
// Keeps a reference to g_SoundPort, which therefore has to be declared first.
SoundOutput g_Sound(g_SoundPort);

}  // namespace

// The window is bound before Init because the cooperation step needs it. A failed step shows its
// message and still returns true: the program goes on without sound, since the model then turns
// its calls into no-ops.
bool AudioOutInit(HWND window) {
    g_SoundPort.Bind(window);
    if (const char* message = g_Sound.Init(g_bSoundStickyFocus != 0))
        UiMessageBox(window, message, kAudioErrorCaption, MB_OK);
    return true;
}

namespace frontend {

void AudioOutStart() { g_Sound.Start(); }
void AudioOutStop() { g_Sound.Stop(); }
int32_t AudioOutPlayed() { return g_Sound.Played(); }

void AudioOutWrite(const void* samples, int32_t bytes, bool paced) {
    g_Sound.Write(samples, bytes, paced);
    g_SoundOutCounters = g_Sound.Counters();
}

void AudioOutRelease() { g_Sound.Release(); }

}  // namespace frontend

void FillSoundHost(MachineHostLink& host) {
    host.audioOutStart = frontend::AudioOutStart;
    host.audioOutStop = frontend::AudioOutStop;
    host.audioOutPlayed = frontend::AudioOutPlayed;
    host.audioOutWrite = frontend::AudioOutWrite;
    host.audioOutRelease = frontend::AudioOutRelease;
}
