// Watches Kovra from outside while a test walks a user's session through the X server, as a
// test under Wine, and tells the test where things are on the screen:
//
//   journey_probe STATE STOP FRAME_RVA SYNC_RVA
//     every 100 ms until the file STOP appears, (re)writes the file STATE with what the program
//     shows now, one item a line:
//       time MS                   the probe's clock
//       process PID | none        the program's process (the one owning the window "KOVRA")
//       frames N                  its 32-bit frame counter at FRAME_RVA (hex, relative to the
//                                 program's image base)
//       hz 50|60                  the last frame's rate, from the 32-bit sync mode at SYNC_RVA
//                                 (non-zero 50 Hz)
//       page N                    the page shown (0 debugger .. 3 tools), -1 while none is
//       running 0|1               the emulated screen's window is shown
//       NAME L T R B              the screen place of what the test clicks or looks at: the
//                                 launcher's icons (lit or not), the tools page's controls, the
//                                 emulated screen
//       lit NAME                  the launcher icon NAME is lit: the program has seen the pointer
//                                 over it, so a click there is that icon's
//     A program that quits and is started again is found again.
// The file is replaced whole, so a reader never sees half of it.
#include <windows.h>
#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/resources/resource.h"
#include "frontend/tests/program_watch.h"

namespace {

constexpr DWORD kPollMs = 100;
// A control only each page has, by page index.
constexpr int kPageMarks[4] = {IDC_DBG_BREAKPOINTS, IDC_DISK_TREE, IDC_OPT_ADAPTER, IDC_TOOLS_LOAD_RUN};

struct Place {
    const char* name;
    int control;
};
constexpr Place kLauncherPlaces[] = {
    {"disk", IDC_ICON_DISK_UNLIT}, {"options", IDC_ICON_OPTIONS_UNLIT}, {"tools", IDC_ICON_RECORD_UNLIT},
    {"run", IDC_ICON_RUN_UNLIT},   {"quit", IDC_ICON_QUIT_UNLIT},
};
constexpr Place kLitPictures[] = {
    {"disk", IDC_ICON_DISK_LIT}, {"options", IDC_ICON_OPTIONS_LIT}, {"tools", IDC_ICON_RECORD_LIT},
    {"run", IDC_ICON_RUN_LIT},   {"quit", IDC_ICON_QUIT_LIT},
};
constexpr Place kToolsPlaces[] = {
    {"slot1", IDC_TOOLS_SLOT_1},
    {"overwrite", IDC_TOOLS_OVERWRITE},
    {"loadrun", IDC_TOOLS_LOAD_RUN},
};

// A launcher icon is one place with two pictures, the lit one shown while the pointer is over
// it: its place counts whether the unlit picture shows or not.
enum class Shown { kMust, kEither };

void AddRect(std::string& out, const char* name, HWND window, Shown shown = Shown::kMust) {
    RECT r = {};
    if (!window || (shown == Shown::kMust && !IsWindowVisible(window)) || !GetWindowRect(window, &r)) return;
    char line[128];
    std::snprintf(line, sizeof line, "%s %ld %ld %ld %ld\n", name, r.left, r.top, r.right, r.bottom);
    out += line;
}

template <size_t N>
void AddPlaces(std::string& out, HWND dialog, const Place (&places)[N], Shown shown) {
    if (!dialog || !IsWindowVisible(dialog)) return;
    for (const Place& place : places) AddRect(out, place.name, GetDlgItem(dialog, place.control), shown);
}

HWND VisibleWindowOf(DWORD processId, const char* className) {
    return FindProcessWindow(processId, [className](HWND window) {
        char name[64] = {};
        GetClassNameA(window, name, sizeof name);
        return lstrcmpA(name, className) == 0 && IsWindowVisible(window);
    });
}

int ShownPage(HWND main, HWND* page) {
    for (int i = 0; i < 4; ++i) {
        if (HWND dialog = ChildWith(main, kPageMarks[i])) {
            *page = dialog;
            return i;
        }
    }
    return -1;
}

// The program being watched; opened again when another process owns the window, or the one held
// has ended (a new process may take an ended one's id).
class Watched {
public:
    ~Watched() { Close(); }
    bool Follow(DWORD processId) {
        if (processId == m_processId && m_base && WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT) return true;
        Close();
        m_process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, processId);
        m_processId = processId;
        HMODULE modules[1] = {};
        DWORD needed = 0;
        if (m_process && EnumProcessModules(m_process, modules, sizeof modules, &needed) && needed > 0)
            m_base = reinterpret_cast<const char*>(modules[0]);
        return m_base != nullptr;
    }
    bool Read(uintptr_t rva, uint32_t* value) const {
        SIZE_T read = 0;
        return m_base && ReadProcessMemory(m_process, m_base + rva, value, sizeof *value, &read) &&
               read == sizeof *value;
    }

private:
    void Close() {
        if (m_process) CloseHandle(m_process);
        m_process = nullptr;
        m_processId = 0;
        m_base = nullptr;
    }
    HANDLE m_process = nullptr;
    DWORD m_processId = 0;
    const char* m_base = nullptr;
};

std::string Describe(Watched& watched, uintptr_t frameRva, uintptr_t syncRva) {
    std::string out = "time " + std::to_string(GetTickCount64()) + "\n";
    HWND main = FindWindowA("KOVRA", nullptr);
    DWORD processId = 0;
    if (main) GetWindowThreadProcessId(main, &processId);
    uint32_t frames = 0, sync = 0;
    if (!main || !IsWindowVisible(main) || !watched.Follow(processId) || !watched.Read(frameRva, &frames) ||
        !watched.Read(syncRva, &sync))
        return out + "process none\n";
    out += "process " + std::to_string(processId) + "\n";
    out += "frames " + std::to_string(frames) + "\n";
    out += std::string("hz ") + (sync ? "50" : "60") + "\n";
    HWND page = nullptr;
    out += "page " + std::to_string(ShownPage(main, &page)) + "\n";
    HWND screen = VisibleWindowOf(processId, "KOVRA_SCREEN");
    out += std::string("running ") + (screen ? "1" : "0") + "\n";
    AddRect(out, "screen", screen);
    HWND launcher = ChildWith(main, IDC_ICON_RUN_UNLIT);
    AddPlaces(out, launcher, kLauncherPlaces, Shown::kEither);
    if (launcher && IsWindowVisible(launcher))
        for (const Place& place : kLitPictures)
            if (IsWindowVisible(GetDlgItem(launcher, place.control))) out += std::string("lit ") + place.name + "\n";
    if (page && GetDlgItem(page, IDC_TOOLS_LOAD_RUN)) AddPlaces(out, page, kToolsPlaces, Shown::kMust);
    return out;
}

void Publish(const std::string& path, const std::string& text) {
    const std::string fresh = path + ".new";
    FILE* file = std::fopen(fresh.c_str(), "wb");
    if (!file) return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    MoveFileExA(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: journey_probe STATE STOP FRAME_RVA SYNC_RVA\n");
        return 2;
    }
    const uintptr_t frameRva = std::strtoull(argv[3], nullptr, 16);
    const uintptr_t syncRva = std::strtoull(argv[4], nullptr, 16);
    Watched watched;
    while (GetFileAttributesA(argv[2]) == INVALID_FILE_ATTRIBUTES) {
        Publish(argv[1], Describe(watched, frameRva, syncRva));
        Sleep(kPollMs);
    }
    return 0;
}
