// Keys read both as the keyboard's buffered events and as its state, reported as every change
// in the order it happened: keys changed close together keep their order, and a key pressed and
// released between two polls gives both changes. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine/host.h"

class KeyChangeQueue {
public:
    // At most this many changes wait for a poll; an event beyond them is dropped and the state
    // decides.
    static constexpr size_t kMaxPending = 1024;

    KeyChangeQueue() { Clear(); }

    // Every key up, nothing waiting.
    void Clear();
    // A buffered event, in the order read: the key is down or up now.
    void Add(int key, bool down);
    // Events were lost (the device's buffer overflowed): the next poll takes the state.
    void DropPending();
    // One poll: the changes waiting, in order, then one for each key whose state (bit 7 = down,
    // one byte per key) differs from where they left it, as the state was at this poll and the
    // last (lost events, a key held while the device was acquired). The state read after the
    // events may be ahead of them; its change then comes as an event by the next poll, in order.
    // After Clear or DropPending the first poll takes the state at once.
    void Poll(const uint8_t* state, std::vector<KeyChange>& out);

    static constexpr int Inputs() { return 256; }
    bool Down(int key) const { return m_down[key] != 0; }

private:
    uint8_t m_down[256];        // as the last poll reported
    uint8_t m_latest[256];      // with the changes waiting
    uint8_t m_stateAhead[256];  // what the last poll's state showed ahead of it: 0 nothing, 1 up, 2 down
    bool m_takeState = true;
    std::vector<KeyChange> m_pending;
};
