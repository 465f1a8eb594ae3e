// Counts of other epochs (--epoch) and the times inside identifiers (--id):
// the epochs' documented constants, their range ends ±1, fractions, round
// trips through --to-seconds, and the identifiers' published examples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "run_converter.h"
#include "time/civil.h"
#include "time/epoch.h"

namespace kelvane {
namespace {

std::u16string u16(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

struct Case {
    const char* epoch;
    const char* zone;
    const char* text;
    const char* iso;  // --iso --precision=ns; empty for an error
    const char* why;  // the message's end, for an error
};

// The constants as their owners document them: FILETIME and ticks of 1970,
// Excel's serial 61 for 1900-03-01, OLE's -1.25, GPS's leap seconds.
constexpr Case kForward[] = {
    // FILETIME: 100 ns from 1601; 0 and 2^63 - 1 mean never.
    {"filetime", "UTC", "116444736000000000", "1970-01-01T00:00:00.000000000+00:00", ""},
    {"filetime", "UTC", "116444736000000001", "1970-01-01T00:00:00.000000100+00:00", ""},
    {"filetime", "UTC", "116444735999999999", "1969-12-31T23:59:59.999999900+00:00", ""},
    {"ldap", "UTC", "1", "1601-01-01T00:00:00.000000100+00:00", ""},
    {"ntfs", "UTC", "0", "", "0 means never in Active Directory, not a date"},
    {"filetime", "UTC", "9223372036854775807", "",
     "9223372036854775807 means never in Active Directory, not a date"},
    {"filetime", "UTC", "-1", "", "-1 is outside the years 1601..9999 of FILETIME"},
    {"filetime", "UTC", "2650467743999999999", "9999-12-31T23:59:59.999999900+00:00", ""},
    {"filetime", "UTC", "2650467744000000000", "", "2650467744000000000 is outside the years 1601..9999 of FILETIME"},
    // "Never" by the value, however spelled; its neighbours are counts.
    {"filetime", "UTC", "+0", "", "+0 means never in Active Directory, not a date"},
    {"filetime", "UTC", "-0.000", "", "-0.000 means never in Active Directory, not a date"},
    {"filetime", "UTC", "000", "", "000 means never in Active Directory, not a date"},
    {"filetime", "UTC", "+9223372036854775807", "", "+9223372036854775807 means never in Active Directory, not a date"},
    {"filetime", "UTC", "09223372036854775807.0", "", "09223372036854775807.0 means never in Active Directory, not a date"},
    {"filetime", "UTC", "9223372036854775806", "", "9223372036854775806 is outside the years 1601..9999 of FILETIME"},
    {"filetime", "UTC", "9223372036854775808", "", "9223372036854775808 is outside the years 1601..9999 of FILETIME"},
    {"filetime", "UTC", "9223372036854775807.5", "", "9223372036854775807.5 is outside the years 1601..9999 of FILETIME"},
    {"filetime", "UTC", "0.5", "1601-01-01T00:00:00.000000050+00:00", ""},
    {"filetime", "UTC", "116444736000000000.5", "1970-01-01T00:00:00.000000050+00:00", ""},
    {"filetime", "UTC", "1e5", "", "1e5 is not a count of FILETIME"},
    // Ticks: 100 ns from 0001-01-01, as DateTimeOffset.UtcTicks.
    {"ticks", "UTC", "621355968000000000", "1970-01-01T00:00:00.000000000+00:00", ""},
    {"dotnet", "UTC", "0", "0001-01-01T00:00:00.000000000+00:00", ""},
    {"ticks", "UTC", "-1", "", "-1 is outside the years 0001..9999 of .NET ticks"},
    {"ticks", "UTC", "3155378975999999999", "9999-12-31T23:59:59.999999900+00:00", ""},
    {"ticks", "UTC", "3155378976000000000", "", "3155378976000000000 is outside the years 0001..9999 of .NET ticks"},
    // WebKit: us from 1601.
    {"webkit", "UTC", "11644473600000000", "1970-01-01T00:00:00.000000000+00:00", ""},
    {"chrome", "UTC", "13000000000000001", "2012-12-14T23:06:40.000001000+00:00", ""},
    {"webkit", "UTC", "0", "1601-01-01T00:00:00.000000000+00:00", ""},
    {"webkit", "UTC", "-1", "", "-1 is outside the years 1601..9999 of WebKit time"},
    // Cocoa, HFS+, NTP era 0.
    {"cocoa", "UTC", "0", "2001-01-01T00:00:00.000000000+00:00", ""},
    {"apple", "UTC", "-978307200.25", "1969-12-31T23:59:59.750000000+00:00", ""},
    {"mac-absolute", "Asia/Tokyo", "1", "2001-01-01T09:00:01.000000000+09:00", ""},
    {"hfs", "UTC", "2082844800", "1970-01-01T00:00:00.000000000+00:00", ""},
    {"ntp", "UTC", "2208988800", "1970-01-01T00:00:00.000000000+00:00", ""},
    {"ntp", "UTC", "0", "1900-01-01T00:00:00.000000000+00:00", ""},
    {"ntp", "UTC", "-1", "", "-1 is outside the years 1900..2036 of NTP era 0"},
    {"ntp", "UTC", "4294967295.5", "2036-02-07T06:28:15.500000000+00:00", ""},
    {"ntp", "UTC", "4294967296", "", "4294967296 is outside the years 1900..2036 of NTP era 0"},
    // GPS: 17 leap seconds since 1980 until the end of 2016, 18 after; the
    // leap second itself shows as 23:59:59 again.
    {"gps", "UTC", "0", "1980-01-06T00:00:00.000000000+00:00", ""},
    {"gps", "UTC", "-1", "", "-1 is outside the years 1980..9999 of GPS time"},
    {"gps", "UTC", "1167264016.5", "2016-12-31T23:59:59.500000000+00:00", ""},
    {"gps", "UTC", "1167264017", "2016-12-31T23:59:59.000000000+00:00", ""},
    {"gps", "UTC", "1167264018", "2017-01-01T00:00:00.000000000+00:00", ""},
    // GPS week 1930 began 2017-01-01T00:00:00 GPS, 18 s before it in UTC.
    {"gps", "UTC", "1167264000", "2016-12-31T23:59:43.000000000+00:00", ""},
    // Excel's 1900 date system: a wall time of the zone.
    {"excel", "UTC", "1", "1900-01-01T00:00:00.000000000+00:00", ""},
    {"excel", "UTC", "59.5", "1900-02-28T12:00:00.000000000+00:00", ""},
    {"excel", "UTC", "60", "", "60 is Excel's 1900-02-29, which never existed"},
    {"excel", "UTC", "61", "1900-03-01T00:00:00.000000000+00:00", ""},
    {"excel", "UTC", "0", "", "0 is Excel's 1900-01-00, which is no day"},
    {"excel", "UTC", "-1", "", "-1 is negative, which is no Excel date"},
    {"excel", "America/New_York", "45000.75", "2023-03-15T18:00:00.000000000-04:00", ""},
    {"excel", "UTC", "2958465.99999999999999", "9999-12-31T23:59:59.999999999+00:00", ""},
    {"excel", "UTC", "2958466", "", "2958466 is outside the years 1900..9999 of Excel's 1900 date system"},
    {"excel", "UTC", "45000,5", "", "45000,5 is not a number of days of Excel's 1900 date system"},
    {"excel1904", "UTC", "0", "1904-01-01T00:00:00.000000000+00:00", ""},
    {"excel1904", "UTC", "1.25", "1904-01-02T06:00:00.000000000+00:00", ""},
    // OLE: for negative values the fraction is still the time forward.
    {"ole", "UTC", "-1.25", "1899-12-29T06:00:00.000000000+00:00", ""},
    {"ole", "UTC", "-0.5", "1899-12-30T12:00:00.000000000+00:00", ""},
    {"ole", "UTC", "25569", "1970-01-01T00:00:00.000000000+00:00", ""},
    // 1 / 86400 of a day cut toward the past to the nanosecond.
    {"ole", "UTC", "25569.0000115740740740", "1970-01-01T00:00:00.999999999+00:00", ""},
    {"ole", "UTC", "-693593", "0001-01-01T00:00:00.000000000+00:00", ""},
    {"ole", "UTC", "-693594", "", "-693594 is outside the years 0001..9999 of OLE Automation dates"},
};

// A message names its text in quotes: "'-1' is outside ...".
std::string quotedWhy(std::string_view text, std::string_view why) {
    if (!why.starts_with(text)) {
        return std::string(why);
    }
    std::string quoted(1, '\'');
    quoted.append(text).push_back('\'');
    return quoted.append(why.substr(text.size()));
}

TEST(Epochs, EachReadsItsDocumentedConstantsAndRangeEnds) {
    for (const Case& c : kForward) {
        const test::Outcome run = test::runWith({u"--iso", u"--precision=ns", u"--zone", u16(c.zone),
                                                 u16(std::string("--epoch=") + c.epoch), u"--", u16(c.text)});
        EXPECT_EQ(run.out, std::string(c.iso) + "\n") << c.epoch << " " << c.text;
        if (*c.iso == '\0') {
            EXPECT_EQ(run.status, 1) << c.epoch << " " << c.text;
            EXPECT_NE(run.err.find(quotedWhy(c.text, c.why)), std::string::npos)
                << c.epoch << " " << c.text << ": " << run.err;
        } else {
            EXPECT_EQ(run.status, 0) << c.epoch << " " << c.text << ": " << run.err;
        }
    }
}

// A wall time in a gap or a fold resolves as --to-seconds resolves one.
TEST(Epochs, WallTimeEpochsResolveAsToSecondsDoes) {
    struct {
        const char* disambiguation;
        const char* iso;
    } const cases[] = {
        {"compatible", "2008-11-02T01:30:00.000-04:00"},
        {"earlier", "2008-11-02T01:30:00.000-04:00"},
        {"later", "2008-11-02T01:30:00.000-05:00"},
        {"reject", ""},
    };
    for (const auto& c : cases) {
        // 39754.0625 is 2008-11-02T01:30, which New York's clocks showed twice.
        const test::Outcome run =
            test::runWith({u"--iso", u"--zone", u"America/New_York", u"--epoch=excel",
                           u16(std::string("--disambiguation=") + c.disambiguation), u"39754.0625"});
        EXPECT_EQ(run.out, std::string(c.iso) + "\n") << c.disambiguation;
    }
}

TEST(Epochs, EveryForwardModeTakesThem) {
    const test::Outcome line =
        test::runWith({u"--zone", u"UTC", u"--epoch", u"filetime", u"116444736000000000"});
    EXPECT_EQ(line.out, "1970- 1- 1,  0: 0: 0.  0\n");
    const test::Outcome format =
        test::runWith({u"--zone", u"UTC", u"--epoch=webkit", u"--format=%F %T.%6N", u"13000000000000001"});
    EXPECT_EQ(format.out, "2012-12-14 23:06:40.000001\n");
    // --ceil rounds up a fraction of a day past the nanosecond.
    const test::Outcome ceil = test::runWith({u"--zone", u"UTC", u"--epoch=ole", u"--iso", u"--precision=ns",
                                              u"--ceil", u"25569.0000115740740740"});
    EXPECT_EQ(ceil.out, "1970-01-01T00:00:01.000000000+00:00\n");
    // In text: every count in the epoch, whatever its length; those without
    // a date stay, with a message each.
    const test::Outcome text = test::runWith({u"--in-text", u"--zone", u"UTC", u"--epoch=filetime"},
                                             "a=116444736000000000 b=0 c=1 v1.2\n");
    EXPECT_EQ(text.out,
              "a=1970-01-01T00:00:00.000000000+00:00 b=0 c=1601-01-01T00:00:00.000000100+00:00 v1.2\n");
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.err.find("'0' means never"), std::string::npos) << text.err;
    const test::Outcome days =
        test::runWith({u"--in-text", u"--zone", u"Europe/Paris", u"--epoch=excel"}, "due 45000.75, day 60\n");
    EXPECT_EQ(days.out, "due 2023-03-15T18:00:00+01:00, day 60\n");
    // --unit changes the unit of a count of seconds, and nothing else.
    const test::Outcome unit =
        test::runWith({u"--iso", u"--zone", u"UTC", u"--epoch=cocoa", u"--unit=ms", u"1500"});
    EXPECT_EQ(unit.out, "2001-01-01T00:00:01.500+00:00\n");
    EXPECT_EQ(test::runWith({u"--iso", u"--epoch=filetime", u"--unit=ms", u"1"}).status, 2);
}

struct Back {
    const char* epoch;
    const char* text;   // --to-seconds in UTC
    const char* count;  // empty for an error
};

constexpr Back kBack[] = {
    {"filetime", "1970-01-01T00:00:00Z", "116444736000000000"},
    {"filetime", "1970-01-01T00:00:00.0000001Z", "116444736000000001"},
    {"filetime", "1970-01-01T00:00:00.00000010Z", "116444736000000001"},
    {"filetime", "1970-01-01T00:00:00.00000001Z", ""},  // past 100 ns
    {"filetime", "1601-01-01T00:00:00Z", ""},  // 0, which reads back as never
    {"filetime", "1601-01-01T00:00:00.0000001Z", "1"},
    {"filetime", "1600-12-31T23:59:59Z", ""},
    {"ticks", "1970-01-01T00:00:00Z", "621355968000000000"},
    {"ticks", "9999-12-31T23:59:59.9999999Z", "3155378975999999999"},
    {"webkit", "2012-12-14T23:06:40.000001Z", "13000000000000001"},
    {"webkit", "2012-12-14T23:06:40.0000001Z", ""},
    {"cocoa", "2000-12-31T23:59:58.5Z", "-1.5"},
    {"hfs", "1970-01-01T00:00:00.25Z", "2082844800.25"},
    {"ntp", "1900-01-01T00:00:00Z", "0"},
    {"ntp", "2036-02-07T06:28:15Z", "4294967295"},
    {"ntp", "2036-02-07T06:28:16Z", ""},
    {"ntp", "1899-12-31T23:59:59Z", ""},
    {"gps", "1980-01-06T00:00:00Z", "0"},
    {"gps", "2016-12-31T23:59:59Z", "1167264016"},
    {"gps", "2017-01-01T00:00:00Z", "1167264018"},
    {"gps", "1980-01-05T23:59:59Z", ""},
    {"excel", "1900-01-01", "1"},
    {"excel", "1900-02-28T12:00", "59.5"},
    {"excel", "1900-03-01", "61"},
    {"excel", "1899-12-31", ""},
    {"excel1904", "1904-01-02T06:00", "1.25"},
    {"excel1904", "1903-12-31", ""},
    {"ole", "1899-12-29T06:00", "-1.25"},
    {"ole", "1899-12-30T12:00", "0.5"},
    // The shortest decimal that reads back to the same nanosecond.
    {"ole", "1970-01-01T00:00:01", "25569.00001157407408"},
    {"ole", "1970-01-01T00:00:00.000000001", "25569.00000000000002"},
    {"ole", "1970-01-01T00:00:00.000000002", "25569.00000000000003"},
    {"ole", "1970-01-01T00:00:00.864", "25569.00001"},
    // A text with an offset is an instant: the zone's wall time at it.
    {"ole", "1970-01-01T09:00:00+09:00", "25569"},
};

TEST(Epochs, ToSecondsPrintsTheEpochsCountExactly) {
    for (const Back& c : kBack) {
        const test::Outcome run = test::runWith(
            {u"--to-seconds", u"--zone", u"UTC", u16(std::string("--epoch=") + c.epoch), u16(c.text)});
        EXPECT_EQ(run.out, std::string(c.count) + "\n") << c.epoch << " " << c.text;
        EXPECT_EQ(run.status, *c.count == '\0' ? 1 : 0) << c.epoch << " " << c.text << ": " << run.err;
    }
}

// Every instant epoch's count, and back: the same count. Steps of a prime
// number of ns over the years each reaches, in a zone with changes.
TEST(Epochs, CountsGoBackToThemselvesThroughToSeconds) {
    struct {
        const char* epoch;
        std::int64_t first, step;  // in the epoch's unit
        int digits;                // below the unit's point, as written
    } const epochs[] = {
        {"filetime", 1, 26'000'000'000'000'011, 0},
        {"ticks", 864'000'000'000, 31'000'000'000'000'007, 0},
        {"webkit", 0, 2'600'000'000'000'003, 0},
        {"cocoa", -63'000'000'000, 3'100'000'003, 3},
        {"ntp", 0, 42'949'673, 9},
        {"gps", 0, 2'500'000'021, 1},
    };
    for (const auto& e : epochs) {
        std::string input;
        std::vector<std::string> counts;
        for (int k = 0; k < 100; ++k) {
            std::string count = std::to_string(e.first + e.step * k);
            if (e.digits > 0) {
                count.push_back('.');
                count.append(static_cast<std::size_t>(e.digits - 1), '0');
                count.push_back(static_cast<char>('0' + k % 10));
            }
            counts.push_back(count);
            input += count + "\n";
        }
        const std::u16string epoch = u16(std::string("--epoch=") + e.epoch);
        const test::Outcome forward =
            test::runWith({u"--iso", u"--precision=ns", u"--zone", u"Europe/London", epoch}, input);
        ASSERT_EQ(forward.status, 0) << e.epoch << ": " << forward.err;
        const test::Outcome back =
            test::runWith({u"--to-seconds", u"--zone", u"Europe/London", epoch}, forward.out);
        ASSERT_EQ(back.status, 0) << e.epoch << ": " << back.err;
        std::string expected;
        for (const std::string& count : counts) {
            // --precision=ns writes nine digits: the count comes back with
            // as many as its unit leaves below the second.
            std::string c = count;
            if (e.digits > 0) {
                c += std::string(static_cast<std::size_t>(9 - e.digits), '0');
            } else if (std::string(e.epoch) == "filetime" || std::string(e.epoch) == "ticks" ||
                       std::string(e.epoch) == "webkit") {
                // whole counts of their unit
            } else {
                c += ".000000000";
            }
            expected += c + "\n";
        }
        EXPECT_EQ(back.out, expected) << e.epoch;
    }
}

// Each wall time's day count is the shortest decimal that reads back to it:
// it reads back, and no decimal a digit shorter does.
TEST(Epochs, DayCountsAreTheShortestDecimalThatReadsBack) {
    std::string input;
    std::uint64_t x = 12345;
    for (int k = 0; k < 300; ++k) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        const std::uint64_t ns = (x >> 17) % 86'400'000'000'000;
        char line[64];
        std::snprintf(line, sizeof line, "2024-03-%02dT%02d:%02d:%02d.%09d\n", k % 28 + 1,
                      static_cast<int>(ns / 3'600'000'000'000), static_cast<int>(ns / 60'000'000'000 % 60),
                      static_cast<int>(ns / 1'000'000'000 % 60), static_cast<int>(ns % 1'000'000'000));
        input += line;
    }
    for (const char16_t* epoch : {u"--epoch=excel", u"--epoch=ole", u"--epoch=excel1904"}) {
        const test::Outcome days = test::runWith({u"--to-seconds", u"--zone", u"UTC", epoch}, input);
        ASSERT_EQ(days.status, 0) << days.err;
        const test::Outcome wall =
            test::runWith({u"--format=%Y-%m-%dT%H:%M:%S.%N", u"--zone", u"UTC", epoch}, days.out);
        ASSERT_EQ(wall.status, 0) << wall.err;
        EXPECT_EQ(wall.out, input);
        // A digit shorter: the count cut, and the count cut plus one in
        // its last place, read back to another time.
        auto plusOne = [](std::string count) {
            for (std::size_t k = count.size(); k-- > 0;) {
                if (count[k] == '.') {
                    continue;
                }
                if (count[k] != '9') {
                    ++count[k];
                    return count;
                }
                count[k] = '0';
            }
            count.insert(count.begin(), '1');
            return count;
        };
        std::string shorter;
        std::size_t lines = 0;
        for (std::size_t at = 0; at < days.out.size(); ++lines) {
            const std::size_t end = days.out.find('\n', at);
            std::string count = days.out.substr(at, end - at);
            at = end + 1;
            ASSERT_NE(count.find('.'), std::string::npos) << count;
            count.pop_back();
            if (count.back() == '.') {
                count.pop_back();
            }
            shorter += count + "\n" + plusOne(count) + "\n";
        }
        const test::Outcome cut =
            test::runWith({u"--format=%Y-%m-%dT%H:%M:%S.%N", u"--zone", u"UTC", epoch}, shorter);
        std::size_t same = 0, b = 0;
        for (std::size_t a = 0; a < input.size() && b < cut.out.size();) {
            const std::size_t ea = input.find('\n', a);
            for (int twice = 0; twice < 2 && b < cut.out.size(); ++twice) {
                const std::size_t eb = cut.out.find('\n', b);
                same += input.compare(a, ea - a, cut.out, b, eb - b) == 0;
                b = eb + 1;
            }
            a = ea + 1;
        }
        EXPECT_EQ(b, cut.out.size());
        EXPECT_EQ(same, 0u);
        EXPECT_EQ(lines, 300u);
    }
}

struct IdCase {
    const char* kind;
    const char* text;
    const char* iso;  // UTC, ms; empty for an error
    const char* why;
};

// RFC 9562's examples (its appendix A: 2022-02-22T14:22:22-05:00 in v1, v6
// and v7), ULID's own document's (ulid(1469918176385)), MongoDB's
// getTimestamp() example, Discord's documented snowflake; Twitter's by
// Python's arithmetic ((id >> 22) + 1288834974657 ms).
constexpr IdCase kIds[] = {
    {"uuid", "C232AB00-9414-11EC-B3C8-9F6BDECED846", "2022-02-22T19:22:22.000", ""},
    {"uuid", "1EC9414C-232A-6B00-B3C8-9F6BDECED846", "2022-02-22T19:22:22.000", ""},
    {"uuid", "017F22E2-79B0-7CC3-98C4-DC0C0C07398F", "2022-02-22T19:22:22.000", ""},
    {"uuid", "{017f22e2-79b0-7cc3-98c4-dc0c0c07398f}", "2022-02-22T19:22:22.000", ""},
    {"uuid", "URN:UUID:017f22e2-79b0-7cc3-98c4-dc0c0c07398f", "2022-02-22T19:22:22.000", ""},
    {"uuid", "00000000-0000-1000-8000-000000000000", "1582-10-15T00:00:00.000", ""},
    {"uuid", "919108f7-52d1-4320-9bac-f847db4148a8", "", "is a UUID of version 4, which holds no time"},
    {"uuid", "017F22E2-79B0-7CC3-C8C4-DC0C0C07398F", "", "another variant"},
    {"uuid", "017F22E2-79B0-7CC3-98C4-DC0C0C07398", "", "is not a UUID"},
    {"uuid", "017F22E279B07CC398C4DC0C0C07398F", "", "is not a UUID"},
    {"uuid", "{017F22E2-79B0-7CC3-98C4-DC0C0C07398F", "", "is not a UUID"},
    {"uuid", "017G22E2-79B0-7CC3-98C4-DC0C0C07398F", "", "is not a UUID"},
    {"ulid", "01ARYZ6S41TSV4RRFFQ69G5FAV", "2016-07-30T22:36:16.385", ""},
    {"ulid", "01aryz6s41tsv4rrffq69g5fav", "2016-07-30T22:36:16.385", ""},
    {"ulid", "OIARYZ6S4ITSV4RRFFQ69G5FAV", "2016-07-30T22:36:16.385", ""},  // O and I read as 0 and 1
    {"ulid", "01ARYZ6S41TSV4RRFFQ69G5FA", "", "is not a ULID"},
    {"ulid", "01ARYZ6S41TSV4RRFFQ69G5FAU", "", "is not a ULID"},
    {"ulid", "80000000000000000000000000", "", "is not a ULID"},  // past 128 bits
    {"ulid", "7ZZZZZZZZZZZZZZZZZZZZZZZZZ", "", "is outside the years 0001..9999"},
    {"objectid", "507f191e810c19729de860ea", "2012-10-17T20:46:22.000", ""},
    {"objectid", "507F191E810C19729DE860EA", "2012-10-17T20:46:22.000", ""},
    {"objectid", "507f191e810c19729de860e", "", "is not a MongoDB ObjectId"},
    {"objectid", "507f191e810c19729de860eg", "", "is not a MongoDB ObjectId"},
    {"discord", "175928847299117063", "2016-04-30T11:18:25.796", ""},
    {"twitter", "1382350606417817604", "2021-04-14T15:10:42.059", ""},
    {"snowflake=0", "4194304", "1970-01-01T00:00:00.001", ""},
    {"snowflake=0", "4194303", "1970-01-01T00:00:00.000", ""},
    {"twitter", "18446744073709551616", "", "is not a Snowflake ID"},  // 2^64
    {"twitter", "-1", "", "is not a Snowflake ID"},
};

// The expiry's warning by the clock alone, whatever list the system has.
TEST(Epochs, AnExpiredLeapSecondListIsSaidOnceItsDateHasPassed) {
    LeapSeconds list;
    // NTP seconds: the expiry, 1972's 10 s and 2017's 37 s.
    ASSERT_TRUE(list.read("#@\t3991593600\n2272060800\t10\t# 1 Jan 1972\n3692217600\t37\t# 1 Jan 2017\n"));
    const std::int64_t expires = 3991593600 - 2208988800;  // 2026-06-28T00:00:00Z
    ASSERT_EQ(list.expires(), expires);
    const struct {
        std::int64_t now;
        const char* warning;
    } cases[] = {
        {expires - 1, ""},
        {expires, ""},
        {expires + 1,
         "the leap-second list expired on 2026-06-28: GPS times after that date miss any leap second announced "
         "since"},
        {expires + 86400 * 365,
         "the leap-second list expired on 2026-06-28: GPS times after that date miss any leap second announced "
         "since"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(expiryWarning(list, c.now), c.warning) << c.now;
    }
    EXPECT_EQ(list.utcOfGps(1167264018), 1483228800);  // 2017-01-01T00:00:00Z, 18 s after 1980's 19
}

std::string isoOf(std::int64_t seconds) {
    const CivilDay day = civilFromDays(seconds / 86400);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", static_cast<int>(day.year), day.month,
                  day.day, static_cast<int>(seconds % 86400 / 3600), static_cast<int>(seconds % 3600 / 60),
                  static_cast<int>(seconds % 60));
    return text;
}

// Only times after the installed list's end are warned of, once a run,
// forwards and back: its expiry ±1 second.
TEST(Epochs, OnlyTimesAfterTheLeapSecondListsEndAreWarnedOf) {
    const LeapSeconds* list = nullptr;
    std::string where;
    ASSERT_TRUE(systemLeapSeconds(list, where)) << where;
    const std::int64_t end = list->expires();
    const bool expired = !expiryWarning(*list, std::time(nullptr)).empty();
    const std::string warning = "kelvane-convert: warning: the leap-second list expired";
    const std::string inside = std::to_string(list->gpsOfUtc(end)), after = std::to_string(list->gpsOfUtc(end + 1));
    const test::Outcome before = test::runWith({u"--epoch=gps", u"--zone", u"UTC", u"--iso", u"1388102418",
                                                u16(inside)});
    EXPECT_EQ(before.status, 0);
    EXPECT_EQ(before.out.substr(0, 20), "2024-01-01T00:00:00.");
    EXPECT_EQ(before.err, "");
    // Counts --since or --until leave as they are were not converted.
    for (const char16_t* bound : {u"--until=2026-01-01", u"--since=9000-01-01"}) {
        const test::Outcome left = test::runWith({u"--in-text", u"--epoch=gps", u"--zone", u"UTC", bound},
                                                 "t " + after + "\n");
        EXPECT_EQ(left.out, "t " + after + "\n");
        EXPECT_EQ(left.err, "");
    }
    // Each run's arguments, and the lines --in-text reads.
    for (const auto& [args, lines] :
         {std::pair{std::vector<std::u16string>{u"--epoch=gps", u"--zone", u"UTC", u"--iso", u16(after), u16(after)},
                    std::string()},
          // A fraction past the end's second is past it.
          std::pair{std::vector<std::u16string>{u"--epoch=gps", u"--zone", u"UTC", u"--iso", u16(inside + ".5")},
                    std::string()},
          std::pair{std::vector<std::u16string>{u"--in-text", u"--epoch=gps", u"--zone", u"UTC"}, "t " + after + "\n"},
          std::pair{std::vector<std::u16string>{u"--epoch=gps", u"--zone", u"UTC", u"--to-seconds",
                                                u16(isoOf(end + 1))},
                    std::string()}}) {
        const test::Outcome run = test::runWith(args, lines);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::size_t at = run.err.find(warning);
        EXPECT_EQ(at != std::string::npos, expired) << run.err;
        EXPECT_EQ(run.err.find(warning, at + 1), std::string::npos) << run.err;  // once
    }
}

TEST(Identifiers, EachGivesTheTimeOfItsPublishedExamples) {
    for (const IdCase& c : kIds) {
        const test::Outcome run = test::runWith(
            {u"--iso", u"--zone", u"UTC", u16(std::string("--id=") + c.kind), u"--", u16(c.text)});
        if (*c.iso != '\0') {
            EXPECT_EQ(run.out, std::string(c.iso) + "+00:00\n") << c.kind << " " << c.text;
            EXPECT_EQ(run.status, 0) << c.text << ": " << run.err;
        } else {
            EXPECT_EQ(run.out, "\n") << c.kind << " " << c.text;
            EXPECT_EQ(run.status, 1) << c.text;
            EXPECT_NE(run.err.find(c.why), std::string::npos) << c.text << ": " << run.err;
        }
    }
    // The dialog's line format and formats take them too; the CR of a CR LF
    // line is white space.
    EXPECT_EQ(test::runWith({u"--zone", u"UTC", u"--id=objectid"}, "507f191e810c19729de860ea\r\n").out,
              "2012-10-17, 20:46:22.  0\n");
    EXPECT_EQ(test::runWith({u"--zone", u"UTC", u"--id=uuid", u"--format=%s.%N"},
                            "C232AB00-9414-11EC-B3C8-9F6BDECED846\n")
                  .out,
              "1645557742.000000000\n");
}

TEST(Identifiers, OptionsThatDoNotGoWithThemAreUsageErrors) {
    for (const std::vector<std::u16string>& args : std::vector<std::vector<std::u16string>>{
             {u"--id=uuid", u"--in-text"},
             {u"--id=uuid", u"--to-seconds"},
             {u"--id=uuid", u"--epoch=filetime"},
             {u"--id=ulid", u"--unit=ms"},
             {u"--id=uuid4"},
             {u"--id=snowflake"},
             {u"--id=snowflake=12x"},
             {u"--epoch=windows"},
             {u"--epoch=ole", u"--unit=ms"},
             {u"--disambiguation=later", u"--epoch=filetime", u"--iso"},
         }) {
        const test::Outcome run = test::runWith(args, "1\n");
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// Texts made of what the readings look for (digits, points, signs, hex
// letters, dashes, braces, white space), cut anywhere: each reading takes
// or refuses each one within its bytes (the sanitizers watch), one line
// each.
TEST(Epochs, ArbitraryTextsAreReadOrRefusedLineByLine) {
    constexpr std::string_view kPieces[] = {"0",  "9",  "1",         ".",  "-",  "+",        " ",
                                            "\t", "\r", "a",         "F",  "Z",  "U",        "I",
                                            "{",  "}",  "urn:uuid:", "-7", "-8", "00000000", "99999999"};
    std::uint64_t x = 7;
    std::string input;
    const int lines = 2000;
    for (int k = 0; k < lines; ++k) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        const int pieces = static_cast<int>(x >> 59);  // 0..31
        for (int p = 0; p < pieces; ++p) {
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            input += kPieces[(x >> 33) % std::size(kPieces)];
        }
        input += "\n";
    }
    for (const char16_t* option :
         {u"--epoch=filetime", u"--epoch=ticks", u"--epoch=webkit", u"--epoch=cocoa", u"--epoch=ntp",
          u"--epoch=gps", u"--epoch=excel", u"--epoch=excel1904", u"--epoch=ole", u"--id=uuid", u"--id=ulid",
          u"--id=objectid", u"--id=twitter"}) {
        const test::Outcome run = test::runWith({u"--iso", u"--zone", u"UTC", option}, input);
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), lines) << std::string(option, option + 3);
        const test::Outcome text = test::runWith({u"--in-text", u"--zone", u"UTC", option}, input);
        if (std::u16string_view(option).starts_with(u"--epoch")) {
            EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), lines);
        }
    }
}

}  // namespace
}  // namespace kelvane
