// Records movies of synthetic frames for check_movies.py through the movie recorder, its
// dialogs answered by the scripted UI seam: OUTDIR/movie50.avi (the codec chosen as "DIB ",
// 14 emulated frames) and then OUTDIR/movie25.avi (the stored codec, no dialog, 16 frames).
// Prints one line per movie: "NAME RATE FRAMES SAVED QUESTIONS...", and the writer's answer to
// a 3-byte sound block: "three-byte-block 0xCODE".
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/capture/avi_writer_win32.h"
#include "frontend/capture/movie_recorder_win32.h"
#include "frontend/capture/tests/movie_frames.h"
#include "frontend/ui/ui_scripted.h"
#include "machine/devices.h"

namespace {

bool Record(const std::string& folder, const char* name, int32_t rate, int32_t frames, bool chooseCodec) {
    ui::ScriptedSession().Clear();
    ui::ScriptedSession().Push("file " + folder + "\\" + name);
    if (chooseCodec) ui::ScriptedSession().Push("ok DIB ");
    if (!g_Movie.Start(nullptr, rate)) return false;
    std::vector<int16_t> pairs;
    for (int32_t f = 0; f < frames; ++f) {
        FillFrame(f, pairs);
        g_Movie.AddFrame(pairs.data(), 882);
    }
    const bool saved = g_Movie.Stop();
    std::printf("%s %d %d %d", name, rate, frames, saved ? 1 : 0);
    for (const ui::Question& q : ui::ScriptedSession().Questions()) std::printf(" %s", ui::KindWord(q.kind));
    std::printf("\n");
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: movie_samples OUTDIR\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = Record(folder, "movie50.avi", 50, 14, true) && Record(folder, "movie25.avi", 25, 16, false);

    const WAVEFORMATEX format = {WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
    const std::string refusals = folder + "\\refusals.avi";
    CAviWriter* writer = AviWriterOpen(refusals.c_str(), 20, &format);
    if (!writer) return 1;
    std::printf("three-byte-block 0x%08lX\n", static_cast<unsigned long>(AviWriterAddAudio(writer, "abc", 3)));
    AviWriterClose(writer);
    DeleteFileA(refusals.c_str());
    return ok ? 0 : 1;
}
