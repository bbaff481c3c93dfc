#include "frontend/display/tests/host_stand_ins.h"

#include "machine/host.h"

HostStandIns g_Host;

void HostSleep(uint32_t milliseconds) { g_Host.sleptMs += milliseconds; }
uint64_t HostCounterNow() { return g_Host.nowMs++; }
uint64_t HostCounterFrequency() { return 1000; }
bool HostMessageBox(const char* text, const char* caption, HostMessageKind) {
    g_Host.messages.push_back(std::string(caption) + ": " + text);
    return true;
}
