/*
 * Copies bytes between files and emulated memory, and formats the crash log from g_Cpu and one
 * long of RAM. Emulated words lie byte-swapped in host memory, so 68000 address n is host offset n
 * ^ 1. Loading and dumping both apply that swap, which keeps the files in 68000 byte order.
 */
#include "machine/memory_files.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "board/st_memory.h"
#include "host_files/regular_file.h"
#include "host_files/replace_file.h"

int32_t LoadFileSwapped(const char* path, uint8_t* destination, uint32_t capacity) {
    if (!path || !path[0] || !path[1]) return -1;
    std::vector<uint8_t> bytes;
    if (ReadRegularFile(path, capacity, bytes) != FileProblem::kNone) return -1;
    CopySwapped(bytes, destination);
    return static_cast<int32_t>(bytes.size());
}

void CopySwapped(const std::vector<uint8_t>& bytes, uint8_t* destination) {
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        destination[i + 1] = bytes[i];
        destination[i] = bytes[i + 1];
    }
    // With 3 bytes the last goes to destination[3] and destination[2] keeps its old value, so the
    // buffer needs room for the size rounded up to even.
    if (bytes.size() & 1) destination[bytes.size()] = bytes.back();  // odd host byte of the last word
}

bool DumpMemorySwapped(const char* path, uint32_t start, uint32_t size, std::string& error) {
    // start is tested first, so the subtraction cannot wrap, as start + size could.
    if (!g_StMemory || start > kStMemoryBytes || size > kStMemoryBytes - start) {
        char text[96];
        std::snprintf(text, sizeof text, ": $%x %s from $%x %s outside the emulated memory", unsigned(size),
                      size == 1 ? "byte" : "bytes", unsigned(start), size == 1 ? "lies" : "lie");
        error = path + std::string(text);
        return false;
    }
    std::vector<uint8_t> bytes(size);
    // From start 2 this reads host bytes 3, 2, 5, 4; an odd start works too, since each address is
    // swapped singly.
    for (uint32_t i = 0; i < size; ++i) bytes[i] = g_StMemory[(start + i) ^ 1];
    return ReplaceFileSafely(path, bytes, error);
}

std::string CrashLogText() {
    std::string log;
    const auto line = [&log](const char* format, auto... values) {
        char text[64];
        std::snprintf(text, sizeof text, format, values...);
        log += text;
    };
    line("PC: $%08x  SR: $%04x\n", g_Cpu.pc, g_Cpu.sr);
    for (int n = 0; n < 8; ++n) line("D%d: $%08x  A%d: $%08x\n", n, g_Cpu.d[n], n, g_Cpu.a[n]);
    line("ASP: $%08x\n", g_Cpu.otherSp);
    line("Odometer: $%08x\n", static_cast<uint32_t>(g_Cpu.elapsedCycles));
    line("$466 = $%08x\n", StRamReadLong(0x466));
    return log;
}
