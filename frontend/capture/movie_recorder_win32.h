// CMovieRecorder (g_Movie): the emulated screen and sound into an AVI file, one 400 × 280
// picture per emulated frame (50 a second) or per second frame (25), compressed with a codec
// the user chooses once, and the sound as 16-bit mono PCM at 44,100 Hz. The file is chosen
// with a save dialog that asks before overwriting; the movie is written beside it (a PartialFile:
// a write-protected file or one that is no regular file refused, a link followed) and takes its
// name at Stop, so a cancelled or failed start leaves the user's file untouched.
#pragma once

#include <windows.h>
#include <vfw.h>

#include <string>

#include "host_io/capture/movie_model.h"
#include "host_files/partial_file.h"

struct CAviWriter;

class CMovieRecorder {
public:
    CMovieRecorder() = default;
    ~CMovieRecorder();
    CMovieRecorder(const CMovieRecorder&) = delete;
    CMovieRecorder& operator=(const CMovieRecorder&) = delete;

    // Asks for the file and, the first time, the codec; true when recording.
    bool Start(HWND owner, int32_t rate);
    // One emulated frame: its picture from the frame buffer and its sample pairs.
    bool AddFrame(const int16_t* pairs, int32_t count);
    // Closes the movie; true when it was saved under the chosen name (else it is kept whole under
    // its partial name, "<name>.~N.avi", and failure says so: "Unable to write NAME ! (reason)").
    bool Stop(std::string* failure = nullptr);

    bool recording() const { return recording_; }
    // The recorded length: pictures written divided by the rate.
    int32_t Seconds() const { return timeline_.Seconds(); }
    int32_t rate() const { return timeline_.rate(); }
    const std::string& path() const { return path_; }

private:
    bool MakeBitmap();
    bool ChooseFile(HWND owner);

    bool recording_ = false;
    bool codecChosen_ = false;
    CMovieTimeline timeline_;
    CAviWriter* writer_ = nullptr;
    AVICOMPRESSOPTIONS options_ = {};
    HDC memoryDc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    void* bits_ = nullptr;
    std::string path_;
    PartialFile partial_;  // the movie until Stop
};

extern CMovieRecorder g_Movie;
