// The services the pages act on in Kovra.exe: the machine, the drive object, the host's folders,
// the snapshot slots with their previews, the display's adapters, the input devices, the
// screenshot and the recorders.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chips/sound/ym2149.h"
#include "floppy/drive/disk_drive.h"
#include "frontend/capture/movie_recorder_win32.h"
#include "host_io/capture/screen_shot.h"
#include "host_io/capture/sound_recorder.h"
#include "frontend/display/display_output.h"
#include "frontend/host_devices_win32.h"
#include "frontend/pages/page_shell_win32.h"
#include "frontend/window/gui_win32.h"
#include "host_files/regular_file.h"
#include "machine/host.h"
#include "machine/machine_control.h"
#include "machine/memory_maps.h"
#include "machine/rom_list.h"
#include "machine/settings.h"
#include "machine/snapshot/memory_snapshot.h"

namespace {

// Passes the pages' requests on to the machine's and the window's free functions; it holds no
// state of its own.
class MachineActions : public IMachineActions {
public:
    void Reset(bool cold) override { ResetMachine(cold); }
    void Run() override {
        // The hover mark is dropped and the pages are hidden before the machine is set running.
        g_HoverIcon = -1;
        ShowPage(kPageNone);
        RunFromPages();
    }
    bool RunStartsCold() override { return MachineChangedSinceBoot(); }
    // The leading :: picks the global function; without it the method would call itself without
    // end.
    void ApplyRamSize(int code) override { ::ApplyRamSize(code); }
    void MapArrowKeys() override { HostInputMapArrowKeys(); }
    bool LoadTos(const std::string& path) override { return LoadTosImage(path.c_str()); }
    bool LoadCartridge(const std::string& path) override { return LoadCartridgeImage(path.c_str()); }
};

class HostFiles : public IDiskFiles {
public:
    // Bit 0 of the mask is drive A, so 'C' tests bit 2. The letter must be an upper-case A to Z,
    // as a lower-case one would shift past the 32 bits.
    bool DrivePresent(char letter) override { return (GetLogicalDrives() >> (letter - 'A')) & 1; }
    // The path must end with its separator, because the pattern is appended directly. Entries come
    // in the order the system gives them, with "." and ".." among them where it reports them. A
    // folder that cannot be searched gives an empty list, just like one without matches.
    std::vector<FolderEntry> ListFolder(const std::string& path) override {
        std::vector<FolderEntry> entries;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((path + "*.*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return entries;
        // FindFirstFileA has already delivered the first entry, so it is stored before the next
        // one is asked for.
        do {
            entries.push_back({found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return entries;
    }
    std::vector<std::string> ArchiveMembers(const std::string& path) override { return ReadArchiveMemberNames(path); }
};

// Slot previews and screenshot previews share g_PreviewBuffer, so this has to be called right
// after the buffer was filled, before another preview overwrites it.
PreviewPicture PreviewBufferPicture() { return PreviewPicture(g_PreviewBuffer, g_PreviewBuffer + kPreviewPixels); }

// Far above any snapshot this machine writes (4 MB of RAM packed, worst case, and the rest).
constexpr size_t kMaxSlotFileBytes = 64u << 20;

// The slot files of g_Snapshot; a slot's preview is read from its "SHOT" chunk into
// g_PreviewBuffer.
class SnapshotSlots : public ISnapshotSlots {
public:
    // Only asks whether the slot's path exists; whether it can be read as a file is left to Read.
    bool Exists(int slot) override {
        return GetFileAttributesA(SnapshotSlotPath(slot).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    // The reason is written only on failure, with a separate wording for a file over the size
    // limit, since that one was found but refused.
    bool Read(int slot, std::vector<uint8_t>& file, std::string& why) override {
        const std::string path = SnapshotSlotPath(slot);
        const FileProblem problem = ReadRegularFile(path, kMaxSlotFileBytes, file);
        if (problem == FileProblem::kNone) return true;
        why = problem == FileProblem::kTooLarge
                  ? "The snapshot file " + path + " is too large to be a snapshot."
                  : "Unable to open the snapshot file " + path + ": it " + FileProblemText(problem) + ".";
        return false;
    }
    // Works on bytes already in memory, such as those Read delivered; the reason is taken from
    // g_Snapshot straight after the failed load.
    bool Load(const std::vector<uint8_t>& file, std::string& why) override {
        if (g_Snapshot.LoadFromBytes(file)) return true;
        why = g_Snapshot.LastError();
        return false;
    }
    bool Save(int slot) override { return g_Snapshot.SaveSlot(slot); }
    bool Erase(int slot) override { return g_Snapshot.EraseSlot(slot); }
    // On failure the caller's picture is left as it was.
    bool LoadPreview(int slot, PreviewPicture& picture) override {
        if (!g_Snapshot.LoadSlotPreview(slot)) return false;
        picture = PreviewBufferPicture();
        return true;
    }
};

class Capture : public ICapture {
public:
    CapturedScreen Captured() override {
        return {g_ScreenShot.HasCapture(), g_ScreenShot.width, g_ScreenShot.height, g_ScreenShot.colourCount};
    }
    void CopyPreview(PreviewPicture& picture) override {
        g_ScreenShot.CopyPreview(g_PreviewBuffer);
        picture = PreviewBufferPicture();
    }
    bool SaveScreenshot(bool gif, std::string& fileName, std::string& error) override {
        return g_ScreenShot.Save(&fileName, gif, g_DriveA, error);
    }
    bool MovieRecording() override { return g_Movie.recording(); }
    int MovieSeconds() override { return g_Movie.Seconds(); }
    // The save and codec dialogs are owned by the main window, as the page is its child.
    bool StartMovie(int rate) override { return g_Movie.Start(g_hMainWnd, rate); }
    bool StopMovie(std::string& failure) override { return g_Movie.Stop(&failure); }
    bool SoundRecorderExists() override { return g_SoundRecorder != nullptr; }
    // Without a recorder there is no failure to report, so the text is empty.
    std::string SoundFailure() override { return g_SoundRecorder ? g_SoundRecorder->failure() : std::string(); }
    bool StartSound(bool wav, bool stereo, std::string& path, std::string& failure) override {
        // The sound chip is handed over only when the recording is not a WAV; a WAV recording gets
        // a null pointer in its place.
        return StartSoundRecording(wav ? nullptr : &g_Ym, stereo, true, RecorderStatusLines(), path, failure);
    }
    bool StopSound(std::string& path, std::string& failure) override {
        // The path is read before stopping, so nothing here depends on the recorder still existing
        // afterwards.
        path = g_SoundRecorder ? g_SoundRecorder->path() : std::string();
        return StopSoundRecording(&failure);
    }
};

// The adapters the display enumerated; the refresh rates, desktop size and flags are the chosen
// adapter's.
DisplayChoices EnumeratedDisplay() {
    // The adapter names and textureReady do not depend on a chosen adapter and are filled first.
    // Without one the rest keeps its defaults: no refresh rates, a desktop of 0 by 0 and both
    // flags false.
    DisplayChoices choices;
    for (int32_t i = 0; i < g_AdapterCount; ++i) choices.adapters.push_back(g_Adapters[i].identifier.description);
    choices.textureReady = g_TextureReady;
    if (!g_Adapter) return choices;
    const DisplayAdapter& chosen = *g_Adapter;
    for (int32_t i = 0; i < chosen.rateCount; ++i) choices.refreshRates.push_back(int(chosen.rates[i]));
    choices.desktopWidth = int(chosen.desktopWidth);
    choices.desktopHeight = int(chosen.desktopHeight);
    choices.textureUsable = chosen.textureUsable != 0;
    choices.backBufferUsable = chosen.backBufferUsable != 0;
    return choices;
}

// These objects are static because g_PageServices keeps plain pointers to them for the whole run.
MachineActions g_MachineActions;
HostFiles g_HostFiles;
SnapshotSlots g_SnapshotSlots;
Capture g_Capture;

}  // namespace

// The values follow the member order of PageServices. The drive, the display and the joystick are
// functions, so each call sees the state of that moment; g_Drive, for one, may be set after this
// table is initialised.
PageServices g_PageServices = {
    &g_MachineActions, [] { return g_Drive; },   &g_HostFiles, &g_SnapshotSlots, &g_Capture,
    EnumeratedDisplay, HostInputJoystickPresent,
};
