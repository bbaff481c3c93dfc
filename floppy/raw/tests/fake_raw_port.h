#pragma once

// The floppy driver over a simulated disk: tracks and sides of 10 sectors of 512 bytes whose
// bytes tell where they are, with the failures a real driver and drive can have.

#include "floppy/raw/raw_driver_port.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class FakeRawPort : public IRawDriverPort {
public:
    uint32_t version = 0x01000109;
    bool controlOpens = true;
    bool driveOpens = true;
    bool resetWorks = true;
    bool seekWorks = true;
    int failAfterSectors = -1;  // a read delivers only this many sectors, then fails
    uint32_t lastError = 0x1F;  // the system's code of a failure: ERROR_GEN_FAILURE

    // The byte at offset i of a sector.
    static uint8_t DiskByte(int track, int side, int sector, int i) {
        return static_cast<uint8_t>(track * 3 + side * 101 + sector * 17 + i);
    }

    int Reads(int track, int side) const;
    std::vector<std::string> Opened() const;
    int OpenDevices() const { return openDevices_; }
    // While seeks are held a seek stays in the driver until they are let go, as a slow drive's
    // does. SeekHeld waits, up to the limit, until one is in the driver.
    void HoldSeeks();
    bool SeekHeld(std::chrono::seconds limit);
    void LetSeeksGo();

    Device Open(const char* name) override;
    bool Control(Device device, uint32_t code, const void* in, uint32_t inBytes, void* out, uint32_t outBytes) override;
    void Close(Device device) override;
    uint32_t LastError() override { return lastError; }

private:
    mutable std::mutex lock_;
    std::map<std::pair<int, int>, int> reads_;
    std::vector<std::string> opened_;
    std::atomic<int> openDevices_{0};
    int lastSectorReached_ = 0;
    std::condition_variable seekGate_;
    bool seeksHeld_ = false;
    int seeksInDriver_ = 0;
};
