// machine_run's key scripts: lines of `wait N` (frames), `down NAME`, `up NAME` and `key NAME`
// (down, then up kKeyHoldFrames later, the next line kKeyGapFrames after that); blank lines and
// lines starting with # are skipped. The script is turned into key events by frame, which the
// run feeds to the headless host keyboard before each frame; the events of one frame reach the
// ST in the script's order, a key may go down and up in one frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int64_t kKeyHoldFrames = 3;
constexpr int64_t kKeyGapFrames = 3;

struct KeyEvent {
    int64_t frame;  // the frame (counted from the start of the run) before which it happens
    uint8_t hostCode;
    bool down;
};

struct KeyScript {
    std::vector<KeyEvent> events;  // in frame order
    int64_t frames = 0;            // the frames the run needs to play it all
};

// False with error = "LINE: what is wrong" when the text is not a valid script; the script's
// words it quotes have their control bytes escaped (\x1b), so it is whole and safe to print.
bool ParseKeyScript(const std::string& text, KeyScript& script, std::string& error);

// A host keyboard a script types on: its changes in order since the host's keyboard poll last
// took them.
struct ScriptKeyboard {
    std::vector<KeyEvent> changes;
};

// Plays a script into a host keyboard, frame by frame.
class KeyScriptPlayer {
public:
    explicit KeyScriptPlayer(const KeyScript& script) : m_script(script) {}
    // Applies every event due before the given frame.
    void BeforeFrame(int64_t frame, ScriptKeyboard& keyboard);
    bool Done() const { return m_next == m_script.events.size(); }
    size_t Played() const { return m_next; }

private:
    const KeyScript& m_script;
    size_t m_next = 0;
};
