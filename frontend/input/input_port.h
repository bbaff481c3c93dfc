// The few calls the input model needs of the host's input devices (DirectInput 8 in Kovra.exe,
// a scripted fake in the tests). Each call does one device operation and decides nothing.
#pragma once

#include <cstdint>
#include <vector>

// The set-up steps of the keyboard and mouse, in their order.
enum class InputStep {
    kCreateInput,
    kCreateMouse,
    kMouseFormat,
    kMouseCooperation,  // exclusive, foreground, for the main window
    kCreateKeyboard,
    kKeyboardFormat,
    kKeyboardCooperation,  // exclusive, foreground
};
constexpr int kInputSteps = 7;

// The mouse device's state: relative motion since the last read, button bytes with bit 7 = down.
struct MouseDeviceState {
    int32_t x, y, z;
    uint8_t buttons[4];
};

// One event of a device's buffer: the input (a mouse button, 0 left and 1 right, or a key code)
// went down or up.
struct InputEvent {
    uint8_t input;
    bool down;
};

// A buffered read: every event since the last read, or some were lost (the buffer overflowed,
// or the device keeps none), or the device could not be read.
enum class EventRead { kRead, kLost, kFailed };

// What of a game controller's state is used: axes in -1000 ... 1000, button 0 bit 7 = down.
struct JoystickDeviceState {
    int32_t x, y;
    uint8_t button0;
};

class IInputPort {
public:
    virtual ~IInputPort() = default;
    virtual bool Open(InputStep step) = 0;
    // The first game controller that can be created, fully set up (extended format, every axis
    // ranged -1000 ... 1000, exclusive and foreground, acquired); false when there is none or a
    // step failed.
    virtual bool OpenJoystick() = 0;
    // Releases every device and the input object that exist.
    virtual void ReleaseAll() = 0;
    virtual bool HasMouse() const = 0;

    // Gives the devices' window the keyboard focus. A mouse acquired while no window has it
    // reads no motion until the program ends (seen under Wine after a page whose control had the
    // focus was closed to run the machine).
    virtual void FocusWindow() = 0;
    virtual void AcquireMouseAndKeyboard() = 0;
    virtual void UnacquireMouseAndKeyboard() = 0;
    // The buffered events since the last read, in order, appended to events. Read before the
    // state, so that the state is never older than the events.
    virtual EventRead ReadKeyboardEvents(std::vector<InputEvent>* events) = 0;
    virtual bool ReadKeyboard(uint8_t state[256]) = 0;
    virtual void AcquireKeyboard() = 0;
    virtual EventRead ReadMouseEvents(std::vector<InputEvent>* events) = 0;
    virtual bool ReadMouse(MouseDeviceState* state) = 0;
    virtual void AcquireMouse() = 0;
    virtual bool PollJoystick() = 0;
    virtual bool ReadJoystick(JoystickDeviceState* state) = 0;
    virtual void AcquireJoystick() = 0;
};
