#include "tools/pellow/src/stop_request_win32.h"

#include "tools/pellow/src/stop_request.h"

namespace {

// The system calls the handler on a thread of its own: the lock keeps its choice (end now, or
// leave the stop to the writer) and the writer's start and end apart.
SRWLOCK g_lock = SRWLOCK_INIT;
int g_stopCode = 0;
bool g_writerWaits = false;
bool g_imageInPlace = false;

int ExitCodeOf(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT: return 130;
        case CTRL_CLOSE_EVENT: return 129;
        default: return 143;  // log-off, shut-down
    }
}

}  // namespace

BOOL WINAPI TakeConsoleStop(DWORD event) {
    AcquireSRWLockExclusive(&g_lock);
    if (g_stopCode == 0) g_stopCode = ExitCodeOf(event);
    // No new file exists, nor has one taken the image's place: ended outright, as a signal's _exit
    // does, so that no clean-up waits on a lock the interrupted thread holds.
    if (!g_writerWaits && !g_imageInPlace) TerminateProcess(GetCurrentProcess(), static_cast<UINT>(g_stopCode));
    ReleaseSRWLockExclusive(&g_lock);
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;  // Pellow goes on to the writer's check
    // After the other events the system ends the process as soon as this returns: Pellow ends it
    // itself, once the new file is removed (with the stop's code) or in place (with 0).
    Sleep(INFINITE);
    return TRUE;
}

void CatchStopRequests() { SetConsoleCtrlHandler(TakeConsoleStop, TRUE); }

int StopRequestCode() {
    AcquireSRWLockShared(&g_lock);
    const int code = g_stopCode;
    ReleaseSRWLockShared(&g_lock);
    return code;
}

StopsWaitForTheWriter::StopsWaitForTheWriter() {
    AcquireSRWLockExclusive(&g_lock);
    g_writerWaits = true;
    ReleaseSRWLockExclusive(&g_lock);
}

StopsWaitForTheWriter::~StopsWaitForTheWriter() {
    AcquireSRWLockExclusive(&g_lock);
    g_writerWaits = false;
    ReleaseSRWLockExclusive(&g_lock);
}

void NoteImageInPlace() {
    AcquireSRWLockExclusive(&g_lock);
    g_imageInPlace = true;
    ReleaseSRWLockExclusive(&g_lock);
}
