/*
 * Keeps settings in an ini file through the Windows private-profile calls, which take the path and
 * section each time, so the object holds just those two strings and no file handle. An empty path
 * marks the store as closed: reads then give the caller's default and writes do nothing.
 */
#include "frontend/ini_manager.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

bool CIniManager::Open(const char* location) {
    m_path.clear();
    if (!location || !location[0] || std::strlen(location) >= kPathChars) return false;
    m_path = location;
    m_section = "Main";
    return true;
}

void CIniManager::Close() {
    if (m_path.empty()) return;
    // With all three strings null the call flushes the cached file instead of writing a value, so
    // it has to run while m_path still names that file.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, m_path.c_str());
    m_path.clear();
}

bool CIniManager::OpenSection(const char* name, bool create) {
    if (m_path.empty() || std::strlen(name) >= kPathChars) return false;
    m_section = name;
    if (create) WritePrivateProfileStringA(name, nullptr, nullptr, m_path.c_str());
    return true;
}

int32_t CIniManager::ReadInt(const char* key, int32_t defaultValue) {
    if (m_path.empty()) return defaultValue;
    return static_cast<int32_t>(GetPrivateProfileIntA(m_section.c_str(), key, defaultValue, m_path.c_str()));
}

char* CIniManager::ReadString(const char* key, char* buffer, int32_t size, const char* defaultValue) {
    if (size < 1) return buffer;
    const char* fallback = defaultValue ? defaultValue : "";
    if (m_path.empty()) {
        CopyProfileText(buffer, size, fallback);
        return buffer;
    }
    // One character more than the caller's buffer: a value that fills it did not fit, and is
    // read as the default rather than cut.
    std::vector<char> text(static_cast<size_t>(size) + 1);
    const DWORD n = GetPrivateProfileStringA(m_section.c_str(), key, fallback, text.data(),
                                             static_cast<DWORD>(text.size()), m_path.c_str());
    // n does not count the terminator. With size 8 the scratch buffer holds 9 characters: a value
    // of 7 gives n = 7 and is copied, one of 8 gives n = 8 and yields the fallback.
    CopyProfileText(buffer, size, n >= static_cast<DWORD>(size) ? fallback : text.data());
    return buffer;
}

void CIniManager::WriteInt(const char* key, int32_t value) {
    char text[64];
    std::snprintf(text, sizeof text, "%d", value);
    WriteString(key, text);
}

void CIniManager::WriteString(const char* key, const char* text) {
    if (m_path.empty()) return;
    WritePrivateProfileStringA(m_section.c_str(), key, text, m_path.c_str());
}
