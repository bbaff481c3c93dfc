// The ini-file settings store on the Windows private-profile calls.
#pragma once

#include <string>

#include "machine/user_profile.h"

class CIniManager : public CUserProfile {
public:
    static constexpr size_t kPathChars = 260;

    // Takes the path (false when it does not fit); the section is "Main" until one is opened.
    bool Open(const char* location) override;
    // Flushes the calls' cache of the file.
    void Close() override;
    // With create the whole section is deleted from the file first.
    bool OpenSection(const char* name, bool create) override;
    void CloseSection() override {}
    int32_t ReadInt(const char* key, int32_t defaultValue) override;
    char* ReadString(const char* key, char* buffer, int32_t size, const char* defaultValue) override;
    void WriteInt(const char* key, int32_t value) override;
    void WriteString(const char* key, const char* text) override;

private:
    std::string m_path;  // empty until opened
    std::string m_section;
};
