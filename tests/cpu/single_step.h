// Runs one reference test's instruction on the flat-RAM machine.
#pragma once

#include "tests/cpu/flat_ram_machine.h"
#include "tests/cpu/state_compare.h"
#include "tests/cpu/test_file.h"

namespace cputest {

// Loads the test's initial state (the instruction starts at PC - 4 with its two prefetch
// words in memory there), runs exactly one instruction with the pairing credit 0 and the
// prefetch latch empty, and returns what the engine left. The outcome's readWord stays
// valid until the next call.
ActualOutcome RunSingleStep(FlatRamMachine& machine, const CpuTestCase& test);

}  // namespace cputest
