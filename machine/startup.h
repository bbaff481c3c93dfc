// The program's start-up and shutdown in their fixed order. The front end's entry function
// (frontend/main_win32.cpp) runs them around what only it can do:
//
//   ParseCommandLine; StartupBeforeWindow (end with 0 when false); the main window and the host
//   devices (on a failure ShutdownHost and end with -1); StartupAfterWindow; the run-state loop;
//   ShutdownAfterLoop, whose result is the program's.
#pragma once

#include <cstdint>

constexpr const char* kDefaultRomPath = "KovraDefault.ROM";
constexpr const char* kDefaultDiskPath = "KovraDefault.MSA";
constexpr uint32_t kAutorunPathChars = 260;  // ".\" and the name, terminated

// Splits the command line into tokens at blanks (not tabs) and sets the switches: "-debug",
// "-floppy" and "-autorun", compared without regard to case; the token after "-autorun" names
// the autorun ini file (and is still compared with the switches). A name that does not fit the
// path buffer is taken as no name.
void ParseCommandLine(const char* commandLine);

// Everything before the main window: the autorun file's check, the settings, the full-screen
// question, CreateMachine (the ST's memory, maps and dispatch table, the RAM size, the keyboard
// processor), the drive, the folders, the snapshot chunks, the start disk, the TOS and the
// cartridge (the renderer's tables are built before the program starts). False when the program
// is to end (the user has been told why).
bool StartupBeforeWindow();

// Once the window and the host devices exist: the machine is powered on and reset cold, then
// the first run state is chosen (running under -autorun; otherwise the default snapshot, when it
// loads, leads to the tools page and runs when "bDefautMemRun" is on; else the pages); then the
// two on-screen message lines of the run are taken, showing what start-up had to tell.
void StartupAfterWindow();

// After the run-state loop: the default snapshot is saved when a frame was captured (not with
// -floppy or -autorun), the drive is shut down, the host devices released and the memory freed,
// and the settings saved (not under -autorun). The program's result.
int ShutdownAfterLoop(bool frameCaptured);
