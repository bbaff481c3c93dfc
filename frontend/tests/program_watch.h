// Watching a program from outside, for the probes that start Kovra under Wine: start it, wait
// for one of its windows, wait for its end.
#pragma once

#include <windows.h>

// Starts argv[first] with argv[first..argc) as its command line; prints why when it cannot.
bool StartProgram(int argc, char** argv, int first, PROCESS_INFORMATION* process);
// The program's visible top-level window of the class, or null when the program ended first or
// none appeared in time.
HWND WaitForWindow(const PROCESS_INFORMATION& process, const char* className);
// Waits for the end and prints "exit code: N"; false (and the program killed) when it did not end.
bool WaitForEnd(const PROCESS_INFORMATION& process);
