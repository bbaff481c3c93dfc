// The one rule of the interrupt lines into the MFP: a pull that finds its line released sets the
// channel's pending bit when the channel is enabled; nothing else touches the pending bits.
#include "board/mfp_lines.h"

#include <gtest/gtest.h>

namespace {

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
            regs[kMfpGpip] = static_cast<uint8_t>(c.released ? 0xFF : ~line.gpip);
            regs[kMfpIerb] = static_cast<uint8_t>(c.enabled ? 0xFF : ~line.channel);
            MfpPullLine(regs, line, c.request);
            EXPECT_TRUE(MfpLinePulled(regs, line));
            EXPECT_FALSE(MfpLinePulled(regs, other)) << "the other line stays";
            EXPECT_EQ(regs[kMfpIprb], c.pending ? line.channel : 0);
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
    regs[kMfpIprb] = 0;
    MfpPullLine(regs, kMfpLineFdc);
    EXPECT_EQ(regs[kMfpIprb], kChannelFdc) << "released, then pulled again: a new request";
}

}  // namespace
