// The host input of machine/host.h on DirectInput 8: the device calls of the input port, and
// the entry points that hand them to the input model. Mouse and keyboard are read both buffered
// (their button and key events) and as states (the mouse's motion, what the events missed).
#define DIRECTINPUT_VERSION 0x0800
#include <windows.h>

#include <dinput.h>

#include <vector>

#include "frontend/host_devices_win32.h"
#include "frontend/input/input_model.h"
#include "host_io/input/key_map.h"
#include "frontend/ui/ui_win32.h"
#include "machine/host.h"
#include "machine/settings.h"

namespace {

constexpr LONG kAxisRange = 1000;
// Events each device keeps between two polls: far more than a slow frame's worth of a fast
// mouse's motion (each report gives an event per axis).
constexpr DWORD kEventBufferSize = 1024;

// Set before the device is acquired. A device that refuses reads its state only.
bool SetEventBuffer(IDirectInputDevice8A* device) {
    // Zeroing the structure leaves dwObj at 0, as DIPH_DEVICE requires: the buffer size belongs to
    // the whole device, not to one of its keys or axes.
    DIPROPDWORD size = {};
    size.diph.dwSize = sizeof size;
    size.diph.dwHeaderSize = sizeof size.diph;
    size.diph.dwHow = DIPH_DEVICE;
    size.dwData = kEventBufferSize;
    return SUCCEEDED(device->SetProperty(DIPROP_BUFFERSIZE, &size.diph));
}

// Every event the device buffered since the last read; input maps an event's offset in the
// data format to the model's input, or -1 for one that is not used.
template <typename InputOf>
EventRead ReadEvents(IDirectInputDevice8A* device, bool buffered, std::vector<InputEvent>* events, InputOf input) {
    // A missing device counts as a failed read, so the model reports nothing. One without a buffer
    // counts as having lost events at every read, which makes KeyChangeQueue take the keyboard's
    // state at once on each poll.
    if (!device) return EventRead::kFailed;
    if (!buffered) return EventRead::kLost;
    bool lost = false;
    DIDEVICEOBJECTDATA data[64];
    DWORD count = 0;
    // A full batch may leave more behind, so the loop runs until one comes back short: 130
    // buffered events arrive as 64, 64 and 2, and exactly 64 need a second call that gives 0.
    // GetDeviceData overwrites count with the number it delivered, so the capacity is set again
    // before each call.
    do {
        count = static_cast<DWORD>(sizeof data / sizeof data[0]);
        const HRESULT result = device->GetDeviceData(sizeof data[0], data, &count, 0);
        if (FAILED(result)) return EventRead::kFailed;
        // DI_BUFFEROVERFLOW is a success code and passes the FAILED test above. It is remembered
        // over later batches, because one gap makes the whole sequence incomplete.
        lost = lost || result == DI_BUFFEROVERFLOW;
        for (DWORD i = 0; i < count; ++i) {
            const int which = input(data[i].dwOfs);
            // For keys and buttons bit 7 of dwData tells down from up. Mouse axis events map to -1
            // and are skipped, as the motion is taken from the state.
            if (which >= 0) events->push_back({static_cast<uint8_t>(which), (data[i].dwData & 0x80) != 0});
        }
    } while (count == sizeof data / sizeof data[0]);
    return lost ? EventRead::kLost : EventRead::kRead;
}

int MouseButtonOf(DWORD offset) {
    if (offset == DIMOFS_BUTTON0) return 0;
    if (offset == DIMOFS_BUTTON1) return 1;
    return -1;
}
// In the c_dfDIKeyboard format a key's offset is its DIK code, the same index the 256-byte state
// uses, so events and state need no translation between them.
int KeyOf(DWORD offset) { return offset < 256 ? static_cast<int>(offset) : -1; }

// Nulling the pointer lets ReleaseAll run twice without a double release, and lets HasMouse and
// the null checks see that the device is gone.
template <typename T>
void ReleaseObject(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// Owns the DirectInput objects and holds one COM reference to each until ReleaseAll. Open has to
// be called in the order of InputStep, because later steps use the objects that earlier ones
// created. The joystick calls do not test their pointer: InputModel makes them only after its
// m_joystickPresent check. Acquiring and unacquiring the pair likewise rests on its HasMouse
// check.
class DirectInputPort final : public IInputPort {
public:
    // Has to come before Open: creating the input object uses the instance, and the cooperative
    // levels use the window.
    void Bind(HINSTANCE instance, HWND window) {
        m_instance = instance;
        m_window = window;
    }

    bool Open(InputStep step) override {
        switch (step) {
            case InputStep::kCreateInput:
                return SUCCEEDED(DirectInput8Create(m_instance, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                                    reinterpret_cast<void**>(&m_input), nullptr));
            case InputStep::kCreateMouse: return SUCCEEDED(m_input->CreateDevice(GUID_SysMouse, &m_mouse, nullptr));
            case InputStep::kMouseFormat:
                // The format fixes the layout that GetDeviceState fills, so ReadMouse must pass
                // the matching DIMOUSESTATE. A refused event buffer does not fail the step; it is
                // noted in m_mouseBuffered and ReadEvents allows for it.
                if (FAILED(m_mouse->SetDataFormat(&c_dfDIMouse))) return false;
                m_mouseBuffered = SetEventBuffer(m_mouse);
                return true;
            case InputStep::kMouseCooperation:
                return SUCCEEDED(m_mouse->SetCooperativeLevel(m_window, DISCL_EXCLUSIVE | DISCL_FOREGROUND));
            case InputStep::kCreateKeyboard:
                return SUCCEEDED(m_input->CreateDevice(GUID_SysKeyboard, &m_keyboard, nullptr));
            case InputStep::kKeyboardFormat:
                if (FAILED(m_keyboard->SetDataFormat(&c_dfDIKeyboard))) return false;
                m_keyboardBuffered = SetEventBuffer(m_keyboard);
                return true;
            case InputStep::kKeyboardCooperation:
                return SUCCEEDED(m_keyboard->SetCooperativeLevel(m_window, DISCL_EXCLUSIVE | DISCL_FOREGROUND));
        }
        return false;
    }

    bool OpenJoystick() override {
        // EnumDevices also succeeds when no controller is attached or none could be created, so
        // the pointer the callback fills is checked as well.
        if (FAILED(m_input->EnumDevices(DI8DEVCLASS_GAMECTRL, CreateFirstJoystick, this, DIEDFL_ATTACHEDONLY)) ||
            !m_joystick)
            return false;
        // Acquiring may fail while the window is not in front: the polls acquire it again.
        const bool ready = SUCCEEDED(m_joystick->SetDataFormat(&c_dfDIJoystick2)) &&
                           SUCCEEDED(m_joystick->EnumObjects(RangeAxis, m_joystick, DIDFT_AXIS)) &&
                           SUCCEEDED(m_joystick->SetCooperativeLevel(m_window, DISCL_EXCLUSIVE | DISCL_FOREGROUND));
        if (!ready) ReleaseObject(m_joystick);
        else m_joystick->Acquire();
        return ready;
    }

    void ReleaseAll() override {
        ReleaseObject(m_mouse);
        ReleaseObject(m_keyboard);
        if (m_joystick) m_joystick->Unacquire();
        ReleaseObject(m_joystick);
        // Released last, after the devices that were created from it.
        ReleaseObject(m_input);
    }

    bool HasMouse() const override { return m_mouse != nullptr; }

    void FocusWindow() override { SetFocus(m_window); }
    void AcquireMouseAndKeyboard() override {
        // The results are ignored: exclusive foreground access is refused while the window is not
        // in front, and a poll whose read fails acquires its device again.
        m_mouse->Acquire();
        m_keyboard->Acquire();
    }
    void UnacquireMouseAndKeyboard() override {
        m_mouse->Unacquire();
        m_keyboard->Unacquire();
    }

    EventRead ReadKeyboardEvents(std::vector<InputEvent>* events) override {
        return ReadEvents(m_keyboard, m_keyboardBuffered, events, KeyOf);
    }
    bool ReadKeyboard(uint8_t state[256]) override {
        return m_keyboard && SUCCEEDED(m_keyboard->GetDeviceState(256, state));
    }
    void AcquireKeyboard() override {
        if (m_keyboard) m_keyboard->Acquire();
    }

    EventRead ReadMouseEvents(std::vector<InputEvent>* events) override {
        return ReadEvents(m_mouse, m_mouseBuffered, events, MouseButtonOf);
    }
    bool ReadMouse(MouseDeviceState* state) override {
        DIMOUSESTATE read = {};
        if (!m_mouse || m_mouse->GetDeviceState(sizeof read, &read) != DI_OK) return false;
        *state = {read.lX,
                  read.lY,
                  read.lZ,
                  {read.rgbButtons[0], read.rgbButtons[1], read.rgbButtons[2], read.rgbButtons[3]}};
        return true;
    }
    void AcquireMouse() override {
        if (m_mouse) m_mouse->Acquire();
    }

    // Some controllers update their state only when polled, so this comes before GetDeviceState.
    // For the others Poll does nothing and still succeeds.
    bool PollJoystick() override { return SUCCEEDED(m_joystick->Poll()); }
    bool ReadJoystick(JoystickDeviceState* state) override {
        DIJOYSTATE2 read = {};
        if (FAILED(m_joystick->GetDeviceState(sizeof read, &read))) return false;
        *state = {read.lX, read.lY, read.rgbButtons[0]};
        return true;
    }
    void AcquireJoystick() override { m_joystick->Acquire(); }

private:
    // The context is the port. A device that cannot be created does not end the search: the
    // enumeration goes on to the next one and stops at the first success.
    static BOOL CALLBACK CreateFirstJoystick(LPCDIDEVICEINSTANCEA device, LPVOID context) {
        auto* self = static_cast<DirectInputPort*>(context);
        return SUCCEEDED(self->m_input->CreateDevice(device->guidInstance, &self->m_joystick, nullptr))
                   ? DIENUM_STOP
                   : DIENUM_CONTINUE;
    }

    // Called once per axis, with the joystick itself as context, not the port. DIPH_BYID with
    // dwType addresses that single axis. The range of -1000 to 1000 gives kJoystickThreshold its
    // meaning: 500 is half of the way out from 0.
    static BOOL CALLBACK RangeAxis(LPCDIDEVICEOBJECTINSTANCEA axis, LPVOID context) {
        DIPROPRANGE range = {};
        range.diph.dwSize = sizeof range;
        range.diph.dwHeaderSize = sizeof range.diph;
        range.diph.dwHow = DIPH_BYID;
        range.diph.dwObj = axis->dwType;
        range.lMin = -kAxisRange;
        range.lMax = kAxisRange;
        auto* joystick = static_cast<IDirectInputDevice8A*>(context);
        return SUCCEEDED(joystick->SetProperty(DIPROP_RANGE, &range.diph)) ? DIENUM_CONTINUE : DIENUM_STOP;
    }

    HINSTANCE m_instance = nullptr;
    HWND m_window = nullptr;
    IDirectInput8A* m_input = nullptr;
    IDirectInputDevice8A* m_mouse = nullptr;
    IDirectInputDevice8A* m_keyboard = nullptr;
    IDirectInputDevice8A* m_joystick = nullptr;
    bool m_mouseBuffered = false;
    bool m_keyboardBuffered = false;
};

// Defined before the model, which keeps a reference to it: objects in one source file are
// constructed in the order of their definitions and destroyed in reverse.
DirectInputPort g_InputPort;
InputModel g_Input(g_InputPort);

}  // namespace

bool HostInputInit(HINSTANCE instance, HWND window) {
    g_InputPort.Bind(instance, window);
    // Init has already released whatever it opened when it returns a message, so only the report
    // is left to do here.
    if (const char* message = g_Input.Init()) {
        UiMessageBox(window, message, kInputErrorCaption, MB_OK);
        return false;
    }
    BuildDikToStScan(g_DikToStScan, g_bArrowForJoystick != 0);
    return true;
}

void HostInputMapArrowKeys() { MapArrowKeys(g_DikToStScan, g_bArrowForJoystick != 0); }
bool HostInputJoystickPresent() { return g_Input.JoystickPresent(); }

namespace frontend {

void HostInputRelease() { g_Input.Release(); }
void HostInputAcquire() { g_Input.Acquire(); }
void HostInputUnacquire() { g_Input.Unacquire(); }
void HostInputPollKeyboard(std::vector<KeyChange>& changes) { g_Input.PollKeyboard(changes); }
void HostInputReadMouse(MouseState* out) { *out = g_Input.ReadMouse(); }
// The setting is read at each call, here and in HostInputJoystickBits, so turning it off hides the
// bits of an earlier poll at once.
void HostInputPollJoystick() { g_Input.PollJoystick(g_bUseJoystick != 0); }
uint8_t HostInputJoystickBits() { return g_Input.JoystickBits(g_bUseJoystick != 0); }

}  // namespace frontend

void FillInputHost(MachineHostLink& host) {
    host.inputAcquire = frontend::HostInputAcquire;
    host.inputUnacquire = frontend::HostInputUnacquire;
    host.inputRelease = frontend::HostInputRelease;
    host.inputPollKeyboard = frontend::HostInputPollKeyboard;
    host.inputPollJoystick = frontend::HostInputPollJoystick;
    host.inputReadMouse = frontend::HostInputReadMouse;
    host.inputJoystickBits = frontend::HostInputJoystickBits;
}
