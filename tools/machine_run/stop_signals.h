// The signals that end a run as its own end ends it: SIGINT, SIGTERM and, where the host has it,
// SIGHUP. The handler only notes the first one; the run loop looks between frames.
#pragma once

// Catches the stop signals that were not ignored when the program started (nohup's SIGHUP and a
// background job's SIGINT stay ignored). A closed output no longer ends the program either
// (SIGPIPE ignored, POSIX), so that nothing cuts the end short before the disk is written back.
void CatchStopSignals();

// The first stop signal that came, or 0; later ones change nothing.
int StopSignal();

// "SIGINT", "SIGTERM" or "SIGHUP".
const char* StopSignalName(int number);
