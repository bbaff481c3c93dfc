// What the tools page's model needs from its dialog, the snapshot slots, the screenshot and the
// recorders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/pages/page_port.h"

constexpr int kPreviewWidth = 400;
constexpr int kPreviewHeight = 274;
constexpr int kPreviewPixels = kPreviewWidth * kPreviewHeight;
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

enum class CaptureResult { kDone, kFailed, kNotBuilt };

// The screenshot and the two recorders.
class ICapture {
public:
    virtual CapturedScreen Captured() = 0;
    virtual void CopyPreview(PreviewPicture& picture) = 0;
    // The file name it wrote or tried.
    virtual CaptureResult SaveScreenshot(bool gif, std::string& fileName) = 0;

    virtual bool MovieRecording() = 0;
    virtual int MovieFrames() = 0;
    virtual int MovieRate() = 0;
    // Asks for the file name itself.
    virtual CaptureResult StartMovie(int rate) = 0;
    virtual void StopMovie() = 0;

    virtual bool SoundRecorderExists() = 0;
    // Stops and deletes a recorder that still exists, then starts a new one writing path.
    virtual CaptureResult StartSound(bool wav, bool stereo, std::string& path) = 0;
    // Stops and deletes the recorder; the path it wrote.
    virtual std::string StopSound() = 0;

protected:
    ~ICapture() = default;
};
