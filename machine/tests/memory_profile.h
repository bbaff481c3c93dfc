// An in-memory settings store that behaves as the Windows private-profile calls do: sections and
// keys compared without regard to case, values kept as text and trimmed, a pair of enclosing
// quotes dropped, numbers parsed as GetPrivateProfileIntA parses them, a section opened with
// create emptied first, a key written to a new section appended at the end.
//
// A file-backed store (the ini file) reads its file at Open and writes it at Close; the other
// kind (the registry) lives in Registry() under its location for the whole test program.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "machine/user_profile.h"

struct IniSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;  // in the order they were first written
};
using IniText = std::vector<IniSection>;

// "[name]" lines and "key=value" lines, one per line with CR LF, as the profile calls write them.
std::string RenderIni(const IniText& text);
IniText ParseIni(const std::string& text);

// The integer GetPrivateProfileIntA gives for a stored value: leading blanks and control
// characters skipped, one sign, a 0x, 0o or 0b prefix, digits up to the first other character,
// wrapping at 32 bits; an empty value gives the default.
int32_t ParseProfileInt(const std::string& value, int32_t defaultValue);

class CMemoryProfile : public CUserProfile {
public:
    explicit CMemoryProfile(bool fileBacked) : m_fileBacked(fileBacked) {}

    bool Open(const char* location) override;
    void Close() override;
    bool OpenSection(const char* name, bool create) override;
    void CloseSection() override;
    int32_t ReadInt(const char* key, int32_t defaultValue) override;
    char* ReadString(const char* key, char* buffer, int32_t size, const char* defaultValue) override;
    void WriteInt(const char* key, int32_t value) override;
    void WriteString(const char* key, const char* text) override;

    // The registry stores by location, and the locations whose Open fails.
    static std::map<std::string, IniText>& Registry();
    static std::set<std::string>& Refused();
    // Every location any store was opened on, in order.
    static std::vector<std::string>& Opened();

private:
    const std::string* Find(const char* key) const;

    bool m_fileBacked;
    bool m_open = false;
    std::string m_location;
    IniText m_text;
    std::string m_section;
    bool m_sectionOpen = false;
};
