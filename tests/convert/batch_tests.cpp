// The batch form of the result line against the dialog's: the same text for
// every ASCII text, unit and ceil choice, and the kept breakdown against the
// platform's own, second by second. The Batch tests run once per zone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "base/same_bytes.h"
#include "convert/local_time_cache.h"
#include "convert/platform.h"
#include "convert/timestamp.h"
#include "text.h"
#include "time/iso.h"
#include "time/wall_time.h"
#include "time/zone_source.h"
#include "two_way_table.h"

namespace kelvane {
namespace {

using test::narrow;
using test::widen;

std::string batchLine(std::string_view ascii, bool ceil, Unit unit, LocalTimeCache& cache) {
    char out[kMaxResultLine];
    return std::string(out, writeResultLine(ascii, ceil, unit, cache, out));
}

// Texts of the readings' own alphabet: digits, points, signs, exponent
// letters, white space, letters and NUL, in runs of any length, plus the
// shapes logs have.
std::string randomText(std::mt19937_64& rng) {
    static const char alphabet[] = "0123456789012345678901234567890123456789..+-eEdD \t\nx,\0";
    // Appends only: GCC 12 warns wrongly on inserts and sums of strings.
    std::string text;
    if (rng() % 4 == 0) {
        text.append(rng() % 2 ? "-" : " ");
    }
    switch (rng() % 4) {
        case 0:  // a log's
            text.append(std::to_string(rng() % 3'000'000'000ull));
            if (rng() % 2) {
                text.append(".").append(std::to_string(rng() % 1'000'000'000ull));
            }
            break;
        case 1: {  // long runs of digits
            const std::size_t before = rng() % 25, after = rng() % 25;
            text.append(before + 1, '9');
            if (rng() % 2) {
                text.append(".").append(after, '3');
            }
            break;
        }
        default:
            for (std::size_t n = rng() % 30; n > 0; --n) {
                text.push_back(alphabet[rng() % (sizeof alphabet - 1)]);
            }
    }
    return text;
}

TEST(Batch, EveryAsciiTextGivesTheDialogsLine) {
    std::mt19937_64 rng(1539898300);
    LocalTimeCache cache;
    const Unit units[] = {Unit::seconds, Unit::milliseconds, Unit::microseconds, Unit::nanoseconds};
    for (int round = 0; round < 100000; ++round) {
        const std::string text = randomText(rng);
        const bool ceil = rng() % 2 != 0;
        const Unit unit = units[rng() % 4];
        const std::u16string wide = widen(text);
        EXPECT_EQ(batchLine(text, ceil, unit, cache), narrow(convertTimestampText(wide, ceil, unit)))
            << test::shown(wide) << (ceil ? " ceil" : "") << " unit " << static_cast<int>(unit);
        if (HasFailure()) {
            break;
        }
    }
    // The ISO form through one memo, kept from line to line as the converter
    // keeps it (half the lines repeat the last one's whole seconds with other
    // digits after the point), is the form without one; bytes read as UTF-16.
    PlatformZone zone;
    IsoMemo memo;
    std::string previous;
    int sameSecond = 0;
    const Precision precisions[] = {Precision::seconds, Precision::milliseconds, Precision::microseconds,
                                    Precision::nanoseconds};
    for (int round = 0; round < 40000; ++round) {
        std::string text = randomText(rng);
        const std::size_t point = previous.find('.');
        if (round % 4 == 1 && !previous.empty() && previous.find_first_of(".eEdD") == std::string::npos) {
            text = previous;
            text.append(".").append(std::to_string(rng() % 100000));
        } else if (round % 4 == 3 && point != std::string::npos) {
            text = previous.substr(0, point + 1).append(std::to_string(rng() % 10000));
        }
        previous = text;
        const Rounding rounding = rng() % 2 != 0 ? Rounding::towardFuture : Rounding::towardPast;
        const Unit unit = rng() % 2 ? Unit::seconds : units[rng() % 4];
        const Precision precision = precisions[rng() % 4];
        Instant fromBytes, fromUnits;
        const NumberFailure a = readInstant(text, unit, rounding, fromBytes);
        ASSERT_EQ(a, readInstant(widen(text), unit, rounding, fromUnits)) << test::shown(widen(text));
        if (a != NumberFailure::none) {
            continue;
        }
        ASSERT_EQ(fromBytes, fromUnits) << test::shown(widen(text));
        const Instant t = roundedTo(fromBytes, precision, rounding);
        sameSecond += t.seconds == memo.seconds;
        char kept[kMaxIso], fresh[kMaxIso];
        LocalFailure keptFailure, freshFailure;
        const char* keptEnd = writeIso(kept, t, precision, zone, memo, keptFailure);
        PlatformZone freshZone;
        IsoMemo none;
        const char* freshEnd = writeIso(fresh, t, precision, freshZone, none, freshFailure);
        ASSERT_EQ(keptFailure, freshFailure) << test::shown(widen(text));
        if (keptEnd != nullptr) {
            EXPECT_EQ(std::string_view(kept, static_cast<std::size_t>(keptEnd - kept)),
                      std::string_view(fresh, static_cast<std::size_t>(freshEnd - fresh)))
                << test::shown(widen(text));
        }
        if (HasFailure()) {
            break;
        }
    }
    EXPECT_GT(sameSecond, 100);
    // The UTF-16 form of the batch line, for texts that are not ASCII.
    const std::u16string other = u"\u3000\uFF11\uFF12\uFF13.5";
    char out[kMaxResultLine];
    EXPECT_EQ(std::string(out, writeResultLine(other, false, Unit::seconds, cache, out)),
              narrow(convertTimestampText(other, false)));
}

std::string memoLine(std::string_view ascii, bool ceil, LocalTimeCache& cache, ResultLineMemo& memo) {
    char out[kMaxResultLine];
    return std::string(out, writeResultLine(ascii, ceil, Unit::seconds, cache, memo, out));
}

// A line with the last one's text up to the point takes its fields from the
// memo and reads its own fraction: the dialog's line all the same, also at
// the limits of the one-pass reading (18 digits, 2^53) and where the
// milliseconds leave 0..999.
// The memos' compare of a line's start: every length around the word sizes
// it covers, and a difference at each byte, high bit and low.
TEST(Batch, SameBytesSeesEveryDifferingByte) {
    for (std::size_t n = 0; n <= 40; ++n) {
        const std::string a(n, '7');
        EXPECT_TRUE(sameBytes(a.data(), std::string(a).data(), n)) << "length " << n;
        for (std::size_t at = 0; at < n; ++at) {
            for (const char flip : {'\x01', '\x80'}) {
                std::string b = a;
                b[at] = static_cast<char>(b[at] ^ flip);
                EXPECT_FALSE(sameBytes(a.data(), b.data(), n)) << "length " << n << ", at " << at;
            }
        }
    }
}

TEST(Batch, LinesOfTheSameSecondGiveTheDialogsLine) {
    const std::vector<std::vector<std::string>> runs = {
        {"1225580400.814", "1225580400.9", "1225580400.", "1225580400.0005", "1225580400.999"},
        {"1225580400.12345678", "1225580400.123456789", "1225580400.12345678"},  // 18 digits, then 19
        {"900719925474099.2", "900719925474099.3", "900719925474099.1"},         // 2^53, then 2^53 + 1
        {"1225580400.5", "1225580400.5e1", "1225580400.5E-1", "1225580400.5d0", "1225580400.5D2",
         "1225580400.5x"},
        {"  +1225580400.25", "  +1225580400.75 trailing", "  +1225580400.5\t", " +1225580400.5"},
        {"-5.25", "-5.75", "-0.5", "-0.25"},
        {".5", ".", ".25", "0.5"},
        {"99999999999.5", "99999999999.25", "2147483647.5"},
        {"1225580400.9999", "1225580400.9995", "1225580400.99951", "1225580400.1"},
        {"1225580400.814", "\x31\x32.5", "1225580400.7"},
    };
    for (const bool ceil : {false, true}) {
        LocalTimeCache cache;
        ResultLineMemo memo;
        for (const auto& run : runs) {
            for (const std::string& text : run) {
                EXPECT_EQ(memoLine(text, ceil, cache, memo), narrow(convertTimestampText(widen(text), ceil)))
                    << '"' << text << '"' << (ceil ? " ceil" : "");
            }
        }
    }
    // At random: half the lines repeat the last one's text up to its point.
    std::mt19937_64 rng(1225580400);
    LocalTimeCache cache;
    ResultLineMemo memo;
    std::string previous = "1225580400.814";
    for (int round = 0; round < 100000 && !HasFailure(); ++round) {
        std::string text;
        if (const std::size_t point = previous.find('.'); round % 2 == 1 && point != std::string::npos) {
            text = previous.substr(0, point + 1);
            for (std::size_t n = rng() % 12; n > 0; --n) {
                text.push_back(static_cast<char>('0' + rng() % 10));
            }
            if (rng() % 8 == 0) {
                text.append(rng() % 2 ? "e" : " x").append(std::to_string(rng() % 30));
            }
        } else {
            text = randomText(rng);
        }
        previous = text;
        const bool ceil = rng() % 2 != 0;
        EXPECT_EQ(memoLine(text, ceil, cache, memo), narrow(convertTimestampText(widen(text), ceil)))
            << test::shown(widen(text)) << (ceil ? " ceil" : "");
    }
}

// What the converter writes for a text back to seconds, through the memo as
// it uses it; "!" and the failure for none.
std::string secondsThroughMemo(std::string_view text, Disambiguation how, PlatformZone& zone,
                               WallTimeMemo& memo) {
    char out[kMaxSecondsText];
    if (char* end = writeSameWallTimeSeconds(text, memo, out)) {
        return std::string(out, end);
    }
    WallTime wall;
    WallTimeFailure failure = parseWallTime(text, wall);
    Resolution r;
    if (failure == WallTimeFailure::none) {
        r = resolveWallTime(wall, how, zone);
        failure = r.failure;
    }
    if (failure != WallTimeFailure::none) {
        return std::string("!").append(std::to_string(static_cast<int>(failure)));
    }
    rememberWallTime(text, wall, r, memo);
    return std::string(out, formatSeconds(out, r.seconds, wall));
}

std::string secondsDirectly(std::string_view text, Disambiguation how) {
    WallTime wall;
    WallTimeFailure failure = parseWallTime(widen(text), wall);
    Resolution r;
    if (failure == WallTimeFailure::none) {
        r = resolveWallTime(wall, how);
        failure = r.failure;
    }
    if (failure != WallTimeFailure::none) {
        return std::string("!").append(std::to_string(static_cast<int>(failure)));
    }
    char out[kMaxSecondsText];
    return std::string(out, formatSeconds(out, r.seconds, wall));
}

// A line that differs from the last in its fraction's digits only is the
// same instant with its own digits; any other difference, or a fraction
// the reading refuses (none, ten digits), is read anew.
TEST(Batch, WallTimesOfTheSameSecondThroughTheMemo) {
    const std::vector<std::vector<std::string>> runs = {
        {"2008-11-02T01:30:00.123", "2008-11-02T01:30:00.9", "2008-11-02T01:30:00.123456789",
         "2008-11-02T01:30:00.1234567890", "2008-11-02T01:30:00.", "2008-11-02T01:30:00.5"},
        {"2008-02-26T10:40:00.5Z", "2008-02-26T10:40:00.7Z", "2008-02-26T10:40:00.7+09:00",
         "2008-02-26T10:40:00.7+09:00:30", "2008-02-26T10:40:00.7", "2008-02-26T10:40:00.7Zx"},
        {"  2008-02-26 10:40:00.25  ", "  2008-02-26 10:40:00.75  ", "  2008-02-26 10:40:00.75 ",
         "2008-02-26t10:40:00.75"},
        {"2008-02-30T10:00:00.5", "2008-02-30T10:00:00.7"},
        {"1969-12-31T23:59:59.5Z", "1969-12-31T23:59:59.7Z", "3000-12-31T23:59:59.5Z",
         "3000-12-31T23:59:59.9Z"},
        {"2008- 2-26, 10:40: 0.123", "2008- 2-26, 10:40: 0.456", "2008- 2-26, 10:40: 0.1000"},
        {"2008-02-26T10:40:00", "2008-02-26T10:40:00.5", "2008-02-26T10:40:00.5.5"},
    };
    for (const Disambiguation how : {Disambiguation::compatible, Disambiguation::reject}) {
        PlatformZone zone;
        WallTimeMemo memo;
        for (const auto& run : runs) {
            for (const std::string& text : run) {
                EXPECT_EQ(secondsThroughMemo(text, how, zone, memo), secondsDirectly(text, how))
                    << '"' << text << '"';
            }
        }
    }
    // Every text of the tables, then with other digits in its fraction.
    PlatformZone zone;
    WallTimeMemo memo;
    int same = 0;
    for (const auto& c : test::kToSecondsCases) {
        const std::string text = narrow(c.text);
        std::vector<std::string> run{text};
        if (const std::size_t point = text.find('.');
            point != std::string::npos && text.find(',') == std::string::npos) {
            const std::size_t end = text.find_first_not_of("0123456789", point + 1);
            const std::string rest = end == std::string::npos ? "" : text.substr(end);
            for (const char* digits :
                 {"7", "999999999", "0000000000", "5", "12", "1234", "12345", "1234567", "12345678"}) {
                run.push_back(text.substr(0, point + 1).append(digits).append(rest));
            }
        }
        for (const std::string& t : run) {
            char out[kMaxSecondsText];
            same += writeSameWallTimeSeconds(t, memo, out) != nullptr;
            EXPECT_EQ(secondsThroughMemo(t, c.disambiguation, zone, memo),
                      secondsDirectly(t, c.disambiguation))
                << '"' << t << '"';
        }
    }
    EXPECT_GT(same, 20);
}

// Local dates and times read from their bytes as from UTF-16, and resolved
// through the cache as directly, for every text of the tables.
TEST(Batch, WallTimesReadFromBytesAsFromUtf16) {
    PlatformZone zone;
    int compared = 0;
    for (const auto& c : test::kToSecondsCases) {
        const std::string bytes(c.text.begin(), c.text.end());
        WallTime fromBytes, fromUnits;
        const WallTimeFailure a = parseWallTime(bytes, fromBytes), b = parseWallTime(c.text, fromUnits);
        EXPECT_EQ(a, b) << test::shown(c.text);
        if (a != WallTimeFailure::none || b != WallTimeFailure::none) {
            continue;
        }
        ++compared;
        EXPECT_EQ(std::vector<int>({fromBytes.year, fromBytes.month, fromBytes.day, fromBytes.hour,
                                    fromBytes.minute, fromBytes.second, fromBytes.offsetSeconds}),
                  std::vector<int>({fromUnits.year, fromUnits.month, fromUnits.day, fromUnits.hour,
                                    fromUnits.minute, fromUnits.second, fromUnits.offsetSeconds}))
            << test::shown(c.text);
        EXPECT_EQ(std::string_view(fromBytes.fraction.data(), fromBytes.fractionDigits),
                  std::string_view(fromUnits.fraction.data(), fromUnits.fractionDigits));
        const Resolution kept = resolveWallTime(fromBytes, c.disambiguation, zone);
        const Resolution direct = resolveWallTime(fromUnits, c.disambiguation);
        EXPECT_EQ(kept.failure, direct.failure) << test::shown(c.text);
        EXPECT_EQ(kept.seconds, direct.seconds) << test::shown(c.text);
        EXPECT_EQ(kept.change, direct.change) << test::shown(c.text);
    }
    EXPECT_GT(compared, 50);
}

bool sameBreakDown(std::int32_t second, LocalTimeCache& cache) {
    return breakDownLocalTime(second, cache) == breakDownLocalTime(second);
}

bool sameCivilTime(std::int64_t second, LocalTimeCache& cache) {
    CivilTime kept, direct;
    const bool keptOk = cache.localTime(second, kept), directOk = systemServices().localTime(second, direct);
    return keptOk == directOk && (!keptOk || (kept.year == direct.year && kept.month == direct.month &&
                                              kept.day == direct.day && kept.hour == direct.hour &&
                                              kept.minute == direct.minute && kept.second == direct.second));
}

// Every second of two days around each change of 2008 in time order, as a
// log runs, then back and forth, then random seconds: the kept breakdown is
// the platform's every time.
TEST(Batch, KeptBreakdownIsThePlatformsForEverySecond) {
    LocalTimeCache cache;
    std::int64_t differences = 0, seconds = 0;
    for (std::int32_t change : {1205046000, 1225605600, 1206838800, 1224982800, 1207407600, 1223134200}) {
        for (std::int32_t t = change - 86400; t <= change + 86400; ++t, ++seconds) {
            differences += !sameBreakDown(t, cache);
            differences += !sameBreakDown(t, cache);  // the kept one
        }
        for (std::int32_t t = change + 3600; t >= change - 3600; t -= 7, ++seconds) {
            differences += !sameBreakDown(t, cache);
        }
    }
    std::mt19937_64 rng(20081226);
    for (int k = 0; k < 100000; ++k, ++seconds) {
        const auto t = static_cast<std::int32_t>(rng() % (std::uint64_t{1} << 31));
        differences += !sameBreakDown(t, cache);
        differences += !sameBreakDown(k % 2 ? t : -t, cache);
        // Instants a table slot apart, and the reverse direction's range.
        differences += !sameCivilTime(t + 16, cache);
        differences += !sameCivilTime(static_cast<std::int64_t>(rng() % 32'535'216'000), cache);
    }
    EXPECT_EQ(differences, 0) << "over " << seconds << " seconds";
}

}  // namespace
}  // namespace kelvane
