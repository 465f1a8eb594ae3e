// Windows' zones as the engine's: a zone key ("Eastern Standard Time") to
// the IANA zone CLDR maps it to, held against the rule Windows itself has
// for the key this year. What Windows is asked sits behind WindowsSystem,
// which tests fake.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "time_zone.h"

namespace kelvane::zone {

// A SYSTEMTIME of a zone rule: with year 0, the day-th (5: the last)
// dayOfWeek (Sunday 0) of the month; else that date. Local time.
struct WindowsDate {
    int year = 0, month = 0, dayOfWeek = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
};

// A TIME_ZONE_INFORMATION's rule: UTC is local time plus the bias, in
// minutes; a month of 0 in either date is no summer time.
struct WindowsRule {
    std::int32_t bias = 0, standardBias = 0, daylightBias = 0;
    WindowsDate standardDate, daylightDate;  // into standard time, into summer time
};

class WindowsSystem {
public:
    virtual ~WindowsSystem();
    // The zone key Windows is set to (UTF-8), empty where it gives none.
    virtual std::string zoneKey() = 0;
    // The user's territory as ISO 3166 letters, empty where not known.
    virtual std::string territory() = 0;
    // "Adjust for daylight saving time automatically" switched off.
    virtual bool daylightSavingDisabled() = 0;
    // The key's rule for a year; false where Windows has none.
    virtual bool ruleOf(const std::string& key, int year, WindowsRule& rule) = 0;
    virtual int currentYear() = 0;
};

// The IANA zones CLDR gives for a key, matched without case: the
// territory's row, then the key's own (001), then every other row's; empty
// for a key CLDR does not know. `key` becomes Windows' own spelling.
std::vector<std::string> windowsZoneCandidates(std::string& key, std::string_view territory);

// Every key CLDR knows, in Windows' own spelling, in the table's order
// (ASCII letters without case).
std::vector<std::string> windowsKeys();

// A rule worked out for a year: its two offsets and, where it changes,
// the UTC instants of its changes.
struct WindowsYear {
    std::int32_t standard = 0, daylight = 0;  // local time less UTC, in seconds
    bool changes = false;
    std::int64_t into = 0, outOf = 0;  // summer time from, standard time from
};

// False for fields no rule has (biases of a day or more, impossible dates).
bool yearOfRule(const WindowsRule& rule, int year, WindowsYear& out);

// The offset at an instant of that year, the two changes taken in their
// order that year (the end first in a southern summer).
std::int32_t offsetInYear(const WindowsYear& year, std::int64_t seconds);

// Whether the zone has the rule's offsets and changes all through the year.
bool agreesWithRule(TimeZone& zone, const WindowsRule& rule, int year);

// A key as a zone: the first candidate that agrees with the key's rule
// where `system` has one, else the first CLDR gives. False for a key with
// no candidate that agrees, or none that the database holds.
bool zoneOfWindowsKey(std::string& key, std::string_view territory, WindowsSystem* system, TimeZone& zone,
                      std::string& name);

// Windows' own rule for a key, asked for each year an instant falls in (UTC
// years, as Windows keeps a rule per year for many zones): where no IANA
// zone stands for the key. No abbreviations: Windows names none.
class WindowsRuleZone final : public ZoneSource {
public:
    WindowsRuleZone(WindowsSystem& system, std::string key) : system_(&system), key_(std::move(key)) {}

    ZoneAnswer offsetAt(std::int64_t seconds, std::int32_t& offset) override;
    std::int64_t firstCovered() const override;
    std::int64_t lastCovered() const override;
    std::unique_ptr<ZoneSource> clone() const override { return std::make_unique<WindowsRuleZone>(*this); }

private:
    WindowsSystem* system_;
    std::string key_;
    int cachedYear_ = 0;  // none yet
    bool cachedValid_ = false;
    WindowsYear cached_;
};

enum class WindowsZoneFound {
    engine,       // an IANA zone, in `zone`
    windowsRule,  // Windows' own rule for the key, year by year, in `rule`
    none,         // the run-time's local time must stand in
};

// The zone Windows is set to, with what it is and, but for an IANA zone
// that agrees, the warning.
WindowsZoneFound zoneOfWindowsSystem(WindowsSystem& system, TimeZone& zone, std::unique_ptr<ZoneSource>& rule,
                                     std::string& described, std::string& warning);

}  // namespace kelvane::zone
