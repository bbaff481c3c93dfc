#pragma once

// The drive's jitter: the C library's classic 15-bit generator, kept here so that every build and
// every host gives the same delays.

#include <cstdint>

class DriveRandom {
public:
    int Next() {
        seed_ = seed_ * 214013u + 2531011u;
        return static_cast<int>((seed_ >> 16) & 0x7FFF);
    }
    // 0 to n: the fraction Next() / 32,767 of n, truncated.
    int Jitter(int n) { return static_cast<int>(static_cast<int64_t>(n) * Next() / 32767); }
    // Where the sequence stands, for a snapshot: every value is one it can stand at.
    uint32_t Seed() const { return seed_; }
    void SetSeed(uint32_t seed) { seed_ = seed; }

private:
    uint32_t seed_ = 1;
};
