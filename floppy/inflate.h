#pragma once

// Push-style decoder of the deflate format (stored, fixed-code and dynamic-code blocks). The
// caller hands it compressed bytes in pieces of any size; decoded bytes come back, in order and in
// pieces of at most 32,768 bytes, through the output callback. A piece that ends inside a header
// or a code keeps its unread bytes for the next piece. Memory comes from the allocation callbacks.

#include <cstddef>
#include <cstdint>

struct InflateState;

// Nonzero aborts the decoding (the feed then fails).
using InflateOutputFn = int (*)(void* user, const uint8_t* bytes, size_t count);
using InflateAllocFn = void* (*)(size_t size);
using InflateReleaseFn = void (*)(void* memory);

// Null when a callback is missing or the allocation fails.
InflateState* InflateCreate(void* user, InflateOutputFn output, InflateAllocFn alloc, InflateReleaseFn release);

// Takes all the bytes and decodes as far as they allow. 0, or 1 when the state is null or damaged,
// an earlier call failed, or the stream is invalid now. Bytes after the final block are ignored.
int InflateFeed(InflateState* state, const uint8_t* bytes, size_t count);

// Once the final block is complete, the stream's length in bytes (what follows it in the bytes
// given is not part of it); -1 before that or after an error.
int64_t InflateStreamLength(const InflateState* state);

// Releases the state. 0 when the stream ended cleanly: no error, its final block complete and no
// byte given beyond it; else 1 (also for a null or damaged state, which is then not released).
int InflateEnd(InflateState* state);
