/*
 * Connects the display output to a recording host while statics are initialised. Sleeps only add
 * to g_Host.sleptMs. Each counter read moves time on by one of 1000 ticks a second, so a wait on
 * the clock ends without real delay.
 */
#include "frontend/display/tests/host_stand_ins.h"

#include "frontend/display/display_output.h"
#include "machine/host.h"

HostStandIns g_Host;

namespace {

void StandInSleep(uint32_t milliseconds) { g_Host.sleptMs += milliseconds; }
uint64_t StandInCounterNow() { return g_Host.nowMs++; }
uint64_t StandInCounterFrequency() { return 1000; }
bool StandInMessageBox(const char* text, const char* caption, HostMessageKind) {
    g_Host.messages.push_back(std::string(caption) + ": " + text);
    return true;
}

// The display and the stand-ins are the machine's host before the tests run.
const bool g_connected = [] {
    MachineHostLink host = {};
    FillDisplayHost(host);
    host.sleep = StandInSleep;
    host.counterNow = StandInCounterNow;
    host.counterFrequency = StandInCounterFrequency;
    host.messageBox = StandInMessageBox;
    MachineConnectHost(host);
    return true;
}();

}  // namespace
