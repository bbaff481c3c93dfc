// The sound recorder: the mixed output of every frame into a WAV file (16-bit PCM, 44,100 Hz,
// mono or stereo), or the YM2149's 14 registers of every frame into a YM6 music file. The file
// is begun at the start, as a partial file beside its name (host_files' PartialFile), so a name
// that cannot be written is refused at once; a WAV is streamed into it, a YM6 kept in memory and
// written into it at Stop, and it takes its name at Stop. A file that cannot be made or written
// is reported in the status lines (and by failure()) and leaves nothing behind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host_files/partial_file.h"
#include "host_io/capture/status_lines.h"

class CYm2149;

class CSoundRecorder {
public:
    enum State { kWaiting = 0, kRecording = 1, kFailed = 2 };

    // ym: the chip of a YM6 recording, or null for a WAV of the mixed output. waitForSound: a
    // YM6 recording begins with the first frame in which the chip is audible.
    // path: the file, or empty for the next free "sound/song_NNN.wav" or ".ym".
    CSoundRecorder(CYm2149* ym, bool stereo, bool waitForSound, IStatusLines& status, const std::string& path = {});
    // Deleted without Stop, the recording is dropped and its partial file removed.
    CSoundRecorder(const CSoundRecorder&) = delete;
    CSoundRecorder& operator=(const CSoundRecorder&) = delete;

    // One frame's sample pairs (left, right).
    void AddSamples(const int16_t* pairs, int32_t count);
    // Ends the recording: writes the file ("%s is saved."), or nothing when the chip never
    // sounded ("Recording canceled.") or the recording failed. True when a file was saved.
    bool Stop();
    // Why the recording failed, as its status line said ("Unable to create NAME ! (reason)");
    // empty while it has not.
    const std::string& failure() const { return failure_; }

    const std::string& path() const { return path_; }
    State state() const { return state_; }
    uint32_t samplesSeen() const { return samplesSeen_; }
    uint32_t ymFrames() const { return ymFrames_; }
    // The most bytes the YM buffer may grow to; a growth past it fails as an allocation would.
    void LimitYmBuffer(size_t bytes) { ymLimit_ = bytes; }

private:
    void Begin();
    void AddYmFrame();
    void WriteWav(const int16_t* pairs, int32_t count);
    void ShowTime();
    void Fail(const std::string& text);
    void ClearStatus();
    bool Finish(std::string& error);

    IStatusLines& status_;
    int32_t statusLine_ = -1;
    int32_t lastSeconds_ = -1;
    bool waitForSound_;
    std::string path_;
    State state_ = kRecording;
    uint32_t samplesSeen_ = 0;
    PartialFile file_;
    std::string failure_;
    uint32_t wavBytes_ = 0;
    bool stereo_;
    CYm2149* ym_;
    uint32_t ymFrames_ = 0;
    uint8_t ymCurrent_[14] = {};
    std::vector<uint8_t> ymData_;
    size_t ymLimit_ = SIZE_MAX;
};

// The recording the tools page started, or none; the frame end feeds it.
extern std::unique_ptr<CSoundRecorder> g_SoundRecorder;
// Stops a recording still there (its file is written), then starts a new one. False when its file
// cannot be made: no recording is then left running, and failure says why. path: the file the
// recording writes, or tried to.
bool StartSoundRecording(CYm2149* ym, bool stereo, bool waitForSound, IStatusLines& status, std::string& path,
                         std::string& failure);
// Stops and deletes the recording; true when its file was saved, false also without one.
// failure: why it was not saved, empty when nothing was to be saved (a chip that never sounded).
bool StopSoundRecording(std::string* failure = nullptr);
