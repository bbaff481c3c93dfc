/*
 * Merges buffered events with polled state, keeping only a count of waiting transitions per input.
 * Add compares an event with the state reached once all of those are reported, and Poll takes one
 * off per call. The device state decides only for inputs with nothing waiting.
 */
#include "frontend/input/transition_queue.h"

#include <algorithm>

TransitionQueue::TransitionQueue(int inputs) : m_down(inputs), m_changed(inputs), m_pending(inputs) {}

void TransitionQueue::Clear() {
    std::fill(m_down.begin(), m_down.end(), 0);
    std::fill(m_changed.begin(), m_changed.end(), 0);
    DropPending();
}

void TransitionQueue::Add(int input, bool down) {
    if (down == Latest(input)) return;
    uint8_t& pending = m_pending[input];
    // Only the count's parity gives the latest state, so at the limit taking one off records the
    // event as well as adding one: 16 becomes 15, and the opposite event makes it 16 again.
    if (pending < kMaxPending) ++pending;
    else --pending;
}

void TransitionQueue::DropPending() { std::fill(m_pending.begin(), m_pending.end(), 0); }

void TransitionQueue::Poll(const uint8_t* state) {
    for (size_t i = 0; i < m_down.size(); ++i) {
        const uint8_t down = (state[i] & 0x80) ? 1 : 0;
        // Tested before the count goes down, or the last waiting transition would be missed.
        m_changed[i] = m_pending[i] > 0 || down != m_down[i];
        if (m_pending[i] > 0) --m_pending[i];
        if (m_changed[i]) m_down[i] ^= 1;
    }
}
