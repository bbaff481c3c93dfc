// The two settings stores the machine core's settings code loads from and saves to.
#include "frontend/ini_manager.h"
#include "frontend/reg_manager_win32.h"

std::unique_ptr<CUserProfile> MakeIniProfile() { return std::make_unique<CIniManager>(); }
std::unique_ptr<CUserProfile> MakeRegistryProfile() { return std::make_unique<CRegManager>(); }
