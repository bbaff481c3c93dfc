// Every decision of the host input: the set-up and its messages, the key changes of each poll in
// their order, mouse button changes and joystick directions. Keys
// and buttons are read buffered, so that a tap or click shorter than a frame is not lost: every
// key change reaches its poll in order, a button one transition per poll. Portable; the devices
// are reached through IInputPort.
#pragma once

#include <cstdint>
#include <vector>

#include "frontend/input/input_port.h"
#include "frontend/input/key_change_queue.h"
#include "frontend/input/transition_queue.h"
#include "machine/host.h"

// Joystick bits: the layout of the ST joystick port as the input feed uses it.
constexpr uint8_t kJoyUp = 0x01, kJoyDown = 0x02, kJoyLeft = 0x04, kJoyRight = 0x08, kJoyFire = 0x80;
// An axis beyond this (either way) is a direction; exactly at it is none.
constexpr int32_t kJoystickThreshold = 500;

uint8_t JoystickBitsOf(const JoystickDeviceState& state);

// The message of a failed set-up step (shown with the caption "Input Error").
const char* InputStepMessage(InputStep step);
constexpr const char* kInputErrorCaption = "Input Error";

class InputModel {
public:
    explicit InputModel(IInputPort& port) : m_port(port) {}

    // The seven steps, then the optional game controller, every key up. Null on success, else
    // the failed step's message (everything opened so far is released).
    const char* Init();
    void Release();

    void Acquire();
    void Unacquire();
    // Appends the key changes since the last poll, in their order (none when the keyboard
    // cannot be read).
    void PollKeyboard(std::vector<KeyChange>& changes);
    MouseState ReadMouse();
    void PollJoystick(bool useJoystick);
    uint8_t JoystickBits(bool useJoystick) const;

    bool Acquired() const { return m_acquired; }
    bool JoystickPresent() const { return m_joystickPresent; }

private:
    // Takes one buffered read's events into queue; false when the device could not be read.
    template <typename Queue>
    bool TakeEvents(EventRead read, Queue& queue);

    IInputPort& m_port;
    bool m_acquired = false;
    bool m_joystickPresent = false;
    uint8_t m_joystickBits = 0;
    KeyChangeQueue m_keys;
    TransitionQueue m_buttons{2};      // left, right
    std::vector<InputEvent> m_events;  // one read's, kept to save allocations
};
