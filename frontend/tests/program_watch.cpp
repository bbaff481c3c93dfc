/*
 * Drives and observes another process through plain Win32 calls. StartProgram fills a
 * PROCESS_INFORMATION, whose process id and handle then feed the window search, the memory read
 * and the wait for the end. Both window lookups go through one EnumWindows callback, which takes
 * its test and returns its result through a Search on the caller's stack. The process and thread
 * handles stay with the caller, who must keep the process handle open until WaitForEnd has
 * returned.
 */
#include "frontend/tests/program_watch.h"

#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

constexpr DWORD kAppearMs = 120000;  // Wine may take long to start a program on a busy machine
constexpr DWORD kEndMs = 60000;

struct Search {
    DWORD processId;
    const std::function<bool(HWND)>* test;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // The owner is compared first, so the test runs on windows of the wanted process alone.
    // Returning FALSE stops the enumeration, which makes the first match the result.
    if (owner != search->processId || !(*search->test)(window)) return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

HWND FindProcessWindow(DWORD processId, const std::function<bool(HWND)>& test) {
    Search search = {processId, &test, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForWindow(const PROCESS_INFORMATION& process, const char* className) {
    // Counts only the 100 ms waits, so there are at most 1200 looks, and the time the looks take
    // comes on top.
    for (DWORD waited = 0; waited < kAppearMs; waited += 100) {
        HWND found = FindProcessWindow(process.dwProcessId, [className](HWND window) {
            char name[64] = {};
            GetClassNameA(window, name, sizeof name);
            return std::strcmp(name, className) == 0 && IsWindowVisible(window);
        });
        if (found) return found;
        // This wait is also the pause between looks. It returns at once when the process ends, so
        // a program that fails early does not cost the full two minutes.
        if (WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0) return nullptr;
    }
    return nullptr;
}

bool WaitForEnd(const PROCESS_INFORMATION& process) {
    if (WaitForSingleObject(process.hProcess, kEndMs) != WAIT_OBJECT_0) {
        std::printf("the program did not end; killed\n");
        TerminateProcess(process.hProcess, 99);
        // TerminateProcess only starts the end; this second wait lets the process be gone before
        // the caller goes on.
        WaitForSingleObject(process.hProcess, kEndMs);
        return false;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    // The code goes through a signed 32-bit type, so 0xFFFFFFFF is printed as -1.
    std::printf("exit code: %ld\n", static_cast<long>(static_cast<int32_t>(code)));
    return true;
}

bool StartProgram(int argc, char** argv, int first, PROCESS_INFORMATION* process) {
    // Wine starts its desktop process for the first caller that finds no desktop window. Asked
    // for here, the desktop is up before the program starts: were both to ask at once, each
    // would start one, and the two would race to own the desktop and its cursor-clip window.
    GetDesktopWindow();
    std::string commandLine;
    for (int i = first; i < argc; ++i) commandLine += std::string(i > first ? " " : "") + argv[i];
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (CreateProcessA(argv[first], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       process))
        return true;
    std::printf("cannot start %s (error %lu)\n", argv[first], GetLastError());
    return false;
}

bool ReadProgramGlobal(HANDLE process, uintptr_t rva, void* out, size_t bytes) {
    // One slot is enough: the first module listed is the executable itself, and its handle is its
    // load address, to which the rva is added.
    HMODULE modules[1] = {};
    DWORD needed = 0;
    if (!EnumProcessModules(process, modules, sizeof modules, &needed) || needed == 0) return false;
    SIZE_T read = 0;
    return ReadProcessMemory(process, reinterpret_cast<const char*>(modules[0]) + rva, out, bytes, &read) &&
           read == bytes;
}

HWND ChildWith(HWND main, int control) {
    for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgItem(child, control) && IsWindowVisible(child)) return child;
    return nullptr;
}

void ClickOver(HWND dialog, int control) {
    RECT r = {};
    GetWindowRect(GetDlgItem(dialog, control), &r);
    // The rectangle is in screen coordinates, while mouse messages carry client ones, hence the
    // conversion below. Edges 40 and 72 give a centre of 56.
    POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(dialog, &centre);
    const LPARAM at = MAKELPARAM(centre.x, centre.y);
    PostMessageA(dialog, WM_MOUSEMOVE, 0, at);
    PostMessageA(dialog, WM_LBUTTONUP, 0, at);
}

bool GrabScreen(const std::string& name, DWORD ms) {
    std::printf("grab %s\n", name.c_str());
    // The empty file's existence is the whole request. NAME must be new for each grab, as a
    // NAME.done already there counts as the answer.
    if (FILE* ask = std::fopen((name + ".ask").c_str(), "wb")) std::fclose(ask);
    const std::string done = name + ".done";
    if (WaitFor(ms, [&] { return GetFileAttributesA(done.c_str()) != INVALID_FILE_ATTRIBUTES; })) return true;
    std::printf("fail: the screen was not grabbed\n");
    return false;
}
