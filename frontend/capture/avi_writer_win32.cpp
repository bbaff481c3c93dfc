/*
 * Writes an AVI through Video for Windows: AviWriterOpen makes the file and, when given a format,
 * its sound stream; the video stream and its compressor follow from the first bitmap, by
 * AviWriterSetupVideo or by AviWriterAddFrame itself. Pictures go into the compressed stream,
 * which passes them to the video stream beneath it. The calls share one CAviWriter, whose failed
 * flag is set by library errors and then blocks further setup and writing. AviWriterClose is still
 * needed after a failure, since it alone releases the streams, the file and the library.
 */
#include "frontend/capture/avi_writer_win32.h"

#include <initializer_list>

#include "frontend/ui/ui_win32.h"

struct CAviWriter {
    PAVIFILE aviFile = nullptr;
    // Zero nChannels means a movie without sound; AviWriterAddAudio then answers AVIERR_BADFORMAT.
    WAVEFORMATEX audioFormat = {};
    DWORD framePeriod = 0;
    PAVISTREAM audioStream = nullptr;
    PAVISTREAM videoStream = nullptr;
    // Made over videoStream; being non-null also marks the compressor as set up, which happens
    // once per writer.
    PAVISTREAM compressedStream = nullptr;
    LONG videoFrames = 0;
    // Never cleared, so one failed step ends writing for this writer; rejected arguments do not
    // set it.
    bool failed = false;
};

namespace {

// The bitmap's DIB section description; false when it is no DIB section.
bool DescribeDib(HBITMAP bitmap, DIBSECTION* dib) {
    // GetObject fills a whole DIBSECTION only for a DIB section; for an ordinary bitmap it returns
    // the smaller BITMAP size, so the comparison fails.
    return bitmap && GetObjectA(bitmap, sizeof *dib, dib) == sizeof *dib && dib->dsBm.bmBits;
}

// Passes the result through and latches any value other than AVIERR_OK, so callers can return it
// directly.
HRESULT Check(CAviWriter* writer, HRESULT result) {
    if (result != AVIERR_OK) writer->failed = true;
    return result;
}

// Does nothing once the stream exists, so setup and every frame may call it; the first bitmap
// fixes the frame rectangle.
HRESULT CreateVideoStream(CAviWriter* writer, const DIBSECTION& dib) {
    if (writer->videoStream) return AVIERR_OK;
    AVISTREAMINFOA info = {};
    info.fccType = streamtypeVIDEO;
    // Pictures per second are dwRate / dwScale: a period of 20 ms gives 1000 / 20 = 50, and 40 ms
    // gives 25.
    info.dwScale = writer->framePeriod;
    info.dwRate = 1000;
    info.dwSuggestedBufferSize = dib.dsBmih.biSizeImage;
    SetRect(&info.rcFrame, 0, 0, dib.dsBmih.biWidth, dib.dsBmih.biHeight);
    return Check(writer, AVIFileCreateStreamA(writer->aviFile, &writer->videoStream, &info));
}

HRESULT CompressVideo(CAviWriter* writer, const DIBSECTION& dib, AVICOMPRESSOPTIONS* options) {
    const HRESULT made = AVIMakeCompressedStream(&writer->compressedStream, writer->videoStream, options, nullptr);
    if (made != AVIERR_OK) return Check(writer, made);
    BITMAPINFOHEADER format = dib.dsBmih;
    const LONG size = LONG(format.biSize + 4 * format.biClrUsed);
    // The format must be set before the first AVIStreamWrite, as the compressor learns the picture
    // layout from it.
    return Check(writer, AVIStreamSetFormat(writer->compressedStream, 0, &format, size));
}

HRESULT CreateAudioStream(CAviWriter* writer) {
    const WAVEFORMATEX& format = writer->audioFormat;
    AVISTREAMINFOA info = {};
    info.fccType = streamtypeAUDIO;
    info.dwScale = format.nBlockAlign;
    // Rate over scale is again the sample rate: 16-bit mono at 44,100 Hz gives 88,200 / 2 = 44,100
    // blocks a second.
    info.dwRate = format.nSamplesPerSec * format.nBlockAlign;
    info.dwSampleSize = format.nBlockAlign;
    info.dwQuality = DWORD(-1);
    HRESULT result = Check(writer, AVIFileCreateStreamA(writer->aviFile, &writer->audioStream, &info));
    if (result == AVIERR_OK)
        result = Check(writer, AVIStreamSetFormat(writer->audioStream, 0, &writer->audioFormat, sizeof(WAVEFORMATEX)));
    return result;
}

}  // namespace

CAviWriter* AviWriterOpen(const char* path, DWORD framePeriod, const WAVEFORMATEX* audioFormat) {
    // Each AVIFileInit is paired with one AVIFileExit: below when the file does not open,
    // otherwise in AviWriterClose.
    AVIFileInit();
    PAVIFILE file = nullptr;
    if (AVIFileOpenA(&file, path, OF_WRITE | OF_CREATE, nullptr) != AVIERR_OK) {
        AVIFileExit();
        return nullptr;
    }
    CAviWriter* writer = new CAviWriter;
    writer->aviFile = file;
    writer->framePeriod = framePeriod;
    if (audioFormat) writer->audioFormat = *audioFormat;
    // The sound stream exists before any picture is written: the file's streams are all made first.
    if (writer->audioFormat.nChannels && CreateAudioStream(writer) != AVIERR_OK) {
        AviWriterClose(writer);
        return nullptr;
    }
    return writer;
}

HRESULT AviWriterClose(CAviWriter* writer) {
    if (!writer) return AVIERR_BADHANDLE;
    // The compressed stream goes before the video stream it writes to, and the file last. Null
    // streams are skipped, so a writer that got only part of the way can be closed too.
    for (PAVISTREAM stream : {writer->audioStream, writer->compressedStream, writer->videoStream})
        if (stream) AVIStreamRelease(stream);
    AVIFileRelease(writer->aviFile);
    AVIFileExit();
    delete writer;
    return AVIERR_OK;
}

HRESULT AviWriterSetupVideo(CAviWriter* writer, HBITMAP bitmap, AVICOMPRESSOPTIONS* options, bool askUser, HWND owner) {
    DIBSECTION dib;
    if (!writer) return AVIERR_BADHANDLE;
    if (!DescribeDib(bitmap, &dib)) return AVIERR_BADPARAM;
    if (writer->failed) return AVIERR_ERROR;
    // A second setup is refused without latching failed, so the writer goes on with its first
    // compressor.
    if (writer->compressedStream) return AVIERR_COMPRESSOR;
    const HRESULT created = CreateVideoStream(writer, dib);
    if (created != AVIERR_OK) return created;
    AVICOMPRESSOPTIONS zeroed = {};
    AVICOMPRESSOPTIONS* used = options ? options : &zeroed;
    if (askUser) {
        LPAVICOMPRESSOPTIONS list[1] = {used};
        if (!UiAviSaveOptions(owner, 0, 1, &writer->videoStream, list)) {
            AVISaveOptionsFree(1, list);
            // A cancel does not pass through Check, so the flag is set by hand; the caller can
            // then only close the writer.
            writer->failed = true;
            return AVIERR_USERABORT;
        }
    }
    const HRESULT result = CompressVideo(writer, dib, used);
    // The options own buffers filled in by the dialog, so they are freed only after the compressor
    // has been made from them.
    LPAVICOMPRESSOPTIONS list[1] = {used};
    AVISaveOptionsFree(1, list);
    return result;
}

HRESULT AviWriterAddFrame(CAviWriter* writer, HBITMAP bitmap) {
    DIBSECTION dib;
    if (!writer) return AVIERR_BADHANDLE;
    if (!DescribeDib(bitmap, &dib)) return AVIERR_BADPARAM;
    if (writer->failed) return AVIERR_ERROR;
    HRESULT result = CreateVideoStream(writer, dib);
    // Without a prior setup the first frame selects the uncompressed handler, and later frames
    // reuse that stream.
    if (result == AVIERR_OK && !writer->compressedStream) {
        AVICOMPRESSOPTIONS uncompressed = {};
        uncompressed.fccHandler = mmioFOURCC('D', 'I', 'B', ' ');
        result = CompressVideo(writer, dib, &uncompressed);
    }
    if (result != AVIERR_OK) return result;
    result = Check(writer, AVIStreamWrite(writer->compressedStream, writer->videoFrames, 1, dib.dsBm.bmBits,
                                          LONG(dib.dsBmih.biSizeImage), AVIIF_KEYFRAME, nullptr, nullptr));
    // The counter is the next picture's position in the stream, so it moves only after a
    // successful write and leaves no gap.
    if (result == AVIERR_OK) ++writer->videoFrames;
    return result;
}

HRESULT AviWriterAddAudio(CAviWriter* writer, const void* data, DWORD byteCount) {
    if (!writer) return AVIERR_BADHANDLE;
    if (!data || byteCount == 0) return AVIERR_BADPARAM;
    if (writer->failed) return AVIERR_ERROR;
    const WAVEFORMATEX& format = writer->audioFormat;
    if (format.nChannels == 0) return AVIERR_BADFORMAT;
    const DWORD bits = format.wBitsPerSample;
    const DWORD samples = bits ? byteCount * 8 / bits : 0;
    // Rounding down exposes a partial sample: 5 bytes at 16 bits give 2 samples, or 4 bytes, and
    // are refused. A format with 0 bits gives 0 samples and is refused as well.
    if (samples * bits / 8 != byteCount) return AVIERR_BADPARAM;
    if (!writer->audioStream) {
        const HRESULT result = CreateAudioStream(writer);
        if (result != AVIERR_OK) return result;
    }
    // Written at the end the stream reports: its length counts samples on Windows, but blocks in
    // Wine's AVI file, which refuses any other start for a stream of fixed-size samples.
    return Check(writer, AVIStreamWrite(writer->audioStream, AVIStreamLength(writer->audioStream), LONG(samples),
                                        const_cast<void*>(data), LONG(byteCount), 0, nullptr, nullptr));
}
