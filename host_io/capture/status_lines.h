// The on-screen message lines the recorders report in, as the recorders see them: the
// front end's message lines in Kovra, a console in machine_run, a recording fake in the tests.
#pragma once

#include <cstdint>

class IStatusLines {
public:
    static constexpr int32_t kNoExpiry = -1;
    virtual ~IStatusLines() = default;
    // Shows the text in a free line (for durationMs, or kNoExpiry) and returns the line.
    virtual int32_t Add(const char* text, int32_t durationMs, int32_t value) = 0;
    virtual void SetText(int32_t line, const char* text) = 0;
    virtual void Clear(int32_t line) = 0;
};
