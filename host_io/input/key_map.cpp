#include "host_io/input/key_map.h"

#include <cstring>

#include "chips/ikbd/dik_codes.h"

namespace {

struct KeyPair {
    uint8_t dik, st;
};

// Beyond the main block, whose codes equal the ST's scancodes.
constexpr KeyPair kMovedKeys[] = {
    {0xC7, 0x48}, {0xD3, 0x4B}, {0xD1, 0x4D}, {0xCF, 0x50},  // Home, Delete, Page Down, End: ST cursor keys
    {0xD2, 0x52}, {0xC9, 0x53},                              // Insert, Page Up: ST Insert, Delete
    {0x46, 0x61}, {0xB7, 0x62},                              // Scroll Lock: Undo; Print Screen: Help
    {0xB5, 0x65}, {0x37, 0x66},                              // keypad / and *
    {0x47, 0x67}, {0x48, 0x68}, {0x49, 0x69},                // keypad 7 8 9
    {0x4B, 0x6A}, {0x4C, 0x6B}, {0x4D, 0x6C},                // keypad 4 5 6
    {0x4F, 0x6D}, {0x50, 0x6E}, {0x51, 0x6F},                // keypad 1 2 3
    {0x52, 0x70},                                            // keypad 0
};

struct CodeRange {
    uint8_t first, last;
};

// Esc to right Shift, left Alt to F10, keypad minus, keypad plus.
constexpr CodeRange kSameCodes[] = {{1, 54}, {56, 68}, {74, 74}, {78, 78}};

constexpr KeyPair kArrowKeys[] = {{kDikUp, 0x48}, {kDikDown, 0x50}, {kDikLeft, 0x4B}, {kDikRight, 0x4D}};

}  // namespace

void BuildDikToStScan(uint8_t map[kKeyCodes], bool arrowsForJoystick) {
    std::memset(map, 0, kKeyCodes);
    for (const CodeRange& range : kSameCodes)
        for (int code = range.first; code <= range.last; ++code) map[code] = static_cast<uint8_t>(code);
    for (const KeyPair& key : kMovedKeys) map[key.dik] = key.st;
    MapArrowKeys(map, arrowsForJoystick);
}

void MapArrowKeys(uint8_t map[kKeyCodes], bool arrowsForJoystick) {
    for (const KeyPair& key : kArrowKeys) map[key.dik] = arrowsForJoystick ? 0 : key.st;
}
