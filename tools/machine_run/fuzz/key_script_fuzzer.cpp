// libFuzzer target over the key-script parser: any text is parsed, and a script it accepts is
// played out in full; its events must come in frame order within the frames it says it needs.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/machine_run/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KeyScript script;
    std::string error;
    if (!ParseKeyScript(std::string(reinterpret_cast<const char*>(data), size), script, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    int64_t last = 0;
    for (const KeyEvent& event : script.events) {
        if (event.frame < last || event.frame > script.frames) std::abort();
        last = event.frame;
    }
    ScriptKeyboard keyboard;
    KeyScriptPlayer player(script);
    // Frames with events only: a script may wait far longer than a run here can take.
    for (const KeyEvent& event : script.events) player.BeforeFrame(event.frame + 1, keyboard);
    if (!player.Done()) std::abort();
    return 0;
}
