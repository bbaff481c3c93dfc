// Mutations that keep a snapshot's chunk layout, so that a change reaches a chunk reader's fields
// instead of the layout check that refuses the whole file: most change a value of one chunk's body
// (an edge value, a small step, a flipped bit) or hand one body to libFuzzer's own mutator, and
// the chunk's length follows its body. Now and then a chunk is dropped or doubled, or the whole
// input is mutated as bytes, so the layout checks are still reached. An input that is not a
// chunk layout is mutated as bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// The fuzzer's own byte mutator (libFuzzer's LLVMFuzzerMutate).
using ByteMutator = size_t (*)(uint8_t* data, size_t size, size_t maxSize);

size_t MutateSnapshot(uint8_t* data, size_t size, size_t maxSize, unsigned seed, ByteMutator mutateBytes);
// A snapshot whose every chunk comes from one of the two, chunk by chunk; 0 when either is not a
// chunk layout.
size_t CrossSnapshots(const uint8_t* first, size_t firstSize, const uint8_t* second, size_t secondSize, uint8_t* out,
                      size_t maxOutSize, unsigned seed);
