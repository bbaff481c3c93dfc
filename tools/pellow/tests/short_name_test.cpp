#include <gtest/gtest.h>

#include <set>

#include "tools/pellow/src/short_name.h"

namespace {

std::string Shown(const ShortName& name) { return std::string(name.begin(), name.end()); }

TEST(ShortName, HostNamesMapToNameAndExtensionFields) {
    struct Case {
        const char* host;
        const char* fields;  // 8 name bytes then 3 extension bytes
    };
    const Case cases[] = {
        {"readme.txt", "README  TXT"},        {"a.b.c", "A       C  "},
        {"VERYLO~1.TEX", "VERYLO~1TEX"},      {"README", "README     "},
        {"verylongname.text", "VERYLONGTEX"}, {"Mixed.Txt", "MIXED   TXT"},
        {"trailing.", "TRAILING   "},         {"x+y=z[1];2.t,t", "X_Y_Z_1_T_T"},  // the base stops at its first dot
        {"my file.a b", "MY_FILE A_B"},       {"caf\xC3\xA9.txt", "CAF\xC3\xA9   TXT"},  // bytes above $7F are kept
        {".profile", "PROFILE    "},  // a blank base: leading dots dropped
        {"..profile.bak", "PROFILE BAK"},     {"...", "_          "},
        {"\xE5xtra.dat", "\x05XTRA   DAT"},  // $E5 first marks a deleted entry
        {"a\xE5.dat", "A\xE5      DAT"},
    };
    for (const Case& c : cases) EXPECT_EQ(Shown(MapShortName(c.host)), c.fields) << c.host;
}

TEST(ShortName, CopyNameFieldStopsAtDotOrEndAndPads) {
    std::uint8_t field[8];
    CopyNameField(field, "VORLANE", 8);
    EXPECT_EQ(std::string(field, field + 8), "VORLANE ");
    CopyNameField(field, "ab.cd", 8);
    EXPECT_EQ(std::string(field, field + 8), "ab      ");
    CopyNameField(field, "abcdefghij", 8);
    EXPECT_EQ(std::string(field, field + 8), "abcdefgh");
}

TEST(ShortName, CollidingNamesGetDistinctTails) {
    const std::vector<std::string> hosts = {
        "README.TXT",
        "ReadMe.txt",
        "readme.txt",  // the same 8.3 name
        "verylongname1.text",
        "verylongname2.text",  // cut to the same name
        "profile",
        ".profile",      // a dot-name meets its plain twin
        "VERYLO~1.TEX",  // a host name that looks like a tail
        "ab",
        "ab.",
    };
    const std::vector<ShortName> names = AssignShortNames(hosts);
    const std::vector<std::string> shown = [&] {
        std::vector<std::string> all;
        for (const ShortName& name : names) all.push_back(Shown(name));
        return all;
    }();
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "README  TXT",
                         "README~1TXT",
                         "README~2TXT",
                         "VERYLONGTEX",
                         "VERYLO~2TEX",  // ~1 is a host name of its own
                         "PROFILE    ",
                         "PROFIL~1   ",
                         "VERYLO~1TEX",
                         "AB         ",
                         "AB~1       ",
                     }));
}

TEST(ShortName, ManyCollisionsStayDistinctAndShortenTheBase) {
    std::vector<std::string> hosts;
    for (int i = 0; i < 120; ++i) hosts.push_back("longname" + std::to_string(i) + ".dat");
    const std::vector<ShortName> names = AssignShortNames(hosts);
    EXPECT_EQ(Shown(names[0]), "LONGNAMEDAT");
    EXPECT_EQ(Shown(names[9]), "LONGNA~9DAT");
    EXPECT_EQ(Shown(names[10]), "LONGN~10DAT");
    EXPECT_EQ(Shown(names[119]), "LONG~119DAT");
    EXPECT_EQ(std::set<ShortName>(names.begin(), names.end()).size(), names.size());
}

}  // namespace
