// The MFP's interrupt channels and the lines the devices pull into it: the one place where a
// pending bit is set (a request on an enabled channel) and cleared (an acknowledge, a drive
// that drops its request), for the timers, the ACIAs, the floppy controller (or the STX
// library) and GPIP 7 alike. Each device drives its own line in the MFP's register image.
#pragma once

#include <cstdint>

#include "board/mfp_registers.h"

// A channel's enable, pending, in-service and mask registers (offsets in the image) and its
// bit in them.
struct MfpChannelBits {
    uint8_t ier;
    uint8_t ipr;
    uint8_t isr;
    uint8_t imr;
    uint8_t bit;
};

constexpr MfpChannelBits MfpChannelA(uint8_t bit) { return {kMfpIera, kMfpIpra, kMfpIsra, kMfpImra, bit}; }
constexpr MfpChannelBits MfpChannelB(uint8_t bit) { return {kMfpIerb, kMfpIprb, kMfpIsrb, kMfpImrb, bit}; }

// The channel becomes pending when it is enabled.
inline void MfpRequest(uint8_t* mfpRegs, MfpChannelBits c) {
    mfpRegs[c.ipr] |= static_cast<uint8_t>(mfpRegs[c.ier] & c.bit);
}

inline void MfpClearPending(uint8_t* mfpRegs, MfpChannelBits c) { mfpRegs[c.ipr] &= static_cast<uint8_t>(~c.bit); }

// The CPU took the channel's interrupt: no longer pending, and in service until the program
// clears it while VR asks for a software end of interrupt.
inline void MfpAcknowledge(uint8_t* mfpRegs, MfpChannelBits c) {
    MfpClearPending(mfpRegs, c);
    if (mfpRegs[kMfpVr] & kMfpVrSoftwareEoi) mfpRegs[c.isr] |= c.bit;
}

struct MfpLine {
    uint8_t gpip;            // the line's GPIP bit, 0 while it is pulled
    MfpChannelBits channel;  // the interrupt channel its pull requests
};

constexpr MfpLine kMfpLineAcia = {kGpipAcia, MfpChannelB(kChannelAcia)};
constexpr MfpLine kMfpLineFdc = {kGpipFdc, MfpChannelB(kChannelFdc)};
// The MFP keeps GPIP 7's level itself (MfpSetGpip7): a program's GPIP write never shows on it.
constexpr MfpLine kMfpLineGpip7 = {kGpipMonochrome, MfpChannelA(kChannelGpip7)};

inline bool MfpLinePulled(const uint8_t* mfpRegs, MfpLine line) { return !(mfpRegs[kMfpGpip] & line.gpip); }

// Pulls the line. The MFP takes the edge: a line that was released becomes a request. A pull
// with `request` false makes none.
inline void MfpPullLine(uint8_t* mfpRegs, MfpLine line, bool request = true) {
    if (request && !MfpLinePulled(mfpRegs, line)) MfpRequest(mfpRegs, line.channel);
    mfpRegs[kMfpGpip] &= static_cast<uint8_t>(~line.gpip);
}

inline void MfpReleaseLine(uint8_t* mfpRegs, MfpLine line) { mfpRegs[kMfpGpip] |= line.gpip; }

// A change of an input whose channel takes the edge the line's AER bit selects: set, 0 to 1;
// clear, 1 to 0.
inline void MfpInputEdge(uint8_t* mfpRegs, MfpLine line, bool rising) {
    if (((mfpRegs[kMfpAer] & line.gpip) != 0) == rising) MfpRequest(mfpRegs, line.channel);
}
