// Windows' zone keys to IANA zones, each checked against Windows' own rule.
#include "windows_zone.h"

#include <algorithm>
#include <cstdio>

#include "time/civil.h"
#include "windows_zone_table.h"
#include "zone_files.h"

namespace kelvane::zone {
namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// As the table is sorted: ASCII letters without case.
int compareKeys(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t k = 0; k < n; ++k) {
        if (lower(a[k]) != lower(b[k])) {
            return lower(a[k]) < lower(b[k]) ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

void addZones(std::string_view zones, std::vector<std::string>& out) {
    while (!zones.empty()) {
        const std::size_t space = zones.find(' ');
        const std::string name(zones.substr(0, space));
        if (std::find(out.begin(), out.end(), name) == out.end()) {
            out.push_back(name);
        }
        zones = space == std::string_view::npos ? std::string_view{} : zones.substr(space + 1);
    }
}

// The local midnight a rule's date falls on, in days; false for fields
// no rule has.
bool dayOf(const WindowsDate& d, int year, std::int64_t& days) {
    if (d.month < 1 || d.month > 12) {
        return false;
    }
    if (d.year != 0) {
        if (d.year < 1601 || d.year > 30827 || d.day < 1 || d.day > daysInMonth(d.year, d.month)) {
            return false;
        }
        days = daysFromCivil(d.year, d.month, d.day);
        return true;
    }
    if (d.day < 1 || d.day > 5 || d.dayOfWeek < 0 || d.dayOfWeek > 6) {
        return false;
    }
    const std::int64_t first = daysFromCivil(year, d.month, 1);
    const std::int64_t firstWeekday = ((first + 4) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
    days = first + (d.dayOfWeek - firstWeekday + 7) % 7 + std::int64_t{d.day - 1} * 7;
    while (days >= first + daysInMonth(year, d.month)) {
        days -= 7;  // the fifth is the last
    }
    return true;
}

// Seconds after local midnight; 23:59:59.999 is Windows' way of saying midnight.
bool timeOf(const WindowsDate& d, std::int64_t& seconds) {
    if (d.hour < 0 || d.hour > 23 || d.minute < 0 || d.minute > 59 || d.second < 0 || d.second > 59 ||
        d.milliseconds < 0 || d.milliseconds > 999) {
        return false;
    }
    seconds = d.hour * 3600 + d.minute * 60 + d.second + (d.milliseconds >= 500 ? 1 : 0);
    return true;
}

bool loadNamed(const std::string& name, TimeZone& zone) {
    std::string bytes, why;
    return readZone(name, bytes) && zone.loadTzif(bytes, why);
}

// "+05:30"
std::string shownOffset(std::int32_t seconds) {
    const std::int32_t minutes = (seconds < 0 ? -seconds : seconds) / 60;
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d:%02d", seconds < 0 ? '-' : '+', minutes / 60 % 100,
                  minutes % 60);
    return text;
}

}  // namespace

// Out of line, so that the class's table of functions is in one place.
WindowsSystem::~WindowsSystem() = default;

std::vector<std::string> windowsZoneCandidates(std::string& key, std::string_view territory) {
    const windows::Key* begin = windows::kKeys;
    const windows::Key* end = begin + windows::kKeyCount;
    const windows::Key* found = std::lower_bound(
        begin, end, key,
        [](const windows::Key& k, std::string_view n) { return compareKeys(k.name, n) < 0; });
    std::vector<std::string> zones;
    if (found == end || compareKeys(found->name, key) != 0) {
        return zones;
    }
    key = found->name;
    const windows::Row* rows = windows::kRows + found->firstRow;
    const std::size_t n = found->rowCount;
    for (const std::string_view wanted : {territory, std::string_view("001")}) {
        for (std::size_t k = 0; k < n; ++k) {
            if (!wanted.empty() && wanted == rows[k].territory) {
                addZones(rows[k].zones, zones);
            }
        }
    }
    for (std::size_t k = 0; k < n; ++k) {
        addZones(rows[k].zones, zones);
    }
    return zones;
}

bool agreesWithRule(TimeZone& zone, const WindowsRule& rule, int year) {
    constexpr std::int32_t kMostBias = 24 * 60;
    if (year < 1601 || year > 30827 || rule.bias <= -kMostBias || rule.bias >= kMostBias ||
        rule.standardBias <= -kMostBias || rule.standardBias >= kMostBias ||
        rule.daylightBias <= -kMostBias || rule.daylightBias >= kMostBias) {
        return false;
    }
    const std::int32_t standard = -(rule.bias + rule.standardBias) * 60;
    const std::int32_t daylight = -(rule.bias + rule.daylightBias) * 60;
    const bool changes = rule.standardDate.month != 0 && rule.daylightDate.month != 0;
    std::int64_t into = 0, outOf = 0;  // UTC: summer time from, standard time from
    if (changes) {
        std::int64_t intoDay = 0, outDay = 0, intoTime = 0, outTime = 0;
        if (!dayOf(rule.daylightDate, year, intoDay) || !dayOf(rule.standardDate, year, outDay) ||
            !timeOf(rule.daylightDate, intoTime) || !timeOf(rule.standardDate, outTime)) {
            return false;
        }
        // Each written in the local time it ends.
        into = intoDay * 86400 + intoTime - standard;
        outOf = outDay * 86400 + outTime - daylight;
    }
    // Every hour of the year, and each side of the changes to the second.
    const std::int64_t from = daysFromCivil(year, 1, 1) * 86400,
                       until = daysFromCivil(year + 1, 1, 1) * 86400;
    const std::int64_t edges[] = {into - 1, into, outOf - 1, outOf};
    const std::int64_t hours = (until - from) / 3600;
    for (std::int64_t k = 0; k < hours + (changes ? 4 : 0); ++k) {
        const std::int64_t t = k < hours ? from + k * 3600 : edges[k - hours];
        const bool summer = changes && (into < outOf ? t >= into && t < outOf : !(t >= outOf && t < into));
        std::int32_t offset = 0;
        if (zone.offsetAt(t, offset) != ZoneAnswer::ok || offset != (summer ? daylight : standard)) {
            return false;
        }
    }
    return true;
}

bool zoneOfWindowsKey(std::string& key, std::string_view territory, WindowsSystem* system, TimeZone& zone,
                      std::string& name) {
    const std::vector<std::string> candidates = windowsZoneCandidates(key, territory);
    WindowsRule rule;
    const int year = system != nullptr ? system->currentYear() : 0;
    const bool checked = system != nullptr && system->ruleOf(key, year, rule);
    for (const std::string& candidate : candidates) {
        if (loadNamed(candidate, zone) && (!checked || agreesWithRule(zone, rule, year))) {
            name = candidate;
            return true;
        }
    }
    return false;
}

bool zoneOfWindowsSystem(WindowsSystem& system, TimeZone& zone, std::string& described, std::string& warning) {
    std::string key = system.zoneKey();
    const std::string territory = system.territory();
    const std::string fallback =
        "; local time comes from the run-time, which applies this year's rule to every year and "
        "knows nothing before 1970 (--zone NAME or TZ gives the zone's whole history)";
    if (key.empty()) {
        warning = "Windows names no zone key for the system's zone" + fallback;
        return false;
    }
    // What Windows containers report for the key UTC.
    if (compareKeys(key, "Coordinated Universal Time") == 0) {
        key = "UTC";
    }
    // Also spells the key as Windows does.
    const std::vector<std::string> candidates = windowsZoneCandidates(key, territory);
    // A mapping is trusted only once held against this rule.
    WindowsRule rule;
    if (!system.ruleOf(key, system.currentYear(), rule)) {
        warning = "Windows gives no rule for its zone \"" + key + "\"" + fallback;
        return false;
    }
    if (system.daylightSavingDisabled()) {
        // Standard time all year, whatever the key's zone does.
        if (rule.bias + rule.standardBias <= -24 * 60 || rule.bias + rule.standardBias >= 24 * 60) {
            warning = "Windows gives no rule for its zone \"" + key + "\"" + fallback;
            return false;
        }
        const std::int32_t offset = -(rule.bias + rule.standardBias) * 60;
        std::string shown = shownOffset(offset), abbreviation = shown;
        abbreviation.erase(std::remove(abbreviation.begin(), abbreviation.end(), ':'), abbreviation.end());
        // POSIX counts west as positive.
        std::string posix = "<" + abbreviation + ">" + shownOffset(-offset);
        zone.loadRule(posix);
        described = "UTC" + shown + " (the system's zone, Windows key \"" + key +
                    "\" with daylight saving time switched off)";
        return true;
    }
    std::string name;
    if (candidates.empty()) {
        warning = "Windows' zone \"" + key + "\" is not one CLDR maps to an IANA zone" + fallback;
        return false;
    }
    if (!zoneOfWindowsKey(key, territory, &system, zone, name)) {
        warning = "no IANA zone CLDR gives for Windows' zone \"" + key +
                  "\" agrees with Windows' rule this year" + fallback;
        return false;
    }
    described = name + " (the system's zone, Windows key \"" + key + "\"" +
                (territory.empty() ? std::string{} : ", territory " + territory) + ")";
    return true;
}

}  // namespace kelvane::zone
