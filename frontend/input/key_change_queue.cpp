/*
 * Merges buffered key events with the polled key state into one ordered list of changes. Add drops
 * an event that repeats what m_latest already shows; Poll reports the waiting changes, then lets
 * the state correct m_down, and ends by bringing m_latest back in line with it.
 */
#include "frontend/input/key_change_queue.h"

#include <cstring>

void KeyChangeQueue::Clear() {
    std::memset(m_down, 0, sizeof m_down);
    std::memset(m_stateAhead, 0, sizeof m_stateAhead);
    DropPending();
}

void KeyChangeQueue::Add(int key, bool down) {
    if (key < 0 || key >= Inputs() || (m_latest[key] != 0) == down || m_pending.size() >= kMaxPending) return;
    m_pending.push_back({static_cast<uint8_t>(key), down});
    m_latest[key] = down ? 1 : 0;
}

void KeyChangeQueue::DropPending() {
    m_pending.clear();
    std::memcpy(m_latest, m_down, sizeof m_latest);
    m_takeState = true;
}

void KeyChangeQueue::Poll(const uint8_t* state, std::vector<KeyChange>& out) {
    for (const KeyChange& change : m_pending) {
        out.push_back(change);
        m_down[change.code] = change.down ? 1 : 0;
    }
    for (int key = 0; key < Inputs(); ++key) {
        const uint8_t down = (state[key] & 0x80) ? 1 : 0;
        // Stored as 1 or 2 so that 0 can mean no difference. A key last reported up but down in
        // the state gives 2; the next poll finds 2 again and reports it.
        const uint8_t ahead = down == m_down[key] ? 0 : down + 1;
        // Taken once it has shown the same change at two polls in a row.
        const bool take = ahead != 0 && (m_takeState || m_stateAhead[key] == ahead);
        if (take) {
            out.push_back({static_cast<uint8_t>(key), down != 0});
            m_down[key] = down;
        }
        m_stateAhead[key] = take ? 0 : ahead;
    }
    m_pending.clear();
    std::memcpy(m_latest, m_down, sizeof m_latest);
    m_takeState = false;
}
