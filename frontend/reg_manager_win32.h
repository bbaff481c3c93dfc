// The registry settings store: a key under HKEY_LOCAL_MACHINE, one subkey per section.
#pragma once

#include <windows.h>

#include "machine/user_profile.h"

class CRegManager : public CUserProfile {
public:
    ~CRegManager() override;

    // Creates or opens the key; false (and nothing later touches the registry) when it fails.
    bool Open(const char* location) override;
    void Close() override;
    // create: the subkey is created when missing; otherwise it must exist.
    bool OpenSection(const char* name, bool create) override;
    void CloseSection() override;
    // A REG_DWORD value; anything else reads as the default.
    int32_t ReadInt(const char* key, int32_t defaultValue) override;
    // A REG_SZ value that fits the buffer; anything else reads as the default.
    char* ReadString(const char* key, char* buffer, int32_t size, const char* defaultValue) override;
    void WriteInt(const char* key, int32_t value) override;
    void WriteString(const char* key, const char* text) override;

private:
    HKEY m_root = nullptr;
    HKEY m_section = nullptr;
};
