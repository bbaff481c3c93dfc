#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// A reader of MSA files written for the tests alone, from the format's description and with
// nothing of the writer's code: the decoded disk in logical sector order, or nothing when the
// file is malformed.
struct DecodedMsa {
    int sectorsPerTrack = 0;
    int sides = 0;
    int tracks = 0;
    std::vector<std::uint8_t> disk;
};

std::optional<DecodedMsa> DecodeMsa(const std::vector<std::uint8_t>& file);
