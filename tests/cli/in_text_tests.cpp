// --in-text and --format: counts found and replaced in lines of text with
// every other byte kept, and GNU date's directives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "cli/converter.h"
#include "run_converter.h"
#include "cli/utf8.h"
#include "convert/text.h"
#include "time/instant.h"
#include "time/wall_time.h"
#include "time/zone/time_zone.h"

namespace kelvane {
namespace {

using test::Outcome;

Outcome run(std::vector<std::u16string> args, std::string_view input) {
    return test::runWith(std::move(args), input);
}

Outcome inText(std::string_view input, std::vector<std::u16string> more = {}) {
    std::vector<std::u16string> args{u"--in-text", u"--zone", u"UTC"};
    args.insert(args.end(), more.begin(), more.end());
    return run(args, input);
}

constexpr const char* kT = "2023-11-14T22:13:20+00:00";  // 1700000000

TEST(InText, CountsThatStandAloneAndThoseThatDoNot) {
    struct Case {
        std::string in, out;
    };
    const std::string t = kT;
    const Case cases[] = {
        {"1700000000", t},
        {"ts=1700000000 x", "ts=" + t + " x"},
        {"(1700000000)", "(" + t + ")"},
        {"a 1700000000,1700000000;", "a " + t + "," + t + ";"},
        {"started at 1700000000.", "started at " + t + "."},
        {"1700000000. Next", t + ". Next"},
        {"\"1700000000\"", "\"" + t + "\""},
        {"[1700000000]", "[" + t + "]"},
        // Inside words and numbers: left alone.
        {"abc1700000000def", "abc1700000000def"},
        {"abc1700000000", "abc1700000000"},
        {"1700000000def", "1700000000def"},
        {"_1700000000", "_1700000000"},
        {"1700000000_", "1700000000_"},
        {"-1700000000", "-1700000000"},
        {"+1700000000", "+1700000000"},
        {"0x1700000000", "0x1700000000"},
        {"v1.2.3", "v1.2.3"},
        {"192.168.0.1", "192.168.0.1"},
        {"1700000000.5.1", "1700000000.5.1"},
        {"dump.1700000000.log", "dump.1700000000.log"},
        {"1700000000.x", "1700000000.x"},
        {"1700000000._", "1700000000._"},
        // Letters of other scripts are letters; punctuation, symbols and spaces are not.
        {"\xC3\xA9" "1700000000", "\xC3\xA9" "1700000000"},
        {"1700000000\xC3\xA9", "1700000000\xC3\xA9"},
        {"\xE6\x97\xA5" "1700000000", "\xE6\x97\xA5" "1700000000"},
        {"1700000000.\xD0\xB6", "1700000000.\xD0\xB6"},
        {"\xE2\x86\x92" "1700000000\xE2\x82\xAC", "\xE2\x86\x92" + t + "\xE2\x82\xAC"},
        {"\xC2\xA0" "1700000000\xC2\xA0", "\xC2\xA0" + t + "\xC2\xA0"},
        // Marks and numbers of any script too, as the text is: "cafe" and
        // a combining acute (NFD), an Arabic-Indic digit, a superscript two.
        {"cafe\xCC\x81" "1700000000", "cafe\xCC\x81" "1700000000"},
        {"1700000000\xCC\x81", "1700000000\xCC\x81"},
        {"\xD9\xA3" "1700000000", "\xD9\xA3" "1700000000"},
        {"1700000000\xD9\xA3", "1700000000\xD9\xA3"},
        {"1700000000\xC2\xB2", "1700000000\xC2\xB2"},
        {"\xE2\x85\xA0" "1700000000", "\xE2\x85\xA0" "1700000000"},  // Roman numeral one (Nl)
        {"\xF0\x9D\x9F\x8E" "1700000000", "\xF0\x9D\x9F\x8E" "1700000000"},  // mathematical bold zero
        // Punctuation and symbols stay apart: dash, guillemets, degree sign.
        {"\xE2\x80\x94" "1700000000\xC2\xBB", "\xE2\x80\x94" + t + "\xC2\xBB"},
        {"\xC2\xAB" "1700000000\xC2\xB0", "\xC2\xAB" + t + "\xC2\xB0"},
        // Bytes that are not UTF-8 are no letters, and pass through.
        {"\xFF" "1700000000\xFE", "\xFF" + t + "\xFE"},
        {"\xC3" "1700000000", "\xC3" + t},
        {std::string("\0" "1700000000\0", 12), std::string("\0", 1) + t + std::string("\0", 1)},
        // Units by length, the first digit 1 or 2.
        {"1700000000123", "2023-11-14T22:13:20.123+00:00"},
        {"1700000000123456", "2023-11-14T22:13:20.123456+00:00"},
        {"1700000000123456789", "2023-11-14T22:13:20.123456789+00:00"},
        {"1700000000.5", "2023-11-14T22:13:20.500+00:00"},
        {"1700000000.1234", "2023-11-14T22:13:20.123400+00:00"},
        {"1700000000.1234567891", "2023-11-14T22:13:20.123456789+00:00"},
        {"1700000000123.5", "2023-11-14T22:13:20.123500+00:00"},
        {"3700000000 0700000000 170000000 17000000000 17000000001234", "3700000000 0700000000 170000000 17000000000 17000000001234"},
        {"2147483647 1000000000", "2038-01-19T03:14:07+00:00 2001-09-09T01:46:40+00:00"},
        // Lines with nothing to convert, and empty ones.
        {"", ""},
        {"id=42 port=8080 took 35 ms", "id=42 port=8080 took 35 ms"},
    };
    for (const Case& c : cases) {
        const Outcome o = inText(c.in + "\n");
        EXPECT_EQ(o.out, c.out + "\n") << c.in;
        EXPECT_EQ(o.status, 0) << c.in;
    }
}

// The same counts wherever they stand in a line: the digits are looked at
// 64 bytes at a time, and a run may cross from one 64 to the next.
TEST(InText, CountsAtEveryPlaceOfALine) {
    struct Form {
        std::string text, out;
    };
    const std::string t = kT;
    const Form forms[] = {
        {"1700000000", t},
        {"1700000000123", "2023-11-14T22:13:20.123+00:00"},
        {"1700000000.5", "2023-11-14T22:13:20.500+00:00"},
        {"170000000", "170000000"},
        {"17000000000", "17000000000"},
        {"x1700000000", "x1700000000"},
        {"5.1700000000", "5.1700000000"},
        {"1700000000x", "1700000000x"},
        {"12 1700000000", "12 " + t},
    };
    for (std::size_t at = 0; at <= 140; ++at) {
        for (const Form& f : forms) {
            const std::string pad(at, ' ');
            const Outcome o = inText(pad + f.text + " 42\n");
            EXPECT_EQ(o.out, pad + f.out + " 42\n") << "at " << at;
            EXPECT_EQ(inText(pad + f.text + "\n").out, pad + f.out + "\n") << "at " << at << ", last";
        }
    }
}

TEST(InText, LineEndsLongLinesAndTheUnitGiven) {
    const std::string t = kT;
    EXPECT_EQ(inText("a 1700000000\r\nb\r\n").out, "a " + t + "\r\nb\r\n");
    EXPECT_EQ(inText("1700000000").out, t + "\n");  // no LF at the end: one is written
    std::string big(1 << 20, 'x');
    big.replace(0, 11, "1700000000 ");
    big.replace(big.size() - 11, 11, " 1700000000");
    std::string expected = big;
    expected.replace(expected.size() - 10, 10, t);
    expected.replace(0, 10, t);
    EXPECT_EQ(inText(big + "\n").out, expected + "\n");
    // With --unit, every count, whatever its length; out of range: left, named.
    const Outcome ms = inText("5 id=42 x\n", {u"--unit=ms"});
    EXPECT_EQ(ms.out, "1970-01-01T00:00:00.005+00:00 id=1970-01-01T00:00:00.042+00:00 x\n");
    const Outcome far = inText("a 999999999999 b 5\n99999999999999999999\n", {u"--unit=s"});
    EXPECT_EQ(far.status, 1);
    EXPECT_EQ(far.out, "a 999999999999 b 1970-01-01T00:00:05+00:00\n99999999999999999999\n");
    EXPECT_EQ(far.err,
              "kelvane-convert: line 1: '999999999999' is outside the years 0001..9999\n"
              "kelvane-convert: line 2: '99999999999999999999' is outside the years 0001..9999\n");
    // --precision and --format say the form.
    EXPECT_EQ(inText("1700000000.5\n", {u"--precision=s"}).out, "2023-11-14T22:13:20+00:00\n");
    EXPECT_EQ(inText("x 1700000000123 y\n", {u"--format=%F %T.%3N"}).out, "x 2023-11-14 22:13:20.123 y\n");
    // A line of UTF-8 keeps its bytes.
    EXPECT_EQ(run({u"--in-text", u"--zone=UTC"}, "at 1700000000 \xE6\x97\xA5\n").out, "at " + t + " \xE6\x97\xA5\n");
}

// --since and --until: a count from the one up to before the other is
// replaced, every other stays as it is with no message; a count one
// nanosecond (one millisecond) either side of each bound says which side
// it is on. 2008 in UTC: 1199145600 to 1230768000.
TEST(InText, CountsOutsideSinceAndUntilStayWithoutAMessage) {
    struct Case {
        std::vector<std::u16string> bounds;
        std::string in, out;
        int status;
    };
    const Case cases[] = {
        {{u"--since=2008-01-01"},
         "a 1199145599.999999999 b 1199145600 c",
         "a 1199145599.999999999 b 2008-01-01T00:00:00+00:00 c",
         0},
        {{u"--since=2008-01-01"},
         "1199145599999 1199145600000",
         "1199145599999 2008-01-01T00:00:00.000+00:00",
         0},
        {{u"--until=2009-01-01"},
         "a 1230767999.999999999 b 1230768000 c",
         "a 2008-12-31T23:59:59.999999999+00:00 b 1230768000 c",
         0},
        {{u"--until=2009-01-01"},
         "1230767999999 1230768000000",
         "2008-12-31T23:59:59.999+00:00 1230768000000",
         0},
        {{u"--since", u"2008-01-01", u"--until", u"2009-01-01"},
         "size 1073741824 seq 2147483647 at 1203990000",
         "size 1073741824 seq 2147483647 at 2008-02-26T01:40:00+00:00",
         0},
        // A bound with its own offset or fraction, or a result line.
        {{u"--since=2008-01-01T09:00:00+09:00"},
         "1199145599 1199145600",
         "1199145599 2008-01-01T00:00:00+00:00",
         0},
        {{u"--since=2008-01-01T00:00:00.5Z"},
         "1199145600.499 1199145600.5",
         "1199145600.499 2008-01-01T00:00:00.500+00:00",
         0},
        {{u"--until=2008- 1- 1,  0: 0: 0.  1"},
         "1199145600000 1199145600001",
         "2008-01-01T00:00:00.000+00:00 1199145600001",
         0},
        // Past the years 0001..9999 is past every --until; with --since only it is named.
        {{u"--unit=s", u"--until=2009-01-01"},
         "99999999999999999999 5",
         "99999999999999999999 1970-01-01T00:00:05+00:00",
         0},
        {{u"--unit=s", u"--since=1970-01-01"},
         "99999999999999999999 5",
         "99999999999999999999 1970-01-01T00:00:05+00:00",
         1},
        {{u"--unit=s", u"--since=1970-01-01T00:00:06"},
         "99999999999999999999 5",
         "99999999999999999999 5",
         1},
    };
    for (const Case& c : cases) {
        // Each as a line of standard input and as a file's.
        const Outcome line = inText(c.in + "\n", c.bounds);
        EXPECT_EQ(line.out, c.out + "\n") << c.in;
        EXPECT_EQ(line.status, c.status) << c.in;
        EXPECT_EQ(line.err,
                  c.status == 0
                      ? ""
                      : "kelvane-convert: line 1: '99999999999999999999' is outside the years 0001..9999\n")
            << c.in;
        const std::string path = ::testing::TempDir() + "bounds.log";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs((c.in + "\n").c_str(), f);
        std::fclose(f);
        std::vector<std::u16string> args{u"--in-text", u"--zone=UTC"};
        args.insert(args.end(), c.bounds.begin(), c.bounds.end());
        args.push_back(test::widen(path));
        const Outcome file = run(args, "");
        EXPECT_EQ(file.out, c.out + "\n") << c.in;
        EXPECT_EQ(file.status, c.status) << c.in;
        EXPECT_EQ(file.err, c.status == 0 ? ""
                                          : "kelvane-convert: " + path +
                                                ":1: '99999999999999999999' is outside the years 0001..9999\n")
            << c.in;
    }
    // The bounds are read in the zone.
    EXPECT_EQ(run({u"--in-text", u"--zone=JST-9", u"--since=2008-01-01"}, "1199113199 1199113200\n").out,
              "1199113199 2008-01-01T00:00:00+09:00\n");
}

// A count past what its epoch reaches is past --until alike with every
// epoch and unit: it stays, silently; with --since alone it is named.
TEST(InText, CountsPastTheirEpochAreLikeWithEveryEpoch) {
    const std::string huge = "99999999999999999999";
    // Unix counts have a unit by their length or --unit; so do those of the
    // other epochs that take one.
    const char* const withUnits[] = {"unix", "cocoa", "hfs", "ntp", "gps"};
    for (const char* epoch : {"unix", "filetime", "ticks", "webkit", "cocoa", "hfs", "ntp", "gps", "excel",
                              "excel1904", "ole"}) {
        const bool takesUnit = std::find_if(std::begin(withUnits), std::end(withUnits), [&](const char* e) {
                                   return std::string_view(e) == epoch;
                               }) != std::end(withUnits);
        for (const char* unit : {"", "--unit=s", "--unit=ms"}) {
            if ((unit[0] != '\0') != takesUnit) {
                continue;
            }
            std::vector<std::u16string> args{u"--epoch=" + test::widen(epoch), u"--until=2009-01-01"};
            if (unit[0] != '\0') {
                args.push_back(test::widen(unit));
            }
            const Outcome until = inText("a " + huge + " b\n", args);
            EXPECT_EQ(until.out, "a " + huge + " b\n") << epoch << " " << unit;
            EXPECT_EQ(until.status, 0) << epoch << " " << unit << ": " << until.err;
            EXPECT_EQ(until.err.find("line 1"), std::string::npos) << epoch << " " << until.err;
            args[1] = u"--since=2008-01-01";
            const Outcome since = inText("a " + huge + " b\n", args);
            EXPECT_EQ(since.out, "a " + huge + " b\n") << epoch;
            EXPECT_EQ(since.status, 1) << epoch << " " << unit;
            EXPECT_NE(since.err.find("line 1: '" + huge + "' is outside the years"), std::string::npos)
                << epoch << " " << since.err;
        }
    }
    // NTP era 0 ends at 2036-02-07T06:28:16Z: a count past it is past an
    // --until at that instant or before, not one after it.
    struct Case {
        const char* until;
        int status;
    };
    for (const Case& c : {Case{"--until=2036-02-07T06:28:15Z", 0}, Case{"--until=2036-02-07T06:28:16Z", 0},
                          Case{"--until=2036-02-07T06:28:17Z", 1}}) {
        const Outcome o = inText("4294967296\n", {u"--epoch=ntp", test::widen(c.until)});
        EXPECT_EQ(o.out, "4294967296\n") << c.until;
        EXPECT_EQ(o.status, c.status) << c.until;
    }
    // FILETIME's "never" is no instant: named, bounds or not.
    const Outcome never = inText("9223372036854775807\n", {u"--epoch=filetime", u"--until=2009-01-01"});
    EXPECT_EQ(never.status, 1);
}

TEST(InText, SinceAndUntilThatAreNoInstantsAreUsageErrors) {
    struct Case {
        std::vector<std::u16string> args;
        std::string message;  // the first line on standard error
    };
    const Case cases[] = {
        {{u"--since=2008-02-30"}, "--since '2008-02-30' is not a day of the calendar"},
        {{u"--until=yesterday"}, "--until 'yesterday' is not a date and time"},
        {{u"--until="}, "--until '' is not a date and time"},
        {{u"--since=2009-01-01", u"--until=2009-01-01"},
         "--since '2009-01-01' is not before --until '2009-01-01'"},
        {{u"--since=2009-01-01T00:00:00.000000001", u"--until=2009-01-01"},
         "--since '2009-01-01T00:00:00.000000001' is not before --until '2009-01-01'"},
        {{u"--until"}, "option '--until' needs a value"},
    };
    for (const Case& c : cases) {
        std::vector<std::u16string> args{u"--in-text", u"--zone=UTC"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome o = run(args, "1230768000\n");
        EXPECT_EQ(o.status, 2) << c.message;
        EXPECT_EQ(o.out, "") << c.message;
        EXPECT_EQ(o.err.substr(0, o.err.find('\n')), "kelvane-convert: " + c.message);
    }
    // A nanosecond apart is a bound of its own.
    EXPECT_EQ(
        inText("1230767999.999999999\n", {u"--since=2008-12-31T23:59:59.999999999", u"--until=2009-01-01"})
            .out,
        "2008-12-31T23:59:59.999999999+00:00\n");
}

// The line byte for byte from its first: a UTF-8 byte-order mark stays
// (Excel writes one and needs it); after a UTF-16 one, the output is UTF-8
// as always, the mark with it.
TEST(InText, AByteOrderMarkStays) {
    auto utf16 = [](std::u16string_view text, bool little) {
        std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        for (char16_t c : text) {
            const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
            bytes.push_back(little ? low : high);
            bytes.push_back(little ? high : low);
        }
        return bytes;
    };
    const std::string mark = "\xEF\xBB\xBF", t = kT;
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {mark + "ts,1700000000\r\n", mark + "ts," + t + "\r\n"},
        {mark + "1700000000\n", mark + t + "\n"},  // U+FEFF is no letter: the count stands alone
        {mark, mark + "\n"},
        {mark + "\n" + mark + "1700000000\n", mark + "\n" + mark + t + "\n"},
        {"\xEF\xBB", "\xEF\xBB\n"},
        {utf16(u"ts,1700000000\r\n\u00E9\n", true), mark + "ts," + t + "\r\n\xC3\xA9\n"},
        {utf16(u"1700000000", false), mark + t + "\n"},
        {utf16(u"", true), mark + "\n"},
    };
    for (const Case& c : cases) {
        const Outcome o = inText(c.in);
        EXPECT_EQ(o.out, c.out) << test::shown(test::widen(c.in));
        EXPECT_EQ(o.status, 0);
    }
    // The other modes still read past it.
    EXPECT_EQ(run({u"--iso", u"--zone=UTC"}, mark + "1700000000\n").out, "2023-11-14T22:13:20.000+00:00\n");
    EXPECT_EQ(run({u"--iso", u"--zone=UTC"}, utf16(u"1700000000", true)).out,
              "2023-11-14T22:13:20.000+00:00\n");
}

// Replacing the counts of lines of random bytes and words, then reading
// each replacement back to seconds, gives the counts; every other byte is
// as it was.
TEST(InText, ReplacementsGoBackToTheCountsAndTheRestIsKept) {
    std::mt19937_64 rng(1700000000);
    const char* words[] = {" ", "id=", " port=8080", ",", "\t", "ms ", "\xE2\x86\x92", "\xFF", "v1.2", "[", "]"};
    std::vector<std::vector<std::string>> segments;  // per line: text, count, text, ..., text
    std::vector<std::vector<std::string>> counts;
    std::string input;
    for (int line = 0; line < 500; ++line) {
        segments.emplace_back();
        counts.emplace_back();
        std::string text;
        for (int piece = 0; piece < 6; ++piece) {
            if (rng() % 2 == 0) {
                text += words[rng() % std::size(words)];
                continue;
            }
            // A count needs something that is not part of a word on each side.
            if (!text.empty() && text.back() != ' ') {
                text += ' ';
            }
            segments.back().push_back(text);
            input += text;
            text = " ";
            const std::uint64_t seconds = 1'000'000'000 + rng() % 1'000'000'000;
            std::string count = std::to_string(seconds);
            switch (rng() % 4) {
                case 1:
                    count += std::to_string(100 + rng() % 900);  // milliseconds
                    break;
                case 2:
                    count += "." + std::to_string(rng() % 1000000);
                    break;
                case 3:
                    count += std::to_string(100000000 + rng() % 900000000);  // nanoseconds
                    break;
            }
            counts.back().push_back(count);
            input += count;
        }
        segments.back().push_back(text);
        input += text + "\n";
    }
    const Outcome o = inText(input, {u"--precision=ns"});
    ASSERT_EQ(o.status, 0) << o.err;
    std::size_t at = 0;
    for (std::size_t line = 0; line < segments.size(); ++line) {
        for (std::size_t k = 0; k < segments[line].size(); ++k) {
            ASSERT_EQ(o.out.compare(at, segments[line][k].size(), segments[line][k]), 0) << "line " << line + 1;
            at += segments[line][k].size();
            if (k == counts[line].size()) {
                break;
            }
            // "YYYY-MM-DDTHH:MM:SS.fffffffff+00:00" back to seconds.
            const std::string iso = o.out.substr(at, 35);
            at += 35;
            WallTime wall;
            ASSERT_EQ(parseWallTime(std::string_view(iso), wall), WallTimeFailure::none) << iso;
            zone::TimeZone utc;
            utc.loadRule("UTC0");
            const Resolution back = resolveWallTime(wall, Disambiguation::reject, utc);
            const std::string& count = counts[line][k];
            const Unit unit = count.find('.') != std::string::npos ? Unit::seconds
                              : count.size() == 13                 ? Unit::milliseconds
                              : count.size() == 19                 ? Unit::nanoseconds
                                                                   : Unit::seconds;
            Instant want;
            ASSERT_EQ(readInstant(std::string_view(count), unit, Rounding::towardPast, want), NumberFailure::none);
            EXPECT_EQ(back.seconds, want.seconds) << count << " " << iso;
            EXPECT_EQ(std::string_view(wall.fraction.data(), 9), iso.substr(20, 9));
            EXPECT_EQ(std::stoul(iso.substr(20, 9)), want.nanoseconds) << count << " " << iso;
        }
        ASSERT_EQ(o.out[at], '\n');
        ++at;
    }
    EXPECT_EQ(at, o.out.size());
}

// Each directive and flag against GNU date's own output for the same
// instant and zone: run where date is, the stored lines elsewhere.
struct FormatCase {
    const char* format;
    const char* zone;
    const char* seconds;
    const char* expected;
};
// clang-format off
const FormatCase kFormatCases[] = {
    {"%Y|%C|%y|%G|%g|%m|%d|%e|%j|%u|%w|%U|%W|%V", "America/New_York", "1700000000.987654321", "2023|20|23|2023|23|11|14|14|318|2|2|46|46|46"},
    {"%H|%I|%k|%l|%M|%S|%p|%P", "America/New_York", "1700000000.987654321", "17|05|17| 5|13|20|PM|pm"},
    {"%a|%A|%b|%B|%h", "America/New_York", "1700000000.987654321", "Tue|Tuesday|Nov|November|Nov"},
    {"%F|%T|%R|%D|%r|%c|%x|%X", "America/New_York", "1700000000.987654321", "2023-11-14|17:13:20|17:13|11/14/23|05:13:20 PM|Tue Nov 14 17:13:20 2023|11/14/23|17:13:20"},
    {"%s|%N|%3N|%6N|%9N|%1N", "America/New_York", "1700000000.987654321", "1700000000|987654321|987|987654|987654321|9"},
    {"%z|%:z|%::z|%:::z|%Z", "America/New_York", "1700000000.987654321", "-0500|-05:00|-05:00:00|-05|EST"},
    {"%z|%:z|%::z|%:::z|%Z", "Asia/Kolkata", "1700000000", "+0530|+05:30|+05:30:00|+05:30|IST"},
    {"%z|%:z|%::z|%:::z|%Z", "Africa/Monrovia", "0", "-0044|-00:44|-00:44:30|-00:44:30|MMT"},
    {"%Z|%z", "America/Sao_Paulo", "1700000000", "-03|-0300"},
    {"%n|%t|%%", "UTC", "0", "\n|\t|%"},
    {"%-d|%_m|%05d|%^a|%#Z|%#p|%^B|%10Y|%-m|%_H|%-j|%3d|%-e", "UTC", "1704085445", "1| 1|00001|MON|utc|am|JANUARY|0000002024|1| 5|1|001|1"},
    {"%^A|%#A|%^b|%#b|%10A|%-10a|%010a", "UTC", "1704085445", "MONDAY|MONDAY|JAN|JAN|    Monday|Mon|0000000Mon"},
    {"%G-W%V-%u|%g|%U|%W", "UTC", "1704067199", "2023-W52-7|23|53|52"},
    {"%G-W%V-%u|%U|%W", "UTC", "1735603200", "2025-W01-2|52|53"},
    {"%Y-%m-%d %H:%M:%S|%G|%s", "UTC", "-62135596800", "0001-01-01 00:00:00|0001|-62135596800"},
    {"%s|%N|%Y", "UTC", "-1", "-1|000000000|1969"},
    {"%c", "UTC", "-62135596800", "Mon Jan  1 00:00:00 1"},
    {"%20s|%-s|%_10s", "UTC", "1700000000.5", "00000000001700000000|1700000000|1700000000"},
    {"%10N|%_N|%-N", "UTC", "1700000000.5", "5000000000|5        |500000000"},
    {"[%e] [%k] [%l]", "UTC", "1700029800", "[15] [ 6] [ 6]"},
};
// clang-format on

TEST(Format, DirectivesAsGnuDatePrintsThem) {
    for (const FormatCase& c : kFormatCases) {
        std::u16string format, zone, seconds;
        appendUtf8AsUtf16(c.format, format);
        appendUtf8AsUtf16(c.zone, zone);
        appendUtf8AsUtf16(c.seconds, seconds);
        const Outcome o = run({u"--zone", zone, u"--format", format, u"--", seconds}, "");
        EXPECT_EQ(o.out, std::string(c.expected) + "\n") << c.format << " " << c.zone << " " << c.seconds;
#ifndef _WIN32
        // GNU date's own, where there is one.
        if (std::FILE* probe = std::fopen("/usr/bin/date", "rb")) {
            std::fclose(probe);
            const std::string command = std::string("TZ=") + c.zone + " LC_ALL=C /usr/bin/date -d @" + c.seconds +
                                        " +'" + c.format + "'";
            std::FILE* date = ::popen(command.c_str(), "r");
            ASSERT_NE(date, nullptr);
            std::string got;
            char buffer[512];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, date)) > 0;) {
                got.append(buffer, n);
            }
            ::pclose(date);
            EXPECT_EQ(got, std::string(c.expected) + "\n") << "GNU date: " << c.format << " " << c.zone;
        }
#endif
    }
}

TEST(Format, CeilRoundsUpToTheDigitsPrintedAndUnknownDirectivesAreErrors) {
    EXPECT_EQ(run({u"--zone=UTC", u"--format=%T.%3N", u"--ceil", u"1700000000.1231"}, "").out, "22:13:20.124\n");
    EXPECT_EQ(run({u"--zone=UTC", u"--format=%T", u"--ceil", u"1700000000.001"}, "").out, "22:13:21\n");
    EXPECT_EQ(run({u"--zone=UTC", u"--format=%T", u"1700000000.999"}, "").out, "22:13:20\n");
    EXPECT_EQ(run({u"--zone=UTC", u"--format=%T.%N", u"--", u"-1.0000000005"}, "").out, "23:59:58.999999999\n");
    for (const char* format : {"%Q", "%", "%E", "%:a", "%5", "%::::z"}) {
        std::u16string f;
        appendUtf8AsUtf16(format, f);
        const Outcome o = run({u"--format", f, u"1"}, "");
        EXPECT_EQ(o.status, 2) << format;
        EXPECT_EQ(o.out, "") << format;
        EXPECT_NE(o.err.find("unknown directive"), std::string::npos) << o.err;
    }
    EXPECT_EQ(run({u"--format=%s", u"--iso", u"1"}, "").status, 2);
    EXPECT_EQ(run({u"--format=%s", u"--precision=ms", u"1"}, "").status, 2);
    EXPECT_EQ(run({u"--format=%s", u"--to-seconds", u"1"}, "").status, 2);
    EXPECT_EQ(run({u"--in-text", u"--to-seconds"}, "").status, 2);
}

}  // namespace
}  // namespace kelvane
