// Buttons or keys read both as a device's buffered events and as its state, reported one
// transition per input and poll: a press and its release that both fall between two polls are
// both reported, on two polls, instead of neither. Portable.
#pragma once

#include <cstdint>
#include <vector>

class TransitionQueue {
public:
    // At most this many transitions wait per input; beyond it the last press and release are
    // dropped as a pair (the input still ends in its true state).
    static constexpr int kMaxPending = 16;

    explicit TransitionQueue(int inputs);

    // Every input up, nothing waiting.
    void Clear();
    // A buffered event, in the order read: the input is down or up now.
    void Add(int input, bool down);
    // Events were lost (the device's buffer overflowed): the next poll takes the state.
    void DropPending();
    // One poll. An input with a transition waiting takes the next one; any other takes the
    // device's state (bit 7 = down, one byte per input), which finds the changes no event told
    // of (a button held while the device was acquired, lost events, an event the buffer gets
    // only after the state was read).
    void Poll(const uint8_t* state);

    int Inputs() const { return static_cast<int>(m_down.size()); }
    bool Down(int input) const { return m_down[input] != 0; }
    bool Changed(int input) const { return m_changed[input] != 0; }
    int Pending(int input) const { return m_pending[input]; }

private:
    bool Latest(int input) const { return (m_down[input] != 0) != ((m_pending[input] & 1) != 0); }

    // What the last poll reported, whether it changed then, and the transitions waiting
    // (they alternate from the reported state, so a count says them).
    std::vector<uint8_t> m_down, m_changed, m_pending;
};
