#pragma once

#include <cstdint>

struct DosDateTime {
    std::uint16_t date;  // (year - 1980) << 9 | month << 5 | day
    std::uint16_t time;  // hour << 11 | minute << 5 | second / 2
};

// FAT date and time of a moment given in seconds since 1970-01-01 00:00 UTC, taken as UTC.
// Moments outside 1980-2107, which FAT cannot hold, give its first or last moment.
DosDateTime DosDateTimeFromUnix(std::int64_t seconds);
