// Windows' zones as the engine's: a zone key ("Eastern Standard Time") to
// the IANA zone CLDR maps it to, held against the rule Windows itself has
// for the key this year. What Windows is asked sits behind WindowsSystem,
// which tests fake.
#pragma once

#include <cstdint>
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

// Whether the zone has the rule's offsets and changes all through the year.
bool agreesWithRule(TimeZone& zone, const WindowsRule& rule, int year);

// A key as a zone: the first candidate that agrees with the key's rule
// where `system` has one, else the first CLDR gives. False for a key with
// no candidate that agrees, or none that the database holds.
bool zoneOfWindowsKey(std::string& key, std::string_view territory, WindowsSystem* system, TimeZone& zone,
                      std::string& name);

// The zone Windows is set to, from the engine; false, with the warning,
// where the run-time's local time must stand in.
bool zoneOfWindowsSystem(WindowsSystem& system, TimeZone& zone, std::string& described, std::string& warning);

}  // namespace kelvane::zone
