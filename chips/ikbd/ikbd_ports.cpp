// The HD6301's four ports as the ST wires them: key matrix rows and columns, the mouse's
// quadrature lines and the joysticks' direction and fire lines.
#include <cstdint>

#include "chips/ikbd/hd6301.h"

IkbdInput g_IkbdInput;
// Port p owns entries p * 2 (X) and p * 2 + 1 (Y).
MouseAxis g_MouseAxes[4];
// Units since each port's last new motion, held at kMouseLongestElapsed; the next motion's steps
// are spread over this span.
int32_t g_MouseElapsed[2];

namespace {

// Row 16 lies past the real rows, and the empty mask makes a set or clear through this entry leave
// its byte as it was.
constexpr StMatrixPosition kNoKey = {16, 0};

// Scancodes by row (1-15) and column (bit 0-7); 0 = no key. Help ($62) has a position of its
// own (row 15 bit 0) so that it can be told from F10.
constexpr uint8_t kMatrixCodes[15][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x1D, 0x00, 0x00, 0x00}, {0x3B, 0x00, 0x00, 0x00, 0x00, 0x2A, 0x00, 0x00},
    {0x3C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x38, 0x00}, {0x3D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36},
    {0x3E, 0x01, 0x02, 0x0F, 0x10, 0x1E, 0x60, 0x2C}, {0x3F, 0x03, 0x04, 0x11, 0x12, 0x1F, 0x20, 0x2D},
    {0x40, 0x05, 0x06, 0x13, 0x14, 0x21, 0x2E, 0x2F}, {0x41, 0x07, 0x08, 0x15, 0x22, 0x23, 0x30, 0x31},
    {0x42, 0x09, 0x0A, 0x16, 0x17, 0x24, 0x25, 0x32}, {0x43, 0x0B, 0x0C, 0x18, 0x19, 0x26, 0x33, 0x39},
    {0x44, 0x0D, 0x29, 0x1A, 0x1B, 0x27, 0x34, 0x3A}, {0x61, 0x0E, 0x53, 0x52, 0x2B, 0x1C, 0x28, 0x35},
    {0x63, 0x48, 0x47, 0x4B, 0x50, 0x4D, 0x6D, 0x70}, {0x65, 0x64, 0x67, 0x68, 0x6A, 0x6B, 0x6E, 0x71},
    {0x62, 0x66, 0x69, 0x4A, 0x6C, 0x4E, 0x6F, 0x72},
};

// Inverts kMatrixCodes at compile time, so a scancode indexes its position directly: $1D, found in
// the first line at bit 4, becomes row 1, mask 0x10.
struct ScanTable {
    StMatrixPosition entries[128];
    constexpr ScanTable() : entries() {
        for (auto& e : entries) e = kNoKey;
        for (int row = 0; row < 15; ++row)
            for (int bit = 0; bit < 8; ++bit)
                if (uint8_t code = kMatrixCodes[row][bit])
                    entries[code] = {static_cast<uint8_t>(row + 1), static_cast<uint8_t>(1 << bit)};
    }
};
constexpr ScanTable kScanTable;

uint8_t& Reg(uint16_t address) { return g_IkbdMemory[address]; }
// A row's columns are active low: a clear bit is a key held down.
uint8_t Row(int n) { return Reg(static_cast<uint16_t>(kMatrixBase + n)); }

// The two lines follow a Gray code, so one step in either direction, the wrap from phase 3 to 0
// included, changes exactly one line.
uint8_t QuadratureCode(const MouseAxis& axis) {
    static constexpr uint8_t kCodes[4] = {0, 2, 3, 1};
    return kCodes[axis.counter & 3];
}

// Selected rows are ANDed together, so a column reads low if its key is down in any of them; with
// no row selected all columns read high.
uint8_t Port1Input() {
    uint8_t columns = 0xFF;
    for (int n = 1; n <= 15; ++n)
        if (IkbdRowSelected(n)) columns &= Row(n);
    return columns;
}

uint8_t Port2Input() {
    const IkbdInput& in = g_IkbdInput;
    uint8_t v = 0xF8;
    if (!(in.port0Device != 0 && (in.port0Button & 1))) v |= 0x02;
    // The port 1 fire line also serves as the right button of a mouse in port 0, so that mouse
    // enables it even when port 1 is empty.
    if (!((in.port1Device != 0 || in.port0Device == 2) && (in.port1Fire & 1))) v |= 0x04;
    return v;
}

// Scans the matrix the other way, from columns to rows. A row reads high only when none of its
// keys is down and the port 1 register is 0xFF. There is no row 0, so bit 0 stays high.
uint8_t Port3Input() {
    uint8_t v = 0x01;
    for (int n = 1; n <= 7; ++n)
        if ((Row(n) & Reg(kPort1)) == 0xFF) v |= static_cast<uint8_t>(1 << n);
    return v;
}

uint8_t Port4Input() {
    // Port 2 bit 0, driven high as an output, turns port 4 over to rows 8-15; otherwise it carries
    // the joystick and mouse lines.
    if ((Reg(kDdr2) & 1) && (Reg(kPort2) & 1)) {
        uint8_t v = 0;
        for (int n = 0; n < 8; ++n)
            if ((Row(8 + n) & Reg(kPort1)) == 0xFF) v |= static_cast<uint8_t>(1 << n);
        return v;
    }
    const IkbdInput& in = g_IkbdInput;
    // Port 0 uses the low nibble and port 1 the high one. Each leaves the other's nibble all ones,
    // so the final AND merges them. Mouse X at phase 1 and Y at phase 2 give 0xF0 | 2 | 3 << 2 =
    // 0xFE.
    uint8_t port0 = 0xFF, port1 = 0xFF;
    if (in.port0Device == 1) port0 = static_cast<uint8_t>(~in.port0Directions);
    else if (in.port0Device == 2)
        port0 = static_cast<uint8_t>(0xF0 | QuadratureCode(g_MouseAxes[0]) | QuadratureCode(g_MouseAxes[1]) << 2);
    if (in.port1Device == 1) port1 = static_cast<uint8_t>(((~in.port1Directions & 0x0F) << 4) | 0x0F);
    else if (in.port1Device == 2)
        port1 = static_cast<uint8_t>(0x0F | QuadratureCode(g_MouseAxes[2]) << 4 | QuadratureCode(g_MouseAxes[3]) << 6);
    return port0 & port1;
}

uint8_t PortInput(int port) {
    switch (port) {
        case 1: return Port1Input();
        case 2: return Port2Input();
        case 3: return Port3Input();
        default: return Port4Input();
    }
}

constexpr uint16_t kDataOf[4] = {kPort1, kPort2, kPort3, kPort4};
constexpr uint16_t kDdrOf[4] = {kDdr1, kDdr2, kDdr3, kDdr4};

// The time between an axis's steps when steps are spread over elapsed units: none (0) when there
// are more steps than units, else never shorter than the program follows.
int32_t StepInterval(int32_t elapsed, int32_t steps) {
    // Steps must be above zero. 1,000 units over 2,000 steps truncate to 0, which leaves the axis
    // still and its counts waiting for the next motion.
    const int32_t interval = elapsed / steps;
    return interval > 0 && interval < kMouseShortestStep ? kMouseShortestStep : interval;
}

}  // namespace

const StMatrixPosition (&g_StScanToMatrix)[128] = kScanTable.entries;

// Ports 4 and 3 form one active-low 16-bit select: row 9 is port 4 bit 1. The stored registers are
// used, whatever the data directions.
bool IkbdRowSelected(int row) {
    const unsigned select = Reg(kPort4) << 8 | Reg(kPort3);
    return !(select & (1u << row));
}

// Port is 1-4. Output bits return the data register, input bits the outside lines.
uint8_t Hd6301ReadPort(int port) {
    const uint8_t ddr = Reg(kDdrOf[port - 1]);
    const uint8_t data = Reg(kDataOf[port - 1]);
    return static_cast<uint8_t>((data & ddr) | (PortInput(port) & ~ddr));
}

void Hd6301WritePortRegister(uint16_t address, uint8_t value) {
    switch (address) {
        case kDdr1:
        case kDdr2:
        case kDdr3:
        case kDdr4: {
            const int port = address == kDdr1 ? 1 : address == kDdr2 ? 2 : address == kDdr3 ? 3 : 4;
            const uint8_t old = Reg(address);
            const uint8_t toOutput = static_cast<uint8_t>(value & ~old);
            // A bit turning from input to output starts at the level it was just reading. This
            // must come before the new direction is stored, because Hd6301ReadPort still needs the
            // old one.
            if (toOutput) {
                const uint8_t levels = Hd6301ReadPort(port);
                uint8_t& data = Reg(kDataOf[port - 1]);
                data = static_cast<uint8_t>((data & ~toOutput) | (levels & toOutput));
            }
            Reg(address) = value;
            return;
        }
        // A data write reaches output bits only: with direction 0x0F and data 0xA0, writing 0x55
        // leaves 0xA5.
        default: {
            const int port = address == kPort1 ? 1 : address == kPort2 ? 2 : address == kPort3 ? 3 : 4;
            const uint8_t ddr = Reg(kDdrOf[port - 1]);
            uint8_t& data = Reg(address);
            data = static_cast<uint8_t>((data & ~ddr) | (value & ddr));
            return;
        }
    }
}

// Bit 7 marks a release: $1D clears bit 4 of row 1 and $9D sets it again. Repeating a code changes
// nothing.
void IkbdSetKey(uint8_t code) {
    const StMatrixPosition& pos = g_StScanToMatrix[code & 0x7F];
    uint8_t& row = Reg(static_cast<uint16_t>(kMatrixBase + pos.row));
    if (code & 0x80) row |= pos.mask;
    else row = static_cast<uint8_t>(row & ~pos.mask);
}

// Paces each mouse's motion over the time up to target. New motion is taken before that time is
// added, so its interval comes from the gap since the previous motion.
void IkbdSpreadMotion(int32_t target) {
    for (int port = 0; port < 2; ++port) {
        const bool isMouse = (port == 0 ? g_IkbdInput.port0Device : g_IkbdInput.port1Device) == 2;
        MouseAxis* axes = &g_MouseAxes[port * 2];
        if (!isMouse) {
            // A zero interval stops the axis in IkbdQuadratureStep, while its remaining count is
            // kept.
            axes[0].stepInterval = axes[1].stepInterval = 0;
            continue;
        }
        uint8_t& newMotion = port == 0 ? g_IkbdInput.port0NewMotion : g_IkbdInput.port1NewMotion;
        if (newMotion) {
            newMotion = 0;
            const int32_t motion[2] = {port == 0 ? g_IkbdInput.port0MotionX : g_IkbdInput.port1MotionX,
                                       port == 0 ? g_IkbdInput.port0MotionY : g_IkbdInput.port1MotionY};
            for (int i = 0; i < 2; ++i) {
                MouseAxis& axis = axes[i];
                // Wide arithmetic: the host's motion is outside input.
                int64_t remaining = int64_t(axis.remaining) + motion[i];
                if (remaining > INT32_MAX) remaining = INT32_MAX;
                // Stopping short of INT32_MIN keeps the negation below from overflowing.
                if (remaining < -INT32_MAX) remaining = -INT32_MAX;
                axis.remaining = static_cast<int32_t>(remaining);
                axis.accumulated = 0;
                if (axis.remaining > 0) {
                    // With 10 steps due after 5,000 units, one falls every 500, unless
                    // kMouseShortestStep is longer.
                    axis.stepInterval = StepInterval(g_MouseElapsed[port], axis.remaining);
                    axis.increasing = true;
                } else if (axis.remaining < 0) {
                    axis.stepInterval = StepInterval(g_MouseElapsed[port], -axis.remaining);
                    axis.increasing = false;
                } else {
                    axis.stepInterval = 0;
                }
            }
            g_MouseElapsed[port] = 0;
        }
        if (g_IkbdTime < target) {
            int64_t elapsed = int64_t(g_MouseElapsed[port]) + (target - g_IkbdTime);
            g_MouseElapsed[port] =
                static_cast<int32_t>(elapsed > kMouseLongestElapsed ? kMouseLongestElapsed : elapsed);
        }
    }
}

void IkbdQuadratureStep(int32_t units) {
    for (MouseAxis& axis : g_MouseAxes) {
        // Besides skipping idle axes, this keeps the loop below from running for ever on a zero
        // interval.
        if (axis.stepInterval <= 0) continue;
        axis.accumulated += units;
        // One call may owe several steps: at interval 100, 30 units held plus 250 new ones make
        // two steps and leave 80.
        while (axis.accumulated >= axis.stepInterval) {
            axis.accumulated -= axis.stepInterval;
            // The counter is the lines' phase, 0-3, whatever it held (a snapshot's value): an axis
            // moved one way for ever never overflows it. The counts still to come are held at
            // ±INT32_MAX, as the motion's sums are.
            axis.counter = ((axis.counter & 3) + (axis.increasing ? 1 : 3)) & 3;
            // Stepping goes on past zero until the next motion; the overshoot turns the count
            // negative and is thereby deducted from that motion.
            if (axis.increasing && axis.remaining > -INT32_MAX) --axis.remaining;
            if (!axis.increasing && axis.remaining < INT32_MAX) ++axis.remaining;
        }
    }
}
