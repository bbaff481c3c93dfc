#pragma once

// The handful of calls the real floppy drive needs of the floppy driver: open a device by name,
// send it a control request, close it. Windows implements them over CreateFileA, DeviceIoControl
// and CloseHandle (frontend/); tests over a simulated disk.

#include <cstdint>

class IRawDriverPort {
public:
    using Device = intptr_t;
    static constexpr Device kNoDevice = -1;

    virtual ~IRawDriverPort() = default;
    // Opens an existing device for reading and writing, unshared; kNoDevice when it does not open.
    virtual Device Open(const char* name) = 0;
    // One control request; false when the driver refuses it.
    virtual bool Control(Device device, uint32_t code, const void* in, uint32_t inBytes, void* out,
                         uint32_t outBytes) = 0;
    virtual void Close(Device device) = 0;
    // The system's error code of the last failed call.
    virtual uint32_t LastError() = 0;
};

// The driver's devices and control codes.
constexpr const char* kRawControlDevice = "\\\\.\\fdrawcmd";
constexpr const char* kRawDriveDevice = "\\\\.\\fdraw0";
constexpr uint32_t kRawGetVersion = 0x0022E220;
constexpr uint32_t kRawReset = 0x0022E408;
constexpr uint32_t kRawSetDataRate = 0x0022E410;
constexpr uint32_t kRawSeek = 0x0022E03C;
constexpr uint32_t kRawReadData = 0x0022E01A;
constexpr uint32_t kRawGetResult = 0x0022E404;
// The system's codes with which the driver fails a request when the disk is out or was changed.
constexpr uint32_t kRawErrorNotReady = 21;
constexpr uint32_t kRawErrorMediaChanged = 1110;
