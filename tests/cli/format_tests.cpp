// --format as GNU date writes it: the stored table of every directive with
// flags and widths (made by check_formats_against_date.py from GNU date),
// the limits of each rule, and abbreviations, widths and formats of any
// length, which never write past a buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/line_buffer.h"
#include "cli/modes/format_mode.h"
#include "cli/modes/in_text_mode.h"
#include "cli/options.h"
#include "cli/utf8.h"
#include "run_converter.h"
#include "time/format.h"
#include "time/zone/time_zone.h"

namespace kelvane {
namespace {

std::u16string u16(std::string_view text) {
    std::u16string out;
    appendUtf8AsUtf16(text, out);
    return out;
}

test::Outcome formatted(std::string_view zone, std::string_view format, std::string_view input,
                        std::vector<std::u16string> more = {}) {
    std::vector<std::u16string> args{u"--zone", u16(zone), u"--format", u16(format)};
    args.insert(args.end(), more.begin(), more.end());
    return test::runWith(std::move(args), input);
}

std::string unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char c = text[++i];
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) {
        fields.push_back(field);
    }
    return fields;
}

TEST(FormatCases, EveryDirectiveFlagAndWidthAsGnuDate) {
    std::ifstream file(std::string(KELVANE_SOURCE_DIR) + "/tests/formats/gnu-date.cases", std::ios::binary);
    ASSERT_TRUE(file.is_open());
    // The lines of one zone under one format: one run.
    std::string format, zone, input, expected;
    int cases = 0, runs = 0;
    auto flush = [&] {
        if (!input.empty()) {
            const test::Outcome o = formatted(zone, format, input);
            EXPECT_EQ(o.status, 0) << o.err;
            EXPECT_EQ(o.out, expected) << "TZ=" << zone << " " << format;
            ++runs;
        }
        input.clear();
        expected.clear();
    };
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::vector<std::string> fields = fieldsOf(line);
        ASSERT_GE(fields.size(), 2u) << line;
        if (fields[0] == "format") {
            flush();
            format = fields[1];
            continue;
        }
        ASSERT_EQ(fields.size(), 3u) << line;
        if (fields[0] != zone) {
            flush();
            zone = fields[0];
        }
        input += fields[1] + "\n";
        expected += unescaped(fields[2]) + "\n";
        ++cases;
    }
    flush();
    EXPECT_GE(cases, 44 * 4 * 2);  // every directive in four zones
    EXPECT_GE(runs, 44 * 4);
}

// --ceil rounds up to the digits %N prints, at every width, with the carry
// into the second; without it the digits are cut. The same in --in-text.
TEST(FormatCases, CeilRoundsUpAtEveryWidthOfN) {
    struct Case {
        const char* format;
        const char* seconds;
        const char* cut;
        const char* ceil;
    };
    // clang-format off
    const Case cases[] = {
        {"%S.%1N", "0.0000000001", "00.0", "00.1"},
        {"%S.%2N", "0.0000000001", "00.00", "00.01"},
        {"%S.%3N", "0.0000000001", "00.000", "00.001"},
        {"%S.%4N", "0.0000000001", "00.0000", "00.0001"},
        {"%S.%5N", "0.0000000001", "00.00000", "00.00001"},
        {"%S.%6N", "0.0000000001", "00.000000", "00.000001"},
        {"%S.%7N", "0.0000000001", "00.0000000", "00.0000001"},
        {"%S.%8N", "0.0000000001", "00.00000000", "00.00000001"},
        {"%S.%9N", "0.0000000001", "00.000000000", "00.000000001"},
        {"%S.%N", "0.0000000001", "00.000000000", "00.000000001"},
        // Exactly on the digits: nothing to round.
        {"%S.%1N", "0.1", "00.1", "00.1"},
        {"%S.%7N", "0.1234567", "00.1234567", "00.1234567"},
        // The digit just past the width, ±1.
        {"%S.%2N", "0.129", "00.12", "00.13"},
        {"%S.%2N", "0.121", "00.12", "00.13"},
        {"%S.%5N", "0.1234500001", "00.12345", "00.12346"},
        // The carry into the second and the minute; before 1970 too.
        {"%M:%S.%1N", "59.95", "00:59.9", "01:00.0"},
        {"%S.%4N", "-0.00001", "59.9999", "00.0000"},
        {"%S.%8N", "-0.000000001", "59.99999999", "00.00000000"},
        // Several widths: rounded at the finest, the others cut from it.
        {"%1N|%4N", "0.00001", "0|0000", "0|0001"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const test::Outcome cut = formatted("UTC0", c.format, std::string(c.seconds) + "\n");
        EXPECT_EQ(cut.out, std::string(c.cut) + "\n") << c.format << " " << c.seconds;
        const test::Outcome up = formatted("UTC0", c.format, std::string(c.seconds) + "\n", {u"--ceil"});
        EXPECT_EQ(up.out, std::string(c.ceil) + "\n") << "--ceil " << c.format << " " << c.seconds;
        EXPECT_EQ(up.status, 0) << up.err;
    }
    const test::Outcome text =
        test::runWith({u"--in-text", u"--zone", u"UTC0", u"--format", u"%S.%1N", u"--ceil"},
                      "at 1700000000.0000000001 ok\n");
    EXPECT_EQ(text.out, "at 20.1 ok\n");
    const test::Outcome textCut = test::runWith({u"--in-text", u"--zone", u"UTC0", u"--format", u"%S.%7N"},
                                                "at 1700000000.12345678 ok\n");
    EXPECT_EQ(textCut.out, "at 20.1234567 ok\n");
    const test::Outcome textUp = test::runWith(
        {u"--in-text", u"--zone", u"UTC0", u"--format", u"%S.%7N", u"--ceil"}, "at 1700000000.12345678 ok\n");
    EXPECT_EQ(textUp.out, "at 20.1234568 ok\n");
}

TEST(FormatCases, FlagsAndWidthsAtTheirLimits) {
    struct Case {
        const char* zone;
        const char* format;
        const char* seconds;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        // The width and padding of %z apply to the number, after the sign.
        {"UTC0", "%_z|%-z|%4z|%5z|%6z|%10z|%-:z|%_:z|%_::z|%:::z|%_:::z", "0", "   +0|+0|+000|+0000|+00000|+000000000|+0:00| +0:00| +0:00:00|+00| +0"},
        {"XXX5:30:15", "%12::z|%_12::z|%:::z|%-z|%_z|%10:::z", "0", "-00005:30:15|    -5:30:15|-05:30:15|-530| -530|-005:30:15"},
        {"<+0530>-5:30", "%:::z|%Z|%10Z", "0", "+05:30|+0530|     +0530"},
        {"<-00>0", "%z|%:z|%::z|%:::z|%Z|%_z", "0", "-0000|-00:00|-00:00:00|-00|-00|   -0"},
        // '+': a sign where the year has more digits than the directive's or the width more.
        {"UTC0", "%+4Y|%+5Y|%+6Y|%+2y|%+3y|%+3C|%+5G|%+5e|%+5s", "915148800", "1999|+1999|+01999|99|+99|+19|+1998|00001|915148800"},
        // Several flags: the last padding counts, '^' and '#' add up.
        {"UTC0", "%-_d|%_-d|%_0e|%0_e|%_+5Y|%+_5Y|%#^p|%^#p|%^P|%#Z|%^#Z|%#a", "915148800", " 1|1|01| 1|+1999| 1999|am|am|am|utc|utc|FRI"},
        // Composites: %F gives the width but six to its year, %D its padding
        // to its year; the others are padded whole.
        {"UTC0", "%12F|%_12F|%-12F|%+12F|%+11F|%5F|%F|%+F", "853632000", "001997-01-19|  1997-01-19|1997-01-19|+01997-01-19|+1997-01-19|1997-01-19|1997-01-19|1997-01-19"},
        {"UTC0", "%_D|%-D|%+10D|%10T|%010T|%-10T|%_x|%^30c", "-62135596800", "01/01/ 1|01/01/1|0001/01/01|  00:00:00|0000:00:00|00:00:00|01/01/01|         MON JAN  1 00:00:00 1"},
        // %N: '-' and '_' drop trailing zeros, but GNU date's own %-N keeps nine digits.
        {"UTC0", "%-3N|%_3N|%_12N|%-12N|%-N|%--N|%-^N|%_N|%1N|%9N|%10N", "1.5", "5|5  |5           |5|500000000|5|5|5        |5|500000000|5000000000"},
        {"UTC0", "%-3N|%_N|%-N", "-1", "0|0        |000000000"},
        // Text directives and %n %t take widths and padding too.
        {"UTC0", "[%5n]|[%05t]|[%-5n]|%10p|%010p|%+10Z|%-10A|%_10B", "0", "[    \n]|[0000\t]|[\n]|        AM|00000000AM|0000000UTC|Thursday|   January"},
        // A width of 0 is none.
        {"UTC0", "%00d|%_00N|%00Y", "1.5", "01|500000000|1970"},
        {"UTC0", "%_20s|%020s|%-20s", "-62135596800", "        -62135596800|-0000000062135596800|-62135596800"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const test::Outcome o = formatted(c.zone, c.format, std::string(c.seconds) + "\n");
        EXPECT_EQ(o.out, std::string(c.expected) + "\n") << c.zone << " " << c.format << " " << c.seconds;
        EXPECT_EQ(o.status, 0) << o.err;
    }
    // Widths up to 4096, all of a piece's bytes written.
    for (const auto& [format, length] : {std::pair{"%4096Y", 4096},
                                         {"%4096c", 4096},
                                         {"%4096F", 4096},
                                         {"%_4096Z", 4096},
                                         {"%4096N", 4096},
                                         {"%4096n", 4096}}) {
        const test::Outcome o = formatted("UTC0", format, "1.5\n");
        EXPECT_EQ(o.status, 0) << format << " " << o.err;
        EXPECT_EQ(o.out.size(), static_cast<std::size_t>(length) + 1) << format;
    }
    // The directive quoted as written, whole.
    for (const auto& [format, quoted] :
         {std::pair{"%4097Y", "%4097Y"}, std::pair{"%_4097Z", "%_4097Z"},
          std::pair{"%99999999999999999999d", "%99999999999999999999d"}, std::pair{"x%40970Y", "%40970Y"},
          std::pair{"%-5000::z y", "%-5000::z"}, std::pair{"%5000", "%5000"}}) {
        const test::Outcome o = formatted("UTC0", format, "1\n");
        EXPECT_EQ(o.status, 2) << format;
        EXPECT_NE(o.err.find(std::string("the width in '") + quoted + "' is over 4096"), std::string::npos)
            << o.err;
    }
    // GNU date copies these as text; they stay errors here.
    for (const char* format : {"%5%", "%-%", "%^%", "%:8z", "%:%", "%5:d"}) {
        const test::Outcome o = formatted("UTC0", format, "1\n");
        EXPECT_EQ(o.status, 2) << format;
        EXPECT_NE(o.err.find("unknown directive"), std::string::npos) << o.err;
    }
}

// A TZif file of one type, no changes and no rule, whose abbreviation is
// `abbreviation`.
std::string tzifWith(const std::string& abbreviation, std::int32_t offset) {
    std::string out;
    auto be32 = [&out](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out += static_cast<char>(v >> shift & 0xFF);
        }
    };
    const auto chars = static_cast<std::uint32_t>(abbreviation.size() + 1);
    for (int block = 0; block < 2; ++block) {  // version 1's, then version 2's
        out += "TZif2";
        out.append(15, '\0');
        for (std::uint32_t count : {0u, 0u, 0u, 0u, 1u, chars}) {
            be32(count);
        }
        be32(static_cast<std::uint32_t>(offset));
        out += '\0';  // standard time
        out += '\0';  // its abbreviation's index
        out += abbreviation;
        out += '\0';
    }
    out += "\n\n";
    return out;
}

TEST(FormatBounds, AbbreviationsOfAnyLengthFromARuleOrAZoneFile) {
    // The reproduction as it came: a rule with 100 letters unquoted.
    const std::string hundred(100, 'A');
    const test::Outcome plain = formatted(hundred + "5", "%Z", "1\n");
    EXPECT_EQ(plain.out, hundred + "\n");
    EXPECT_EQ(plain.status, 0) << plain.err;
    for (const std::size_t length : {3u, 39u, 40u, 41u, 100u, 200u, 255u, 1000u}) {
        const std::string name(length, 'A');
        // A POSIX TZ rule: quoted, since its abbreviation has no digits.
        const test::Outcome rule = formatted("<" + name + ">5", "%Z|%#Z|%^Z|%_300Z|%Z", "1\n2\n");
        const std::string lower(length, 'a');
        const std::string padded = std::string(length < 300 ? 300 - length : 0, ' ') + name;
        const std::string line = name + "|" + lower + "|" + name + "|" + padded + "|" + name + "\n";
        EXPECT_EQ(rule.status, 0) << length << " " << rule.err;
        EXPECT_EQ(rule.out, line + line) << length;
        {
            zone::TimeZone zone;
            std::string why;
            ASSERT_TRUE(zone.loadTzif(tzifWith(name, -18000), why)) << length << " " << why;
            Options options;
            ASSERT_TRUE(Format::parse("%Z %z", options.format.emplace(), why)) << why;
            FormatMode mode(options, zone);
            LineBuffer out;
            EXPECT_TRUE(mode.convert(std::string_view("1"), out, why)) << why;
            EXPECT_EQ(out.view(), name + " -0500\n");
            // Counts in text, each replaced, the rest kept.
            InTextMode text(options, RunSetup{}, zone);
            out.clear();
            for (int k = 0; k < 3; ++k) {
                EXPECT_TRUE(text.convert(std::string_view("at 1700000000 and 1700000001;"), out, why)) << why;
            }
            const std::string replaced = "at " + name + " -0500 and " + name + " -0500;\n";
            EXPECT_EQ(out.view(), replaced + replaced + replaced);
        }
    }
}

#ifndef _WIN32
TEST(FormatBounds, AZoneFileWithA200ByteAbbreviationThroughTheProgram) {
    const std::string name(200, 'Z');
    const std::string path = ::testing::TempDir() + "kelvane-long-abbreviation";
    {
        std::ofstream file(path, std::ios::binary);
        file << tzifWith(name, 3600);
    }
    const test::Outcome o = formatted(path, "%Z", "1\n");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, name + "\n");
    const test::Outcome text = test::runWith({u"--in-text", u"--zone", u16(path), u"--format=%Z %::z"},
                                             "x 1700000000 y\nz 1700000000000 w\n");
    EXPECT_EQ(text.out, "x " + name + " +01:00:00 y\nz " + name + " +01:00:00 w\n");
    std::remove(path.c_str());
}
#endif

TEST(FormatBounds, LongFormatsAndWideWidthsFitTheirRoom) {
    // Many pieces, each as wide as it may be, in both modes: the lines are
    // whole and in order.
    std::string format, one;
    for (int k = 0; k < 200; ++k) {
        format += "%4096c%-Z%_4096N";
    }
    const test::Outcome o = formatted("UTC0", format, "0.5\n1.25\n");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out.size(), 2 * (200 * (4096 + 3 + 4096) + 1));
    const std::size_t first = o.out.find('\n');
    EXPECT_EQ(first, 200u * (4096 + 3 + 4096));
    EXPECT_EQ(o.out.substr(4096 - 24, 24 + 3 + 2), "Thu Jan  1 00:00:00 1970UTC5 ");
}

}  // namespace
}  // namespace kelvane

namespace kelvane {
namespace {

// ISO lines of one minute after another take only their seconds from the
// line before: the same as each alone, across a change at a minute
// (New York's) and one within it (Monrovia's at 00:44:30 UTC).
TEST(IsoLines, SecondsOfOneMinuteAsEachAlone) {
    const struct {
        const char16_t* zone;
        std::int64_t from;
    } cases[] = {{u"Africa/Monrovia", 63'593'000}, {u"America/New_York", 1'225'605'502}};
    for (const auto& c : cases) {
        std::string together, alone;
        for (std::int64_t s = c.from; s < c.from + 200; s += 7) {
            const std::string line = std::to_string(s) + "." + std::to_string(s % 10) + "\n";
            together += line;
            alone += test::runWith({u"--zone", c.zone, u"--iso"}, line).out;
        }
        const test::Outcome run = test::runWith({u"--zone", c.zone, u"--iso"}, together);
        EXPECT_EQ(run.out, alone);
        EXPECT_NE(run.out.find(c.from == 63'593'000 ? "00:44:30.000+00:00" : "01:00:00.000-05:00"),
                  std::string::npos)
            << run.out;
    }
}

}  // namespace
}  // namespace kelvane
