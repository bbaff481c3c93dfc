/*
 * Keeps the first stop signal in a flag that the program polls between its steps. The handler does
 * no more than set it, as little else is allowed inside a signal handler.
 */
#include "tools/machine_run/stop_signals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

struct StopSignalEntry {
    int number;
    const char* name;
};

// Windows has no SIGHUP; its C library raises SIGINT at Ctrl+C in the console.
constexpr StopSignalEntry kStopSignals[] = {
    {SIGINT, "SIGINT"},
    {SIGTERM, "SIGTERM"},
#ifdef SIGHUP
    {SIGHUP, "SIGHUP"},
#endif
};

extern "C" void NoteStopSignal(int number) {
    if (!g_stopSignal) g_stopSignal = number;
#ifdef _WIN32
    std::signal(number, NoteStopSignal);  // the C library has put the default back before calling
#endif
}

}  // namespace

void CatchStopSignals() {
#ifdef _WIN32
    // signal() tells the old setting only by replacing it, so an ignored signal is set back to
    // ignored.
    for (const StopSignalEntry& stop : kStopSignals)
        if (std::signal(stop.number, NoteStopSignal) == SIG_IGN) std::signal(stop.number, SIG_IGN);
#else
    struct sigaction action = {};
    action.sa_handler = NoteStopSignal;
    // Interrupted reads and writes are restarted where the system allows it, instead of failing
    // with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    // Blocks the other stop signals while the handler runs, so none comes between its test and its
    // store.
    for (const StopSignalEntry& stop : kStopSignals) sigaddset(&action.sa_mask, stop.number);
    for (const StopSignalEntry& stop : kStopSignals) {
        struct sigaction before = {};
        if (sigaction(stop.number, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            sigaction(stop.number, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

int StopSignal() { return g_stopSignal; }

const char* StopSignalName(int number) {
    for (const StopSignalEntry& stop : kStopSignals)
        if (stop.number == number) return stop.name;
    return "a signal";
}
