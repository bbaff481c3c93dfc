// The command line of the program: "-debug", "-floppy", "-autorun FILE".
#include <cctype>
#include <string>
#include <vector>

#include "machine/settings.h"
#include "machine/startup.h"

namespace {

// Lowers only the token's letters, so name has to be given in lower case: "-Debug" matches
// "-debug". Both must end together, so "-debu" and "-debugx" fail.
bool SameSwitch(const std::string& token, const char* name) {
    size_t i = 0;
    for (; i < token.size() && name[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(token[i])) != name[i]) return false;
    return i == token.size() && !name[i];
}

// Runs of blanks give no empty tokens, and a null text gives an empty list.
std::vector<std::string> SplitAtBlanks(const char* text) {
    std::vector<std::string> tokens;
    std::string token;
    for (const char* p = text; p && *p; ++p) {
        if (*p != ' ') {
            token += *p;
        } else if (!token.empty()) {
            tokens.push_back(token);
            token.clear();
        }
    }
    if (!token.empty()) tokens.push_back(token);
    return tokens;
}

}  // namespace

void ParseCommandLine(const char* commandLine) {
    bool afterAutorun = false;
    for (const std::string& token : SplitAtBlanks(commandLine)) {
        if (afterAutorun) {
            const std::string path = ".\\" + token;
            // 257 characters after ".\" make 259 and fit with the terminator; one more empties the
            // path, though g_OptAutorun stays set.
            g_AutorunIni = path.size() < kAutorunPathChars ? path : std::string();
        }
        // Set afresh for each token, so only the one right after the switch is a name.
        afterAutorun = SameSwitch(token, "-autorun");
        if (afterAutorun) g_OptAutorun = true;
        if (SameSwitch(token, "-debug")) g_OptDebug = true;
        if (SameSwitch(token, "-floppy")) g_OptFloppy = true;
    }
}
