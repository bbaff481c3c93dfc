// The key names of machine_run's key scripts: each ST key by a short name, with the host
// (DirectInput) key code that types it through the front end's key map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct KeyName {
    const char* name;
    uint8_t hostCode;
};

// The whole table (for listing and tests).
const KeyName* KeyNameTable(size_t* count);
// The DirectInput key code of the key with that name (lower case), or -1.
int32_t HostKeyCode(const std::string& name);
