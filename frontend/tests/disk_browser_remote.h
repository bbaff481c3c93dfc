// Driving Kovra's disk browser and machine from outside, for the probes under Wine: the tree's
// and list's texts through a block of the program's memory, the list's rows, ST memory through
// the program's g_StMemory, and the F12 key.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// A block in the program's memory for the tree's and list's messages that carry pointers.
class RemoteBlock {
public:
    explicit RemoteBlock(HANDLE process);
    ~RemoteBlock();
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;

    bool ok() const { return m_base != nullptr; }
    char* text() const { return m_base + kTextOffset; }
    // Copies the structure in, sends the message with its remote address, reads the text back.
    template <typename Item>
    std::string Send(HWND control, UINT message, WPARAM wParam, const Item& item) {
        SIZE_T done = 0;
        const char nothing = 0;
        WriteProcessMemory(m_process, m_base, &item, sizeof item, &done);
        WriteProcessMemory(m_process, text(), &nothing, 1, &done);
        SendMessageA(control, message, wParam, reinterpret_cast<LPARAM>(m_base));
        char out[kTextSize] = {};
        ReadProcessMemory(m_process, text(), out, sizeof out - 1, &done);
        return out;
    }

    static constexpr int kTextSize = 512;

private:
    static constexpr SIZE_T kTextOffset = 1024;
    static constexpr SIZE_T kSize = 4096;
    HANDLE m_process;
    char* m_base;
};

std::string DialogText(HWND page, int control);
// The path of the tree's selected item as the page builds it: the names from the drive down,
// each followed by a backslash.
std::string SelectedFolder(RemoteBlock& remote, HWND tree);
// The list's row showing the name (any case), or -1.
int FindRow(RemoteBlock& remote, HWND list, const std::string& name);
void SelectRow(RemoteBlock& remote, HWND list, int row);

// A long of ST memory read or written through the program's pointer g_StMemory at memoryRva
// (relative to its image base): the host block holds 68000 words in host byte order.
bool ReadStLong(HANDLE process, uintptr_t memoryRva, uint32_t address, uint32_t& value);
bool WriteStLong(HANDLE process, uintptr_t memoryRva, uint32_t address, uint32_t value);
// The four bytes at the ST address as text: a program's mark.
bool ReadStMark(HANDLE process, uintptr_t memoryRva, uint32_t address, char mark[5]);

void SendF12(bool up);
// F12 held, the window in front, until the disk browser is shown again (the keyboard is polled once
// an emulated frame, however slowly the frames run): the page, or nullptr after ms.
HWND StopToDiskBrowser(HWND main, DWORD ms);
// Clicks the page's Eject: true when the page then shows no image (no name, the empty drive, no
// disk information).
bool EjectFromBrowser(HWND page);
