// The ROM list in the "ROMS" settings section.
#include <algorithm>
#include <cstdio>

#include "machine/rom_list.h"
#include "machine/user_profile.h"

namespace {

// Longer than any path an entry may hold, so a path that does not fit is refused by
// CRomList::Add rather than cut into another file's name.
constexpr int32_t kPathReadChars = 512;

struct IndexedKey {
    char text[24];
    IndexedKey(const char* format, int32_t index) { std::snprintf(text, sizeof text, format, index); }
};

}  // namespace

void ReadRomListSection(CUserProfile& store, CRomList& list) {
    store.OpenSection("ROMS", false);
    const int32_t count = std::clamp(store.ReadInt("Count", 0), 0, kMaxRomListEntries);
    for (int32_t i = count - 1; i >= 0; --i) {
        char path[kPathReadChars];
        store.ReadString(IndexedKey("ROM%d", i).text, path, kPathReadChars, nullptr);
        const int32_t id = list.Add(path);
        if (id >= 0 && store.ReadInt(IndexedKey("Active%d", i).text, 0) != 0) list.SetActive(id);
    }
    store.CloseSection();
}

void WriteRomListSection(CUserProfile& store, const CRomList& list) {
    store.OpenSection("ROMS", true);
    const int32_t count = std::min(list.Count(), kMaxRomListEntries);
    store.WriteInt("Count", count);
    for (int32_t i = count - 1; i >= 0; --i) {
        const int32_t id = list.IdAt(i);
        store.WriteString(IndexedKey("ROM%d", i).text, list.GetPath(id));
        store.WriteInt(IndexedKey("Active%d", i).text, list.IsActive(id));
    }
    store.CloseSection();
}
