// The two settings stores the machine core's settings code loads from and saves to.
#include "frontend/host_devices_win32.h"
#include "frontend/ini_manager.h"
#include "frontend/reg_manager_win32.h"
#include "machine/host.h"

namespace {

std::unique_ptr<CUserProfile> MakeIniManager() { return std::make_unique<CIniManager>(); }
std::unique_ptr<CUserProfile> MakeRegManager() { return std::make_unique<CRegManager>(); }

}  // namespace

void FillProfileStoresHost(MachineHostLink& host) {
    host.makeIniProfile = MakeIniManager;
    host.makeRegistryProfile = MakeRegManager;
}
