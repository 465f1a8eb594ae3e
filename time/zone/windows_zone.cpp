// Windows' zone keys to IANA zones, each checked against Windows' own rule.
#include "windows_zone.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "time/civil.h"
#include "time/shown.h"
#include "windows_zone_table.h"
#include "zone_files.h"

namespace kelvane::zone {
namespace {

// Changes only A to Z, whatever the locale, so the bytes of a UTF-8 sequence pass through as they
// are.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// As the table is sorted: ASCII letters without case.
int compareKeys(std::string_view a, std::string_view b) {
    // Where one key begins the other, the shorter sorts first: "Central Standard Time" against
    // "Central Standard Time (Mexico)" gives -1. The binary search in windowsZoneCandidates needs
    // exactly the order kKeys is sorted in, so a change here without one to the table would make
    // it miss keys.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t k = 0; k < n; ++k) {
        if (lower(a[k]) != lower(b[k])) {
            return lower(a[k]) < lower(b[k]) ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// Splits a row at its spaces and appends the names not yet in `out`. A name keeps the place of its
// first mention, which lets windowsZoneCandidates go over the same rows twice without repeats.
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
    // A date with a year stands for itself: neither `year` nor dayOfWeek is looked at.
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
    // The inner remainder is negative for days before 1970, so 7 is added and the remainder taken
    // again to land in 0..6.
    const std::int64_t firstWeekday = ((first + 4) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
    // The bracket is the days from the 1st to the first such weekday. March 2025 began on a
    // Saturday (6), so for Sunday (0) it is (0 - 6 + 7) % 7 = 1, the 2nd, and day = 2 adds 7 for
    // the 9th.
    days = first + (d.dayOfWeek - firstWeekday + 7) % 7 + std::int64_t{d.day - 1} * 7;
    // Day 5 can run past the month: in October 2025 the first Sunday is the 5th, 28 days on is 2
    // November, and one step back gives the 26th.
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
    // Half a second or more rounds up, so 23:59:59.999 gives 86399 + 1 = 86400, the midnight that
    // ends the day. The result is thus 0..86400, not 0..86399.
    seconds = d.hour * 3600 + d.minute * 60 + d.second + (d.milliseconds >= 500 ? 1 : 0);
    return true;
}

// The reason for a refusal is dropped: to the caller, a name the database lacks and a file the
// engine does not read are both just a candidate to pass over.
bool loadNamed(const std::string& name, TimeZone& zone) {
    std::string bytes, why;
    return readZone(name, bytes) && zone.loadTzif(bytes, why);
}

// "+05:30"
}  // namespace

// Out of line, so that the class's table of functions is in one place.
WindowsSystem::~WindowsSystem() = default;

std::vector<std::string> windowsKeys() {
    std::vector<std::string> keys;
    keys.reserve(windows::kKeyCount);
    for (std::size_t k = 0; k < windows::kKeyCount; ++k) {
        keys.emplace_back(windows::kKeys[k].name);
    }
    return keys;
}

std::vector<std::string> windowsZoneCandidates(std::string& key, std::string_view territory) {
    const windows::Key* begin = windows::kKeys;
    const windows::Key* end = begin + windows::kKeyCount;
    // Finds the first key not below the one asked for, which may be a different key or the end of
    // the table, hence the test for equality after it.
    const windows::Key* found = std::lower_bound(
        begin, end, key,
        [](const windows::Key& k, std::string_view n) { return compareKeys(k.name, n) < 0; });
    std::vector<std::string> zones;
    if (found == end || compareKeys(found->name, key) != 0) {
        return zones;
    }
    // Written only on a match; an unknown key keeps the caller's spelling.
    key = found->name;
    const windows::Row* rows = windows::kRows + found->firstRow;
    const std::size_t n = found->rowCount;
    // The order of the passes is the order of preference, as zoneOfWindowsKey takes the first
    // candidate that fits. An empty territory is skipped and leaves the key's own row in front.
    for (const std::string_view wanted : {territory, std::string_view("001")}) {
        for (std::size_t k = 0; k < n; ++k) {
            if (!wanted.empty() && wanted == rows[k].territory) {
                addZones(rows[k].zones, zones);
            }
        }
    }
    // Goes over all the rows, those above included; addZones drops what is already listed.
    for (std::size_t k = 0; k < n; ++k) {
        addZones(rows[k].zones, zones);
    }
    return zones;
}

// With bias 300, standardBias 0 and daylightBias -60, standard is -18000 and daylight -14400.
// Summer time from 02:00 on 9 March 2025 then begins at 7200 + 18000 = 25200 seconds into that
// day, 07:00 UTC. On false, `out` may be partly written and must not be used.
bool yearOfRule(const WindowsRule& rule, int year, WindowsYear& out) {
    constexpr std::int32_t kMostBias = 24 * 60;
    if (year < 1601 || year > 30827 || rule.bias <= -kMostBias || rule.bias >= kMostBias ||
        rule.standardBias <= -kMostBias || rule.standardBias >= kMostBias ||
        rule.daylightBias <= -kMostBias || rule.daylightBias >= kMostBias) {
        return false;
    }
    // Sums of two biases: below two days in seconds.
    out.standard = -(rule.bias + rule.standardBias) * 60;
    out.daylight = -(rule.bias + rule.daylightBias) * 60;
    out.changes = rule.standardDate.month != 0 && rule.daylightDate.month != 0;
    out.into = out.outOf = 0;
    if (out.changes) {
        std::int64_t intoDay = 0, outDay = 0, intoTime = 0, outTime = 0;
        if (!dayOf(rule.daylightDate, year, intoDay) || !dayOf(rule.standardDate, year, outDay) ||
            !timeOf(rule.daylightDate, intoTime) || !timeOf(rule.standardDate, outTime)) {
            return false;
        }
        // Each written in the local time it ends.
        out.into = intoDay * 86400 + intoTime - out.standard;
        out.outOf = outDay * 86400 + outTime - out.daylight;
    }
    return true;
}

std::int32_t offsetInYear(const WindowsYear& y, std::int64_t t) {
    // Each change belongs to the time it starts. With `into` before `outOf`, summer is the stretch
    // between them; otherwise it is all but the stretch from `outOf` to `into`, so it holds at
    // both ends of the year. Without changes the answer is standard time.
    const bool summer =
        y.changes && (y.into < y.outOf ? t >= y.into && t < y.outOf : !(t >= y.outOf && t < y.into));
    return summer ? y.daylight : y.standard;
}

bool agreesWithRule(TimeZone& zone, const WindowsRule& rule, int year) {
    WindowsYear y;
    if (!yearOfRule(rule, year, y)) {
        return false;
    }
    // Every hour of the year, and each side of the changes to the second.
    const std::int64_t from = daysFromCivil(year, 1, 1) * 86400,
                       until = daysFromCivil(year + 1, 1, 1) * 86400;
    const std::int64_t edges[] = {y.into - 1, y.into, y.outOf - 1, y.outOf};
    // 8760 in a common year, 8784 in a leap year. Indexes from here on pick from `edges`, which
    // mean something only where the rule has changes.
    const std::int64_t hours = (until - from) / 3600;
    for (std::int64_t k = 0; k < hours + (y.changes ? 4 : 0); ++k) {
        const std::int64_t t = k < hours ? from + k * 3600 : edges[k - hours];
        std::int32_t offset = 0;
        // An instant the zone has no answer for counts as disagreement.
        if (zone.offsetAt(t, offset) != ZoneAnswer::ok || offset != offsetInYear(y, t)) {
            return false;
        }
    }
    return true;
}

ZoneAnswer WindowsRuleZone::offsetAt(std::int64_t seconds, std::int32_t& offset) {
    if (seconds < firstCovered()) {
        return ZoneAnswer::beforeCover;
    }
    if (seconds > lastCovered()) {
        return ZoneAnswer::afterCover;
    }
    // Division rounds toward zero, so negative seconds are shifted first: -1 becomes -86400 /
    // 86400 = -1, the last day of 1969, not day 0.
    const int year = static_cast<int>(civilFromDays((seconds >= 0 ? seconds : seconds - 86399) / 86400).year);
    if (year != cachedYear_) {
        WindowsRule rule;
        // Set before the rule is asked for, so a year without a usable rule is remembered too and
        // Windows is not asked again for each instant in it.
        cachedYear_ = year;
        cachedValid_ = system_->ruleOf(key_, year, rule) && yearOfRule(rule, year, cached_);
    }
    if (!cachedValid_) {
        return ZoneAnswer::failed;
    }
    offset = offsetInYear(cached_, seconds);
    return ZoneAnswer::ok;
}

// The years SYSTEMTIME holds, 1601 to 30827, of which instants reach 0001..9999.
std::int64_t WindowsRuleZone::firstCovered() const {
    return daysFromCivil(1601, 1, 1) * 86400;
}

std::int64_t WindowsRuleZone::lastCovered() const {
    // No upper limit, so the afterCover test in offsetAt does not fire for this class.
    return std::numeric_limits<std::int64_t>::max();
}

bool zoneOfWindowsKey(std::string& key, std::string_view territory, WindowsSystem* system, TimeZone& zone,
                      std::string& name) {
    // Comes before ruleOf, because it puts the key into Windows' own spelling.
    const std::vector<std::string> candidates = windowsZoneCandidates(key, territory);
    WindowsRule rule;
    const int year = system != nullptr ? system->currentYear() : 0;
    const bool checked = system != nullptr && system->ruleOf(key, year, rule);
    for (const std::string& candidate : candidates) {
        // Each try loads into the same `zone`, so after a false return it may hold a candidate
        // that loaded but did not agree. `name` is set only on success.
        if (loadNamed(candidate, zone) && (!checked || agreesWithRule(zone, rule, year))) {
            name = candidate;
            return true;
        }
    }
    return false;
}

WindowsZoneFound zoneOfWindowsSystem(WindowsSystem& system, TimeZone& zone,
                                     std::unique_ptr<ZoneSource>& ruleZone, std::string& described,
                                     std::string& warning) {
    std::string key = system.zoneKey();
    const std::string territory = system.territory();
    if (key.empty()) {
        warning =
            "Windows names no zone key for the system's zone; local time comes from the run-time, which "
            "applies this year's rule to every year and knows nothing before 1970";
        return WindowsZoneFound::none;
    }
    // What Windows containers report for the key UTC.
    if (compareKeys(key, "Coordinated Universal Time") == 0) {
        key = "UTC";
    }
    // Also spells the key as Windows does.
    const std::vector<std::string> candidates = windowsZoneCandidates(key, territory);
    // A mapping is trusted only once held against this rule.
    WindowsRule rule;
    WindowsYear thisYear;
    // Without a rule the mapping is not used at all, unlike in zoneOfWindowsKey, which then takes
    // the first candidate that loads.
    if (!system.ruleOf(key, system.currentYear(), rule) ||
        !yearOfRule(rule, system.currentYear(), thisYear)) {
        warning = "Windows gives no rule for its zone \"" + key +
                  "\"; local time comes from the run-time, which applies this year's rule to every year and "
                  "knows nothing before 1970";
        return WindowsZoneFound::none;
    }
    // Must come before the candidates are tried: their zones would bring summer time back.
    if (system.daylightSavingDisabled()) {
        // Standard time all year, whatever the key's zone does.
        const std::int32_t offset = thisYear.standard;
        std::string shown = shownOffset(offset), abbreviation = shown;
        // The name goes in angle brackets because POSIX allows digits and signs in a name only
        // there.
        abbreviation.erase(std::remove(abbreviation.begin(), abbreviation.end(), ':'), abbreviation.end());
        // POSIX counts west as positive.
        std::string posix = "<" + abbreviation + ">" + shownOffset(-offset);
        zone.loadRule(posix);
        described = "UTC" + shown + " (the system's zone, Windows key \"" + key +
                    "\" with daylight saving time switched off)";
        return WindowsZoneFound::engine;
    }
    std::string name;
    if (!candidates.empty() && zoneOfWindowsKey(key, territory, &system, zone, name)) {
        described = name + " (the system's zone, Windows key \"" + key + "\"" +
                    (territory.empty() ? std::string{} : ", territory " + territory) + ")";
        return WindowsZoneFound::engine;
    }
    // Windows' own rule, year by year, rather than the run-time's one rule
    // for every year.
    warning = (candidates.empty() ? "Windows' zone \"" + key + "\" is not one CLDR maps to an IANA zone"
                                  : "no IANA zone CLDR gives for Windows' zone \"" + key +
                                        "\" agrees with Windows' rule this year") +
              "; local time comes from Windows' own rule for each year, as Windows keeps it";
    described = "Windows' rule for \"" + key + "\" (the system's zone)";
    // The new zone keeps the address of `system`, and its clones copy that address, so `system`
    // must outlive them all.
    ruleZone = std::make_unique<WindowsRuleZone>(system, key);
    return WindowsZoneFound::windowsRule;
}

}  // namespace kelvane::zone
