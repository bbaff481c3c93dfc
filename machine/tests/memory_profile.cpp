/*
 * Holds profile settings as sections of key and value text, either backed by an INI file or by a
 * store that lives as long as the process. Open takes a private copy of the whole text, the reads
 * and writes work on that copy in the section chosen last, and Close puts it back; without Close,
 * writes are lost. The two kinds differ in how sections open, are created and close. Section and
 * key names are compared without regard to case.
 */
#include "machine/tests/memory_profile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// The sizes are compared first, so that std::equal cannot run past the end of b. The casts are
// needed because tolower is undefined for negative char values.
bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Control characters count as blanks, the CR before a line end among them. The cast keeps bytes
// from $80 up from counting as negative, and so as blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string Trim(const std::string& s) {
    size_t first = 0, last = s.size();
    while (first < last && IsBlank(s[first])) ++first;
    while (last > first && IsBlank(s[last - 1])) --last;
    return s.substr(first, last - first);
}

// What GetPrivateProfileStringA hands back of a stored value: a pair of enclosing quotes dropped.
std::string Unquoted(const std::string& s) {
    // Drops one pair only, and only when both ends are the same sign; a lone quote stays.
    if (s.size() >= 2 && (s[0] == '"' || s[0] == '\'') && s.back() == s[0]) return s.substr(1, s.size() - 2);
    return s;
}

// Returns the first match. The pointer leads into the vector and is void once a section is added
// or removed.
IniSection* FindSection(IniText& text, const std::string& name) {
    for (IniSection& s : text)
        if (SameText(s.name, name)) return &s;
    return nullptr;
}

}  // namespace

std::string RenderIni(const IniText& text) {
    std::string out;
    for (const IniSection& s : text) {
        out += "[" + s.name + "]\r\n";
        for (const auto& [key, value] : s.keys) out += key + "=" + value + "\r\n";
    }
    return out;
}

IniText ParseIni(const std::string& text) {
    IniText out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = Trim(line);
        if (line.empty()) continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            // Without a closing bracket the rest of the line is the name.
            out.push_back({Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)), {}});
            continue;
        }
        // Keys ahead of the first header go into a section with an empty name.
        if (out.empty()) out.push_back({"", {}});
        const size_t equals = line.find('=');
        if (equals == std::string::npos) out.back().keys.emplace_back(line, "");
        else out.back().keys.emplace_back(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
    }
    return out;
}

// Only an empty value gives the default. Reading stops at the first character that is no digit of
// the base, so "-12abc" is -12 and "abc" is 0.
int32_t ParseProfileInt(const std::string& value, int32_t defaultValue) {
    const std::string text = Unquoted(Trim(value)).substr(0, 29);  // the calls read 30 characters
    if (text.empty()) return defaultValue;
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint32_t base = 10;
    // Only lower-case prefixes count: "0x1F" is 31, while "012" stays decimal 12.
    if (i + 1 < text.size() && text[i] == '0') {
        const char prefix = text[i + 1];
        base = prefix == 'x' ? 16 : prefix == 'o' ? 8 : prefix == 'b' ? 2 : 10;
        if (base != 10) i += 2;
    }
    uint32_t total = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : std::isalpha(static_cast<unsigned char>(c))
                              ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                              : -1;
        if (digit < 0 || static_cast<uint32_t>(digit) >= base) break;
        // Wraps modulo 2^32, so "4294967295" comes back as -1.
        total = total * base + static_cast<uint32_t>(digit);
    }
    return static_cast<int32_t>(negative ? 0u - total : total);
}

std::map<std::string, IniText>& CMemoryProfile::Registry() {
    static std::map<std::string, IniText> stores;
    return stores;
}

std::set<std::string>& CMemoryProfile::Refused() {
    static std::set<std::string> refused;
    return refused;
}

std::vector<std::string>& CMemoryProfile::Opened() {
    static std::vector<std::string> opened;
    return opened;
}

bool CMemoryProfile::Open(const char* location) {
    // Noted before the refusal check, so refused attempts are listed too.
    Opened().push_back(location);
    if (Refused().count(location)) return false;
    m_location = location;
    m_open = true;
    // A fresh profile can be read and written at once, without OpenSection.
    m_section = "Main";
    m_sectionOpen = true;
    if (!m_fileBacked) {
        m_text = Registry()[m_location];
        return true;
    }
    // A missing file reads as empty text and still opens; Close then creates it.
    std::ifstream file(m_location, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    m_text = ParseIni(contents.str());
    return true;
}

void CMemoryProfile::Close() {
    if (!m_open) return;
    if (m_fileBacked) std::ofstream(m_location, std::ios::binary) << RenderIni(m_text);
    else Registry()[m_location] = m_text;
    m_open = false;
}

bool CMemoryProfile::OpenSection(const char* name, bool create) {
    // Closed first, so a failed call leaves no section open.
    m_sectionOpen = false;
    if (!m_open) return false;
    if (!create && !m_fileBacked && !FindSection(m_text, name)) return false;
    // Creating a section in a file empties it: the old one goes with its keys, and the first write
    // adds it anew at the end. In the other store an existing section keeps its keys.
    if (create && m_fileBacked)
        m_text.erase(std::remove_if(m_text.begin(), m_text.end(),
                                    [name](const IniSection& s) { return SameText(s.name, name); }),
                     m_text.end());
    if (create && !m_fileBacked && !FindSection(m_text, name)) m_text.push_back({name, {}});
    m_section = name;
    m_sectionOpen = true;
    return true;
}

// A file-backed profile stays usable in the last section; the other kind needs OpenSection again.
void CMemoryProfile::CloseSection() { m_sectionOpen = m_fileBacked && m_open; }

const std::string* CMemoryProfile::Find(const char* key) const {
    if (!m_open || !m_sectionOpen) return nullptr;
    for (const IniSection& s : m_text)
        if (SameText(s.name, m_section))
            for (const auto& [name, value] : s.keys)
                if (SameText(name, key)) return &value;
    return nullptr;
}

int32_t CMemoryProfile::ReadInt(const char* key, int32_t defaultValue) {
    const std::string* value = Find(key);
    return value ? ParseProfileInt(*value, defaultValue) : defaultValue;
}

char* CMemoryProfile::ReadString(const char* key, char* buffer, int32_t size, const char* defaultValue) {
    const std::string* value = Find(key);
    std::string text = value ? (m_fileBacked ? Unquoted(*value) : *value) : "";
    // A value that does not fit is replaced by the default, not cut: with a size of 4, "abc" is
    // returned and "abcd" is not. The default itself is cut to fit. The size has to be at least 1,
    // for the closing zero.
    if (!value || text.size() >= static_cast<size_t>(size)) text = defaultValue ? defaultValue : "";
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return buffer;
}

void CMemoryProfile::WriteInt(const char* key, int32_t value) { WriteString(key, std::to_string(value).c_str()); }

void CMemoryProfile::WriteString(const char* key, const char* text) {
    if (!m_open || !m_sectionOpen) return;
    IniSection* section = FindSection(m_text, m_section);
    if (!section) {
        m_text.push_back({m_section, {}});
        // Taken anew because push_back may have moved the sections.
        section = &m_text.back();
    }
    for (auto& [name, value] : section->keys)
        if (SameText(name, key)) {
            value = text;
            return;
        }
    section->keys.emplace_back(key, text);
}
