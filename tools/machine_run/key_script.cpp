/*
 * Turns the text of a key script into key events stamped with frame numbers, then hands them out
 * as the run reaches those frames. The parser keeps a running frame count, which waits and whole
 * key presses move on, and a table of held keys, which refuses a script that contradicts itself.
 * The player walks the finished events from front to back and holds a reference to the script, so
 * the script must outlive it.
 */
#include "tools/machine_run/key_script.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tools/machine_run/key_names.h"

namespace {

constexpr int64_t kMaxWaitFrames = 100000000;

// Ten characters at most keep strtoll far from overflow; 9999999999 still converts and is then
// refused by the range check. A sign or a point fails the digit test, so "-1" is no number here.
bool ParseFrames(const std::string& text, int64_t& out) {
    if (text.empty() || text.size() > 10) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    out = std::strtoll(text.c_str(), nullptr, 10);
    return out <= kMaxWaitFrames;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A word of the script as a message shows it, quoted: control bytes (a NUL, an escape that would
// drive the terminal) and the backslash as \xNN and \\, so the message is whole and shows what
// the line holds.
std::string Quoted(const std::string& word) {
    std::string shown = "'";
    for (const char c : word) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            shown += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown + "'";
}

}  // namespace

bool ParseKeyScript(const std::string& text, KeyScript& script, std::string& error) {
    KeyScript out;
    // Indexed by host code, not by name, so two names for one code count as the same key.
    bool held[256] = {};
    std::istringstream lines(text);
    std::string line;
    for (int lineNumber = 1; std::getline(lines, line); ++lineNumber) {
        auto fail = [&](const std::string& what) {
            error = std::to_string(lineNumber) + ": " + what;
            return false;
        };
        // Splitting at white space also drops the carriage return of a CRLF line.
        std::istringstream words(line);
        std::string command, argument, extra;
        if (!(words >> command) || command[0] == '#') continue;
        if (!(words >> argument)) return fail(Quoted(command) + " needs an argument");
        if (words >> extra) return fail(Quoted(extra) + " after " + Quoted(command + " " + argument));
        if (command == "wait") {
            int64_t frames = 0;
            if (!ParseFrames(argument, frames))
                return fail("'wait' takes a number of frames (0 to " + std::to_string(kMaxWaitFrames) + "), not " +
                            Quoted(argument));
            out.frames += frames;
            continue;
        }
        if (command != "down" && command != "up" && command != "key")
            return fail("unknown command " + Quoted(command) + " (wait, down, up or key)");
        const int32_t code = HostKeyCode(Lower(argument));
        if (code < 0) return fail("unknown key name " + Quoted(argument));
        const bool down = command != "up";
        // `key` counts as a press here: it is refused while `down` holds the same key.
        if (!down && !held[code]) return fail(Quoted(argument) + " is not down");
        if (down && held[code]) return fail(Quoted(argument) + " is down already");
        const uint8_t hostCode = static_cast<uint8_t>(code);
        out.events.push_back({out.frames, hostCode, down});
        if (command != "key") {
            held[code] = down;
            continue;
        }
        // With the count at 10, `key` goes down at 10 and up at 13, and the next line starts at
        // 16. The key ends up released, so `held` needs no change.
        out.frames += kKeyHoldFrames;
        out.events.push_back({out.frames, hostCode, false});
        out.frames += kKeyGapFrames;
    }
    // The last event must come before a frame of the run.
    if (!out.events.empty()) out.frames = std::max(out.frames, out.events.back().frame + 1);
    // The caller's script is replaced only here, so a failed parse leaves it as it was.
    script = std::move(out);
    return true;
}

void KeyScriptPlayer::BeforeFrame(int64_t frame, ScriptKeyboard& keyboard) {
    // Comparing with <= also delivers events of frames that were passed over. Stopping at the
    // first later event relies on the events being in frame order.
    for (; m_next < m_script.events.size() && m_script.events[m_next].frame <= frame; ++m_next) {
        keyboard.changes.push_back(m_script.events[m_next]);
    }
}
