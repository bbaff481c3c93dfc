// The one rule of the interrupt lines into the MFP: a pull that finds its line released sets the
// channel's pending bit when the channel is enabled; the acknowledge clears it and keeps the
// channel in service under a software end of interrupt, in either bank.
#include "board/mfp_lines.h"

#include <gtest/gtest.h>

namespace {

// Runs every case on both bank B lines. The image starts at zero and the pending registers are
// compared whole, so a request on a wrong channel or in bank A fails as well.
TEST(MfpLines, APullOfAReleasedLineOnAnEnabledChannelIsARequest) {
    const struct {
        const char* what;
        bool released, enabled, request;
        bool pending;
    } cases[] = {
        {"released, enabled", true, true, true, true},
        {"already pulled", false, true, true, false},
        {"channel disabled", true, false, true, false},
        {"no request asked", true, true, false, false},
    };
    for (const MfpLine line : {kMfpLineAcia, kMfpLineFdc}) {
        const MfpLine other = line.gpip == kGpipAcia ? kMfpLineFdc : kMfpLineAcia;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            uint8_t regs[256] = {};
            // Only the tested line is ever pulled at the start: for the ACIA line, ~$10 leaves
            // $EF, with the floppy line's $20 still released.
            regs[kMfpGpip] = static_cast<uint8_t>(c.released ? 0xFF : ~line.gpip);
            // A disabled case enables all the other channels, so a request that used the wrong
            // enable bit would show.
            regs[kMfpIerb] = static_cast<uint8_t>(c.enabled ? 0xFF : ~line.channel.bit);
            MfpPullLine(regs, line, c.request);
            EXPECT_TRUE(MfpLinePulled(regs, line));
            EXPECT_FALSE(MfpLinePulled(regs, other)) << "the other line stays";
            EXPECT_EQ(regs[kMfpIprb], c.pending ? line.channel.bit : 0);
            EXPECT_EQ(regs[kMfpIpra], 0);
        }
    }
}

TEST(MfpLines, AReleaseSetsOnlyTheLinesBitAndLeavesThePendingBit) {
    uint8_t regs[256] = {};
    regs[kMfpIerb] = 0xFF;
    regs[kMfpGpip] = 0xFF;
    MfpPullLine(regs, kMfpLineFdc);
    MfpPullLine(regs, kMfpLineAcia);
    ASSERT_EQ(regs[kMfpIprb], kChannelFdc | kChannelAcia);
    MfpReleaseLine(regs, kMfpLineFdc);
    EXPECT_FALSE(MfpLinePulled(regs, kMfpLineFdc));
    EXPECT_TRUE(MfpLinePulled(regs, kMfpLineAcia));
    EXPECT_EQ(regs[kMfpIprb], kChannelFdc | kChannelAcia) << "a release clears no request";
    // Cleared by hand, so that a bit found after the next pull can only come from that pull.
    regs[kMfpIprb] = 0;
    MfpPullLine(regs, kMfpLineFdc);
    EXPECT_EQ(regs[kMfpIprb], kChannelFdc) << "released, then pulled again: a new request";
}

// Covers two channels of each bank. Both pending registers start full and both in-service
// registers empty, so one bit too many cleared or set is seen.
TEST(MfpLines, AnAcknowledgeClearsOnlyItsPendingBitAndMarksItInServiceUnderSoftwareEoi) {
    const MfpChannelBits channels[] = {MfpChannelA(kChannelTimerA), MfpChannelA(kChannelTimerB), kMfpLineAcia.channel,
                                       kMfpLineFdc.channel};
    for (const MfpChannelBits c : channels)
        for (const bool softwareEoi : {true, false}) {
            SCOPED_TRACE(softwareEoi ? "software end of interrupt" : "automatic end of interrupt");
            uint8_t regs[256] = {};
            regs[kMfpIpra] = regs[kMfpIprb] = 0xFF;
            // The two values differ only in bit 3, the software end of interrupt: $48 has it, $40
            // does not.
            regs[kMfpVr] = softwareEoi ? 0x48 : 0x40;
            MfpAcknowledge(regs, c);
            const uint8_t others = c.ipr == kMfpIpra ? kMfpIprb : kMfpIpra;
            EXPECT_EQ(regs[c.ipr], static_cast<uint8_t>(~c.bit));
            EXPECT_EQ(regs[others], 0xFF) << "the other bank stays";
            EXPECT_EQ(regs[c.isr], softwareEoi ? c.bit : 0);
            // The two in-service registers ORed together equal the channel's own, so the other
            // bank has no bit that this one lacks.
            EXPECT_EQ(regs[kMfpIsra] | regs[kMfpIsrb], regs[c.isr]);
        }
}

}  // namespace
