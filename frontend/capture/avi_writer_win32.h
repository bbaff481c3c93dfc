// CAviWriter: a thin layer over the Video for Windows file and stream calls. A video stream
// ("vids", compressed with options chosen once) and a 16-bit PCM sound stream ("auds"). Once a
// step has failed the writer refuses everything with AVIERR_ERROR.
#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <vfw.h>

struct CAviWriter;

// Opens (creates or overwrites) the AVI file; null when it cannot. framePeriod: ms per picture.
CAviWriter* AviWriterOpen(const char* path, DWORD framePeriod, const WAVEFORMATEX* audioFormat);
HRESULT AviWriterClose(CAviWriter* writer);
// The video stream and its compressor: the given options (or zeroed ones), shown to the user
// first through the UI seam when askUser; AVIERR_USERABORT when cancelled.
HRESULT AviWriterSetupVideo(CAviWriter* writer, HBITMAP bitmap, AVICOMPRESSOPTIONS* options, bool askUser, HWND owner);
// One key frame: the DIB section's pixels (uncompressed "DIB " when no compressor was set up).
HRESULT AviWriterAddFrame(CAviWriter* writer, HBITMAP bitmap);
// Sound samples of the writer's format; a byte count that is not whole samples is AVIERR_BADPARAM.
HRESULT AviWriterAddAudio(CAviWriter* writer, const void* data, DWORD byteCount);
