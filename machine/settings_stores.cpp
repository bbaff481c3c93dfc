// Choosing the store the settings are loaded from, and saving them to both stores.
#include <filesystem>
#include <string>
#include <system_error>

#include "machine/settings.h"
#include "machine/settings_io.h"
#include "machine/user_profile.h"
#include "regular_file.h"

namespace {

namespace fs = std::filesystem;

// The ini file is written as a copy beside it (so the sections and keys that are not ours stay),
// which then replaces it: a failed save leaves the old file whole.
bool SaveIniSettings() {
    const fs::path target = kIniProfilePath;
    const fs::path replacement = std::string(kIniProfilePath) + ".new";
    std::error_code error;
    fs::remove(replacement, error);
    if (fs::exists(target, error) && !fs::copy_file(target, replacement, error)) return false;
    std::unique_ptr<CUserProfile> store = MakeIniProfile();
    if (store->Open(replacement.string().c_str())) {
        WriteSettings(*store);
        store->Close();
        if (fs::exists(replacement, error)) {
            fs::rename(replacement, target, error);
            if (!error) return true;
        }
    }
    fs::remove(replacement, error);
    return false;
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
