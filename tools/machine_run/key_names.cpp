#include "tools/machine_run/key_names.h"

#include <iterator>

namespace {

// By ST key. Where the host key differs from the ST key (Help, Undo, Delete, the cursor keys,
// the keypad) the code is the host key that the key map turns into it; the cursor keys come
// from the block above the arrows, which types them also while the arrows are the joystick.
constexpr KeyName kKeyNames[] = {
    {"esc", 0x01},      {"1", 0x02},        {"2", 0x03},         {"3", 0x04},         {"4", 0x05},
    {"5", 0x06},        {"6", 0x07},        {"7", 0x08},         {"8", 0x09},         {"9", 0x0A},
    {"0", 0x0B},        {"minus", 0x0C},    {"equals", 0x0D},    {"backspace", 0x0E}, {"tab", 0x0F},
    {"q", 0x10},        {"w", 0x11},        {"e", 0x12},         {"r", 0x13},         {"t", 0x14},
    {"y", 0x15},        {"u", 0x16},        {"i", 0x17},         {"o", 0x18},         {"p", 0x19},
    {"lbracket", 0x1A}, {"rbracket", 0x1B}, {"return", 0x1C},    {"control", 0x1D},   {"a", 0x1E},
    {"s", 0x1F},        {"d", 0x20},        {"f", 0x21},         {"g", 0x22},         {"h", 0x23},
    {"j", 0x24},        {"k", 0x25},        {"l", 0x26},         {"semicolon", 0x27}, {"apostrophe", 0x28},
    {"grave", 0x29},    {"lshift", 0x2A},   {"backslash", 0x2B}, {"z", 0x2C},         {"x", 0x2D},
    {"c", 0x2E},        {"v", 0x2F},        {"b", 0x30},         {"n", 0x31},         {"m", 0x32},
    {"comma", 0x33},    {"period", 0x34},   {"slash", 0x35},     {"rshift", 0x36},    {"alt", 0x38},
    {"space", 0x39},    {"capslock", 0x3A}, {"f1", 0x3B},        {"f2", 0x3C},        {"f3", 0x3D},
    {"f4", 0x3E},       {"f5", 0x3F},       {"f6", 0x40},        {"f7", 0x41},        {"f8", 0x42},
    {"f9", 0x43},       {"f10", 0x44},      {"help", 0xB7},      {"undo", 0x46},      {"insert", 0xD2},
    {"delete", 0xC9},   {"up", 0xC7},       {"down", 0xCF},      {"left", 0xD3},      {"right", 0xD1},
    {"kpminus", 0x4A},  {"kpplus", 0x4E},   {"kpstar", 0x37},    {"kpslash", 0xB5},   {"kp0", 0x52},
    {"kp1", 0x4F},      {"kp2", 0x50},      {"kp3", 0x51},       {"kp4", 0x4B},       {"kp5", 0x4C},
    {"kp6", 0x4D},      {"kp7", 0x47},      {"kp8", 0x48},       {"kp9", 0x49},
};

}  // namespace

const KeyName* KeyNameTable(size_t* count) {
    *count = std::size(kKeyNames);
    return kKeyNames;
}

int32_t HostKeyCode(const std::string& name) {
    for (const KeyName& k : kKeyNames)
        if (name == k.name) return k.hostCode;
    return -1;
}
