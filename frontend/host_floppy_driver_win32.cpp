// The PC floppy driver of the machine's host (machine/host.h): the real drive's requests as DeviceIoControl calls.
#include <windows.h>

#include "floppy/raw/raw_driver_port.h"
#include "frontend/host_devices_win32.h"
#include "machine/host.h"

namespace {

class Win32FloppyDriver final : public IRawDriverPort {
public:
    Device Open(const char* name) override {
        // Share mode 0 asks for the device exclusively: the open fails while another handle to it
        // is open, and later opens fail until Close.
        HANDLE handle = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        return handle == INVALID_HANDLE_VALUE ? kNoDevice : reinterpret_cast<Device>(handle);
    }

    bool Control(Device device, uint32_t code, const void* in, uint32_t inBytes, void* out,
                 uint32_t outBytes) override {
        // DeviceIoControl requires this pointer when no OVERLAPPED is given. The byte count is not
        // passed on, so callers learn only success or failure.
        DWORD returned = 0;
        return DeviceIoControl(reinterpret_cast<HANDLE>(device), code, const_cast<void*>(in), inBytes, out, outBytes,
                               &returned, nullptr) != FALSE;
    }

    void Close(Device device) override { CloseHandle(reinterpret_cast<HANDLE>(device)); }
    // Must be asked right after the failed call and on the same thread, before another Windows
    // call replaces the code.
    uint32_t LastError() override { return GetLastError(); }
};

IRawDriverPort* FloppyDriver() {
    static Win32FloppyDriver driver;
    return &driver;
}

}  // namespace

void FillFloppyDriverHost(MachineHostLink& host) { host.floppyDriver = FloppyDriver; }
