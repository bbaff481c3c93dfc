// A scripted sound device: a real 16,384-byte ring locked as DirectSound does (two parts when a
// span wraps), a play cursor read from a script, and a clock that runs only when slept on or
// read. Calls other than the cursor reads are recorded by name.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "frontend/sound/sound_model.h"

struct FakeSoundPort : ISoundPort {
    int failingStep = -1;
    bool stickySeen = false;
    std::vector<uint8_t> ring = std::vector<uint8_t>(kRingBytes, 0xAA);
    // Lock answers in order; empty: locked.
    std::deque<LockResult> locks;
    bool restores = true;
    // Play cursor reads in order (-1: the read fails); the last one repeats.
    std::deque<int64_t> cursor = {0};
    uint32_t reads = 0;
    uint32_t now = 0;
    uint32_t msPerRead = 1;
    std::vector<std::string> calls;

    bool Open(SoundStep step, bool sticky) override {
        stickySeen = sticky;
        calls.push_back("Open " + std::to_string(static_cast<int>(step)));
        return static_cast<int>(step) != failingStep;
    }
    void ReleaseAll() override { calls.push_back("ReleaseAll"); }
    LockResult Lock(uint32_t offset, uint32_t bytes, RingSpan* span) override {
        calls.push_back("Lock " + std::to_string(offset) + " " + std::to_string(bytes));
        LockResult result = LockResult::kLocked;
        if (!locks.empty()) {
            result = locks.front();
            locks.pop_front();
        }
        if (result != LockResult::kLocked) return result;
        const uint32_t first = bytes < kRingBytes - offset ? bytes : kRingBytes - offset;
        *span = {ring.data() + offset, first, first < bytes ? ring.data() : nullptr, bytes - first};
        return result;
    }
    void Unlock(const RingSpan&) override { calls.push_back("Unlock"); }
    bool Restore() override {
        calls.push_back("Restore");
        return restores;
    }
    void PlayLooping() override { calls.push_back("PlayLooping"); }
    void Stop() override { calls.push_back("Stop"); }
    void Rewind() override { calls.push_back("Rewind"); }
    bool PlayPosition(uint32_t* offset) override {
        ++reads;
        now += msPerRead;
        const int64_t position = cursor.front();
        if (cursor.size() > 1) cursor.pop_front();
        if (position < 0) return false;
        *offset = static_cast<uint32_t>(position);
        return true;
    }
    void Sleep(uint32_t ms) override {
        now += ms;
        calls.push_back("Sleep " + std::to_string(ms));
    }
    uint32_t Milliseconds() override { return now; }
};
