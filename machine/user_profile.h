// The settings stores: one small interface over an ini file and the registry. A store object is
// made for one load or one save and deleted afterwards. The Windows front end makes the two real
// stores (frontend/ini_manager.*, frontend/reg_manager.*); native tests make in-memory ones.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

class CUserProfile {
public:
    // Opens the store at location (a file path, or a key under the machine-wide registry root);
    // false when it cannot be opened. Every operation on a store that did not open, or in a
    // section that did not open, reads its default and writes nothing.
    virtual bool Open(const char* location) = 0;
    virtual void Close() = 0;
    // Selects a section; with create the section is made, and in the ini file emptied first.
    virtual bool OpenSection(const char* name, bool create) = 0;
    virtual void CloseSection() = 0;
    virtual int32_t ReadInt(const char* key, int32_t defaultValue) = 0;
    // Reads a text into buffer (at most size - 1 characters, always terminated); a missing value,
    // one of another type or one that does not fit reads as defaultValue (null: empty).
    virtual char* ReadString(const char* key, char* buffer, int32_t size, const char* defaultValue) = 0;
    virtual void WriteInt(const char* key, int32_t value) = 0;
    virtual void WriteString(const char* key, const char* text) = 0;
    virtual ~CUserProfile() = default;
};

// A store's text into a caller's buffer of `size` (at least 1) characters, cut and terminated.
inline void CopyProfileText(char* buffer, int32_t size, const char* text) {
    const size_t n = std::min(std::strlen(text), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
}

constexpr const char* kIniProfilePath = ".\\Kovra.ini";
constexpr const char* kRegistryProfileKey = "SOFTWARE\\Kovra";

// The two stores, made by the host (a thin call through the machine's host link, machine/host.h).
std::unique_ptr<CUserProfile> MakeIniProfile();
std::unique_ptr<CUserProfile> MakeRegistryProfile();
