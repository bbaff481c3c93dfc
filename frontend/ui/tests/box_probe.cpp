// Looks at Kovra's window and its message boxes from outside, for boxes_above_test.sh:
//
//   box_probe.exe window SECONDS          waits for Kovra's window; prints "window: L T R B", its
//                                         client area on the screen
//   box_probe.exe close SECONDS           the same, then asks the window to close as its close box does
//   box_probe.exe box CAPTION SECONDS     waits for a message box of that caption; prints the window
//                                         line and "box:", "text:" and "button:" (its OK button), each
//                                         "L T R B" on the screen, then "owner: kovra" when Kovra's
//                                         window owns it (else "owner: other") and "kovra: disabled"
//                                         while the box keeps Kovra's window from input (else "enabled")
//   box_probe.exe gone CAPTION SECONDS    waits until no box of that caption is left
//
// Exit code 0, or 1 (with the reason) when what is waited for is not there in time.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr DWORD kPollMs = 100;

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TextOf(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

struct Search {
    const char* className;
    const char* caption;  // null: any
    HWND found;
};

BOOL CALLBACK Match(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    if (!IsWindowVisible(window) || ClassOf(window) != search->className) return TRUE;
    if (search->caption && TextOf(window) != search->caption) return TRUE;
    search->found = window;
    return FALSE;
}

HWND Find(const char* className, const char* caption) {
    Search search = {className, caption, nullptr};
    EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND KovraWindow() { return Find("KOVRA", nullptr); }
HWND MessageBoxOf(const char* caption) { return Find("#32770", caption); }

// Polls until done() or the seconds are up; false when they are.
template <typename Done>
bool WaitUntil(Done done, double seconds) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
    while (!done()) {
        if (GetTickCount64() >= end) return false;
        Sleep(kPollMs);
    }
    return true;
}

void PrintRect(const char* name, RECT r) {
    std::printf("%s: %ld %ld %ld %ld\n", name, r.left, r.top, r.right, r.bottom);
}

void PrintClient(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    PrintRect("window", client);
}

void PrintScreenRect(const char* name, HWND window) {
    RECT r = {};
    GetWindowRect(window, &r);
    PrintRect(name, r);
}

// The box's text: the static control that holds text (the icon's holds none).
HWND TextControl(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (ClassOf(child) == "Static" && GetWindowTextLengthA(child) > 0) return child;
    return nullptr;
}

int Fail(const char* what, const char* name) {
    std::printf("box_probe: %s%s\n", what, name);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool named = mode == "box" || mode == "gone";
    if (!(named ? argc == 4 : argc == 3 && (mode == "window" || mode == "close"))) {
        std::printf("usage: box_probe.exe window|close SECONDS | box|gone CAPTION SECONDS\n");
        return 2;
    }
    const char* caption = named ? argv[2] : "";
    const double seconds = std::atof(argv[argc - 1]);
    if (mode == "gone") {
        if (!WaitUntil([&] { return MessageBoxOf(caption) == nullptr; }, seconds))
            return Fail("still there: ", caption);
        return 0;
    }
    HWND kovra = nullptr;
    if (!WaitUntil([&] { return (kovra = KovraWindow()) != nullptr; }, seconds)) return Fail("no window of Kovra", "");
    if (mode != "box") {
        PrintClient(kovra);
        if (mode == "close") PostMessageA(kovra, WM_CLOSE, 0, 0);
        return 0;
    }
    HWND box = nullptr;
    if (!WaitUntil([&] { return (box = MessageBoxOf(caption)) != nullptr; }, seconds)) return Fail("no box ", caption);
    HWND text = TextControl(box);
    HWND button = GetDlgItem(box, IDOK);
    if (!text || !button) return Fail("no text or OK button in the box ", caption);
    PrintClient(kovra);
    PrintScreenRect("box", box);
    PrintScreenRect("text", text);
    PrintScreenRect("button", button);
    std::printf("owner: %s\n", GetWindow(box, GW_OWNER) == kovra ? "kovra" : "other");
    std::printf("kovra: %s\n", IsWindowEnabled(kovra) ? "enabled" : "disabled");
    return 0;
}
