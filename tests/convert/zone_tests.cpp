// Conversions in a given zone. CTest runs each zone's tests in a process of
// its own with TZ set, since the zone is read once per run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "convert/timestamp.h"
#include "edge_table.h"
#include "text.h"

namespace kelvane {
namespace {

using test::narrow;
using test::shown;

std::string line(std::u16string_view text, bool ceil) {
    return narrow(convertTimestampText(text, ceil));
}

// The UTC lines with ceil on: date and time of the UTC line, milliseconds of
// the UTC+9 ceil line (the line has one ".").
std::string utcCeilLine(const test::EdgeCase& c) {
    return std::string(c.utc.substr(0, c.utc.find('.'))) +
           std::string(c.utc9Ceil.substr(c.utc9Ceil.find('.')));
}

void setZoneVariable(const char* value) {
#ifdef _WIN32
    _putenv_s("TZ", value);
#else
    setenv("TZ", value, 1);
#endif
}

TEST(ZoneUtcPlus9, EdgeTable) {
    for (const auto& c : test::kEdgeCases) {
        EXPECT_EQ(line(c.text, false), c.utc9) << shown(c.text);
        EXPECT_EQ(line(c.text, true), c.utc9Ceil) << shown(c.text);
    }
}

TEST(ZoneUtcPlus9, FurtherPoints) {
    const char* zero = "1970- 1- 1,  9: 0: 0.  0";
    EXPECT_EQ(line(u"99999999999.5", false), "2038- 1-19, 12:14: 7.500");
    for (std::u16string_view text :
         {u"-0", u"-0.0", u"-0.5e1", u" ", u"\t\n\u3000", u"- 5", u"+-5", u"--5"}) {
        EXPECT_EQ(line(text, false), zero) << shown(text);
        EXPECT_EQ(line(text, true), zero) << shown(text);
    }
    // Only the part before U+0000 is read.
    EXPECT_EQ(line(std::u16string(u"42\u0000.5", 5), false), "1970- 1- 1,  9: 0:42.  0");
    EXPECT_EQ(line(std::u16string(u"\u000042", 3), false), zero);
    // Fractions of the sample text's form.
    EXPECT_EQ(line(u"1073741824.7", false), "2004- 1-10, 22:37: 4.700");
    EXPECT_EQ(line(u"1073741824.7", true), "2004- 1-10, 22:37: 4.701");
    EXPECT_EQ(line(u"2147483647.45", false), "2038- 1-19, 12:14: 7.450");
    EXPECT_EQ(line(u"2147483647.45", true), "2038- 1-19, 12:14: 7.451");
    EXPECT_EQ(line(u"1203990000.0", true), "2008- 2-26, 10:40: 0.  0");
}

TEST(ZoneUtcPlus9, ZoneIsReadOnce) {
    EXPECT_EQ(line(u"0", false), "1970- 1- 1,  9: 0: 0.  0");
    setZoneVariable("EST5");
    EXPECT_EQ(line(u"0", false), "1970- 1- 1,  9: 0: 0.  0");
    setZoneVariable("UTC0");
    EXPECT_EQ(line(u"1203990000", false), "2008- 2-26, 10:40: 0.  0");
}

TEST(ZoneUtc, EdgeTable) {
    for (const auto& c : test::kEdgeCases) {
        EXPECT_EQ(line(c.text, false), c.utc) << shown(c.text);
        EXPECT_EQ(line(c.text, true), utcCeilLine(c)) << shown(c.text);
    }
}

TEST(ZoneUtc, BreakdownRange) {
    struct Case {
        std::int32_t seconds;
        ConversionResult expected;
    };
    const Case cases[] = {
        {0, {1970, 1, 1, 0, 0, 0, 0}},          {2147483647, {2038, 1, 19, 3, 14, 7, 0}},
        {951782400, {2000, 2, 29, 0, 0, 0, 0}}, {1203990000, {2008, 2, 26, 1, 40, 0, 0}},
        {-1, {0, 0, 0, -1, -1, -1, 0}},         {-2147483647 - 1, {0, 0, 0, -1, -1, -1, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(breakDownLocalTime(c.seconds), c.expected) << c.seconds;
    }
}

TEST(ZoneUtcMinus5, WestOfUtcBeforeTheEpoch) {
    EXPECT_EQ(line(u"0", false), "1969-12-31, 19: 0: 0.  0");
    EXPECT_EQ(line(u"0", true), "1969-12-31, 19: 0: 0.  0");
    EXPECT_EQ(line(u"-0.5", false), "1969-12-31, 19: 0: 0.-500");
    EXPECT_EQ(line(u"-1", false), "   0- 0- 0, -1:-1:-1.  0");
}

TEST(ZoneDaylightSaving, Transitions) {
    for (const auto& c : test::kDaylightSavingCases) {
        EXPECT_EQ(line(c.text, false), c.line) << shown(c.text);
    }
}

}  // namespace
}  // namespace kelvane
