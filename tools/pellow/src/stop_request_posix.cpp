/*
 * Turns stop signals into an exit code, with flags that the handler shares with the writer to
 * choose between ending at once and only noting the stop.
 */
#include "tools/pellow/src/stop_request.h"

#include <signal.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t g_stopCode = 0;
volatile sig_atomic_t g_writerWaits = 0;
volatile sig_atomic_t g_imageInPlace = 0;

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void TakeStopSignal(int number) {
    // The first stop fixes the code: SIGINT, number 2, gives 130.
    if (g_stopCode == 0) g_stopCode = 128 + number;
    // _exit may be called in a signal handler, which exit may not.
    if (g_writerWaits == 0 && g_imageInPlace == 0) _exit(g_stopCode);
}

}  // namespace

void CatchStopRequests() {
    struct sigaction action = {};
    action.sa_handler = TakeStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    // Holds back the other stops while one is handled, so the code is set once.
    for (const int number : kStopSignals) sigaddset(&action.sa_mask, number);
    for (const int number : kStopSignals) {
        struct sigaction before = {};
        if (sigaction(number, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            sigaction(number, &action, nullptr);
    }
}

int StopRequestCode() { return g_stopCode; }

// The handler runs on Pellow's one thread, between its steps: a flag is all it needs.
StopsWaitForTheWriter::StopsWaitForTheWriter() { g_writerWaits = 1; }
StopsWaitForTheWriter::~StopsWaitForTheWriter() { g_writerWaits = 0; }

void NoteImageInPlace() { g_imageInPlace = 1; }
