#include <gtest/gtest.h>

#include "tools/pellow/src/dos_time.h"

namespace {

TEST(DosTime, UnixSecondsBecomeFatDateAndTime) {
    struct Case {
        std::int64_t seconds;
        int year, month, day, hour, minute, second;  // second already halved and doubled
    };
    const Case cases[] = {
        {315532800, 1980, 1, 1, 0, 0, 0},
        {981173106, 2001, 2, 3, 4, 5, 6},
        {981173107, 2001, 2, 3, 4, 5, 6},      // odd seconds round down
        {951868799, 2000, 2, 29, 23, 59, 58},  // leap day
        {1735689599, 2024, 12, 31, 23, 59, 58},
        {4354819199, 2107, 12, 31, 23, 59, 58},  // the last moment FAT holds
        {0, 1980, 1, 1, 0, 0, 0},                // before 1980: the first
        {-86400, 1980, 1, 1, 0, 0, 0},
        {4354819200, 2107, 12, 31, 23, 59, 58},  // after 2107: the last
    };
    for (const Case& c : cases) {
        const DosDateTime when = DosDateTimeFromUnix(c.seconds);
        EXPECT_EQ(when.date, (c.year - 1980) << 9 | c.month << 5 | c.day) << c.seconds;
        EXPECT_EQ(when.time, c.hour << 11 | c.minute << 5 | c.second / 2) << c.seconds;
    }
}

}  // namespace
