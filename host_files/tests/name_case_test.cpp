/*
 * Runs a table of text pairs through the three comparisons that ignore ASCII case: equal, starts
 * with and ends with.
 */
#include "host_files/name_case.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* text;
    // The whole name, the prefix or the suffix looked for in text. If it is longer than text,
    // nothing matches; if both are empty, everything does.
    const char* other;
    bool same, starts, ends;
};

const NameCase kCases[] = {
    {"DISK.ST", "disk.st", true, true, true},
    {"Game.MSA", ".msa", false, false, true},
    {"C:\\Games\\", "c:\\games", false, true, false},
    {"archive.zip", "archive.zi", false, true, false},
    {"\xC4pfel.st", "\xE4pfel.st", false, false, false},  // only ASCII letters fold
    {"st", "disk.st", false, false, false},
    {"", "", true, true, true},
};

TEST(NameCase, ComparesAsciiLettersWithoutCase) {
    for (const NameCase& c : kCases) {
        EXPECT_EQ(SameNameNoCase(c.text, c.other), c.same) << c.text << " / " << c.other;
        EXPECT_EQ(StartsWithNoCase(c.text, c.other), c.starts) << c.text << " / " << c.other;
        EXPECT_EQ(EndsWithNoCase(c.text, c.other), c.ends) << c.text << " / " << c.other;
    }
}

}  // namespace
