// The settings stores of the native tests: an in-memory ini file and an in-memory registry.
#include "machine/tests/memory_profile.h"

std::unique_ptr<CUserProfile> MakeIniProfile() { return std::make_unique<CMemoryProfile>(true); }
std::unique_ptr<CUserProfile> MakeRegistryProfile() { return std::make_unique<CMemoryProfile>(false); }
