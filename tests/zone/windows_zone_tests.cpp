// Windows' zones through CLDR's table, held against a fake Windows: the
// key, the territory, the daylight saving switch and the key's rule.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "time/civil.h"
#include "time/zone/windows_zone.h"
#include "time/zone/zone_files.h"

namespace kelvane::zone {
namespace {

constexpr int kYear = 2025;

// Windows' rules for 2025, as its registry has them.
WindowsRule rule(std::int32_t bias, std::int32_t daylightBias = 0, WindowsDate standard = {},
                 WindowsDate daylight = {}) {
    return {bias, 0, daylightBias, standard, daylight};
}
WindowsDate on(int month, int week, int hour, int dayOfWeek = 0) {
    return {0, month, dayOfWeek, week, hour, 0, 0, 0};
}
const std::map<std::string, WindowsRule> kRules = {
    {"Eastern Standard Time", rule(300, -60, on(11, 1, 2), on(3, 2, 2))},
    {"Romance Standard Time", rule(-60, -60, on(10, 5, 3), on(3, 5, 2))},
    {"AUS Eastern Standard Time", rule(-600, -60, on(4, 1, 3), on(10, 1, 2))},
    {"Cen. Australia Standard Time", rule(-570, -60, on(4, 1, 3), on(10, 1, 2))},
    {"Mountain Standard Time (Mexico)", rule(420)},
    {"India Standard Time", rule(-330)},
    {"Nepal Standard Time", rule(-345)},
    {"UTC", rule(0)},
};

class FakeWindows final : public WindowsSystem {
public:
    FakeWindows(std::string key, std::string territory, bool disabled = false)
        : key_(std::move(key)), territory_(std::move(territory)), disabled_(disabled) {}
    std::string zoneKey() override { return key_; }
    std::string territory() override { return territory_; }
    bool daylightSavingDisabled() override { return disabled_; }
    bool ruleOf(const std::string& key, int year, WindowsRule& out) override {
        const auto found = kRules.find(key);
        if (year != kYear || found == kRules.end()) {
            return false;
        }
        out = found->second;
        return true;
    }
    int currentYear() override { return kYear; }

private:
    std::string key_, territory_;
    bool disabled_;
};

struct SystemCase {
    const char* key;
    const char* territory;
    bool disabled;
    const char* described;  // empty: the run-time stands in, with a warning naming the key
    std::int64_t seconds;
    std::int32_t offset;
};

// 1751328000 is 2025-07-01T00:00:00Z, 1736035200 2025-01-05T00:00:00Z,
// -2208988800 1900-01-01T00:00:00Z.
// clang-format off
const SystemCase kSystemCases[] = {
    // A territory's row before the key's own, whose first zone is the territory's.
    {"Romance Standard Time", "ES", false, "Europe/Madrid (the system's zone, Windows key \"Romance Standard Time\", territory ES)", -2208988800, -884},
    {"Romance Standard Time", "FR", false, "Europe/Paris (the system's zone, Windows key \"Romance Standard Time\", territory FR)", -2208988800, 561},
    {"Romance Standard Time", "JP", false, "Europe/Paris (the system's zone, Windows key \"Romance Standard Time\", territory JP)", 1751328000, 7200},
    {"Romance Standard Time", "", false, "Europe/Paris (the system's zone, Windows key \"Romance Standard Time\")", 1751328000, 7200},
    {"Eastern Standard Time", "CA", false, "America/Toronto (the system's zone, Windows key \"Eastern Standard Time\", territory CA)", 1751328000, -14400},
    {"Eastern Standard Time", "US", false, "America/New_York (the system's zone, Windows key \"Eastern Standard Time\", territory US)", 1111320000, -18000},
    {"AUS Eastern Standard Time", "AU", false, "Australia/Sydney (the system's zone, Windows key \"AUS Eastern Standard Time\", territory AU)", 1736035200, 39600},
    // Case as Windows matches keys; the key shown as Windows spells it.
    {"eastern STANDARD time", "US", false, "America/New_York (the system's zone, Windows key \"Eastern Standard Time\", territory US)", 1751328000, -14400},
    // Mazatlan, CLDR 48's own zone for the key, agrees with Windows' -07:00.
    {"Mountain Standard Time (Mexico)", "MX", false, "America/Mazatlan (the system's zone, Windows key \"Mountain Standard Time (Mexico)\", territory MX)", 1751328000, -25200},
    {"Mountain Standard Time (Mexico)", "", false, "America/Mazatlan (the system's zone, Windows key \"Mountain Standard Time (Mexico)\")", 1751328000, -25200},
    // Summer time switched off: the key's standard offset all year.
    {"Eastern Standard Time", "US", true, "UTC-05:00 (the system's zone, Windows key \"Eastern Standard Time\" with daylight saving time switched off)", 1751328000, -18000},
    {"Cen. Australia Standard Time", "AU", true, "UTC+09:30 (the system's zone, Windows key \"Cen. Australia Standard Time\" with daylight saving time switched off)", 1736035200, 34200},
    {"Nepal Standard Time", "NP", true, "UTC+05:45 (the system's zone, Windows key \"Nepal Standard Time\" with daylight saving time switched off)", 0, 20700},
    {"India Standard Time", "IN", false, "Asia/Calcutta (the system's zone, Windows key \"India Standard Time\", territory IN)", 1751328000, 19800},
    {"UTC", "", false, "Etc/UTC (the system's zone, Windows key \"UTC\")", 0, 0},
    {"Coordinated Universal Time", "GB", false, "Etc/UTC (the system's zone, Windows key \"UTC\", territory GB)", 0, 0},
    // Nothing to go on: never a guess.
    {"", "US", false, "", 0, 0},
    {"Kelvane Standard Time", "US", false, "", 0, 0},
    // A key CLDR knows whose rule Windows does not give: nothing to check against.
    {"Tokyo Standard Time", "JP", false, "", 0, 0},
};
// clang-format on

TEST(WindowsZone, TheSystemsKeyBecomesAZoneOrAWarning) {
    for (const SystemCase& c : kSystemCases) {
        SCOPED_TRACE(std::string(c.key) + " in '" + c.territory + "'" + (c.disabled ? ", switched off" : ""));
        FakeWindows system(c.key, c.territory, c.disabled);
        TimeZone zone;
        std::unique_ptr<ZoneSource> ruleZone;
        std::string described, warning;
        const WindowsZoneFound result = zoneOfWindowsSystem(system, zone, ruleZone, described, warning);
        const bool found = result == WindowsZoneFound::engine;
        if (c.described[0] == '\0') {
            EXPECT_EQ(result, WindowsZoneFound::none);
            EXPECT_EQ(ruleZone, nullptr);
            EXPECT_FALSE(found);
            const std::string named = c.key[0] != '\0' ? std::string(c.key) : std::string("no zone key");
            EXPECT_NE(warning.find(named), std::string::npos) << warning;
            EXPECT_EQ(warning.find("--zone"), std::string::npos) << warning;  // the converter words its options
            continue;
        }
        ASSERT_TRUE(found) << warning;
        EXPECT_EQ(described, c.described);
        EXPECT_EQ(warning, "");
        std::int32_t offset = 0;
        EXPECT_EQ(zone.offsetAt(c.seconds, offset), ZoneAnswer::ok);
        EXPECT_EQ(offset, c.offset);
    }
}

// A Windows whose rule changes from year to year, as its dynamic zones do:
// summer time from the second Sunday of March until 2006, from the last
// Sunday of March after it, none from 2030; a southern one from 2020.
class DynamicWindows final : public WindowsSystem {
public:
    explicit DynamicWindows(std::string key) : key_(std::move(key)) {}
    std::string zoneKey() override { return key_; }
    std::string territory() override { return ""; }
    bool daylightSavingDisabled() override { return false; }
    bool ruleOf(const std::string& key, int year, WindowsRule& out) override {
        ++asked;
        if (key != key_) {
            return false;
        }
        out = year <= 2006  ? rule(300, -60, on(11, 1, 2), on(3, 2, 2))
              : year < 2020 ? rule(300, -60, on(10, 5, 3), on(3, 5, 2))
              : year < 2030 ? rule(300, -60, on(3, 5, 3), on(10, 5, 2))
                            : rule(240);
        return true;
    }
    int currentYear() override { return kYear; }
    int asked = 0;

private:
    std::string key_;
};

// Where no IANA zone stands for the key, Windows' own rule for each year
// asked, not this year's for every year; said in the warning.
TEST(WindowsZone, WithoutAZoneWindowsOwnRuleForEachYear) {
    struct Case {
        std::int64_t seconds;
        std::int32_t offset;
    };
    // 1111320000 2005-03-20T12:00Z, 1142856000 2006-03-20T12:00Z,
    // 1205841600 2008-03-18T12:00Z, 1206964800 2008-03-31T12:00Z,
    // 1594555200 2020-07-12T12:00Z, 1579089600 2020-01-15T12:00Z,
    // 1909224000 2030-07-01T12:00Z.
    const Case cases[] = {
        {1111320000, -14400}, {1142856000, -14400}, {1205841600, -18000}, {1206964800, -14400},
        {1594555200, -18000}, {1579089600, -14400}, {1909224000, -14400},
    };
    for (const char* key : {"Kelvane Standard Time", "Eastern Standard Time"}) {
        SCOPED_TRACE(key);
        DynamicWindows system(key);
        TimeZone zone;
        std::unique_ptr<ZoneSource> ruleZone;
        std::string described, warning;
        // Eastern's zones disagree with this year's southern rule.
        ASSERT_EQ(zoneOfWindowsSystem(system, zone, ruleZone, described, warning),
                  WindowsZoneFound::windowsRule);
        ASSERT_NE(ruleZone, nullptr);
        EXPECT_EQ(described, "Windows' rule for \"" + std::string(key) + "\" (the system's zone)");
        EXPECT_NE(warning.find(key), std::string::npos) << warning;
        EXPECT_NE(warning.find("Windows' own rule for each year"), std::string::npos) << warning;
        for (const Case& c : cases) {
            std::int32_t offset = 0;
            EXPECT_EQ(ruleZone->offsetAt(c.seconds, offset), ZoneAnswer::ok) << c.seconds;
            EXPECT_EQ(offset, c.offset) << c.seconds;
        }
        // Asked once a year, and each copy answers alike.
        const int asked = system.asked;
        std::int32_t offset = 0;
        ruleZone->offsetAt(1909224000 + 3600, offset);
        EXPECT_EQ(system.asked, asked);
        const std::unique_ptr<ZoneSource> copy = ruleZone->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->offsetAt(1111320000, offset), ZoneAnswer::ok);
        EXPECT_EQ(offset, -14400);
        // The changes to the second: 2008-03-30T03:00 EST is 08:00Z.
        EXPECT_EQ((ruleZone->offsetAt(1206860399, offset), offset), -18000);
        EXPECT_EQ((ruleZone->offsetAt(1206860400, offset), offset), -14400);
        // Before the years a SYSTEMTIME holds, no answer.
        EXPECT_EQ(ruleZone->offsetAt(-11644473601, offset), ZoneAnswer::beforeCover);
    }
}

struct RuleCheckCase {
    const char* zone;
    int year;
    WindowsRule rule;
    bool agrees;
};

// clang-format off
const RuleCheckCase kRuleCheckCases[] = {
    {"America/New_York", 2025, rule(300, -60, on(11, 1, 2), on(3, 2, 2)), true},
    // A week, an hour, a minute or a bias away from the real changes.
    {"America/New_York", 2025, rule(300, -60, on(11, 1, 2), on(3, 3, 2)), false},
    {"America/New_York", 2025, rule(300, -60, on(11, 1, 2), on(3, 2, 3)), false},
    {"America/New_York", 2025, rule(300, -60, on(11, 1, 2), {0, 3, 0, 2, 2, 1, 0, 0}), false},
    {"America/New_York", 2025, rule(300, -59, on(11, 1, 2), on(3, 2, 2)), false},
    {"America/New_York", 2025, rule(300), false},
    // 2005's rule held in 2005, not in 2025.
    {"America/New_York", 2005, rule(300, -60, on(10, 5, 2), on(4, 1, 2)), true},
    {"America/New_York", 2025, rule(300, -60, on(10, 5, 2), on(4, 1, 2)), false},
    // Summer time across the new year, and dates given in full.
    {"Australia/Sydney", 2025, rule(-600, -60, on(4, 1, 3), on(10, 1, 2)), true},
    {"Australia/Sydney", 2025, rule(-600, -60, {2025, 4, 0, 6, 3, 0, 0, 0}, {2025, 10, 0, 5, 2, 0, 0, 0}), true},
    {"Australia/Sydney", 2025, rule(-600, -60, {2025, 4, 0, 5, 3, 0, 0, 0}, {2025, 10, 0, 5, 2, 0, 0, 0}), false},
    // Windows' 23:59:59.999 for midnight.
    {"Etc/UTC", 2025, rule(0), true},
    {"Asia/Kathmandu", 2025, rule(-345), true},
    {"Asia/Kathmandu", 1985, rule(-345), false},
    // Fields no rule has.
    {"America/New_York", 2025, rule(300, -60, on(13, 1, 2), on(3, 2, 2)), false},
    {"America/New_York", 2025, rule(300, -60, on(11, 6, 2), on(3, 2, 2)), false},
    {"America/New_York", 2025, rule(300, -60, on(11, 1, 24), on(3, 2, 2)), false},
    {"America/New_York", 2025, rule(300, -60, on(11, 1, 2, 7), on(3, 2, 2)), false},
    {"America/New_York", 2025, rule(1 << 30, -60, on(11, 1, 2), on(3, 2, 2)), false},
};
// clang-format on

TEST(WindowsZone, TheCheckHoldsAZoneAgainstWindowsRuleToTheSecond) {
    for (const RuleCheckCase& c : kRuleCheckCases) {
        SCOPED_TRACE(std::string(c.zone) + " in " + std::to_string(c.year) + ", case " +
                     std::to_string(&c - kRuleCheckCases));
        TimeZone zone;
        std::string bytes, why;
        ASSERT_TRUE(readZone(c.zone, bytes));
        ASSERT_TRUE(zone.loadTzif(bytes, why)) << why;
        EXPECT_EQ(agreesWithRule(zone, c.rule, c.year), c.agrees);
    }
}

TEST(WindowsZone, CandidatesComeTerritoryFirstThenTheKeysOwnThenTheRest) {
    struct Case {
        const char* key;
        const char* territory;
        std::vector<std::string> first;  // the candidates' start
        const char* spelled;
    };
    // clang-format off
    const Case cases[] = {
        {"Romance Standard Time", "ES", {"Europe/Madrid", "Africa/Ceuta", "Europe/Paris", "Europe/Brussels"}, "Romance Standard Time"},
        {"ROMANCE standard TIME", "", {"Europe/Paris", "Europe/Brussels"}, "Romance Standard Time"},
        {"Mountain Standard Time (Mexico)", "", {"America/Mazatlan"}, "Mountain Standard Time (Mexico)"},
        {"Central Asia Standard Time", "001", {"Asia/Bishkek", "Antarctica/Vostok", "Asia/Urumqi"}, "Central Asia Standard Time"},
        {"Central Asia Standard Time", "CN", {"Asia/Urumqi", "Asia/Bishkek"}, "Central Asia Standard Time"},
        {"utc", "", {"Etc/UTC", "Etc/GMT"}, "UTC"},
        {"Eastern Standard Tim", "", {}, "Eastern Standard Tim"},
        {"Eastern Standard Timez", "", {}, "Eastern Standard Timez"},
        {"", "", {}, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::string key = c.key;
        const std::vector<std::string> zones = windowsZoneCandidates(key, c.territory);
        ASSERT_GE(zones.size(), c.first.size()) << c.key;
        EXPECT_EQ(std::vector<std::string>(zones.begin(), zones.begin() + c.first.size()), c.first) << c.key;
        EXPECT_EQ(zones.empty(), c.first.empty()) << c.key;
        EXPECT_EQ(key, c.spelled);
    }
}

// --zone's Windows names where Windows cannot be asked: as CLDR says.
TEST(WindowsZone, AKeyWithoutWindowsIsCldrsFirst) {
    const std::pair<const char*, const char*> cases[] = {
        {"Eastern Standard Time", "America/New_York"},
        {"india standard time", "Asia/Calcutta"},
        {"W. Europe Standard Time", "Europe/Berlin"},
        // Rows CLDR 48 mends: Debian 12's CLDR 41 gave Almaty and Chihuahua.
        {"Central Asia Standard Time", "Asia/Bishkek"},
        {"Mountain Standard Time (Mexico)", "America/Mazatlan"},
    };
    for (const auto& [key, expected] : cases) {
        std::string spelled = key, name;
        TimeZone zone;
        EXPECT_TRUE(zoneOfWindowsKey(spelled, "001", nullptr, zone, name)) << key;
        EXPECT_EQ(name, expected);
    }
    std::string unknown = "Kelvane Standard Time", name;
    TimeZone zone;
    EXPECT_FALSE(zoneOfWindowsKey(unknown, "001", nullptr, zone, name));
}

}  // namespace
}  // namespace kelvane::zone
