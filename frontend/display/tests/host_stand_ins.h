// The host calls of machine/host.h that the display output makes, recorded for the tests (the
// sleeps, the message boxes, and a counter in milliseconds that moves on by one at every read),
// connected with the display itself as the machine's host before the tests run.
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
