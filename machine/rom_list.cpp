/*
 * Keeps a list of ROM image files recognised by their first bytes, and separately loads a chosen
 * image into the emulated ROM or cartridge area. The list holds paths, headers and active flags
 * only: marking an entry active loads nothing, so a caller takes the id from FindActive, then the
 * path from GetPath, and passes that to a loader. Activation keeps at most one TOS and one
 * cartridge active. Loading a TOS also sets the ROM base and window and the first bytes of RAM,
 * which have to agree with the image.
 */
#include "machine/rom_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "machine/memory_files.h"
#include "machine/memory_maps.h"
#include "board/st_memory.h"
#include "host_files/name_case.h"
#include "host_files/regular_file.h"

CRomList g_RomList;
bool g_TosLoaded;
std::string g_TosPath;

namespace {

uint32_t BigEndian32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

bool IsCartridge(int32_t kind) { return kind == kRomDiagnosticCart || kind == kRomApplicationCart; }

// Reads up to 64 bytes of the file's start; the count read, or -1 when it is no regular file that opens.
long ReadHeader(const char* path, uint8_t* header) {
    std::FILE* f = OpenRegularFile(path);
    if (!f) return -1;
    // Zeroed first, so a file shorter than 64 bytes leaves zeros, not stale bytes, after its end.
    std::memset(header, 0, kRomHeaderBytes);
    const long n = static_cast<long>(std::fread(header, 1, kRomHeaderBytes, f));
    std::fclose(f);
    return n;
}

// The highest image just fits: $FC0000 + $30000 gives an end of exactly $FF0000, which passes
// because end is exclusive.
bool TosPlacementValid(uint32_t base, uint32_t bytes) {
    // Summed in 64 bits, since a header can name a base near $FFFFFFFF and a 32-bit sum would wrap
    // to a small end that passes the test below.
    const uint64_t end = static_cast<uint64_t>(base) + bytes;  // one past the last byte
    if (base & 1) return false;
    if (base < kStRamBytes || end > 0xFF0000) return false;
    const bool overlapsCart = base < kCartBase + kStCartBytes && end > kCartBase;
    return !overlapsCart;
}

}  // namespace

uint32_t TosHeaderBase(const uint8_t* header) { return BigEndian32(header + 8); }

int32_t RomKindOf(const uint8_t* header, size_t bytes) {
    if (bytes >= 2) {
        const uint32_t word = (static_cast<uint32_t>(header[0]) << 8) | header[1];
        if (word == 0x602E || word == 0x601E) return kRomTos;
    }
    if (bytes >= 4) {
        const uint32_t first = BigEndian32(header);
        if (first == 0xFA52235F) return kRomDiagnosticCart;
        if (first == 0xABCDEF42) return kRomApplicationCart;
    }
    return -1;
}

void CRomList::Clear() {
    m_entries.clear();
    m_nextId = 0;
}

// Returns the new id, or -1 when the path is null, too long, already listed in any letter case, or
// no ROM image. An id is used up only on success and is not given out again until Clear restarts
// at 0.
int32_t CRomList::Add(const char* path) {
    if (!path || std::strlen(path) > kRomPathMax) return -1;
    for (const RomEntry& e : m_entries)
        if (SameNameNoCase(e.path, path)) return -1;
    RomEntry entry{};
    const long n = ReadHeader(path, entry.header);
    if (n < 0) return -1;
    entry.kind = RomKindOf(entry.header, static_cast<size_t>(n));
    if (entry.kind < 0) return -1;
    entry.path = path;
    entry.id = m_nextId++;
    entry.active = 0;
    m_entries.push_front(entry);
    return entry.id;
}

void CRomList::Remove(int32_t id) {
    m_entries.remove_if([id](const RomEntry& e) { return e.id == id; });
}

const RomEntry* CRomList::Find(int32_t id) const {
    for (const RomEntry& e : m_entries)
        if (e.id == id) return &e;
    return nullptr;
}

const uint8_t* CRomList::GetHeader(int32_t id) const {
    const RomEntry* e = Find(id);
    return e ? e->header : nullptr;
}

int32_t CRomList::GetKind(int32_t id) const {
    const RomEntry* e = Find(id);
    return e ? e->kind : -1;
}

int32_t CRomList::Count() const { return static_cast<int32_t>(m_entries.size()); }

// Walks the list counting index down to 0, so an index past the end gives -1. Positions shift when
// an entry is added or removed; ids don't.
int32_t CRomList::IdAt(int32_t index) const {
    if (index < 0) return -1;
    for (const RomEntry& e : m_entries)
        if (index-- == 0) return e.id;
    return -1;
}

// The pointer belongs to the entry and dies with it; adding or removing other entries leaves it
// valid.
const char* CRomList::GetPath(int32_t id) const {
    const RomEntry* e = Find(id);
    return e ? e->path.c_str() : nullptr;
}

int32_t CRomList::IsActive(int32_t id) const {
    const RomEntry* e = Find(id);
    return e ? e->active : 0;
}

// Choosing a TOS turns it on and every other TOS off, while choosing the active cartridge again
// turns it off. Both cartridge kinds share one slot. An id not in the list, such as -1, clears the
// cartridges and leaves the TOS as it is.
void CRomList::SetActive(int32_t id) {
    const RomEntry* target = Find(id);
    if (!target) {
        for (RomEntry& e : m_entries)
            if (IsCartridge(e.kind)) e.active = 0;
        return;
    }
    const bool tos = target->kind == kRomTos;
    for (RomEntry& e : m_entries) {
        if (e.id == id) e.active = tos ? 1 : !e.active;
        else if (tos ? e.kind == kRomTos : IsCartridge(e.kind)) e.active = 0;
    }
}

int32_t CRomList::FindActive(int32_t which) const {
    for (const RomEntry& e : m_entries)
        if (e.active && (which == 0 ? e.kind == kRomTos : IsCartridge(e.kind))) return e.id;
    return -1;
}

namespace {

constexpr uint32_t kTos192Base = 0xFC0000;
constexpr uint32_t kTos192Bytes = 0x30000;
constexpr uint32_t kTos256Bytes = 0x40000;

// The whole image read and checked; false with the reason.
bool ReadTosImage(const char* path, std::vector<uint8_t>& bytes, uint32_t& base, std::string& why) {
    const FileProblem problem = ReadRegularFile(path ? path : "", kStRomBytes, bytes);
    if (problem != FileProblem::kNone) {
        why = problem == FileProblem::kTooLarge ? "is larger than 256 KB" : FileProblemText(problem);
        return false;
    }
    // The base address is read from bytes 8 to 11, hence the minimum of 12.
    if (bytes.size() < 12 || RomKindOf(bytes.data(), bytes.size()) != kRomTos) {
        why = "is not a TOS image";
        return false;
    }
    base = TosHeaderBase(bytes.data());
    // A TOS at $FC0000 is 192 KB; one elsewhere (its header says where) 256 KB.
    const uint32_t expected = base == kTos192Base ? kTos192Bytes : kTos256Bytes;
    if (bytes.size() != expected) {
        why = "is " + std::to_string(bytes.size()) + " bytes where a TOS image for its base is " +
              std::to_string(expected);
        return false;
    }
    if (!TosPlacementValid(base, expected)) {
        why = "names a base address where no ROM can be";
        return false;
    }
    return true;
}

}  // namespace

bool LoadTosImage(const char* path, std::string* error) {
    std::vector<uint8_t> bytes;
    uint32_t base = 0;
    std::string why;
    if (!ReadTosImage(path, bytes, base, why)) {
        if (error) *error = "The TOS image " + std::string(path ? path : "") + " " + why + ".";
        return false;
    }
    // A 192 KB image leaves the last 64 KB of the area at $FF.
    std::memset(g_StRomHost, 0xFF, kStRomBytes);
    CopySwapped(bytes, g_StRomHost);
    g_RomBase = base;
    MoveRomWindow(base, static_cast<uint32_t>(bytes.size()));
    // The 68000 fetches its initial stack pointer and program counter from addresses 0 to 7 at
    // reset, so the image's first 8 bytes must also stand at the start of RAM. Both areas take the
    // same byte order here, so a plain copy after the swap is enough.
    std::memcpy(g_StRamHost, g_StRomHost, 8);
    g_TosPath = path;
    g_TosLoaded = true;
    return true;
}

bool LoadCartridgeImage(const char* path) {
    std::memset(g_StCartHost, 0xFF, kStCartBytes);
    if (!path) return false;
    if (LoadFileSwapped(path, g_StCartHost, kStCartBytes) < 0) {
        // Filled again so that no part of a failed load can stay behind.
        std::memset(g_StCartHost, 0xFF, kStCartBytes);
        return false;
    }
    return true;
}
