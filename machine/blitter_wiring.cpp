// The blitter wired into the machine: its accesses to the I/O page through the page dispatch, at
// the cycle each is made.
#include "machine/blitter_wiring.h"

#include <cstdint>

#include "chips/blitter/blitter_interface.h"
#include "cpu/cpu.h"
#include "machine/io_dispatch.h"

namespace {

// One access, `after` cycles after the bus's time now. The CPU's clock is moved on to the access
// for its length, so that a register that reads the clock itself sees that time too. A bus error
// the access signals is taken back (it would be the CPU's exception): the read gives $FFFF.
template <typename Access>
uint32_t AtBlitterTime(int32_t after, Access access) {
    const uint8_t cpuSignal = CpuSwapBusErrorSignal(0);
    g_Cpu.elapsedCycles += after;
    uint32_t value = access(CpuElapsedCycles());
    g_Cpu.elapsedCycles -= after;
    if (CpuSwapBusErrorSignal(cpuSignal) != 0) value = 0xFFFF;
    return value;
}

uint16_t IoReadWord(uint32_t address, int32_t after) {
    return static_cast<uint16_t>(
        AtBlitterTime(after, [address](int32_t cycle) { return IoDispatchBlitterReadWord(address, cycle); }));
}

void IoWriteWord(uint32_t address, uint16_t value, int32_t after) {
    AtBlitterTime(after, [address, value](int32_t cycle) {
        IoDispatchBlitterWriteWord(address, value, cycle);
        return 0u;
    });
}

}  // namespace

void BlitterWire() { BlitterConnect({IoReadWord, IoWriteWord}); }
