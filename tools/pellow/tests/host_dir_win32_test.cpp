// Windows only: what the Win32 listing reports, and that hidden and system entries stay off
// the disk.
#include <gtest/gtest.h>

#include <windows.h>

#include "tools/pellow/tests/disk_build.h"
#include "tools/pellow/tests/fixture_folder.h"
#include "tools/pellow/src/host_dir.h"

namespace {

TEST(HostDirWin32, HiddenAndSystemEntriesStayOffTheDisk) {
    FixtureFolder fixture;
    fixture.File("shown.txt", {1});
    // The attributes are set further down, once the whole tree exists.
    const std::filesystem::path hidden = fixture.File("hidden.txt", {2});
    const std::filesystem::path system = fixture.File("hiddendir/system.txt", {3});
    fixture.File("plain/inner.txt", {4});
    if (!SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN) ||
        !SetFileAttributesW(system.c_str(), FILE_ATTRIBUTE_SYSTEM) ||
        !SetFileAttributesW((fixture.Root() / "hiddendir").c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN))
        GTEST_SKIP() << "this host keeps no file attributes";

    std::vector<HostEntry> entries;
    std::string failure;
    ASSERT_TRUE(ListHostDirectory(fixture.Root(), entries, failure)) << failure;
    // The listing covers one level: two files and two folders. What lies inside the folders is not
    // counted, and hidden entries are still listed, with their flag set.
    ASSERT_EQ(entries.size(), 4u);
    for (const HostEntry& entry : entries)
        EXPECT_EQ(entry.hidden, entry.name == "hidden.txt" || entry.name == "hiddendir") << entry.name;

    // Leaving entries out is the work of the build, which drops the hidden folder together with
    // the file inside it. In the expected order the file at the top precedes the folder, and the
    // folder precedes its own content.
    const DiskBuild build = BuildDisk(fixture.Root());
    EXPECT_TRUE(build.ok) << build.output;
    EXPECT_EQ(build.volume.order, (std::vector<std::string>{"SHOWN.TXT", "PLAIN", "PLAIN/INNER.TXT"}));
}

TEST(HostDirWin32, ReportsSizesAndUtcTimes) {
    FixtureFolder fixture;
    const std::filesystem::path file = fixture.File("file.bin", PatternBytes(1500, 1));
    // The right to write attributes is enough for SetFileTime, so the content and its size stay as
    // they were.
    HANDLE handle = CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    // 2001-02-03 04:05:06 UTC in 100 ns steps since 1601.
    const std::uint64_t ticks = (981173106ull + 11644473600ull) * 10000000ull;
    // FILETIME takes the low 32 bits first, then the high 32 bits.
    const FILETIME time = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    ASSERT_TRUE(SetFileTime(handle, nullptr, nullptr, &time));
    // The handle was opened without sharing, so it is closed before the folder is listed.
    CloseHandle(handle);

    std::vector<HostEntry> entries;
    std::string failure;
    ASSERT_TRUE(ListHostDirectory(fixture.Root(), entries, failure)) << failure;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, HostEntry::Kind::File);
    EXPECT_EQ(entries[0].size, 1500u);
    // The expected value is the number of seconds since 1970 that went into ticks, so the listing
    // must undo both the 1601 offset and the 100 ns steps, with no shift for the local time zone.
    EXPECT_EQ(entries[0].lastWrite, 981173106);
}

}  // namespace
