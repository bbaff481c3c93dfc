// The console's stops as the system gives them to Pellow.exe: on a thread of their own, each ending
// Pellow with its code, at once or, while a new image file exists, once the writer has done.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "tools/pellow/src/stop_request.h"
#include "tools/pellow/src/stop_request_win32.h"

namespace {

struct ConsoleStop {
    const char* what;
    DWORD event;
    int code;
};

const ConsoleStop kConsoleStops[] = {
    {"Ctrl+C", CTRL_C_EVENT, 130},
    {"Ctrl+Break", CTRL_BREAK_EVENT, 130},
    {"console closed", CTRL_CLOSE_EVENT, 129},
    {"log-off", CTRL_LOGOFF_EVENT, 143},
    {"shut-down", CTRL_SHUTDOWN_EVENT, 143},
};

DWORD WINAPI Give(void* event) {
    TakeConsoleStop(static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(event)));
    return 0;
}

HANDLE GiveOnItsOwnThread(DWORD event) {
    return CreateThread(nullptr, 0, Give, reinterpret_cast<void*>(static_cast<std::uintptr_t>(event)), 0, nullptr);
}

TEST(ConsoleStops, EndPellowAtOnceBeforeANewFileExists) {
    for (const ConsoleStop& stop : kConsoleStops) {
        SCOPED_TRACE(stop.what);
        EXPECT_EXIT(
            {
                WaitForSingleObject(GiveOnItsOwnThread(stop.event), INFINITE);
                std::exit(0);
            },
            testing::ExitedWithCode(stop.code), "");
    }
}

// Ctrl+C and Ctrl+Break return to let Pellow go on to the writer's check; after the others the
// system would end the process when the handler returns, so it holds the process for the writer.
TEST(ConsoleStops, WaitForTheWriterWhileANewFileExists) {
    for (const ConsoleStop& stop : kConsoleStops) {
        SCOPED_TRACE(stop.what);
        EXPECT_EXIT(
            {
                {
                    const StopsWaitForTheWriter stopsWait;
                    const HANDLE handler = GiveOnItsOwnThread(stop.event);
                    const bool returns = stop.event == CTRL_C_EVENT || stop.event == CTRL_BREAK_EVENT;
                    if (returns) WaitForSingleObject(handler, INFINITE);
                    while (StopRequestCode() == 0) Sleep(1);
                    if (!returns && WaitForSingleObject(handler, 0) != WAIT_TIMEOUT) std::exit(1);
                }
                std::exit(StopRequestCode());
            },
            testing::ExitedWithCode(stop.code), "");
    }
}

// Once the new file is in the image's place a stop, while the writer finishes or after, is noted
// but ends nothing: Pellow ends with 0 as it would have without it.
TEST(ConsoleStops, ChangeNothingOnceTheImageIsInPlace) {
    for (const bool writerDone : {false, true}) {
        for (const ConsoleStop& stop : kConsoleStops) {
            SCOPED_TRACE(std::string(stop.what) + (writerDone ? ", the writer done" : ", the writer finishing"));
            EXPECT_EXIT(
                {
                    std::optional<StopsWaitForTheWriter> stopsWait;
                    stopsWait.emplace();
                    NoteImageInPlace();
                    if (writerDone) stopsWait.reset();
                    const HANDLE handler = GiveOnItsOwnThread(stop.event);
                    while (StopRequestCode() == 0) Sleep(1);  // the handler has made its choice
                    const bool returns = stop.event == CTRL_C_EVENT || stop.event == CTRL_BREAK_EVENT;
                    if (returns) WaitForSingleObject(handler, INFINITE);
                    else if (WaitForSingleObject(handler, 0) != WAIT_TIMEOUT) std::exit(1);
                    std::exit(0);
                },
                testing::ExitedWithCode(0), "");
        }
    }
}

}  // namespace
