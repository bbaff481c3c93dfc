// The recording fake host of the machine (machine/host.h) for the native tests: it records the
// calls when asked to, answers from settable values and paces nothing. Every program that links
// kovra_native_machine has it connected as the machine's host before main runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "machine/host.h"

struct HostFake {
    // Calls in order, by name ("AudioOutWrite 3528 paced", "ShowPage 1" ...) while recording.
    bool recording = false;
    std::vector<std::string> calls;

    std::vector<uint8_t> surface;  // empty: the lock fails (as with a lost device)
    ScreenCopyKind surfaceCopy = ScreenCopyKind::kNone;
    int32_t surfacePitch = 0;
    int32_t played = 0;       // AudioOutPlayed's answer
    bool fullScreen = false;  // DisplayFullScreen's answer
    bool quit = false;        // PumpMessages' answer
    bool soundRecorder = false;
    bool movieRecorder = false;
    std::string shotError;  // ScreenShotSave fails with it when not empty
    uint32_t sleptMs = 0;
    uint64_t counts[2] = {0, 0};  // AudioOutWrite calls, sample frames written
    // The host keyboard, as the front end's: the keys held (1 down) and the changes typed since
    // the last poll, in order, which the next keyboard poll hands over. Acquiring puts in place
    // of the changes waiting the keys held then, as pressed.
    uint8_t keyboard[256] = {};
    std::vector<KeyChange> keyChanges;
    void Press(uint8_t code);
    void Release(uint8_t code);
    void Tap(uint8_t code) { Press(code), Release(code); }
    // The host mouse: the next read hands over this motion and these buttons, and the motion
    // is used up (each read gives the motion since the one before).
    MouseState mouse = {};
    void* libraryFunction = nullptr;         // HostLibraryFunction's answer
    IRawDriverPort* floppyDriver = nullptr;  // HostFloppyDriver's answer

    void Reset();
    void Record(const std::string& call);
    // The recorded calls whose name starts with prefix, in order.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
};

extern HostFake g_HostFake;

// The settings stores the fake makes, handed over by a test program that has them (the in-memory
// ones, machine/tests/memory_profile_stores.cpp); kept apart from g_HostFake, which tests reset.
class CUserProfile;
struct HostFakeStores {
    std::unique_ptr<CUserProfile> (*makeIni)();
    std::unique_ptr<CUserProfile> (*makeRegistry)();
};
extern HostFakeStores g_HostFakeStores;

// Connects the fake as the machine's host, with the front end's key map (the arrow keys as the
// ST's cursor keys).
void ConnectHostFake();
