// What the tools page's model needs from its dialog, the snapshot slots, the screenshot and the
// recorders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host_io/capture/preview_size.h"
#include "frontend/pages/page_port.h"

// A slot's or the captured screen's preview: RGB555, bottom row first; empty shows black.
using PreviewPicture = std::vector<uint16_t>;

class IToolsView : public IPageControls {
public:
    // The preview area draws the model's picture again.
    virtual void RedrawPreview() = 0;

protected:
    ~IToolsView() = default;
};

class ISnapshotSlots {
public:
    virtual bool Exists(int slot) = 0;
    // The slot's file, read whole; false, with why, when it cannot be read.
    virtual bool Read(int slot, std::vector<uint8_t>& file, std::string& why) = 0;
    // Loads a snapshot file's bytes into the machine; false, with the loader's reason, when it
    // refuses them: the machine is then as it was.
    virtual bool Load(const std::vector<uint8_t>& file, std::string& why) = 0;
    virtual bool Save(int slot) = 0;
    virtual bool Erase(int slot) = 0;
    // The slot file's screen preview; false when it has none.
    virtual bool LoadPreview(int slot, PreviewPicture& picture) = 0;

protected:
    ~ISnapshotSlots() = default;
};

struct CapturedScreen {
    bool present = false;
    int width = 0, height = 0, colours = 0;
};

// The screenshot and the two recorders.
class ICapture {
public:
    virtual CapturedScreen Captured() = 0;
    virtual void CopyPreview(PreviewPicture& picture) = 0;
    // True when written; fileName is the file it wrote or tried.
    virtual bool SaveScreenshot(bool gif, std::string& fileName, std::string& error) = 0;

    virtual bool MovieRecording() = 0;
    // The recorded length: pictures written divided by the rate.
    virtual int MovieSeconds() = 0;
    // Asks for the file name (and the first time the codec) itself; true when recording.
    virtual bool StartMovie(int rate) = 0;
    // Closes the movie; true when saved under its name, else failure says why (and where the
    // movie is kept).
    virtual bool StopMovie(std::string& failure) = 0;

    virtual bool SoundRecorderExists() = 0;
    // Why the recorder that exists has failed ("Unable to write NAME ! (reason)"); empty while it
    // has not, or without one.
    virtual std::string SoundFailure() = 0;
    // Stops and deletes a recorder that still exists, then starts a new one; path the file it
    // writes or tried to. False when its file cannot be made: no recorder is then left, and
    // failure says why.
    virtual bool StartSound(bool wav, bool stereo, std::string& path, std::string& failure) = 0;
    // Stops and deletes the recorder; true when its file was saved, path the one it wrote. False
    // with failure empty when there was nothing to save (a YM chip that never sounded).
    virtual bool StopSound(std::string& path, std::string& failure) = 0;

protected:
    ~ICapture() = default;
};
