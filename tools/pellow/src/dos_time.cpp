/*
 * Turns Unix seconds into the packed FAT date and time. The moment is first limited to what FAT
 * can hold, then split into days and seconds of the day; CivilFromDays makes a date of the days,
 * and its inverse DaysFromCivil supplies the limits.
 */
#include "tools/pellow/src/dos_time.h"

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    // Years are counted from 1 March, which puts the leap day last, where it shifts no other
    // month. 1 January is then day (153 * 10 + 2) / 5 = 306.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};

CivilDate CivilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // Takes the leap days out before dividing by 365. The last day of an era, 146096, gives 146096
    // - 100 + 4 - 1 = 145999 and so year 399; without the last term it would be year 400.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    return {yearOfEra + era * 400 + (month <= 2), month, day};
}

constexpr std::int64_t kSecondsPerDay = 86400;

}  // namespace

DosDateTime DosDateTimeFromUnix(std::int64_t seconds) {
    const std::int64_t first = DaysFromCivil(1980, 1, 1) * kSecondsPerDay;
    const std::int64_t last = DaysFromCivil(2108, 1, 1) * kSecondsPerDay - 1;
    if (seconds < first) seconds = first;
    // With both limits applied, the division and remainder below never see a negative number and
    // year - 1980 stays within its 7 bits.
    if (seconds > last) seconds = last;

    const std::int64_t days = seconds / kSecondsPerDay;
    const int secondOfDay = static_cast<int>(seconds % kSecondsPerDay);
    const CivilDate date = CivilFromDays(days);
    const int hour = secondOfDay / 3600;
    const int minute = secondOfDay / 60 % 60;
    const int second = secondOfDay % 60;
    return {static_cast<std::uint16_t>((date.year - 1980) << 9 | date.month << 5 | date.day),
            static_cast<std::uint16_t>(hour << 11 | minute << 5 | second / 2)};
}
