/*
 * Answers each control request from the switches a test sets, and makes sector bytes on demand
 * with DiskByte, so no disk image is kept. The drive's worker and the test call in from different
 * threads: one mutex guards the read counts, the opened names and the seek gate. A read leaves the
 * sector where it stopped for a later result request to report.
 */
#include "floppy/raw/tests/fake_raw_port.h"

#include <cstring>

namespace {

constexpr IRawDriverPort::Device kControl = 1;
constexpr IRawDriverPort::Device kDrive = 2;
// One fewer than kRawTrackSectors, so a read of sectors 1 to 11 delivers ten and fails.
constexpr int kSectors = 10;

}  // namespace

int FakeRawPort::Reads(int track, int side) const {
    std::lock_guard<std::mutex> hold(lock_);
    const auto found = reads_.find({track, side});
    return found == reads_.end() ? 0 : found->second;
}

std::vector<std::string> FakeRawPort::Opened() const {
    std::lock_guard<std::mutex> hold(lock_);
    return opened_;
}

IRawDriverPort::Device FakeRawPort::Open(const char* name) {
    std::lock_guard<std::mutex> hold(lock_);
    // Recorded before the outcome is known, so refused opens are listed too.
    opened_.push_back(name);
    const bool control = std::strcmp(name, kRawControlDevice) == 0;
    if (control ? !controlOpens : !driveOpens) return kNoDevice;
    ++openDevices_;
    return control ? kControl : kDrive;
}

void FakeRawPort::Close(Device) { --openDevices_; }

void FakeRawPort::HoldSeeks() {
    std::lock_guard<std::mutex> hold(lock_);
    seeksHeld_ = true;
}

bool FakeRawPort::SeekHeld(std::chrono::seconds limit) {
    std::unique_lock<std::mutex> hold(lock_);
    return seekGate_.wait_for(hold, limit, [this] { return seeksInDriver_ > 0; });
}

void FakeRawPort::LetSeeksGo() {
    std::lock_guard<std::mutex> hold(lock_);
    seeksHeld_ = false;
    seekGate_.notify_all();
}

bool FakeRawPort::Control(Device device, uint32_t code, const void* in, uint32_t inBytes, void* out,
                          uint32_t outBytes) {
    const uint8_t* parameters = static_cast<const uint8_t*>(in);
    switch (code) {
        case kRawGetVersion:
            if (device != kControl || outBytes != 4) return false;
            std::memcpy(out, &version, 4);
            return version != 0;
        case kRawReset: return device == kDrive && resetWorks;
        case kRawSetDataRate: return device == kDrive && inBytes == 1 && parameters[0] == 0x10;
        case kRawSeek: {
            std::unique_lock<std::mutex> hold(lock_);
            // Counted and announced before the wait, so SeekHeld can see the seek; the wait
            // releases the mutex, which LetSeeksGo needs to open the gate.
            ++seeksInDriver_;
            seekGate_.notify_all();
            seekGate_.wait(hold, [this] { return !seeksHeld_; });
            --seeksInDriver_;
            return device == kDrive && inBytes == 1 && seekWorks;
        }
        case kRawReadData: {
            if (device != kDrive || inBytes != 9 || parameters[5] != 2) return false;
            const int head = parameters[1], track = parameters[2], first = parameters[4], end = parameters[6];
            // The end sector is exclusive: first 1 and end 12 make 11 sectors, and the buffer must
            // be exactly 5632 bytes.
            const int count = end - first;
            if (outBytes != static_cast<uint32_t>(count) * 512) return false;
            {
                std::lock_guard<std::mutex> hold(lock_);
                // Counted before delivery, so a read that then fails counts as well.
                ++reads_[{track, head}];
            }
            uint8_t* bytes = static_cast<uint8_t*>(out);
            int delivered = 0;
            for (int sector = first; sector < end && sector <= kSectors; ++sector, ++delivered) {
                if (failAfterSectors >= 0 && delivered == failAfterSectors) break;
                for (int i = 0; i < 512; ++i) bytes[(sector - first) * 512 + i] = DiskByte(track, head, sector, i);
            }
            // The first sector not delivered: from sector 1 with failAfterSectors 4, sectors 1 to
            // 4 are filled, this becomes 5 and the read fails.
            lastSectorReached_ = first + delivered;
            return delivered == count;
        }
        case kRawGetResult: {
            if (device != kDrive || outBytes != 7) return false;
            uint8_t* result = static_cast<uint8_t*>(out);
            std::memset(result, 0, 7);
            result[5] = static_cast<uint8_t>(lastSectorReached_);
            return true;
        }
        default: return false;
    }
}
