// Watching a program from outside, for the probes that start Kovra under Wine: start it, wait
// for one of its windows and for a condition, find its pages, wait for its end.
#pragma once

#include <windows.h>

#include <functional>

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

// The main window's child dialog that holds the control, or null.
HWND ChildWith(HWND main, int control);
