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
    virtual bool Load(int slot) = 0;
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
    virtual void StopMovie() = 0;

    virtual bool SoundRecorderExists() = 0;
    // Stops and deletes a recorder that still exists, then starts a new one; the path it writes.
    virtual std::string StartSound(bool wav, bool stereo) = 0;
    // Stops and deletes the recorder; true when its file was saved, path the one it wrote.
    virtual bool StopSound(std::string& path) = 0;

protected:
    ~ICapture() = default;
};
