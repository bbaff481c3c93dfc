// The settings stores of the native tests, handed to the fake host before main runs: an
// in-memory ini file and an in-memory registry.
#include "machine/tests/memory_profile.h"
#include "tests/host_fake/host_fake.h"

namespace {

std::unique_ptr<CUserProfile> MakeMemoryIni() { return std::make_unique<CMemoryProfile>(true); }
std::unique_ptr<CUserProfile> MakeMemoryRegistry() { return std::make_unique<CMemoryProfile>(false); }

const bool g_handed = (g_HostFakeStores = {MakeMemoryIni, MakeMemoryRegistry}, true);

}  // namespace
