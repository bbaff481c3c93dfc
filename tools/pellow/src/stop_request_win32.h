#pragma once

// The console's stop handler that CatchStopRequests installs (stop_request.h), for the tests to
// call as the system does: on a thread of its own, with the event.

#include <windows.h>

BOOL WINAPI TakeConsoleStop(DWORD event);
