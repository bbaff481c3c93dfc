// Watching a program from outside, for the probes that start Kovra under Wine: start it, wait
// for one of its windows and for a condition, find its pages, wait for its end.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include <functional>
#include <string>

// Starts argv[first] with argv[first..argc) as its command line; prints why when it cannot.
bool StartProgram(int argc, char** argv, int first, PROCESS_INFORMATION* process);
// The process's first top-level window for which the test holds, or null.
HWND FindProcessWindow(DWORD processId, const std::function<bool(HWND)>& test);
// The program's visible top-level window of the class, or null when the program ended first or
// none appeared in time.
HWND WaitForWindow(const PROCESS_INFORMATION& process, const char* className);
// Waits for the end and prints "exit code: N"; false (and the program killed) when it did not end.
bool WaitForEnd(const PROCESS_INFORMATION& process);

// Polls the check until it holds (true) or ms have passed (false).
template <typename Check>
bool WaitFor(DWORD ms, Check check) {
    constexpr DWORD kPollMs = 50;
    for (DWORD waited = 0;; waited += kPollMs) {
        if (check()) return true;
        if (waited >= ms) return false;
        Sleep(kPollMs);
    }
}

// Bytes of the program's memory at an address relative to its image base (a global's, from the
// test's symbol_rva); false when they cannot be read.
bool ReadProgramGlobal(HANDLE process, uintptr_t rva, void* out, size_t bytes);

// The main window's shown child dialog that holds the control, or null. A page is created hidden
// and shown once its set-up has run: before that its controls exist, but commands sent to it may
// be lost or their effect not yet visible.
HWND ChildWith(HWND main, int control);

// A click on a dialog's picture control as the pointer makes it on the dialog: a move over the
// control's centre, then the button's release (the launcher's icons take no mouse input).
void ClickOver(HWND dialog, int control);

// Asks the test for a grab of the screen with the file NAME.ask in the working folder and waits
// for its answer NAME.done; prints "grab NAME", and "fail: ..." when no answer came in time.
bool GrabScreen(const std::string& name, DWORD ms);
