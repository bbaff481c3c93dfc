// A scripted input port: each device call answers from the fields and is recorded by name.
#pragma once

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "frontend/input/input_port.h"

// One buffered read as the device gives it.
struct FakeEventRead {
    EventRead read;
    std::vector<InputEvent> events;
};

struct FakeInputPort : IInputPort {
    int failingStep = -1;  // the set-up step that fails, -1 none
    bool joystick = false;
    bool mouseExists = true;
    bool keyboardReads = true;
    uint8_t keyboard[256] = {};
    // Mouse reads and joystick polls and reads in order; empty: the call fails.
    std::deque<MouseDeviceState> mouseReads;
    std::deque<bool> joystickPolls;
    std::deque<JoystickDeviceState> joystickReads;
    // Buffered reads in order; empty: read, no events.
    std::deque<FakeEventRead> keyboardEvents;
    std::deque<FakeEventRead> mouseEvents;
    std::vector<std::string> calls;

    bool Open(InputStep step) override {
        calls.push_back("Open " + std::to_string(static_cast<int>(step)));
        return static_cast<int>(step) != failingStep;
    }
    bool OpenJoystick() override { return joystick; }
    void ReleaseAll() override { calls.push_back("ReleaseAll"); }
    bool HasMouse() const override { return mouseExists; }
    void FocusWindow() override { calls.push_back("FocusWindow"); }
    void AcquireMouseAndKeyboard() override { calls.push_back("AcquireMouseAndKeyboard"); }
    void UnacquireMouseAndKeyboard() override { calls.push_back("UnacquireMouseAndKeyboard"); }
    bool ReadKeyboard(uint8_t state[256]) override {
        // A failing read scribbles over its buffer, as a device may.
        std::memset(state, keyboardReads ? 0 : 0xFF, 256);
        if (keyboardReads) std::memcpy(state, keyboard, 256);
        return keyboardReads;
    }
    EventRead ReadKeyboardEvents(std::vector<InputEvent>* events) override { return Next(keyboardEvents, events); }
    void AcquireKeyboard() override { calls.push_back("AcquireKeyboard"); }
    bool ReadMouse(MouseDeviceState* state) override {
        if (mouseReads.empty()) {
            *state = {99, 99, 99, {0x80, 0x80, 0x80, 0x80}};
            return false;
        }
        *state = mouseReads.front();
        mouseReads.pop_front();
        return true;
    }
    EventRead ReadMouseEvents(std::vector<InputEvent>* events) override { return Next(mouseEvents, events); }
    void AcquireMouse() override { calls.push_back("AcquireMouse"); }
    bool PollJoystick() override {
        calls.push_back("PollJoystick");
        const bool ok = !joystickPolls.empty() && joystickPolls.front();
        if (!joystickPolls.empty()) joystickPolls.pop_front();
        return ok;
    }
    bool ReadJoystick(JoystickDeviceState* state) override {
        calls.push_back("ReadJoystick");
        if (joystickReads.empty()) return false;
        *state = joystickReads.front();
        joystickReads.pop_front();
        return true;
    }
    void AcquireJoystick() override { calls.push_back("AcquireJoystick"); }

    static EventRead Next(std::deque<FakeEventRead>& reads, std::vector<InputEvent>* events) {
        if (reads.empty()) return EventRead::kRead;
        const FakeEventRead read = reads.front();
        reads.pop_front();
        events->insert(events->end(), read.events.begin(), read.events.end());
        return read.read;
    }
};
