/*
 * Works the disk browser and the memory of a running program from another process. Tree and list
 * messages that carry a pointer go through a RemoteBlock, because the control follows the pointer
 * in its own address space. ST memory takes two reads, first the program's pointer and then the
 * bytes behind it, which are put back into 68000 order. The functions for F12 and Eject act on the
 * window and then judge the result by what the page shows.
 */
#include "frontend/tests/disk_browser_remote.h"

#include <commctrl.h>

#include "frontend/resources/resource.h"
#include "frontend/tests/program_watch.h"

// A failed allocation leaves m_base null, so callers check ok() before using the block. The
// process handle is borrowed and must stay open until the destructor has freed the memory.
RemoteBlock::RemoteBlock(HANDLE process)
    : m_process(process),
      m_base(static_cast<char*>(VirtualAllocEx(process, nullptr, kSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))) {}

RemoteBlock::~RemoteBlock() {
    if (m_base) VirtualFreeEx(m_process, m_base, 0, MEM_RELEASE);
}

std::string DialogText(HWND page, int control) {
    char text[MAX_PATH] = {};
    GetDlgItemTextA(page, control, text, sizeof text);
    return text;
}

namespace {

std::string TreeItemText(RemoteBlock& remote, HWND tree, HTREEITEM item) {
    TVITEMA query = {};
    query.mask = TVIF_TEXT;
    query.hItem = item;
    // This must be an address in the program, not here. The structure is copied over byte for
    // byte, so both processes need the same pointer size.
    query.pszText = remote.text();
    query.cchTextMax = RemoteBlock::kTextSize;
    return remote.Send(tree, TVM_GETITEMA, 0, query);
}

// The program's ST memory block.
char* StMemory(HANDLE process, uintptr_t memoryRva) {
    char* memory = nullptr;
    // The pointer is read anew on each call; null means that the read failed or the program has no
    // block yet.
    return ReadProgramGlobal(process, memoryRva, &memory, sizeof memory) ? memory : nullptr;
}

}  // namespace

std::string SelectedFolder(RemoteBlock& remote, HWND tree) {
    std::string path;
    // Walks from the selection up to the root and puts each name in front: "GAMES\" becomes
    // "C:\GAMES\". Without a selection the path is empty.
    for (HTREEITEM item = TreeView_GetSelection(tree); item; item = TreeView_GetParent(tree, item))
        path.insert(0, TreeItemText(remote, tree, item) + "\\");
    return path;
}

int FindRow(RemoteBlock& remote, HWND list, const std::string& name) {
    const int rows = ListView_GetItemCount(list);
    for (int row = 0; row < rows; ++row) {
        LVITEMA query = {};
        query.pszText = remote.text();
        query.cchTextMax = RemoteBlock::kTextSize;
        if (lstrcmpiA(remote.Send(list, LVM_GETITEMTEXTA, row, query).c_str(), name.c_str()) == 0) return row;
    }
    return -1;
}

void SelectRow(RemoteBlock& remote, HWND list, int row) {
    LVITEMA change = {};
    change.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    change.state = LVIS_SELECTED | LVIS_FOCUSED;
    remote.Send(list, LVM_SETITEMSTATE, row, change);
}

bool ReadStLong(HANDLE process, uintptr_t memoryRva, uint32_t address, uint32_t& value) {
    const char* memory = StMemory(process, memoryRva);
    unsigned char host[4] = {};
    SIZE_T done = 0;
    if (!memory || !ReadProcessMemory(process, memory + address, host, sizeof host, &done) || done != sizeof host)
        return false;
    value = 0;
    // Each 68000 word is stored with its bytes swapped, so i ^ 1 reads the bytes in the order 1,
    // 0, 3, 2. "KOVR" lies in the host block as "OKRV". This holds for even addresses.
    for (int i = 0; i < 4; ++i) value = value << 8 | host[i ^ 1];
    return true;
}

bool ReadStMark(HANDLE process, uintptr_t memoryRva, uint32_t address, char mark[5]) {
    uint32_t value = 0;
    if (!ReadStLong(process, memoryRva, address, value)) return false;
    for (int i = 0; i < 4; ++i) mark[i] = static_cast<char>(value >> (24 - 8 * i));
    mark[4] = 0;
    return true;
}

bool WriteStLong(HANDLE process, uintptr_t memoryRva, uint32_t address, uint32_t value) {
    char* memory = StMemory(process, memoryRva);
    unsigned char host[4] = {};
    // The same swap as in ReadStLong, so a value written here reads back unchanged.
    for (int i = 0; i < 4; ++i) host[i ^ 1] = static_cast<unsigned char>(value >> (24 - 8 * i));
    SIZE_T done = 0;
    return memory && WriteProcessMemory(process, memory + address, host, sizeof host, &done) && done == sizeof host;
}

void SendF12(bool up) {
    INPUT key = {};
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = VK_F12;
    key.ki.wScan = 0x58;
    key.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &key, sizeof key);
}

HWND StopToDiskBrowser(HWND main, DWORD ms) {
    HWND page = nullptr;
    WaitFor(ms, [&] {
        // SendInput goes to whichever window is in front, so F12 is pressed only once the main
        // window is there. Each further try repeats the press without a release, which keeps the
        // key held.
        if (GetForegroundWindow() != main) SetForegroundWindow(main);
        else SendF12(false);
        return (page = ChildWith(main, IDC_DISK_TREE)) != nullptr;
    });
    // Sent after a timeout as well, or the key would stay down for the whole desktop.
    SendF12(true);
    return page;
}

bool EjectFromBrowser(HWND page) {
    // SendMessage returns only after the page has handled the click, so the fields can be checked
    // at once.
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_DISK_EJECT, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_DISK_EJECT)));
    for (int id : {IDC_DISK_IMAGE_NAME, IDC_DISK_FILENAME, IDC_DISK_FILE_SIZE, IDC_DISK_FILE_FORMAT, IDC_DISK_TRACKS,
                   IDC_DISK_SECTORS, IDC_DISK_SIDES, IDC_DISK_CAPACITY, IDC_DISK_COMPRESSION, IDC_DISK_WRITE_FLUSH})
        if (!DialogText(page, id).empty()) return false;
    return IsWindowVisible(GetDlgItem(page, IDC_DISK_PICTURE_EMPTY)) != 0;
}
