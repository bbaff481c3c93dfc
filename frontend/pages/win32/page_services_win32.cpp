// The services the pages act on in Kovra.exe: the machine, the drive object, the host's folders,
// the snapshot slots, the input devices. The display's adapter list, the screenshot and the
// recorders are stand-ins until their devices are built (see frontend/pages/README.md).
#include <windows.h>

#include <algorithm>

#include "floppy/drive/disk_drive.h"
#include "frontend/host_devices.h"
#include "frontend/pages/win32/page_shell.h"
#include "frontend/window/gui.h"
#include "machine/host.h"
#include "machine/machine_control.h"
#include "machine/memory_maps.h"
#include "machine/rom_list.h"
#include "machine/snapshot/memory_snapshot.h"

namespace {

class MachineActions : public IMachineActions {
public:
    void Reset(bool cold) override { ResetMachine(cold); }
    void Run() override {
        g_HoverIcon = -1;
        ShowPage(-1);
        SetRunState(kRunRunning);
    }
    void ApplyRamSize(int code) override { ::ApplyRamSize(code); }
    void MapArrowKeys() override { HostInputMapArrowKeys(); }
    bool LoadTos(const std::string& path) override { return LoadTosImage(path.c_str()); }
    bool LoadCartridge(const std::string& path) override { return LoadCartridgeImage(path.c_str()); }
};

class HostFiles : public IDiskFiles {
public:
    bool DrivePresent(char letter) override { return (GetLogicalDrives() >> (letter - 'A')) & 1; }
    std::vector<FolderEntry> ListFolder(const std::string& path) override {
        std::vector<FolderEntry> entries;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((path + "*.*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return entries;
        do {
            entries.push_back({found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return entries;
    }
    std::vector<std::string> ArchiveMembers(const std::string& path) override { return ReadArchiveMemberNames(path); }
};

// The slot files of g_Snapshot. Previews come with the screenshot part, which registers the
// chunk that holds them; until then no slot has one.
class SnapshotSlots : public ISnapshotSlots {
public:
    bool Exists(int slot) override {
        return GetFileAttributesA(SnapshotSlotPath(slot).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    bool Load(int slot) override { return g_Snapshot.LoadSlot(slot); }
    bool Save(int slot) override { return g_Snapshot.SaveSlot(slot); }
    bool Erase(int slot) override { return g_Snapshot.EraseSlot(slot); }
    bool LoadPreview(int, PreviewPicture&) override { return false; }
};

class CaptureStandIn : public ICapture {
public:
    CapturedScreen Captured() override { return {}; }
    void CopyPreview(PreviewPicture& picture) override { picture.clear(); }
    CaptureResult SaveScreenshot(bool, std::string&) override { return CaptureResult::kNotBuilt; }
    bool MovieRecording() override { return false; }
    int MovieFrames() override { return 0; }
    int MovieRate() override { return 0; }
    CaptureResult StartMovie(int) override { return CaptureResult::kNotBuilt; }
    void StopMovie() override {}
    bool SoundRecorderExists() override { return false; }
    CaptureResult StartSound(bool, bool, std::string&) override { return CaptureResult::kNotBuilt; }
    std::string StopSound() override { return ""; }
};

// The desktop as the one adapter: its size and the refresh rates it offers at that size.
DisplayChoices DesktopDisplay() {
    DisplayChoices choices;
    choices.adapters = {"Default display"};
    choices.desktopWidth = GetSystemMetrics(SM_CXSCREEN);
    choices.desktopHeight = GetSystemMetrics(SM_CYSCREEN);
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    for (DWORD i = 0; EnumDisplaySettingsA(nullptr, i, &mode); ++i) {
        const int rate = static_cast<int>(mode.dmDisplayFrequency);
        if (static_cast<int>(mode.dmPelsWidth) != choices.desktopWidth ||
            static_cast<int>(mode.dmPelsHeight) != choices.desktopHeight || rate <= 1)
            continue;
        if (std::find(choices.refreshRates.begin(), choices.refreshRates.end(), rate) == choices.refreshRates.end())
            choices.refreshRates.push_back(rate);
    }
    choices.backBufferUsable = true;
    return choices;
}

MachineActions g_MachineActions;
HostFiles g_HostFiles;
SnapshotSlots g_SnapshotSlots;
CaptureStandIn g_CaptureStandIn;

}  // namespace

PageServices g_PageServices = {
    &g_MachineActions, [] { return g_Drive; }, &g_HostFiles, &g_SnapshotSlots, &g_CaptureStandIn,
    DesktopDisplay,    HostInputJoystickPresent,
};
