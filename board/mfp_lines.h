// The interrupt lines the devices pull into the MFP, and what the MFP makes of them: the ACIAs'
// and the floppy controller's (or the STX library's), each with its GPIP bit and its channel in
// the B registers. Each device drives its own line in the MFP's 256-byte register image.
#pragma once

#include <cstdint>

#include "board/mfp_registers.h"

struct MfpLine {
    uint8_t gpip;     // the line's GPIP bit, 0 while it is pulled
    uint8_t channel;  // its channel's bit in IERB and IPRB
};

constexpr MfpLine kMfpLineAcia = {kGpipAcia, kChannelAcia};
constexpr MfpLine kMfpLineFdc = {kGpipFdc, kChannelFdc};

inline bool MfpLinePulled(const uint8_t* mfpRegs, MfpLine line) { return !(mfpRegs[kMfpGpip] & line.gpip); }

// Pulls the line. The MFP takes the edge: a line that was released becomes a request, the
// channel's pending bit set when the channel is enabled. A pull with `request` false makes none.
inline void MfpPullLine(uint8_t* mfpRegs, MfpLine line, bool request = true) {
    if (request && !MfpLinePulled(mfpRegs, line) && (mfpRegs[kMfpIerb] & line.channel))
        mfpRegs[kMfpIprb] |= line.channel;
    mfpRegs[kMfpGpip] &= static_cast<uint8_t>(~line.gpip);
}

inline void MfpReleaseLine(uint8_t* mfpRegs, MfpLine line) { mfpRegs[kMfpGpip] |= line.gpip; }
