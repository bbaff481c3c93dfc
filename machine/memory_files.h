// Files into and out of emulated memory, and the crash log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Loads a file into host memory in the word-swapped layout. The size of the file, or -1 when the
// path is shorter than 2 characters, it names no regular file that reads, or it is longer than
// capacity (then nothing is written).
int32_t LoadFileSwapped(const char* path, uint8_t* destination, uint32_t capacity);
// The bytes into host memory in the word-swapped layout (an odd last byte to its word's high half).
void CopySwapped(const std::vector<uint8_t>& bytes, uint8_t* destination);

// Writes size bytes of g_StMemory from block offset start on (RAM from 0, the TOS ROM area from
// $400000, the cartridge area from $440000) in 68000 byte order, replacing the file safely; the
// block is not changed. A range not wholly inside the block is refused. False with a reason for
// the user when refused or the file is not replaced.
bool DumpMemorySwapped(const char* path, uint32_t start, uint32_t size, std::string& error);

// The crash log's text: the registers at a crash (the run loop's writer puts it on disk).
std::string CrashLogText();
