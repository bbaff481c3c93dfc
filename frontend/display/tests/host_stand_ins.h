// The host calls of machine/host.h that the display output makes, recorded for the tests: the
// sleeps, the message boxes, and a counter in milliseconds that moves on by one at every read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HostStandIns {
    std::vector<std::string> messages;  // "CAPTION: TEXT"
    uint32_t sleptMs = 0;
    uint64_t nowMs = 0;
    void Reset() { *this = {}; }
};

extern HostStandIns g_Host;
