// Proleptic Gregorian calendar arithmetic on plain integers, after Howard
// Hinnant's days_from_civil: no zone, no platform.
#pragma once

#include <cstdint>

namespace kelvane {

constexpr bool isLeapYear(std::int64_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

constexpr int daysInMonth(std::int64_t year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to year-month-day; month 1..12, day 1..31. Exact for
// any year a 64-bit day count holds; the years used here are 0..9999.
constexpr std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2;  // years start in March, so the leap day comes last
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;                                               // 0..399
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;  // 0..365
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;  // 0..146096
    return era * 146097 + dayOfEra - 719468;  // 719468: days from 0000-03-01 to 1970-01-01
}

struct CivilDay {
    std::int64_t year;
    int month;  // 1..12
    int day;    // 1..31
};

// The inverse of daysFromCivil.
constexpr CivilDay civilFromDays(std::int64_t days) {
    days += 719468;  // from 0000-03-01
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;  // 0..146096
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;                  // 0..399
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);  // 0..365
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;                                  // 0..11
    const int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    return {yearOfEra + era * 400 + (month <= 2), month, day};
}

// civilFromDays for the days of years 0000..9999 only, in 32-bit unsigned
// steps after Neri and Schneider ("Euclidean affine functions and their
// application to calendar algorithms", 2022): a short chain of multiplies
// where the general form has a long one of 64-bit signed ones.
constexpr std::int64_t kFirstFastDay = -719528;  // 0000-01-01
constexpr std::int64_t kLastFastDay = 2932896;   // 9999-12-31
constexpr CivilDay civilFromDaysInYears(std::int64_t days) {
    // Counted from 0000-03-01 less one 400-year cycle: 143,000..3,800,000,
    // so 4 * n + 3 stays far below 2^32.
    constexpr std::uint32_t kCycles = 1;
    const auto n = static_cast<std::uint32_t>(days + 719468 + 146097 * kCycles);
    const std::uint32_t n1 = 4 * n + 3;
    const std::uint32_t century = n1 / 146097;
    const std::uint32_t dayOfCentury = n1 % 146097 / 4;
    const std::uint64_t p2 = std::uint64_t{2939745} * (4 * dayOfCentury + 3);  // below 2^39
    const auto yearOfCentury = static_cast<std::uint32_t>(p2 >> 32);
    const std::uint32_t dayOfYear = static_cast<std::uint32_t>(p2) / 2939745 / 4;  // from March 1: 0..365
    const std::uint32_t n3 = 2141 * dayOfYear + 197913;
    const std::uint32_t monthFromZero = n3 >> 16;  // 3..14, March to February
    const std::uint32_t day = (n3 & 0xFFFF) / 2141 + 1;
    const bool nextYear = dayOfYear >= 306;  // January or February
    return {static_cast<std::int64_t>(100 * century + yearOfCentury) - 400 * kCycles + nextYear,
            static_cast<int>(nextYear ? monthFromZero - 12 : monthFromZero), static_cast<int>(day)};
}

// Seconds of a wall time counted as if it were UTC.
constexpr std::int64_t civilSeconds(std::int64_t year, int month, int day, int hour, int minute, int second) {
    return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

static_assert(daysFromCivil(1970, 1, 1) == 0);
static_assert(daysFromCivil(2000, 3, 1) == 11017);
static_assert(civilSeconds(2038, 1, 19, 3, 14, 7) == 2147483647);
static_assert(civilSeconds(3000, 12, 31, 23, 59, 59) == 32535215999);
static_assert(civilFromDays(11016).year == 2000 && civilFromDays(11016).month == 2 &&
              civilFromDays(11016).day == 29);
static_assert(civilFromDaysInYears(11016).year == 2000 && civilFromDaysInYears(11016).month == 2 &&
              civilFromDaysInYears(11016).day == 29);
static_assert(daysFromCivil(0, 1, 1) == kFirstFastDay && daysFromCivil(9999, 12, 31) == kLastFastDay);
static_assert(civilFromDaysInYears(kFirstFastDay).year == 0 &&
              civilFromDaysInYears(kFirstFastDay).month == 1);
static_assert(civilFromDaysInYears(kLastFastDay).year == 9999 &&
              civilFromDaysInYears(kLastFastDay).day == 31);
static_assert(civilFromDays(-1).year == 1969 && civilFromDays(-1).month == 12 && civilFromDays(-1).day == 31);

}  // namespace kelvane
