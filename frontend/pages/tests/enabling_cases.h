// The options page's enabling rules as one table, shared by the model's test and the dialog's.
#pragma once

#include <gtest/gtest.h>

#include "frontend/resources/options_ids.h"
#include "frontend/pages/options/options_port.h"
#include "machine/settings.h"

struct EnablingCase {
    bool fullscreen, vbl;
    int machine;
    bool joystick, texture, backBuffer;
    // enabled: STE DAC, PC joystick, speed radios, VBL box/refresh/desktop, frame skip, CPU, GPU
    bool dac, pcJoystick, speed, fullscreenOnly, frameSkip, cpu, gpu;
};

inline const EnablingCase kEnablingCases[] = {
    {false, false, 0, false, true, true, false, false, true, false, false, true, true},
    {false, true, 1, true, true, false, true, true, true, false, false, false, true},
    {true, false, 0, true, false, true, false, true, false, true, false, true, false},
    {true, true, 1, false, false, false, true, false, false, true, true, false, false},
    {true, true, 0, true, true, true, false, true, false, true, true, true, true},
};

// The case's settings and adapter flags; the joystick is the caller's.
inline void ApplyEnablingCase(const EnablingCase& c, DisplayChoices& display) {
    g_bFullscreen = c.fullscreen;
    g_ForceVBLSync = c.vbl;
    g_Machine = c.machine;
    display.textureUsable = c.texture;
    display.backBufferUsable = c.backBuffer;
}

// Expects each control's enabling as `enabled(id)` reports it.
template <class Enabled>
void ExpectEnabling(const EnablingCase& c, Enabled enabled) {
    EXPECT_EQ(enabled(IDC_OPT_STE_DAC), c.dac);
    EXPECT_EQ(enabled(IDC_OPT_PC_JOYSTICK), c.pcJoystick);
    for (int id : {IDC_OPT_SPEED_ST, IDC_OPT_SPEED_FULL}) EXPECT_EQ(enabled(id), c.speed) << id;
    for (int id : {IDC_OPT_FORCE_VBL_SYNC, IDC_OPT_REFRESH, IDC_OPT_DESKTOP_RESOLUTION})
        EXPECT_EQ(enabled(id), c.fullscreenOnly) << id;
    for (int id : {IDC_OPT_FRAME_SKIP, IDC_OPT_FRAME_SKIP_ARROWS}) EXPECT_EQ(enabled(id), c.frameSkip) << id;
    EXPECT_EQ(enabled(IDC_OPT_CPU_RENDERING), c.cpu);
    EXPECT_EQ(enabled(IDC_OPT_GPU_TEXTURE), c.gpu);
}

inline std::string EnablingCaseName(const EnablingCase& c) {
    return testing::PrintToString(
        std::vector<bool>{c.fullscreen, c.vbl, c.machine == 1, c.joystick, c.texture, c.backBuffer});
}
