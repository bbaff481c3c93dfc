/*
 * Runs one recording from its first frame to its finished file. Each AddSamples call stands for
 * one frame: with a chip it appends a register frame to a memory buffer, otherwise it writes
 * samples behind a blank header. Stop then adds what only the end can tell, the whole YM6 file or
 * the real WAV header, and commits the partial file. An error goes through Fail, which drops file
 * and buffer, and AddSamples and Stop do nothing more with a failed recording. The two free
 * functions own the single recorder and copy its results out before deleting it.
 */
#include "host_io/capture/sound_recorder.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "chips/sound/ym2149.h"
#include "host_io/capture/file_names.h"
#include "host_io/capture/sound_files.h"
#include "machine/devices.h"

namespace {

// One step holds 18,724 whole register frames (262,144 / 14), so reallocations are rare.
constexpr size_t kYmGrowth = 262144;
constexpr int32_t kMixMaxPairs = 4096;
// The RIFF size field counts the 36 header bytes that follow it as well as the samples, hence the
// subtraction.
constexpr uint32_t kWavDataLimit = 0xFFFFFFFFu - 36;  // what the RIFF header can count

// The chip makes no sound: every tone and noise disabled, or channels A, B and C at volume 0.
bool YmSilent(const uint8_t* regs) { return (regs[7] & 0x3F) == 0x3F || ((regs[8] | regs[9] | regs[10]) & 0x1F) == 0; }

}  // namespace

std::unique_ptr<CSoundRecorder> g_SoundRecorder;

bool StartSoundRecording(CYm2149* ym, bool stereo, bool waitForSound, IStatusLines& status, std::string& path,
                         std::string& failure) {
    // The old recording must finish first, so that its file has its name before a free number is
    // looked for.
    StopSoundRecording();
    g_SoundRecorder = std::make_unique<CSoundRecorder>(ym, stereo, waitForSound, status);
    path = g_SoundRecorder->path();
    failure = g_SoundRecorder->failure();
    if (g_SoundRecorder->state() != CSoundRecorder::kFailed) return true;
    g_SoundRecorder.reset();
    return false;
}

bool StopSoundRecording(std::string* failure) {
    if (!g_SoundRecorder) return false;
    const bool saved = g_SoundRecorder->Stop();
    if (failure) *failure = g_SoundRecorder->failure();
    g_SoundRecorder.reset();
    return saved;
}

CSoundRecorder::CSoundRecorder(CYm2149* ym, bool stereo, bool waitForSound, IStatusLines& status,
                               const std::string& path)
    : status_(status), waitForSound_(waitForSound), path_(path), stereo_(stereo), ym_(ym) {
    if (path_.empty()) path_ = FirstFreeNumberedName("sound/song_", ym_ ? ".ym" : ".wav");
    std::string error;
    const uint8_t header[kWavHeaderBytes] = {};  // written at Stop, when the length is known
    if (!file_.Begin(path_, error) || (!ym_ && !file_.Write(header, sizeof header))) {
        // Begin fills error itself; after a failed header write it is still empty and the reason
        // comes from the file.
        if (error.empty()) error = file_.WriteError();
        Fail(UnableToCreate(path_, error));
        return;
    }
    // Waiting applies to chip recordings only; a WAV starts at once whatever waitForSound says.
    if (ym_ && waitForSound_) {
        uint32_t shape = 0;
        ym_->GetRegisters(ymCurrent_, &shape);  // forget a shape written before the start
        statusLine_ = status_.Add("Waiting for YM Chip access...", IStatusLines::kNoExpiry, 1);
        state_ = kWaiting;
    } else {
        Begin();
    }
}

void CSoundRecorder::Begin() {
    ClearStatus();
    // The line starts empty. lastSeconds_ is -1, so the first ShowTime always fills it, with 0:00.
    statusLine_ = status_.Add("", IStatusLines::kNoExpiry, 1);
    state_ = kRecording;
}

void CSoundRecorder::ClearStatus() {
    if (statusLine_ >= 0) status_.Clear(statusLine_);
    statusLine_ = -1;
}

// Ends the recording for good: nothing is written, a partial file is removed.
void CSoundRecorder::Fail(const std::string& text) {
    ClearStatus();
    file_.Abandon();
    // Swapping with an empty vector gives the memory back, which clear() would not.
    std::vector<uint8_t>().swap(ymData_);
    state_ = kFailed;
    failure_ = text;
    status_.Add(text.c_str(), 2000, 1);
}

void CSoundRecorder::AddSamples(const int16_t* pairs, int32_t count) {
    if (state_ == kFailed) return;
    if (ym_) {
        uint32_t shapeWritten = 0;
        ym_->GetRegisters(ymCurrent_, &shapeWritten);
        if (state_ == kWaiting) {
            // Silent frames return before samplesSeen_ grows, so the clock starts with the first
            // audible frame.
            if (YmSilent(ymCurrent_)) return;
            Begin();
        }
        // Writing register 13 restarts the envelope even with an unchanged value, so a player must
        // be told to leave it alone; 0xFF is the YM6 mark for that.
        if (!shapeWritten) ymCurrent_[13] = 0xFF;  // register 13 not written since the last frame
        AddYmFrame();
        if (state_ == kFailed) return;
    } else if (pairs && count > 0) {
        WriteWav(pairs, count);
        if (state_ == kFailed) return;
    }
    ShowTime();
    samplesSeen_ += uint32_t(count);
}

void CSoundRecorder::AddYmFrame() {
    const size_t used = ymData_.size() + kYmFrameRegisters;
    // Growing here, ahead of insert, keeps insert from reallocating on its own, past ymLimit_ or
    // outside the try. The first frame needs 14 bytes, finds capacity 0 and reserves 262,144; a
    // limit below that fails at once.
    if (used > ymData_.capacity()) {
        const size_t capacity = ymData_.capacity() + kYmGrowth;
        bool grown = capacity <= ymLimit_;
        try {
            if (grown) ymData_.reserve(capacity);
        } catch (const std::bad_alloc&) {
            grown = false;
        }
        if (!grown) return Fail("MEMORY ALLOC Error !!!");
    }
    ymData_.insert(ymData_.end(), ymCurrent_, ymCurrent_ + kYmFrameRegisters);
    ++ymFrames_;
}

void CSoundRecorder::WriteWav(const int16_t* pairs, int32_t count) {
    int16_t mono[kMixMaxPairs];
    const int32_t n = count < kMixMaxPairs ? count : kMixMaxPairs;
    const void* data = pairs;
    // A pair takes 4 bytes in stereo and 2 once mixed: 882 pairs make 3,528 or 1,764 bytes.
    const uint32_t bytes = uint32_t(n) * (stereo_ ? 4 : 2);
    if (!stereo_) {
        StereoToMono16(pairs, mono, n);
        data = mono;
    }
    // wavBytes_ never exceeds the limit, so this subtraction cannot wrap, as the sum wavBytes_ +
    // bytes could.
    if (bytes > kWavDataLimit - wavBytes_) return;  // the file is full: the rest is not kept
    if (!file_.Write(data, bytes)) return Fail("Unable to write " + path_ + " ! (" + file_.WriteError() + ")");
    wavBytes_ += bytes;
}

void CSoundRecorder::ShowTime() {
    const int32_t seconds = int32_t(samplesSeen_ / kSampleRate);
    // The text is rebuilt only when the second changes, not at every frame.
    if (seconds == lastSeconds_) return;
    const char* what = ym_ ? "YM" : stereo_ ? "Stereo WAV" : "Mono WAV";
    char text[81];
    std::snprintf(text, sizeof text, "Recording %s file. (%d:%02d)", what, seconds / 60, seconds % 60);
    if (statusLine_ >= 0) status_.SetText(statusLine_, text);
    lastSeconds_ = seconds;
}

bool CSoundRecorder::Finish(std::string& error) {
    if (ym_) {
        const Bytes music = EncodeYm6File(path_, ymData_.data(), ymFrames_);
        std::vector<uint8_t>().swap(ymData_);
        file_.Write(music.data(), music.size());
    } else {
        const Bytes header = EncodeWavHeader(stereo_ ? 2 : 1, wavBytes_);
        // Overwrites the blank header in place, now that wavBytes_ is final.
        file_.WriteAt(0, header.data(), header.size());
    }
    return file_.Commit(error);  // reports a failed write too
}

bool CSoundRecorder::Stop() {
    ClearStatus();
    // A canceled wait is no failure: failure_ stays empty, which is how callers tell the two false
    // results apart.
    if (state_ == kWaiting) {
        file_.Abandon();
        status_.Add("Recording canceled.", 1000, 0);
        return false;
    }
    if (state_ == kFailed) return false;
    std::string error;
    if (!Finish(error)) {
        Fail("Unable to write " + path_ + " ! (" + error + ")");
        return false;
    }
    const std::string text = path_ + " is saved.";
    status_.Add(text.c_str(), 2000, 0);
    return true;
}
