// The zone engine: POSIX rule strings, TZif data and its pitfalls, and on
// Linux every zone file against glibc's own reading of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "time/civil.h"
#include "time/instant.h"
#include "time/wall_time.h"
#include "time/zone/time_zone.h"
#include "time/zone/zone_files.h"

namespace kelvane::zone {
namespace {

TimeZone named(const std::string& name) {
    TimeZone zone;
    std::string bytes, why;
    EXPECT_TRUE(readZone(name, bytes)) << name;
    EXPECT_TRUE(zone.loadTzif(bytes, why)) << name << " " << why;
    return zone;
}

struct RuleCase {
    const char* rule;
    std::int64_t seconds;
    std::int32_t offset;  // empty abbreviation: the rule is refused
    bool isDst;
    const char* abbreviation;
    // glibc takes a year's pair of changes by the instant's UTC year, so
    // that between a change that crossed the new year and the new year
    // itself, or all through a year whose start came after the next year's
    // end, it answers by a year whose changes are not those around the
    // instant.
    bool glibcByUtcYear = false;
};

// clang-format off
const RuleCase kRuleCases[] = {
    {"JST-9", 0, 32400, false, "JST"},
    {"JST-9", -62135596800, 32400, false, "JST"},
    {"UTC0", 253402300799, 0, false, "UTC"},
    {"<+0330>-3:30", 1700000000, 12600, false, "+0330"},
    {"<-03>3", 1700000000, -10800, false, "-03"},
    {"EST5EDT,M3.2.0,M11.1.0", 1205045999, -18000, false, "EST"},  // 2008-03-09 01:59:59 EST
    {"EST5EDT,M3.2.0,M11.1.0", 1205046000, -14400, true, "EDT"},
    {"EST5EDT,M3.2.0,M11.1.0", 1225605599, -14400, true, "EDT"},   // 2008-11-02 01:59:59 EDT
    {"EST5EDT,M3.2.0,M11.1.0", 1225605600, -18000, false, "EST"},
    {"EST5EDT", 1205046000, -14400, true, "EDT"},                  // no dates: the US rules
    {"CET-1CEST,M3.5.0,M10.5.0/3", 1711846799, 3600, false, "CET"},  // 2024-03-31 01:59:59 CET
    {"CET-1CEST,M3.5.0,M10.5.0/3", 1711846800, 7200, true, "CEST"},
    // Southern hemisphere: summer across the new year.
    {"AEST-10AEDT,M10.1.0,M4.1.0/3", 1704067200, 39600, true, "AEDT"},
    {"AEST-10AEDT,M10.1.0,M4.1.0/3", 1719792000, 36000, false, "AEST"},
    // Jn skips February 29, n counts it: day 59 (from 0) is March 1 in a leap year.
    {"AAA0BBB,J60/0,J300/0", 1709251200, 3600, true, "BBB"},   // 2024-03-01T00:00Z, J60 is March 1
    {"AAA0BBB,J60/0,J300/0", 1709251199, 0, false, "AAA"},
    {"AAA0BBB,59/0,300/0", 1709164800, 3600, true, "BBB"},     // 2024-02-29T00:00Z, day 59
    {"AAA0BBB,59/0,300/0", 1709164799, 0, false, "AAA"},
    // Times of day past 24 hours and below 0, as zone files' footers have them.
    {"IST-2IDT,M3.4.4/26,M10.5.0", 1711670399, 7200, false, "IST"},  // 2024-03-29T01:59:59+02:00
    {"IST-2IDT,M3.4.4/26,M10.5.0", 1711670400, 10800, true, "IDT"},
    {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", 1711846799, -7200, false, "-02"},  // 2024-03-30T22:59:59-02:00
    {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", 1711846800, -3600, true, "-01"},
    {"AAA0BBB,M3.1.0/167,M10.1.0/-167", 1709424000 + 167 * 3600 - 1, 0, false, "AAA"},  // from 2024-03-03
    {"AAA0BBB,M3.1.0/167,M10.1.0/-167", 1709424000 + 167 * 3600, 3600, true, "BBB"},
    // Summer time all year.
    {"EST5EDT4,0/0,J365/25", 1700000000, -14400, true, "EDT"},
    {"EST5EDT4,0/0,J365/25", 1704085200, -14400, true, "EDT"},
    {"AAA3BBB,0/0,365/25", 1688000000, -7200, true, "BBB"},
    {"AAA3BBB,0/0,364/49", 1688000000, -7200, true, "BBB"},
    {"AAA3BBB,0/0,365/25", 1704074399, -7200, true, "BBB", true},  // 2024-01-01T01:59:59Z
    {"AAA3BBB,0/0,J365/25", 1704074399, -7200, true, "BBB", true},
    {"AAA3BBB,0/0,364/49", 1704074399, -7200, true, "BBB", true},
    // Changes pushed into the neighbouring year. Day 365 is December 31 in
    // a leap year, January 1 of the next one otherwise.
    {"XXX3EDT4,0/0,365", 1735624799, -14400, true, "EDT"},  // 2024-12-31T05:59:59Z
    {"XXX3EDT4,0/0,365", 1735624800, -10800, false, "XXX"},
    {"XXX3EDT4,0/0,365", 1704077999, -14400, true, "EDT", true},  // 2024-01-01T02:59:59Z: 2023's end at 06:00
    {"XXX3EDT4,0/0,365", 1704081600, -14400, true, "EDT"},        // past 2024's start at 03:00
    {"XXX3EDT4,J1/-167:59:59,J365/167:59:59", 1717200000, -14400, true, "EDT"},
    {"XXX3EDT4,J1/-167:59:59,J365/167:59:59", 1735732800, -14400, true, "EDT"},  // 2025-01-01T12:00Z
    {"EST5EDT,J1/-1,J365/167:00:00", 1717200000, -14400, true, "EDT"},
    {"CRAZY5SHORT,M12.5.0/50,0/2", 1719792000, -18000, false, "CRAZY"},
    {"CRAZY5SHORT,M12.5.0/50,0/2", 1735628399, -18000, false, "CRAZY"},  // 2024-12-31T06:59:59Z
    {"CRAZY5SHORT,M12.5.0/50,0/2", 1735628400, -14400, true, "SHORT"},
    {"CRAZY5SHORT,M12.5.0/50,0/2", 1735711199, -14400, true, "SHORT"},   // 2025-01-01T05:59:59Z
    {"CRAZY5SHORT,M12.5.0/50,0/2", 1735711200, -18000, false, "CRAZY"},
    // 2023's start (2024-01-02T07:00Z) comes after 2024's end: no summer.
    {"CRAZY5SHORT,M12.5.0/50,0/2", 1704074400, -18000, false, "CRAZY", true},  // 2024-01-01T02:00Z
    {"CRAZY5SHORT,M12.5.0/50,0/2", 1704182400, -18000, false, "CRAZY"},        // 2024-01-02T08:00Z
    // 2023's start, on 2024-01-02 at 02:00, comes after its end at 00:00:
    // 2023 is summer time but between them; 2022 and 2024, in order, are not.
    {"AAA0BBB,M12.5.0/50,J365/48", 1688169600, 3600, true, "BBB"},  // 2023-07-01
    {"AAA0BBB,M12.5.0/50,J365/48", 1719792000, 0, false, "AAA"},    // 2024-07-01
    {"AAA0BBB,M12.5.0/50,J365/48", 1656633600, 0, false, "AAA"},    // 2022-07-01
    // A year's end before its start: summer time but between them.
    {"EST5EDT,M3.2.0,J70", 33696000, -14400, true, "EDT"},     // 1971-01-26T00:00Z: J70 (Mar 11) < Mar 14
    {"EST5EDT,M3.2.0,J70", 37000000, -14400, true, "EDT"},     // 1971-03-05, before the end
    {"EST5EDT,M3.2.0,J70", 37519199, -14400, true, "EDT"},     // 1971-03-11T01:59:59 EDT
    {"EST5EDT,M3.2.0,J70", 37519200, -18000, false, "EST"},    // its end
    {"EST5EDT,M3.2.0,J70", 37781999, -18000, false, "EST"},    // 1971-03-14T01:59:59 EST
    {"EST5EDT,M3.2.0,J70", 37782000, -14400, true, "EDT"},     // its start
    {"EST5EDT,M3.2.0,J70", 5000000, -18000, false, "EST"},     // 1970 in order: Mar 8 to Mar 11
    {"<SSS>7<DDD>1,J359,M12.4.4", 608455828, -25200, false, "SSS"},  // 1989: Dec 25 < Dec 28
    // Summer time only from December 31 of a leap year to the next day.
    {"AAA3BBB,365/0,0/0", 1688000000, -10800, false, "AAA"},
    {"AAA3BBB,365/0,0/0", 1704074399, -10800, false, "AAA", true},
    {"AAA3BBB,365/0,0/0", 1735613999, -10800, false, "AAA"},  // 2024-12-31T02:59:59Z
    {"AAA3BBB,365/0,0/0", 1735614000, -7200, true, "BBB"},
    {"AAA3BBB,365/0,0/0", 1735696799, -7200, true, "BBB"},    // 2025-01-01T01:59:59Z
    {"AAA3BBB,365/0,0/0", 1735696800, -10800, false, "AAA"},
    // Refused.
    {"", 0, 0, false, ""},
    {"JS-9", 0, 0, false, ""},
    {"JST", 0, 0, false, ""},
    {"JST-25", 0, 0, false, ""},
    {"JST-9x", 0, 0, false, ""},
    {"<+03", 0, 0, false, ""},
    {"EST5EDT,M3.2.0", 0, 0, false, ""},
    {"EST5EDT,M13.2.0,M11.1.0", 0, 0, false, ""},
    {"EST5EDT,M3.6.0,M11.1.0", 0, 0, false, ""},
    {"EST5EDT,M3.2.7,M11.1.0", 0, 0, false, ""},
    {"EST5EDT,J0,J365", 0, 0, false, ""},
    {"EST5EDT,366,J365", 0, 0, false, ""},
    {"EST5EDT,M3.2.0/168,M11.1.0", 0, 0, false, ""},
    {"EST5EDT,M3.2.0/1:60,M11.1.0", 0, 0, false, ""},
    // A comma brings both dates.
    {"EST5EDT,", 0, 0, false, ""},
    {"AAA5BBB,", 0, 0, false, ""},
    {"AAA5BBB4,", 0, 0, false, ""},
    {"EST5EDT,M3.2.0,", 0, 0, false, ""},
};
// clang-format on

TEST(ZoneEngine, PosixRuleStrings) {
    for (const RuleCase& c : kRuleCases) {
        TimeZone zone;
        const bool loaded = zone.loadRule(c.rule);
        ASSERT_EQ(loaded, c.abbreviation[0] != '\0') << c.rule;
        if (!loaded) {
            continue;
        }
        const Lookup got = zone.lookup(c.seconds);
        EXPECT_EQ(got.offset, c.offset) << c.rule << " at " << c.seconds;
        EXPECT_EQ(got.isDst, c.isDst) << c.rule << " at " << c.seconds;
        EXPECT_EQ(got.abbreviation, c.abbreviation) << c.rule << " at " << c.seconds;
#ifndef _WIN32
        if (c.glibcByUtcYear) {
            continue;
        }
        // glibc reads the same string to the same answer (no file of that name).
        ::setenv("TZ", c.rule, 1);
        ::tzset();
        const std::time_t t = c.seconds;
        std::tm tm{};
        ASSERT_NE(::localtime_r(&t, &tm), nullptr);
        EXPECT_EQ(tm.tm_gmtoff, c.offset) << "glibc: " << c.rule << " at " << c.seconds;
        EXPECT_EQ(std::string(tm.tm_zone), c.abbreviation) << "glibc: " << c.rule << " at " << c.seconds;
        ::unsetenv("TZ");
        ::tzset();
#endif
    }
}

// Rules whose changes reach across the new year, with times of day of
// -167 to 167 hours and day 365, and the everyday kinds beside them.
const char* const kReachingRules[] = {
    "XXX3EDT4,0/0,365",
    "XXX3EDT4,J1/-167:59:59,J365/167:59:59",
    "EST5EDT,J1/-1,J365/167:00:00",
    "CRAZY5SHORT,M12.5.0/50,0/2",
    "AAA3BBB,0/0,365/25",
    "AAA3BBB,0/0,364/49",
    "AAA3BBB,365/0,0/0",
    "AAA3BBB,J365/-167,J1/167",
    "AAA-14BBB-13,M12.5.6/167,M1.1.0/-167",
    "AAA11BBB12,365/-20,J1/20",
    "AAA0BBB,M1.1.0/-100,M12.5.0/150",
    "AAA0BBB,J365/23,J1/1",
    "EST5EDT4,0/0,J365/25",
    "EST5EDT,M3.2.0,M11.1.0",
    "AEST-10AEDT,M10.1.0,M4.1.0/3",
    "<-02>2<-01>,M3.5.0/-1,M10.5.0/0",
    "IST-2IDT,M3.4.4/26,M10.5.0",
    "EST5EDT,M3.2.0,J70",
    "<SSS>7<DDD>1,J359,M12.4.4",
};

// Rules whose start and end change order from year to year: a J or n day
// against an M day of the same weeks.
const char* const kFlippingRules[] = {
    "EST5EDT,M3.2.0,J70",          "<SSS>7<DDD>1,J359,M12.4.4",  "XXX3YYY,M6.1.0,J155",
    "AAA-2BBB,J100/5,M4.2.3",      "<+05>-5<+06>,M9.5.5/23,J270", "CET-1CEST,J90,M3.5.0",
    "AEST-10AEDT,M10.1.0,279/3",   "NZST-12NZDT,M4.1.0/3,96",     "<-03>3<-02>,M2.3.6/-1,J48/1",
};

// Instants around every change of the years 2019 to 2031 (±1 s and an
// hour), around each new year, and at noon every 9 days.
std::vector<std::int64_t> instantsAround(const PosixRule& rule) {
    std::vector<std::int64_t> instants;
    for (std::int64_t year = 2019; year <= 2031; ++year) {
        const auto [start, end] = rule.transitionsOf(year);
        const std::int64_t newYear = daysFromCivil(year, 1, 1) * 86400;
        for (const std::int64_t at : {start, end, newYear}) {
            for (const std::int64_t d : {-3600, -1, 0, 1, 3600}) {
                instants.push_back(at + d);
            }
        }
        for (std::int64_t day = 0; day < 366; day += 9) {
            instants.push_back(newYear + day * 86400 + 43200);
        }
    }
    return instants;
}

// An answer is the same however the instants before it were asked: each
// alone, in order, backwards and shuffled in one zone.
TEST(ZoneEngine, RuleAnswersDoNotDependOnWhatCameBefore) {
    std::mt19937_64 rng(20240101);
    for (const char* text : kReachingRules) {
        TimeZone probe;
        ASSERT_TRUE(probe.loadRule(text)) << text;
        PosixRule rule;
        ASSERT_TRUE(parsePosixRule(text, rule));
        std::vector<std::int64_t> instants = instantsAround(rule);
        std::vector<std::pair<std::int32_t, std::string>> alone;  // offset, abbreviation
        for (const std::int64_t t : instants) {
            TimeZone fresh;
            fresh.loadRule(text);
            const Lookup got = fresh.lookup(t);
            alone.emplace_back(got.offset, got.abbreviation);
        }
        std::vector<std::size_t> order(instants.size());
        for (std::size_t k = 0; k < order.size(); ++k) {
            order[k] = k;
        }
        for (int pass = 0; pass < 3; ++pass) {
            if (pass == 1) {
                std::reverse(order.begin(), order.end());
            } else if (pass == 2) {
                std::shuffle(order.begin(), order.end(), rng);
            }
            TimeZone zone;
            zone.loadRule(text);
            for (const std::size_t k : order) {
                const Lookup got = zone.lookup(instants[k]);
                ASSERT_EQ(got.offset, alone[k].first) << text << " at " << instants[k] << ", pass " << pass;
                ASSERT_EQ(got.abbreviation, alone[k].second) << text << " at " << instants[k];
            }
        }
    }
}

#ifndef _WIN32
// The engine's answer at an instant against glibc's for TZ, set already.
void expectAsGlibc(TimeZone& zone, const char* text, std::int64_t t) {
    const std::time_t tt = t;
    std::tm tm{};
    ASSERT_NE(::localtime_r(&tt, &tm), nullptr);
    const Lookup ours = zone.lookup(t);
    EXPECT_EQ(ours.offset, tm.tm_gmtoff) << text << " at " << t;
    EXPECT_EQ(ours.abbreviation, tm.tm_zone) << text << " at " << t;
}

// The same rules against glibc, except between a new year and a change of
// another year that crossed it, where glibc answers by the UTC year.
TEST(ZoneEngine, ReachingRulesAsGlibcReadsThem) {
    std::size_t compared = 0, skipped = 0;
    for (const char* text : kReachingRules) {
        PosixRule rule;
        ASSERT_TRUE(parsePosixRule(text, rule));
        std::vector<std::pair<std::int64_t, std::int64_t>> crossed;  // [from, until)
        for (std::int64_t year = 2018; year <= 2032; ++year) {
            for (const std::int64_t change : rule.transitionsOf(year)) {
                const std::int64_t before = daysFromCivil(year, 1, 1) * 86400;
                const std::int64_t after = daysFromCivil(year + 1, 1, 1) * 86400;
                if (change < before) {
                    crossed.emplace_back(change, before);
                } else if (change >= after) {
                    crossed.emplace_back(after, change + 1);
                }
            }
        }
        TimeZone zone;
        ASSERT_TRUE(zone.loadRule(text));
        ::setenv("TZ", text, 1);
        ::tzset();
        for (const std::int64_t t : instantsAround(rule)) {
            if (std::any_of(crossed.begin(), crossed.end(),
                            [t](const auto& window) { return t >= window.first && t < window.second; })) {
                ++skipped;
                continue;
            }
            expectAsGlibc(zone, text, t);
            ++compared;
        }
    }
    ::unsetenv("TZ");
    ::tzset();
    EXPECT_GT(compared, 5 * skipped);
    std::printf("%zu instants compared with glibc, %zu between a new year and a change across it\n", compared,
                skipped);
}

// Each year's pair in that year's order, as glibc takes it, on the 1st
// and the 15th of every month and around every change from 1970 to 2100.
TEST(ZoneEngine, RulesWhoseOrderFlipsAsGlibcReadsThem) {
    // A 32-bit time_t ends in 2038.
    const std::int64_t lastYear = sizeof(std::time_t) >= 8 ? 2100 : 2037;
    std::size_t compared = 0, summerFirst = 0, summerLast = 0;
    for (const char* text : kFlippingRules) {
        PosixRule rule;
        ASSERT_TRUE(parsePosixRule(text, rule)) << text;
        std::vector<std::int64_t> instants;
        for (std::int64_t year = 1970; year <= lastYear; ++year) {
            const auto [start, end] = rule.transitionsOf(year);
            (start <= end ? summerFirst : summerLast) += 1;
            for (const std::int64_t d : {-1, 0, 1}) {
                instants.push_back(start + d);
                instants.push_back(end + d);
                instants.push_back(daysFromCivil(year, 1, 1) * 86400 + d);
            }
            for (int month = 1; month <= 12; ++month) {
                instants.push_back(daysFromCivil(year, month, 1) * 86400);
                instants.push_back(daysFromCivil(year, month, 15) * 86400 + 43200);
            }
        }
        TimeZone zone;
        ASSERT_TRUE(zone.loadRule(text));
        ::setenv("TZ", text, 1);
        ::tzset();
        for (const std::int64_t t : instants) {
            if (t < 0 || t > daysFromCivil(lastYear, 12, 31) * 86400) {
                continue;
            }
            expectAsGlibc(zone, text, t);
            ++compared;
        }
    }
    ::unsetenv("TZ");
    ::tzset();
    // Both orders were met, many times each.
    EXPECT_GT(summerFirst, 100u);
    EXPECT_GT(summerLast, 100u);
    std::printf("%zu instants of rules whose order flips compared with glibc\n", compared);
}
#endif

struct FileCase {
    const char* zone;
    std::int64_t seconds;
    std::int32_t offset;
    bool isDst;
    const char* abbreviation;
};

// The pitfalls other engines fell into, with what glibc and Python's
// zoneinfo both read from the same files.
// clang-format off
const FileCase kFileCases[] = {
    // The date line moved in 1844, before -2^31: only the 64-bit data has it.
    {"Asia/Manila", -3944678401, -57368, false, "LMT"},
    {"Asia/Manila", -3944678400 + 86400, 29032, false, "LMT"},
    // Type 0 before the first transition: local mean time.
    {"America/New_York", -62135596800, -17762, false, "LMT"},
    // Footer rules with hours past 24 and below 0, far ahead.
    {"Asia/Jerusalem", 4110220800, 10800, true, "IDT"},
    {"Asia/Jerusalem", 253385020799, 10800, true, "IDT"},
    {"Asia/Gaza", 4111084800, 10800, true, "EEST"},
    {"America/Nuuk", 4112812800, -3600, true, "-01"},
    // A calendar day skipped.
    {"Pacific/Apia", 1325239199, -36000, true, "-10"},
    {"Pacific/Apia", 1325239200, 50400, true, "+14"},
    // Summer is standard time and winter a negative saving.
    {"Europe/Dublin", 1700000000, 0, true, "GMT"},
    {"Europe/Dublin", 1690000000, 3600, false, "IST"},
    // Far years: an hour off in 9451 was a reported fault elsewhere.
    {"America/Chicago", 236076000000, -21600, false, "CST"},
    {"America/Chicago", 236076000000 + 86400 * 180, -18000, true, "CDT"},
    {"Europe/London", 253402300799, 0, false, "GMT"},
    {"Australia/Lord_Howe", 1700000000, 39600, true, "+11"},
    {"Pacific/Chatham", 1700000000, 49500, true, "+1345"},
    {"Africa/Monrovia", 0, -2670, false, "MMT"},
    {"UTC", 0, 0, false, "UTC"},
    {"US/Eastern", 1700000000, -18000, false, "EST"},
};
// clang-format on

TEST(ZoneEngine, ZoneFilePitfalls) {
    for (const FileCase& c : kFileCases) {
        TimeZone zone = named(c.zone);
        const Lookup got = zone.lookup(c.seconds);
        EXPECT_EQ(got.offset, c.offset) << c.zone << " at " << c.seconds;
        EXPECT_EQ(got.isDst, c.isDst) << c.zone << " at " << c.seconds;
        EXPECT_EQ(got.abbreviation, c.abbreviation) << c.zone << " at " << c.seconds;
    }
}

TEST(ZoneEngine, WhatIsNoZoneIsRefusedClearly) {
    std::string bytes, why;
    TimeZone zone;
    for (const char* name : {"", "/etc/passwd", "../zoneinfo/UTC", "Europe/../UTC", "Europe//Paris", "Europe/Pariss",
                             "posixrules/.."}) {
        EXPECT_FALSE(readZone(name, bytes)) << name;
    }
    EXPECT_FALSE(zone.loadTzif("", why));
    EXPECT_FALSE(zone.loadTzif("TZif2", why));
    EXPECT_EQ(why, "is not a TZif zone file");
    ASSERT_TRUE(readZone("UTC", bytes));
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
        EXPECT_FALSE(zone.loadTzif(std::string_view(bytes).substr(0, cut), why)) << cut;
    }
#ifndef _WIN32
    // A leap-second file: refused, saying why.
    std::string right;
    if (readZoneFile("/usr/share/zoneinfo/right/UTC", right)) {
        EXPECT_FALSE(zone.loadTzif(right, why));
        EXPECT_EQ(why, "counts leap seconds (a right/ zone), which kelvane-convert does not read");
    }
#endif
}

TEST(ZoneEngine, TheDatabaseNamesItsZones) {
    const std::vector<std::string> names = zoneNames();
    EXPECT_GT(names.size(), 400u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (const char* name : {"Europe/Paris", "America/Argentina/Buenos_Aires", "US/Eastern", "UTC", "EST5EDT"}) {
        EXPECT_TRUE(std::binary_search(names.begin(), names.end(), name)) << name;
    }
    for (const char* name : {"posixrules", "localtime", "right/UTC", "posix/UTC", "zone.tab", "tzdata.zi"}) {
        EXPECT_FALSE(std::binary_search(names.begin(), names.end(), name)) << name;
    }
    EXPECT_EQ(databaseVersion().size(), 5u) << databaseVersion();
}

// One set of names on every build, the ones --list-zones prints: never the
// system's copies of zones under other names.
TEST(ZoneEngine, EveryBuildTakesTheNamesItLists) {
    std::string bytes;
    for (const char* name : {"posixrules", "localtime", "posix/Europe/Paris", "posix/UTC", "right/UTC"}) {
        EXPECT_FALSE(readZone(name, bytes)) << name;
    }
    for (const std::string& name : zoneNames()) {
        EXPECT_TRUE(readZone(name, bytes)) << name;
    }
    EXPECT_TRUE(isLeapSecondZone("right/UTC"));
    EXPECT_TRUE(isLeapSecondZone("right/Europe/Paris"));
    for (const char* name : {"right/Europe/Pariss", "right/", "right/right/UTC", "UTC", "posix/UTC"}) {
        EXPECT_FALSE(isLeapSecondZone(name)) << name;
    }
}

#ifndef _WIN32
// UTC is there without zone files, and listed.
TEST(ZoneEngine, UtcWithoutZoneFiles) {
    ::setenv("TZDIR", "/nonexistent", 1);
    EXPECT_EQ(zoneNames(), std::vector<std::string>{"UTC"});
    std::string bytes, why;
    EXPECT_FALSE(readZone("Europe/Paris", bytes));
    ASSERT_TRUE(readZone("UTC", bytes));
    TimeZone zone;
    ASSERT_TRUE(zone.loadTzif(bytes, why)) << why;
    for (const std::int64_t t : {kEarliestInstant, std::int64_t{0}, kLatestInstant}) {
        const Lookup got = zone.lookup(t);
        EXPECT_EQ(got.offset, 0) << t;
        EXPECT_FALSE(got.isDst) << t;
        EXPECT_EQ(got.abbreviation, "UTC") << t;
    }
    ::unsetenv("TZDIR");
    EXPECT_GT(zoneNames().size(), 400u);
}
#endif

// Every wall time around each change of a zone with changes of every kind
// goes back to itself through the forward direction, except those in a
// gap, which move by its length.
TEST(ZoneEngine, WallTimesAroundEveryChangeGoBack) {
    for (const char* name : {"America/New_York", "Australia/Lord_Howe", "Pacific/Apia", "America/Sao_Paulo",
                             "Europe/Dublin", "Africa/Monrovia", "America/Nuuk", "Asia/Jerusalem", "Pacific/Chatham",
                             "Europe/London", "Asia/Manila", "America/St_Johns"}) {
        TimeZone zone = named(name);
        std::size_t changes = 0;
        // Changes by steps of six hours, then halving, from 1900 to 2100.
        for (std::int64_t t = -2208988800; t < 4102444800; t += 6 * 3600) {
            const std::int32_t before = zone.lookup(t).offset, after = zone.lookup(t + 6 * 3600).offset;
            if (before == after) {
                continue;
            }
            std::int64_t low = t, high = t + 6 * 3600;
            while (high - low > 1) {
                const std::int64_t middle = low + (high - low) / 2;
                (zone.lookup(middle).offset == before ? low : high) = middle;
            }
            ++changes;
            const std::int64_t change = high;
            for (std::int64_t local = change + std::min(before, after) - 2;
                 local <= change + std::max(before, after) + 2; local += 1 + (std::abs(after - before) > 100) * 53) {
                const CivilDay day = civilFromDays((local >= 0 ? local : local - 86399) / 86400);
                const std::int64_t second = local - daysFromCivil(day.year, day.month, day.day) * 86400;
                WallTime wall;
                wall.year = static_cast<std::int32_t>(day.year);
                wall.month = day.month;
                wall.day = day.day;
                wall.hour = static_cast<std::int32_t>(second / 3600);
                wall.minute = static_cast<std::int32_t>(second / 60 % 60);
                wall.second = static_cast<std::int32_t>(second % 60);
                const bool inGap = after > before && local >= change + before && local < change + after;
                const bool inFold = after < before && local >= change + after && local < change + before;
                for (Disambiguation d : {Disambiguation::compatible, Disambiguation::earlier, Disambiguation::later}) {
                    const Resolution r = resolveWallTime(wall, d, zone);
                    ASSERT_EQ(r.failure, WallTimeFailure::none) << name << " " << local;
                    if (inGap) {
                        EXPECT_EQ(r.seconds, local - (d == Disambiguation::earlier ? after : before)) << name;
                    } else if (inFold) {
                        EXPECT_EQ(r.seconds, local - (d == Disambiguation::later ? after : before)) << name;
                    } else {
                        EXPECT_EQ(r.seconds + zone.lookup(r.seconds).offset, local) << name << " " << local;
                    }
                }
                const Resolution rejected = resolveWallTime(wall, Disambiguation::reject, zone);
                EXPECT_EQ(rejected.failure, inGap    ? WallTimeFailure::skipped
                                            : inFold ? WallTimeFailure::repeated
                                                     : WallTimeFailure::none)
                    << name << " " << local;
            }
        }
        EXPECT_GT(changes, 0u) << name;
    }
}

#ifndef _WIN32
// glibc reads the same files by code of its own: every zone, each
// transition ±1 s and 2,000 instants from the year 0001 to 9999.
TEST(ZoneEngine, EveryZoneAsGlibcReadsIt) {
    std::mt19937_64 rng(20081226);
    std::size_t compared = 0;
    std::vector<std::string> differing;
    for (const std::string& name : zoneNames()) {
        TimeZone zone = named(name);
        ::setenv("TZ", (":" + name).c_str(), 1);
        ::tzset();
        std::vector<std::int64_t> instants;
        for (int k = 0; k < 2000; ++k) {
            instants.push_back(kEarliestInstant + 86400 +
                               static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(kLatestInstant - kEarliestInstant - 2 * 86400)));
        }
        // Changes from 1800 to 2040 by steps of a day, then halving.
        for (std::int64_t t = -5364662400; t < 2208988800; t += 86400) {
            if (zone.lookup(t).offset != zone.lookup(t + 86400).offset) {
                for (std::int64_t s = t; s <= t + 86400; s += 600) {
                    instants.push_back(s);
                }
            }
        }
        bool same = true;
        for (std::int64_t t : instants) {
            for (std::int64_t s = t - 1; s <= t + 1; ++s) {
                const std::time_t tt = s;
                std::tm tm{};
                ASSERT_NE(::localtime_r(&tt, &tm), nullptr) << name << " " << s;
                const Lookup ours = zone.lookup(s);
                ++compared;
                if (ours.offset != tm.tm_gmtoff || ours.isDst != (tm.tm_isdst > 0) || ours.abbreviation != tm.tm_zone) {
                    if (same) {
                        ADD_FAILURE() << name << " at " << s << ": ours " << ours.offset << " " << ours.isDst << " "
                                      << ours.abbreviation << ", glibc " << tm.tm_gmtoff << " " << tm.tm_isdst << " "
                                      << tm.tm_zone;
                    }
                    same = false;
                }
            }
        }
        if (!same) {
            differing.push_back(name);
        }
    }
    ::unsetenv("TZ");
    ::tzset();
    std::printf("%zu instants compared with glibc, %zu zones differ\n", compared, differing.size());
}
#endif

}  // namespace
}  // namespace kelvane::zone
