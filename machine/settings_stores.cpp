// Choosing the store the settings are loaded from, and saving them to both stores.
#include <memory>
#include <string>
#include <vector>

#include "machine/settings.h"
#include "machine/settings_io.h"
#include "machine/user_profile.h"
#include "host_files/partial_file.h"
#include "host_files/regular_file.h"

namespace {

constexpr size_t kIniLimit = 16u << 20;

// The ini file is written as a copy beside it (so the sections and keys that are not ours stay),
// which then replaces it: a failed save leaves the old file whole.
bool SaveIniSettings() {
    std::vector<uint8_t> old;
    const FileProblem problem = ReadRegularFile(kIniProfilePath, kIniLimit, old);
    if (problem != FileProblem::kNone && problem != FileProblem::kMissing) return false;
    PartialFile copy;
    std::string error;
    if (!copy.Begin(kIniProfilePath, error) || !copy.Write(old.data(), old.size())) return false;
    copy.Release();
    std::unique_ptr<CUserProfile> store = MakeIniProfile();
    if (!store->Open(copy.partialPath().c_str())) return false;
    WriteSettings(*store);
    store->Close();
    return copy.Commit(error);
}

bool SaveRegistrySettings() {
    std::unique_ptr<CUserProfile> store = MakeRegistryProfile();
    if (!store->Open(kRegistryProfileKey)) return false;
    WriteSettings(*store);
    store->Close();
    return true;
}

}  // namespace

void LoadSettings() {
    std::unique_ptr<CUserProfile> store;
    std::string location;
    if (g_OptAutorun) {
        store = MakeIniProfile();
        location = g_AutorunIni;
    } else if (RegularFileOpens(kIniProfilePath)) {
        store = MakeIniProfile();
        location = kIniProfilePath;
    } else {
        store = MakeRegistryProfile();
        location = kRegistryProfileKey;
    }
    const bool opened = store->Open(location.c_str());
    ReadSettings(*store);
    if (opened) store->Close();
}

bool SaveSettings() {
    if (g_OptAutorun) return true;
    const bool ini = SaveIniSettings();
    const bool registry = SaveRegistrySettings();
    return ini && registry;
}
