#pragma once

// A stop asked of Pellow from outside: Ctrl+C (SIGINT), SIGTERM and a closed terminal (SIGHUP);
// on Windows Ctrl+C, Ctrl+Break, the console closed, the user logging off or the system shutting
// down. Pellow ends at once with the stop's code, except while a new image file exists beside the
// image: then the stop is only noted, and the writer removes that file before Pellow ends with the
// code. Once the new file has taken the image's place a stop changes nothing: Pellow ends with 0.
// stop_request_posix.cpp, stop_request_win32.cpp.

// Catches the stops. A signal ignored when Pellow started stays ignored (nohup's SIGHUP).
void CatchStopRequests();

// The exit code of the stop that came: 130 for SIGINT (Ctrl+C, Ctrl+Break), 143 for SIGTERM (a
// log-off or shut-down), 129 for SIGHUP (the console closed); 0 while none came.
int StopRequestCode();

// Called by the writer, while stops wait for it, as soon as the new file has taken the image's
// place: from then on no stop ends Pellow, which ends with 0 as its work is done.
void NoteImageInPlace();

// While one lives, a stop waits for the writer, which looks at StopRequestCode before the new
// file takes the image's place.
class StopsWaitForTheWriter {
public:
    StopsWaitForTheWriter();
    ~StopsWaitForTheWriter();
    StopsWaitForTheWriter(const StopsWaitForTheWriter&) = delete;
    StopsWaitForTheWriter& operator=(const StopsWaitForTheWriter&) = delete;
};
