// The list of known TOS and cartridge images, and loading them into the ROM and cartridge areas.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "board/st_memory.h"  // g_RomBase

enum RomKind : int32_t { kRomTos = 0, kRomDiagnosticCart = 1, kRomApplicationCart = 2 };

constexpr size_t kRomPathMax = 255;  // characters of a RomEntry path
constexpr size_t kRomHeaderBytes = 64;

struct RomEntry {
    int32_t active;
    int32_t id;
    int32_t kind;
    std::string path;
    uint8_t header[kRomHeaderBytes];  // the file's first bytes as they stand in it
};

// The kind told by a file's first bytes (68000 order); -1 when it is no ROM image.
int32_t RomKindOf(const uint8_t* header, size_t bytes);
// The address a TOS header (at least 12 bytes) says its image is built for.
uint32_t TosHeaderBase(const uint8_t* header);

class CRomList {
public:
    CRomList() = default;
    void Clear();
    int32_t Add(const char* path);
    void Remove(int32_t id);
    const uint8_t* GetHeader(int32_t id) const;
    int32_t GetKind(int32_t id) const;
    int32_t Count() const;
    int32_t IdAt(int32_t index) const;
    const char* GetPath(int32_t id) const;
    int32_t IsActive(int32_t id) const;
    void SetActive(int32_t id);
    // which = 0: the first active TOS; otherwise the first active cartridge; -1 when none.
    int32_t FindActive(int32_t which) const;

private:
    const RomEntry* Find(int32_t id) const;
    int32_t m_nextId = 0;
    std::list<RomEntry> m_entries;  // newest first
};

extern CRomList g_RomList;

class CUserProfile;

// The "ROMS" settings section: "Count", then "ROM%d" (the path) and "Active%d" for each entry,
// index 0 the newest. At most kMaxRomListEntries entries are read or written; an entry whose
// file is gone, or is no ROM image, is dropped at load.
constexpr int32_t kMaxRomListEntries = 256;
void ReadRomListSection(CUserProfile& store, CRomList& list);
void WriteRomListSection(CUserProfile& store, const CRomList& list);

extern bool g_TosLoaded;
extern std::string g_TosPath;

// Loads a TOS image into the ROM area and moves the ROM window to its base. The image must be a
// regular file, a TOS by its first word, 192 KB at $FC0000 or 256 KB at any other base its header
// names, an even base outside RAM, the cartridge and the I/O page and ending below $FF0000. All
// is checked before the ROM area changes: on failure the running TOS stays as it was (ROM area,
// window, path) and `error`, when given, says why for the user.
bool LoadTosImage(const char* path, std::string* error = nullptr);

// Loads a cartridge image (at most 128 KB) into the cartridge area; the area is all $FF before
// the load and after a failure. A null path only empties the area.
bool LoadCartridgeImage(const char* path);
