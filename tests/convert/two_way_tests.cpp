// Both directions of the converter: counts of smaller units, ISO 8601 with
// the offset, local date and time back to seconds. The TwoWay tests run once
// per zone, in a process whose TZ names it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "time/civil.h"
#include "time/iso.h"
#include "convert/platform.h"
#include "convert/timestamp.h"
#include "time/wall_time.h"
#include "time/zone_source.h"
#include "text.h"
#include "two_way_table.h"

namespace kelvane {
namespace {

using test::shown;
using test::widen;

// The number's point moved `places` left, as a seconds text: "-1234" with
// 3 places is "-1.234"; digits only, with an optional sign and point.
std::string movedPoint(const std::string& text, int places) {
    // The sign is set aside first so that padding zeros go between it and the digits: "-5" with 3
    // places pads to "0005" and comes out as "-0.005", not "000-5" with a point in it.
    std::string sign, digits = text;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        sign = digits.substr(0, 1);
        digits.erase(0, 1);
    }
    // A text without a point has it after its last digit. From here on, point counts the digits
    // before it, and digits holds digits only.
    std::size_t point = digits.find('.');
    if (point == std::string::npos) {
        point = digits.size();
    } else {
        digits.erase(point, 1);
    }
    const std::size_t needed = static_cast<std::size_t>(places) + 1;  // a digit stays before the point
    // Moving left by places uses up that many digits before the point, and one has to remain. "12"
    // with 3 places has 2 where 4 are needed, so two zeros go in front: "0012", point at 4, then
    // at 1, giving "0.012".
    if (point < needed) {
        digits = std::string(needed - point, '0') + digits;
        point = needed;
    }
    point -= static_cast<std::size_t>(places);
    return sign + digits.substr(0, point) + "." + digits.substr(point);
}

// Reads a random number as smaller units and compares it with the same number rewritten as seconds
// by movedPoint and read in the default unit. The doubles must be exactly equal, so a parser that
// rounds the number first and divides afterwards can fail by the last bit; the shift has to be
// made in decimal.
TEST(Units, BothReadingsSeeTheNumberWithItsPointMoved) {
    // The fixed seed and the plain remainders give the same texts on each run and platform. The
    // standard fixes this engine's output but not that of its distributions, so none is used.
    std::mt19937_64 rng(20081226);
    const Unit units[] = {Unit::milliseconds, Unit::microseconds, Unit::nanoseconds};
    for (int round = 0; round < 20000; ++round) {
        std::string text = (rng() % 4 == 0) ? "-" : "";
        // Up to 25 digits, more than a 64-bit integer holds (20 at most), so long inputs are
        // covered as well as short ones.
        const int length = 1 + static_cast<int>(rng() % 25);
        for (int k = 0; k < length; ++k) {
            text.push_back(static_cast<char>('0' + rng() % 10));
        }
        if (rng() % 3 == 0) {
            // The remainder is at most length - 1, so the point lands after the first digit at the
            // earliest and at the very end at the latest. "-123" can become "-1.23", "-12.3" or
            // "-123.", but the point never comes before the first digit.
            const std::size_t at = text.size() - rng() % static_cast<unsigned>(length);
            text = text.substr(0, at).append(".").append(text.substr(at));
        }
        for (Unit unit : units) {
            // The enum value itself serves as the number of decimal places, so a Unit whose value
            // is something else can't be added to this list.
            const std::string seconds = movedPoint(text, static_cast<int>(unit));
            EXPECT_EQ(parseRealSeconds(widen(text), unit), parseRealSeconds(widen(seconds)))
                << '"' << text << "\" as " << static_cast<int>(unit) << " places, \"" << seconds << '"';
            EXPECT_EQ(parseWholeSeconds(widen(text), unit), parseWholeSeconds(widen(seconds)))
                << '"' << text << "\" as " << static_cast<int>(unit) << " places, \"" << seconds << '"';
        }
    }
}

// Whole seconds drop the fraction toward zero and then clamp to the 32-bit range, so -999 ms is 0
// and not -1.
TEST(Units, LimitsOfTheShiftedWholeSeconds) {
    struct Case {
        std::u16string_view text;
        Unit unit;
        std::int32_t whole;
    };
    // The large rows sit where a narrow counter would wrap: 4294967296000 ms is 2^32 seconds,
    // which is 0 in 32 bits, and 18446744073709551616000 is 2^64 times 1000, which is 0 in 64
    // bits. Both must clamp to the maximum. The minimum is spelled -2147483647 - 1 because
    // 2147483648 doesn't fit a 32-bit int.
    const Case cases[] = {
        {u"2147483647999", Unit::milliseconds, 2147483647},
        {u"2147483648000", Unit::milliseconds, 2147483647},
        {u"4294967295999", Unit::milliseconds, 2147483647},
        {u"4294967296000", Unit::milliseconds, 2147483647},
        {u"-2147483648999", Unit::milliseconds, -2147483647 - 1},
        {u"-2147483649000", Unit::milliseconds, -2147483647 - 1},
        {u"-2147483647999", Unit::milliseconds, -2147483647},
        {u"-999", Unit::milliseconds, 0},
        {u"-1000", Unit::milliseconds, -1},
        {u"999999999", Unit::nanoseconds, 0},
        {u"1000000000", Unit::nanoseconds, 1},
        {u"2147483647999999999", Unit::nanoseconds, 2147483647},
        {u"4294967295999999999", Unit::nanoseconds, 2147483647},
        {u"4294967296000000000", Unit::nanoseconds, 2147483647},
        {u"18446744073709551616000", Unit::nanoseconds, 2147483647},
        {u"-9999999999999999999999999", Unit::nanoseconds, -2147483647 - 1},
        // Digits of other scripts count for the whole seconds only.
        {u"\uFF11\uFF12\uFF13\uFF14", Unit::milliseconds, 1},
        {u"1.5e3", Unit::milliseconds, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseWholeSeconds(c.text, c.unit), c.whole) << shown(c.text);
    }
    // The two readings differ here on purpose of the table above: the real one takes the exponent,
    // so 1500 ms is 1.5, while the whole one stops at the "e" and sees 1.5 ms, which is 0.
    EXPECT_EQ(parseRealSeconds(u"1.5e3", Unit::milliseconds), 1.5);
    // The shift comes before the range: past the largest double as seconds,
    // within it as nanoseconds, and the other way at the smallest.
    EXPECT_EQ(parseRealSeconds(u"-1e310", Unit::nanoseconds), -1e301);
    // 1e318 ns is 1e309 s, past the largest double of about 1.8e308, so the result is infinite
    // even after the shift.
    EXPECT_EQ(parseRealSeconds(u"1e318", Unit::nanoseconds), HUGE_VAL);
    // 5e-321 ms is 5e-324 s, which rounds to the smallest double above zero. In the next check
    // 1e-322 ms is 1e-325 s, less than half of that, and rounds to zero.
    EXPECT_EQ(parseRealSeconds(u"5e-321", Unit::milliseconds), 5e-324);
    EXPECT_EQ(parseRealSeconds(u"1e-322", Unit::milliseconds), 0.0);
    // Negative zero compares equal to zero, so EXPECT_EQ couldn't tell whether the sign survived
    // the underflow; signbit can.
    EXPECT_TRUE(std::signbit(parseRealSeconds(u"-1e-322", Unit::milliseconds)));
}

TEST(WallText, RejectedTexts) {
    using F = WallTimeFailure;
    struct Case {
        std::u16string_view text;
        WallTimeFailure failure;
    };
    // The shape is judged apart from the values: a text of the wrong form is notDateTime, and only
    // a well-formed one gets a failure that names the day, the time or the offset. So "-09:00:60"
    // is noSuchOffset while "-09:00:0", with one digit for the seconds, is notDateTime. Hour 24
    // and second 60 are refused, and 2100 has no 29 February, being divisible by 100 but not by
    // 400.
    const Case cases[] = {
        {u"", F::notDateTime},
        {u"hello", F::notDateTime},
        {u"2008-2-26", F::notDateTime},
        {u"08-02-26", F::notDateTime},
        {u"2008/02/26", F::notDateTime},
        {u"2008-02-26T", F::notDateTime},
        {u"2008-02-26T10", F::notDateTime},
        {u"2008-02-26T10:4", F::notDateTime},
        {u"2008-02-26T10:40:", F::notDateTime},
        {u"2008-02-26T10:40:0", F::notDateTime},
        {u"2008-02-26T10:40:00.", F::notDateTime},
        {u"2008-02-26T10:40:00.1234567890", F::notDateTime},
        {u"2008-02-26T10:40:00,5", F::notDateTime},
        {u"2008-02-26Z", F::notDateTime},
        {u"2008-02-26T10:40+0900", F::notDateTime},
        {u"2008-02-26T10:40+09", F::notDateTime},
        {u"2008-02-26T10:40Zx", F::notDateTime},
        {u"2008-02-26T10:40:00 seconds", F::notDateTime},
        {u"2008-02-26x", F::notDateTime},
        {u"\uFF12\uFF10\uFF10\uFF18-02-26", F::notDateTime},
        {u"2008-02-26  10:40", F::notDateTime},
        // The result line only as printed: failure values, signs, zeros
        // where it pads with spaces, other widths.
        {u"   0- 0- 0, -1:-1:-1.  0", F::notDateTime},
        {u"1970- 1- 1,  9: 0: 0.-500", F::notDateTime},
        {u"1970- 1- 1,  9: 0: 1.-2147483648", F::notDateTime},
        {u"2008-02-26, 10:40: 0.700", F::notDateTime},
        {u"2008- 2-26, 10:40:00.700", F::notDateTime},
        {u"2008- 2-26, 10:40: 0.070", F::notDateTime},
        {u"2008- 2-26, 10:40: 0.70", F::notDateTime},
        {u"2008- 2-26, 10:40: 0.1001", F::notDateTime},
        {u"2008- 2-26, 10:40: 0.0999", F::notDateTime},
        {u"2008- 2-26,10:40: 0.700", F::notDateTime},
        {u"2008- 2-26, 10:40: 0.700Z", F::notDateTime},
        // The calendar and the clock.
        {u"2008-02-30", F::noSuchDay},
        {u"2009-02-29", F::noSuchDay},
        {u"2100-02-29", F::noSuchDay},
        {u"2008-04-31", F::noSuchDay},
        {u"2008-13-01", F::noSuchDay},
        {u"2008-00-10", F::noSuchDay},
        {u"2008-01-00", F::noSuchDay},
        {u"2008- 2-30, 10:40: 0.700", F::noSuchDay},
        {u"2008-01-01T24:00", F::noSuchTime},
        {u"2008-01-01T23:60", F::noSuchTime},
        {u"2008-01-01T23:59:60", F::noSuchTime},
        {u"2008- 2-26, 24:40: 0.700", F::noSuchTime},
        {u"2008-01-01T10:00+24:00", F::noSuchOffset},
        {u"2008-01-01T10:00-09:60", F::noSuchOffset},
        {u"2008-01-01T10:00-09:00:60", F::noSuchOffset},
        {u"2008-01-01T10:00-09:00:0", F::notDateTime},
        {u"2008-01-01T10:00-09:00:", F::notDateTime},
    };
    for (const auto& c : cases) {
        WallTime wall;
        EXPECT_EQ(parseWallTime(c.text, wall), c.failure) << shown(c.text);
    }
}

TEST(WallText, AcceptedFormsGiveTheirFields) {
    // The fraction is kept beside the expected fields as text, because it is compared digit by
    // digit with what was written.
    struct Case {
        std::u16string_view text;
        WallTime fields;
        std::string_view fraction;
    };
    auto at = [](int y, int mo, int d, int h, int mi, int s) {
        WallTime w;
        w.year = y, w.month = mo, w.day = d, w.hour = h, w.minute = mi, w.second = s;
        return w;
    };
    // Takes the fields by value and returns the changed copy, so the helpers nest in the table.
    // Offsets are signed seconds: -12:30 is -(12 * 3600 + 30 * 60) = -45000.
    auto offset = [](WallTime w, int seconds) {
        w.hasOffset = true, w.offsetSeconds = seconds;
        return w;
    };
    // Marks a result line whose milliseconds read 1000. The parser leaves the printed fields
    // alone: 23:59:59.1000 stays 23:59:59 with fraction "000", and the flag carries the extra
    // second, so no day or year has to roll over here.
    auto next = [](WallTime w) {
        w.nextSecond = true;
        return w;
    };
    const Case cases[] = {
        {u"2008-02-26", at(2008, 2, 26, 0, 0, 0), ""},
        {u"2008-02-26T10:40", at(2008, 2, 26, 10, 40, 0), ""},
        {u"2008-02-26 10:40:05", at(2008, 2, 26, 10, 40, 5), ""},
        {u"2008-02-26T10:40:05.1", at(2008, 2, 26, 10, 40, 5), "1"},
        {u"2008-02-26T10:40:05.000000000", at(2008, 2, 26, 10, 40, 5), "000000000"},
        {u"2008-02-26T10:40Z", offset(at(2008, 2, 26, 10, 40, 0), 0), ""},
        {u"2008-02-26T10:40:05.25-00:00", offset(at(2008, 2, 26, 10, 40, 5), 0), "25"},
        {u"2008-02-26T10:40:05+23:59", offset(at(2008, 2, 26, 10, 40, 5), 86340), ""},
        {u"2008-02-26T10:40:05-12:30", offset(at(2008, 2, 26, 10, 40, 5), -45000), ""},
        {u"1970-01-01T00:00:00-00:44:30", offset(at(1970, 1, 1, 0, 0, 0), -2670), ""},
        {u"\u3000 2008-02-26T23:59:59\u00A0\n", at(2008, 2, 26, 23, 59, 59), ""},
        {u"2008- 2-26,  0: 0: 0.  0", at(2008, 2, 26, 0, 0, 0), "000"},
        {u"2008-12- 1, 23:59:59.999", at(2008, 12, 1, 23, 59, 59), "999"},
        {u"2008-12-31, 23:59:59.1000", next(at(2008, 12, 31, 23, 59, 59)), "000"},
    };
    for (const auto& c : cases) {
        WallTime wall;
        // ASSERT ends the test at the first refused text, since the fields of a failed parse mean
        // nothing to the checks below.
        ASSERT_EQ(parseWallTime(c.text, wall), WallTimeFailure::none) << shown(c.text);
        const WallTime& want = c.fields;
        // Comparing the six fields as one vector prints all of them when any differs.
        EXPECT_EQ(std::vector<int>({wall.year, wall.month, wall.day, wall.hour, wall.minute, wall.second}),
                  std::vector<int>({want.year, want.month, want.day, want.hour, want.minute, want.second}))
            << shown(c.text);
        // The digits are kept as written, trailing zeros included: ".1" is one digit and
        // ".000000000" is nine.
        EXPECT_EQ(std::string_view(wall.fraction.data(), wall.fractionDigits), c.fraction) << shown(c.text);
        EXPECT_EQ(wall.hasOffset, want.hasOffset) << shown(c.text);
        EXPECT_EQ(wall.offsetSeconds, want.offsetSeconds) << shown(c.text);
        EXPECT_EQ(wall.nextSecond, want.nextSecond) << shown(c.text);
    }
}

// ---- per zone ----

std::string currentZone() {
    // getenv returns null when TZ is unset, and a std::string can't be built from null.
    const char* tz = std::getenv("TZ");
    return tz != nullptr ? tz : "";
}

// Chains the parse, the resolution and the printing. The text comes back empty on any failure, and
// r then says which one.
std::string toSeconds(std::u16string_view text, Disambiguation d, Resolution& r) {
    WallTime wall;
    const WallTimeFailure parsed = parseWallTime(text, wall);
    if (parsed != WallTimeFailure::none) {
        // Resolution isn't reached after a failed parse, so r is filled here; callers read failure
        // and change from it on either path.
        r = {parsed, 0, 0};
        return "";
    }
    r = resolveWallTime(wall, d);
    if (r.failure != WallTimeFailure::none) {
        return "";
    }
    char out[48];
    return std::string(out, formatSeconds(out, r.seconds, wall));
}

#ifdef _WIN32
// A constant rather than #ifdef inside the tests, so both sides of each condition are compiled on
// every platform.
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// The ISO line of a count, as --iso writes it; empty for none.
std::string isoText(std::u16string_view text, bool ceil, Unit unit, Precision precision) {
    // The same direction is used twice, in reading the number and in cutting it to the precision.
    // Different directions could undo each other.
    const Rounding rounding = ceil ? Rounding::towardFuture : Rounding::towardPast;
    Instant t;
    if (readInstant(text, unit, rounding, t) != NumberFailure::none) {
        return "";
    }
    PlatformZone zone;
    // A new memo for each call keeps a line from depending on the instants converted before it.
    IsoMemo memo;
    LocalFailure failure;
    char out[kMaxIso];
    const char* end = writeIso(out, roundedTo(t, precision, rounding), precision, zone, memo, failure);
    // The cast gives both arguments the type const char*; std::string's range constructor needs
    // two iterators of one type, and out alone would be char*.
    return end == nullptr ? "" : std::string(static_cast<const char*>(out), end);
}

TEST(TwoWay, IsoLines) {
    // Rows of other zones are skipped, so a TZ that matches none would pass without checking
    // anything; the count at the end turns that into a failure.
    int rows = 0;
    for (const auto& c : test::kIsoCases) {
        if (c.zone != currentZone()) {
            continue;
        }
        ++rows;
        // Rows marked beyondWindows must give no line at all there, rather than a different one.
        const std::string_view expected = kWindows && c.beyondWindows ? "" : c.iso;
        EXPECT_EQ(isoText(c.text, c.ceil, c.unit, c.precision), expected)
            << shown(c.text) << (c.ceil ? " ceil" : "") << " unit " << static_cast<int>(c.unit);
    }
    EXPECT_GT(rows, 0) << "no ISO case for TZ=" << currentZone();
}

TEST(TwoWay, ToSecondsTable) {
    int rows = 0;
    for (const auto& c : test::kToSecondsCases) {
        if (c.zone != currentZone()) {
            continue;
        }
        ++rows;
        Resolution r;
        const std::string got = toSeconds(c.text, c.disambiguation, r);
        const auto how = static_cast<int>(c.disambiguation);
        // When onWindows names a failure, that failure replaces the row's own expectation on
        // Windows, together with an empty text and a change of 0.
        const bool uncovered = kWindows && c.onWindows != WallTimeFailure::none;
        EXPECT_EQ(got, uncovered ? "" : c.seconds) << shown(c.text) << " disambiguation " << how;
        EXPECT_EQ(r.failure, uncovered ? c.onWindows : c.failure)
            << shown(c.text) << " disambiguation " << how;
        EXPECT_EQ(r.change, uncovered ? 0 : c.change) << shown(c.text) << " disambiguation " << how;
    }
    EXPECT_GT(rows, 0) << "no case for TZ=" << currentZone();
}

// Local time less UTC at an instant, as the platform gives it.
std::int64_t offsetAt(std::int64_t t) {
    CivilTime c;
    EXPECT_TRUE(systemServices().localTime(t, c)) << t;
    // The local fields are counted as if they were UTC, so the difference is the offset. Five
    // hours behind UTC, 1700000000 shows 17:13:20, which counts as 1699982000, and the result is
    // -18000.
    return civilSeconds(c.year, c.month, c.day, c.hour, c.minute, c.second) - t;
}

// Every instant in [0, 2^31) where the offset changes, found by steps of
// six hours and then halving.
std::vector<std::int64_t> transitions() {
    // A step notices a change only by comparing the offsets at its two ends, so the search relies
    // on no six hours holding two changes that cancel out.
    std::vector<std::int64_t> found;
    constexpr std::int64_t kStep = 6 * 3600;
    constexpr std::int64_t kEnd = std::int64_t{1} << 31;
    std::int64_t previous = offsetAt(0);
    for (std::int64_t t = kStep; t < kEnd + kStep; t += kStep) {
        // 2^31 is no multiple of 21600: the last step would land on 2147493600 and is pulled back
        // to 2147483647, so the final part of the range is looked at and nothing beyond it.
        const std::int64_t at = std::min(t, kEnd - 1);
        const std::int64_t offset = offsetAt(at);
        if (offset != previous) {
            std::int64_t low = at - kStep, high = at;  // offset(low) == previous != offset(high)
            // At most 15 halvings bring 21600 seconds down to 1. Then high is the first instant
            // with the new offset and high - 1 the last with the old one, which is what the tests
            // around each change build on.
            while (high - low > 1) {
                const std::int64_t middle = low + (high - low) / 2;
                (offsetAt(middle) == previous ? low : high) = middle;
            }
            found.push_back(high);
            previous = offset;
        }
    }
    return found;
}

std::u16string isoOf(std::int64_t t) {
    const std::string iso = isoText(widen(std::to_string(t)), false, Unit::seconds, Precision::seconds);
    EXPECT_NE(iso, "") << t;
    return widen(iso);
}

// The wall time `local` (seconds as if UTC) in ISO 8601, no offset.
std::u16string wallText(std::int64_t local) {
    // Division in C++ truncates toward zero, so negative values are first lowered to get the
    // floor. For -1 this gives day -1 and second 86399, the last second of 1969; plain division
    // would give day 0 and a negative time. Such values occur just after 1970 in zones behind UTC.
    const std::int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    const std::int64_t second = local - days * 86400;
    const CivilDay day = civilFromDays(days);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", static_cast<int>(day.year), day.month,
                  day.day, static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60),
                  static_cast<int>(second % 60));
    return widen(text);
}

// The short form agrees with the general one on every day it takes.
TEST(Civil, DaysOfYearsZeroToFarAgreeEveryDay) {
    // Both bounds are included, 3652425 days from the start of year 0 to the end of year 9999.
    // ASSERT stops at the first mismatch, which keeps a systematic error from printing millions of
    // lines.
    for (std::int64_t days = kFirstFastDay; days <= kLastFastDay; ++days) {
        const CivilDay fast = civilFromDaysInYears(days), general = civilFromDays(days);
        ASSERT_TRUE(fast.year == general.year && fast.month == general.month && fast.day == general.day)
            << days;
    }
}

// Fields of an instant with an offset, on both sides of the short form's
// bounds and within a day.
TEST(Civil, LocalFieldsAtTheShortFormsBounds) {
    struct Case {
        std::int64_t seconds;
        std::int32_t offset;
        std::int32_t year, month, day, hour, minute, second;
    };
    constexpr std::int64_t first = kFirstFastDay * 86400, last = kLastFastDay * 86400 + 86399;
    // It is the local day, after the offset, that decides which side of a bound a case is on:
    // first + 3600 lies inside, but an offset of -3601 moves it to the second before year 0, and
    // last - 7200 with 7201 moves into year 10000.
    const Case cases[] = {
        {first - 1, 0, -1, 12, 31, 23, 59, 59},
        {first, 0, 0, 1, 1, 0, 0, 0},
        {first + 3600, -3601, -1, 12, 31, 23, 59, 59},
        {last, 0, 9999, 12, 31, 23, 59, 59},
        {last + 1, 0, 10000, 1, 1, 0, 0, 0},
        {last - 7200, 7201, 10000, 1, 1, 0, 0, 0},
        {0, 0, 1970, 1, 1, 0, 0, 0},
        {-1, 0, 1969, 12, 31, 23, 59, 59},
        {1700000000, -18000, 2023, 11, 14, 17, 13, 20},
        {951782400 - 1, 0, 2000, 2, 28, 23, 59, 59},
        {951782400, 0, 2000, 2, 29, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const LocalDateTime l = localDateTimeOf(c.seconds, c.offset);
        EXPECT_TRUE(l.year == c.year && l.month == c.month && l.day == c.day && l.hour == c.hour &&
                    l.minute == c.minute && l.second == c.second && l.offset == c.offset)
            << c.seconds << " " << c.offset << ": " << l.year << "-" << l.month << "-" << l.day << " "
            << l.hour << ":" << l.minute << ":" << l.second;
    }
}

// ISO text of t, then back: with its offset, and without it (the wall time
// alone, where t must be one of the instants it can mean).
void expectRoundTrip(std::int64_t t) {
    // The ASSERTs below return from this function only, so the caller's loop goes on with its next
    // instant.
    const std::u16string iso = isoOf(t);
    WallTime wall;
    ASSERT_EQ(parseWallTime(iso, wall), WallTimeFailure::none) << shown(iso);
    // An offset in the text settles the instant, so even a wall time that occurs twice must
    // resolve under reject.
    EXPECT_EQ(resolveWallTime(wall, Disambiguation::reject).seconds, t) << shown(iso);
    // The date and time to the second take 19 characters, as in 2008-02-26T10:40:05, as long as
    // the year has four digits; what follows is the offset.
    const std::u16string local = iso.substr(0, 19);
    ASSERT_EQ(parseWallTime(local, wall), WallTimeFailure::none) << shown(local);
    const Resolution first = resolveWallTime(wall, Disambiguation::earlier);
    const Resolution last = resolveWallTime(wall, Disambiguation::later);
    // In a repeated hour the wall time stands for two instants and t may be either; elsewhere both
    // choices give the same one.
    EXPECT_TRUE(first.seconds == t || last.seconds == t)
        << t << " " << shown(local) << ": " << first.seconds << ", " << last.seconds;
    EXPECT_EQ(first.change, last.change) << shown(local);
    // A positive change marks a gap, and a time that t itself shows can't be in one. That leaves 0
    // for an ordinary time and a negative value, such as -3600, for a repeated one.
    EXPECT_EQ(first.change <= 0, true) << shown(local) << " is no gap: " << t << " shows it";
}

TEST(TwoWay, IsoThenBackGivesTheInstant) {
    const std::vector<std::int64_t> changes = transitions();
    for (std::int64_t change : changes) {
        // Covers the last two seconds under the old offset and the first three under the new one.
        for (std::int64_t t = change - 2; t <= change + 2; ++t) {
            expectRoundTrip(t);
        }
    }
    // Random instants test the long stretches between changes, and are all there is for a zone
    // without any.
    std::mt19937_64 rng(1203990000);
    for (int k = 0; k < 5000; ++k) {
        expectRoundTrip(static_cast<std::int64_t>(rng() % (std::uint64_t{1} << 31)));
    }
    std::printf("%zu transitions in [0, 2^31) for TZ=%s\n", changes.size(), currentZone().c_str());
}

// Every wall time around each change goes back to itself through the
// forward direction, except those in a gap, which move by its length.
TEST(TwoWay, WallTimesAroundEveryChange) {
    const std::vector<std::int64_t> changes = transitions();
    // Counts each wall time once for every disambiguation that resolved, so that the final check
    // can tell a real run from one where everything was skipped.
    std::size_t walls = 0;
    for (std::int64_t change : changes) {
        const std::int64_t before = offsetAt(change - 1), after = offsetAt(change);
        // The window spans the affected local times with two seconds to spare on each side. With
        // offsets going from 3600 to 7200, it runs from change + 3598 to change + 7202.
        const std::int64_t from = change + std::min(before, after) - 2,
                           to = change + std::max(before, after) + 2;
        // Single seconds cross the edge where the gap or fold begins; after that, steps of 37 keep
        // the seconds field varying and the run short.
        for (std::int64_t local = from; local <= to; local += (local - from < 3 || to - local < 3) ? 1 : 37) {
            const std::u16string text = wallText(local);
            WallTime wall;
            ASSERT_EQ(parseWallTime(text, wall), WallTimeFailure::none) << shown(text);
            // Going from 3600 to 7200, the clock jumps from change + 3600 to change + 7200 and the
            // times between are never shown. Going from 7200 to 3600, that same stretch is shown
            // twice. Both ranges leave out their upper end.
            const bool inGap = after > before && local >= change + before && local < change + after;
            const bool inFold = after < before && local >= change + after && local < change + before;
            for (Disambiguation d :
                 {Disambiguation::compatible, Disambiguation::earlier, Disambiguation::later}) {
                const Resolution r = resolveWallTime(wall, d);
                // Only Windows may refuse a time as too early, and only where the larger offset
                // puts it before the second day of 1970.
                if (r.failure == WallTimeFailure::beforeCover) {
                    EXPECT_TRUE(kWindows) << shown(text);
                    EXPECT_LT(local - std::max(before, after), 86400) << shown(text);
                    continue;
                }
                ASSERT_EQ(r.failure, WallTimeFailure::none) << shown(text);
                ++walls;
                // In a gap the larger, new offset gives the earlier instant. With 3600 and 7200,
                // local = change + 5400 becomes change - 1800 for earlier and change + 1800 for
                // compatible and later. Neither shows the original time, so the comparison below
                // is skipped.
                if (inGap) {
                    EXPECT_EQ(r.change, after - before) << shown(text);
                    EXPECT_EQ(r.seconds, local - (d == Disambiguation::earlier ? after : before))
                        << shown(text);
                    continue;
                }
                // In a fold the change is negative, and the old, larger offset gives the first
                // occurrence, which compatible also takes. Both instants show the same wall time,
                // so these cases go on to the comparison below.
                if (inFold) {
                    EXPECT_EQ(r.change, after - before) << shown(text);
                    EXPECT_EQ(r.seconds, local - (d == Disambiguation::later ? after : before))
                        << shown(text);
                }
                PlatformZone zone;
                LocalDateTime back;
                ASSERT_EQ(localDateTimeOf(r.seconds, zone, back), LocalFailure::none) << r.seconds;
                EXPECT_EQ(wallText(civilSeconds(back.year, back.month, back.day, back.hour, back.minute,
                                                back.second)),
                          text)
                    << r.seconds;
            }
            // Under reject the ambiguity itself is the result: a gap must be reported as skipped
            // and a fold as repeated, while an ordinary time resolves as usual.
            const Resolution rejected = resolveWallTime(wall, Disambiguation::reject);
            EXPECT_EQ(rejected.failure, inGap    ? WallTimeFailure::skipped
                                        : inFold ? WallTimeFailure::repeated
                                                 : WallTimeFailure::none)
                << shown(text);
        }
    }
    // A zone without changes has nothing to walk through and passes; any other must have resolved
    // more cases than it has changes.
    EXPECT_TRUE(changes.empty() || walls > changes.size()) << walls;
}

}  // namespace
}  // namespace kelvane
