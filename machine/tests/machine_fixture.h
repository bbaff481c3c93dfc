// A whole native machine for the tests: the core over the real devices and the fake host,
// created once per process and put back to a known state before each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "board/st_memory.h"
#include "cpu/bus.h"
#include "cpu/cpu.h"
#include "cpu/engine.h"
#include "machine/devices.h"
#include "machine/host_keys.h"
#include "tests/host_fake/host_fake.h"
#include "machine/io_dispatch.h"
#include "machine/machine_control.h"
#include "machine/machine_setup.h"
#include "machine/memory_maps.h"
#include "machine/scheduler.h"
#include "machine/settings.h"

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool created = CreateMachine(2);
        ASSERT_TRUE(created);
        BuildMemoryMaps();
        ApplyRamSize(2);
        g_Machine = 0;
        g_HostFake.Reset();
        HostKeysForget();
        std::memset(g_StRomHost, 0xFF, kStRomBytes);  // no TOS
        MfpPowerOn();
        PowerOnMachine();
        std::memset(g_StRamHost, 0, 8);  // the blank ROM's vectors
        g_Cpu.pendingIrq = 0;            // not halted at their odd PC
        g_Cpu.a[7] = 0x7000;
        g_RunState = kRunShutDown;
        g_RunStateSeen = -1;
    }
};

// One data access through the CPU's bus routines as an instruction makes it.
struct Access {
    bool busError;
    uint32_t value;
    int32_t waits;
};

enum class Op { kReadByte, kReadWord, kWriteByte, kWriteWord };

// Starts a new instruction (first access) unless sameInstruction.
inline Access Bus(Op op, uint32_t address, uint32_t value = 0, bool user = false, bool sameInstruction = false) {
    g_Cpu.current = user ? g_Cpu.user : g_Cpu.supervisor;
    g_Cpu.sr = user ? 0x0000 : 0x2700;
    g_Cpu.a[7] = 0x7000;
    g_Cpu.otherSp = 0x7000;
    if (!sameInstruction) g_CpuIoMarker = 0;
    g_CpuBusErrorPending = 0;
    g_CpuRunFlags = 0;
    g_CpuCyclesLeft = 1000;
    Access a{false, 0, 0};
    try {
        switch (op) {
            case Op::kReadByte: a.value = BusReadByte(address); break;
            case Op::kReadWord: a.value = BusReadWord(address); break;
            case Op::kWriteByte: BusWriteByteDirect(address, value); break;
            case Op::kWriteWord: BusWriteWordDirect(address, value); break;
        }
    } catch (const CpuUnwind&) {
        a.busError = true;
    }
    a.waits = 1000 - g_CpuCyclesLeft;
    g_Cpu.current = g_Cpu.supervisor;
    g_Cpu.sr = 0x2700;
    return a;
}
