/*
 * Turns the host's key changes into held and hit states, and queues their ST scancodes for the
 * keyboard processor. The hits are rebuilt at each poll, so a key tapped between two polls reads
 * as hit until the next poll, though no longer as down.
 */
#include "machine/host_keys.h"

#include <cstring>
#include <vector>

#include "machine/devices.h"
#include "machine/host.h"

uint8_t g_HostKeysDown[256];

namespace {

uint8_t g_hit[256];         // down at the last poll or pressed in its changes
uint8_t g_hitShifted[256];  // so, with a Shift key down then
std::vector<KeyChange> g_changes;

bool ShiftDown() { return g_HostKeysDown[kKeyLeftShift] || g_HostKeysDown[kKeyRightShift]; }

void NoteHit(uint8_t code) {
    g_hit[code] = 1;
    if (ShiftDown()) g_hitShifted[code] = 1;
}

}  // namespace

void HostKeysPoll() {
    g_changes.clear();
    HostInputPollKeyboard(g_changes);
    std::memset(g_hit, 0, sizeof g_hit);
    std::memset(g_hitShifted, 0, sizeof g_hitShifted);
    for (const KeyChange& change : g_changes) {
        // A change to the state the key already has queues no second scancode.
        if ((g_HostKeysDown[change.code] != 0) == change.down) continue;
        g_HostKeysDown[change.code] = change.down ? 1 : 0;
        if (change.down) NoteHit(change.code);
        const uint8_t scan = g_DikToStScan[change.code];
        // Bit 7 marks a release: scancode 0x1E goes out as 0x9E.
        if (scan != 0) IkbdQueueKey(change.down ? scan & 0x7F : scan | 0x80);
    }
    // Held keys count as hit at each poll, with the Shift state left after all changes.
    for (int code = 0; code < 256; ++code)
        if (g_HostKeysDown[code]) NoteHit(static_cast<uint8_t>(code));
}

void HostKeysForget() {
    std::memset(g_HostKeysDown, 0, sizeof g_HostKeysDown);
    std::memset(g_hit, 0, sizeof g_hit);
    std::memset(g_hitShifted, 0, sizeof g_hitShifted);
}

bool HostKeyDown(int32_t code) { return g_HostKeysDown[code & 0xFF] != 0; }
bool HostKeyHit(int32_t code) { return g_hit[code & 0xFF] != 0; }
bool HostKeyHitWithShift(int32_t code) { return g_hitShifted[code & 0xFF] != 0; }
