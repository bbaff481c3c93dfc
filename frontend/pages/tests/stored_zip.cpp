/*
 * Builds small zip archives in memory and writes byte vectors to disk. StoredZip appends one local
 * header, name and uncompressed body per name through Put, which lays numbers out low byte first
 * as zip requires.
 */
#include "frontend/pages/tests/stored_zip.h"

#include <cstdio>

#include "floppy/crc32.h"

namespace {

// Put(zip, 10, 2) appends 0A 00.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> StoredZip(const std::vector<std::string>& names) {
    std::vector<uint8_t> zip;
    for (const std::string& name : names) {
        const std::string data = "data of " + name;
        // Zip's CRC-32 starts from all ones and is inverted at the end.
        const uint32_t crc = ~Crc32Update(0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(data.data()), data.size());
        Put(zip, 0x04034B50, 4);
        Put(zip, 10, 2);  // version needed
        Put(zip, 0, 2);   // flags
        Put(zip, 0, 2);   // stored
        Put(zip, 0, 4);   // time and date
        Put(zip, crc, 4);
        Put(zip, static_cast<uint32_t>(data.size()), 4);
        Put(zip, static_cast<uint32_t>(data.size()), 4);
        Put(zip, static_cast<uint32_t>(name.size()), 2);
        Put(zip, 0, 2);
        zip.insert(zip.end(), name.begin(), name.end());
        zip.insert(zip.end(), data.begin(), data.end());
    }
    Put(zip, 0x02014B50, 4);  // where the central directory would begin
    // With the 4-byte signature this makes 46 bytes, the fixed size of a central directory header.
    zip.resize(zip.size() + 42);
    return zip;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes buffered bytes, so its result counts too.
    return std::fclose(f) == 0 && written;
}
