// Compiled into every program that links kovra_native_machine: the fake is the machine's host
// before main runs.
#include "tests/host_fake/host_fake.h"

namespace {
const bool g_connected = (ConnectHostFake(), true);
}  // namespace
