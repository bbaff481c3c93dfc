/*
 * Turns raw device reads into key changes, mouse states and joystick bits, and reacquires a device
 * that could not be read. Keyboard and mouse polls share one scratch vector: the port fills it,
 * TakeEvents empties it into that device's queue, and the state read afterwards settles what the
 * events missed. The joystick has no queue; a poll stores its bits, to be fetched later.
 */
#include "frontend/input/input_model.h"

namespace {

constexpr const char* kStepMessages[kInputSteps] = {
    "Could not create main DInput object",
    "Could not create DirectX Mouse Device",
    "Unable to set the DirectX Mouse data format.",
    "Unable to set the DirectX Mouse cooperative level.",
    "Could not create DirectX Keyboard Device",
    "Unable to set the DirectX Keyboard data format.",
    "Unable to set the DirectX Keyboard cooperative level.",
};

constexpr int kJoystickAttempts = 2;

}  // namespace

// Positive y is down. The axes are tested separately, so a diagonal sets two bits: x = 1000, y =
// -1000 gives kJoyRight | kJoyUp, 0x09.
uint8_t JoystickBitsOf(const JoystickDeviceState& state) {
    uint8_t bits = 0;
    if (state.y > kJoystickThreshold) bits |= kJoyDown;
    if (state.y < -kJoystickThreshold) bits |= kJoyUp;
    if (state.x < -kJoystickThreshold) bits |= kJoyLeft;
    if (state.x > kJoystickThreshold) bits |= kJoyRight;
    if (state.button0 & 0x80) bits |= kJoyFire;
    return bits;
}

const char* InputStepMessage(InputStep step) { return kStepMessages[static_cast<int>(step)]; }

const char* InputModel::Init() {
    for (int i = 0; i < kInputSteps; ++i) {
        const auto step = static_cast<InputStep>(i);
        if (!m_port.Open(step)) {
            m_port.ReleaseAll();
            return InputStepMessage(step);
        }
    }
    // The controller is optional: false here leaves the joystick bits at 0, and Init still
    // succeeds.
    m_joystickPresent = m_port.OpenJoystick();
    m_keys.Clear();
    return nullptr;
}

void InputModel::Release() {
    if (m_acquired) m_port.UnacquireMouseAndKeyboard();
    m_acquired = false;
    m_joystickPresent = false;
    m_port.ReleaseAll();
}

void InputModel::Acquire() {
    if (!m_port.HasMouse()) return;
    m_port.FocusWindow();
    m_port.AcquireMouseAndKeyboard();
    m_acquired = true;
    // What the buffers held from before belongs to no running machine: the first polls take
    // the devices' states. They compare against every key up: a key held now reads as pressed.
    m_events.clear();
    m_port.ReadKeyboardEvents(&m_events);
    m_port.ReadMouseEvents(&m_events);
    m_events.clear();
    m_buttons.DropPending();
    m_keys.Clear();
}

void InputModel::Unacquire() {
    if (!m_port.HasMouse()) return;
    m_port.UnacquireMouseAndKeyboard();
    m_acquired = false;
}

void InputModel::PollKeyboard(std::vector<KeyChange>& changes) {
    // A failed read may leave its buffer half written: only a good one is taken, so a failed
    // poll reports no key changes (the events read before it wait for the next).
    uint8_t read[256];
    // The || skips the state read when the events could not be read. Reacquiring readies the
    // keyboard for the next poll; this one is not tried again.
    if (!TakeEvents(m_port.ReadKeyboardEvents(&m_events), m_keys) || !m_port.ReadKeyboard(read)) {
        m_port.AcquireKeyboard();
        return;
    }
    m_keys.Poll(read, changes);
}

MouseState InputModel::ReadMouse() {
    MouseDeviceState read = {};
    if (!TakeEvents(m_port.ReadMouseEvents(&m_events), m_buttons) || !m_port.ReadMouse(&read)) {
        m_port.AcquireMouse();
        // m_buttons is not polled on this path, so button events already queued come out at the
        // next good read.
        return MouseState{};
    }
    m_buttons.Poll(read.buttons);
    MouseState out = {};
    out.dx = read.x;
    out.dy = read.y;
    out.left = m_buttons.Down(0);
    out.right = m_buttons.Down(1);
    out.leftChanged = m_buttons.Changed(0);
    out.rightChanged = m_buttons.Changed(1);
    return out;
}

void InputModel::PollJoystick(bool useJoystick) {
    // Cleared first, so that two failed attempts leave no direction held from the poll before.
    m_joystickBits = 0;
    if (!m_joystickPresent || !useJoystick) return;
    for (int attempt = 0; attempt < kJoystickAttempts; ++attempt) {
        if (!m_port.PollJoystick()) {
            m_port.AcquireJoystick();
            continue;
        }
        JoystickDeviceState state = {};
        if (m_port.ReadJoystick(&state)) {
            m_joystickBits = JoystickBitsOf(state);
            return;
        }
    }
}

uint8_t InputModel::JoystickBits(bool useJoystick) const {
    return m_joystickPresent && useJoystick ? m_joystickBits : 0;
}

template <typename Queue>
bool InputModel::TakeEvents(EventRead read, Queue& queue) {
    // After a loss both the queued events and those just read are discarded, and the state
    // decides. A failed read leaves the queue as it was.
    if (read == EventRead::kLost) queue.DropPending();
    if (read == EventRead::kRead)
        for (const InputEvent& event : m_events)
            if (event.input < queue.Inputs()) queue.Add(event.input, event.down);
    m_events.clear();
    return read != EventRead::kFailed;
}
