/*
 * Keeps settings as registry values, holding one root key and at most one open section under it.
 * Open has to succeed before OpenSection can, and reads and writes go to the section opened last.
 * Without an open section a read gives the caller's default and a write does nothing; a write that
 * fails is not reported.
 */
#include "frontend/reg_manager_win32.h"

#include <algorithm>
#include <cstring>

CRegManager::~CRegManager() { Close(); }

bool CRegManager::Open(const char* location) {
    Close();
    if (RegCreateKeyA(HKEY_LOCAL_MACHINE, location, &m_root) == ERROR_SUCCESS) return true;
    // A null handle is what Close and OpenSection test, so a failed create must not leave anything
    // else here.
    m_root = nullptr;
    return false;
}

// Nulling both handles makes a repeated call harmless, which Open and the destructor rely on.
void CRegManager::Close() {
    CloseSection();
    if (m_root) RegCloseKey(m_root);
    m_root = nullptr;
}

bool CRegManager::OpenSection(const char* name, bool create) {
    // The old section goes first even if the new one then fails to open, so later reads give
    // defaults and not another section's values.
    CloseSection();
    if (!m_root) return false;
    const LONG result = create ? RegCreateKeyA(m_root, name, &m_section) : RegOpenKeyA(m_root, name, &m_section);
    if (result == ERROR_SUCCESS) return true;
    m_section = nullptr;
    return false;
}

void CRegManager::CloseSection() {
    if (m_section) RegCloseKey(m_section);
    m_section = nullptr;
}

int32_t CRegManager::ReadInt(const char* key, int32_t defaultValue) {
    if (!m_section) return defaultValue;
    DWORD type = 0, value = 0, size = sizeof value;
    const LONG result = RegQueryValueExA(m_section, key, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    if (result != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) return defaultValue;
    return static_cast<int32_t>(value);
}

char* CRegManager::ReadString(const char* key, char* buffer, int32_t size, const char* defaultValue) {
    if (size < 1) return buffer;
    std::memset(buffer, 0, static_cast<size_t>(size));
    DWORD type = 0, bytes = static_cast<DWORD>(size);
    const LONG result = m_section
                            ? RegQueryValueExA(m_section, key, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes)
                            : ERROR_FILE_NOT_FOUND;
    // The stored bytes need not end with a terminator: a value that fills the buffer without one
    // does not fit.
    const bool fits = bytes < static_cast<DWORD>(size) || (bytes > 0 && buffer[bytes - 1] == 0);
    if (result == ERROR_SUCCESS && type == REG_SZ && fits) {
        // Text stored without its terminator gets one here: 3 bytes read into a buffer of 8 put
        // the zero at index 3.
        if (bytes < static_cast<DWORD>(size)) buffer[bytes] = 0;
        return buffer;
    }
    CopyProfileText(buffer, size, defaultValue ? defaultValue : "");
    return buffer;
}

void CRegManager::WriteInt(const char* key, int32_t value) {
    if (!m_section) return;
    const DWORD v = static_cast<DWORD>(value);
    RegSetValueExA(m_section, key, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
}

void CRegManager::WriteString(const char* key, const char* text) {
    if (!m_section) return;
    // The size counts the terminator, so "abc" is stored as 4 bytes.
    RegSetValueExA(m_section, key, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>(std::strlen(text) + 1));
}
