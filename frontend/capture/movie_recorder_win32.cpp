/*
 * Records the emulator's picture and sound into an AVI by driving the AVI writer from a timeline.
 * Start prepares the bitmap, asks for a name, opens the writer on a partial file and sets up the
 * codec; AddFrame then feeds it once per emulated frame, and Stop closes it and gives the file its
 * chosen name. One DIB section serves every picture: frames are converted into its pixels and the
 * writer reads them from there. The bitmap and the codec options outlive a movie and are reused by
 * the next.
 */
#include "frontend/capture/movie_recorder_win32.h"

#include <cstring>

#include "frontend/capture/avi_writer_win32.h"
#include "host_io/capture/file_names.h"
#include "host_files/name_case.h"
#include "frontend/ui/ui_win32.h"
#include "machine/devices.h"

CMovieRecorder g_Movie;

namespace {

// Size in pairs of AddFrame's stack buffer; 50 frames a second at 44,100 Hz need 882.
constexpr int32_t kMixMaxPairs = 4096;

WAVEFORMATEX MonoPcmFormat() {
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kSampleRate;
    format.nAvgBytesPerSec = kSampleRate * 2;
    format.nBlockAlign = 2;
    format.wBitsPerSample = 16;
    return format;
}

}  // namespace

// A running movie is stopped first, so that it is closed and committed; bits_ belongs to the
// bitmap and goes with it.
CMovieRecorder::~CMovieRecorder() {
    if (recording_) Stop();
    if (bitmap_) DeleteObject(bitmap_);
    if (memoryDc_) DeleteDC(memoryDc_);
}

// Safe to repeat: the DC and bitmap are kept once made, and a failed attempt is retried by the
// next Start.
bool CMovieRecorder::MakeBitmap() {
    if (bitmap_) return true;
    if (!memoryDc_) memoryDc_ = CreateCompatibleDC(nullptr);
    if (!memoryDc_) return false;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kMovieWidth;
    info.bmiHeader.biHeight = kMovieHeight;  // bottom row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = kMovieImageBytes;
    info.bmiHeader.biXPelsPerMeter = 10000;
    info.bmiHeader.biYPelsPerMeter = 10000;
    bitmap_ = CreateDIBSection(memoryDc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    return bitmap_ != nullptr;
}

bool CMovieRecorder::ChooseFile(HWND owner) {
    // The dialog reads this buffer as its initial name, so it starts empty, and writes the chosen
    // path back into it.
    char name[1024] = {};
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.hInstance = GetModuleHandleA(nullptr);
    dialog.lpstrFilter = "AVI Files (*.avi)\0*.avi\0";
    dialog.lpstrFile = name;
    dialog.nMaxFile = sizeof name;
    dialog.Flags = OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    dialog.lpstrDefExt = "avi";
    if (!UiGetSaveFileName(&dialog)) return false;
    // Another ending only brings a warning; the name is still accepted.
    if (!EndsWithNoCase(name, ".avi"))
        UiMessageBox(owner, "Please use AVI as file extension. If not, the codec may ot initialize properly",
                     "Movie Filename Warning", MB_OK);
    path_ = name;
    return true;
}

bool CMovieRecorder::Start(HWND owner, int32_t rate) {
    if (recording_) return true;
    if (!MakeBitmap() || !ChooseFile(owner)) return false;
    // Must precede opening the writer, which takes its frame period from the timeline.
    timeline_.Start(rate);
    const WAVEFORMATEX format = MonoPcmFormat();
    // Nothing is created under the chosen name until the movie is complete. Video for Windows
    // knows the format by the name's ending.
    std::string error;
    if (partial_.Begin(path_, error, ".avi")) {
        partial_.Release();
        writer_ = AviWriterOpen(partial_.partialPath().c_str(), timeline_.framePeriod(), &format);
    }
    if (!writer_) {
        partial_.Abandon();
        const std::string text =
            "Unable to create the movie file " + path_ + (error.empty() ? "" : " (" + error + ")") + ".";
        UiMessageBox(owner, text.c_str(), "Movie Error", MB_OK);
        return false;
    }
    if (!codecChosen_) {
        // The preset handler is only the dialog's starting choice; later movies skip this and keep
        // the options already chosen.
        options_ = {};
        options_.fccHandler = mmioFOURCC('d', 'i', 'v', 'x');
    }
    // The user is asked only while no codec is settled. A failure or cancel clears the flag, so
    // the next Start asks again instead of repeating a codec that did not work.
    codecChosen_ = AviWriterSetupVideo(writer_, bitmap_, &options_, !codecChosen_, owner) == AVIERR_OK;
    if (!codecChosen_) {
        UiMessageBox(owner, "Unable to initialize compression codec. Please choose another one.", "Codec Error", MB_OK);
        // The writer is closed before the partial file is abandoned, since it still holds that
        // file open.
        AviWriterClose(writer_);
        writer_ = nullptr;
        partial_.Abandon();
        return false;
    }
    recording_ = true;
    return true;
}

bool CMovieRecorder::AddFrame(const int16_t* pairs, int32_t count) {
    if (!recording_) return false;
    // Advances the timeline, so it runs once per emulated frame even when no picture is due.
    const CMovieTimeline::Step step = timeline_.NextFrame();
    if (step.picture && bits_) {
        ConvertMovieFrame(GetFrameBuffer(), static_cast<uint8_t*>(bits_));
        AviWriterAddFrame(writer_, bitmap_);  // a failure marks the writer failed; the movie keeps what it has
    }
    if (step.sound && pairs && count > 0) {
        int16_t mono[kMixMaxPairs];
        // Pairs beyond the buffer are dropped. Each one kept becomes one 16-bit sample, so 882
        // pairs are written as 1,764 bytes.
        const int32_t n = count < kMixMaxPairs ? count : kMixMaxPairs;
        StereoToMono16(pairs, mono, n);
        AviWriterAddAudio(writer_, mono, DWORD(n) * 2);
    }
    return recording_;
}

bool CMovieRecorder::Stop(std::string* failure) {
    // Without an open movie this returns false and leaves failure untouched.
    if (!writer_) return false;
    // Closing comes before Commit, because the AVI is complete only once its streams and file are
    // released.
    AviWriterClose(writer_);
    writer_ = nullptr;
    recording_ = false;
    // When the chosen name cannot be taken the movie stays, whole, under its partial name.
    std::string error;
    if (partial_.Commit(error, true)) return true;
    if (failure) *failure = "Unable to write " + path_ + " ! (" + error + ")";
    return false;
}
