#pragma once

// A small zip archive made in a test: stored members, each a local header, its name and its bytes.

#include "floppy/crc32.h"

#include <cstdint>
#include <string>
#include <vector>

struct StoredMember {
    std::string name;
    std::vector<uint8_t> bytes;
};

inline std::vector<uint8_t> StoredZip(const std::vector<StoredMember>& members) {
    std::vector<uint8_t> archive;
    auto le = [&archive](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) archive.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    for (const StoredMember& member : members) {
        const uint32_t size = static_cast<uint32_t>(member.bytes.size());
        le(0x04034B50, 4);
        le(10, 2);  // version needed
        le(0, 2);   // flags
        le(0, 2);   // stored
        le(0, 4);   // time and date
        le(Crc32Update(0xFFFFFFFF, member.bytes.data(), member.bytes.size()) ^ 0xFFFFFFFFu, 4);
        le(size, 4);
        le(size, 4);
        le(static_cast<uint32_t>(member.name.size()), 2);
        le(0, 2);  // no extra field
        archive.insert(archive.end(), member.name.begin(), member.name.end());
        archive.insert(archive.end(), member.bytes.begin(), member.bytes.end());
    }
    return archive;
}
