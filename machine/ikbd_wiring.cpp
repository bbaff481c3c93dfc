// The keyboard processor and ACIAs wired into the machine: the 68000's clock, the ACIA interrupt
// line on MFP GPIP bit 4 and the host input feed (the keys through the machine's key path).
#include "board/mfp_lines.h"
#include "chips/ikbd/ikbd.h"
#include "cpu/cpu.h"
#include "machine/devices.h"
#include "machine/host.h"
#include "machine/host_keys.h"
#include "machine/machine_control.h"
#include "machine/settings.h"

namespace {

// The keyboard processor follows the 68000's clock up to the frame's end, which the frame end
// moves back by a frame: however far the 68000 runs past it (a long blit), the processor keeps
// in step frame by frame.
int32_t MachineElapsedCycles() { return g_Cpu.elapsedCycles < kFrameCycles ? g_Cpu.elapsedCycles : kFrameCycles; }

// The ACIAs tell only their line's changes: a pull finds the line released whatever a program
// or the power-on image left in GPIP.
void DriveAciaIrqLine(bool low) {
    MfpReleaseLine(g_MfpRegs, kMfpLineAcia);
    if (low) MfpPullLine(g_MfpRegs, kMfpLineAcia);
    CpuEndRun();
}

int32_t MachineRunning() { return IsRunning(g_RunState); }
int32_t ArrowForJoystick() { return g_bArrowForJoystick; }

void ReadMouse(IkbdMouseRead* out) {
    MouseState m{};
    HostInputReadMouse(&m);
    *out = {m.dx, m.dy, m.left != 0, m.right != 0, m.leftChanged != 0, m.rightChanged != 0};
}

}  // namespace

bool KeyboardInit() {
    IkbdConnect({MachineElapsedCycles, DriveAciaIrqLine});
    IkbdConnectHostInput(
        {MachineRunning, HostKeysPoll, HostKeyDown, ArrowForJoystick, HostInputJoystickBits, ReadMouse});
    return IkbdInit();
}
