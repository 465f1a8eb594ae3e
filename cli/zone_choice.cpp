// The zone the script modes convert in.
#include "zone_choice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "text/dates.h"
#include "time/shown.h"
#include "time/zone/system_zone.h"
#include "time/zone/time_zone.h"
#include "time/zone/windows_zone.h"
#include "time/zone/zone_files.h"

namespace kelvane {
namespace {

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameWithoutCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// A name as the nearest names are sought: ASCII letters without case, a
// space as "_" (New York, New_York).
std::string folded(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        c = c == ' ' ? '_' : lowerAscii(c);
    }
    return out;
}

// Damerau-Levenshtein distance (the optimal string alignment one: an
// insertion, a deletion, a change or two neighbours swapped each cost 1).
std::size_t editDistance(std::string_view a, std::string_view b) {
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::size_t> before(m + 1), last(m + 1), now(m + 1);
    for (std::size_t j = 0; j <= m; ++j) {
        last[j] = j;
    }
    for (std::size_t i = 1; i <= n; ++i) {
        now[0] = i;
        for (std::size_t j = 1; j <= m; ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            now[j] = std::min({last[j] + 1, now[j - 1] + 1, last[j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                now[j] = std::min(now[j], before[j - 2] + 1);
            }
        }
        std::swap(before, last);
        std::swap(last, now);
    }
    return last[m];
}

}  // namespace

std::vector<std::string> nearestZoneNames(std::string_view typed, bool windowsKeys) {
    const std::string wanted = folded(typed);
    const std::size_t limit = std::clamp<std::size_t>(wanted.size() / 4, 1, 3);
    const bool path = typed.find('/') != std::string_view::npos;
    struct Near {
        std::size_t distance;
        std::string name;
    };
    std::vector<Near> near;
    const auto consider = [&](const std::string& name, std::string_view part) {
        const std::string candidate = folded(part);
        const std::size_t apart = candidate.size() > wanted.size() ? candidate.size() - wanted.size()
                                                                   : wanted.size() - candidate.size();
        if (apart > limit) {
            return;  // as far apart at least
        }
        const std::size_t distance = editDistance(wanted, candidate);
        if (distance <= limit && distance < wanted.size()) {
            near.push_back({distance, name});
        }
    };
    for (const std::string& name : zone::zoneNames()) {
        consider(name, name);
        // A city alone (Paris, new york) against the names' last parts.
        const std::size_t slash = name.rfind('/');
        if (!path && slash != std::string::npos) {
            consider(name, std::string_view(name).substr(slash + 1));
        }
    }
    if (windowsKeys) {
        for (const std::string& key : zone::windowsKeys()) {
            consider(key, key);
        }
    }
    std::sort(near.begin(), near.end(), [](const Near& a, const Near& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.name < b.name;
    });
    std::vector<std::string> names;
    for (const Near& n : near) {
        if (names.size() == 3) {
            break;
        }
        if (std::find(names.begin(), names.end(), n.name) == names.end()) {
            names.push_back(n.name);
        }
    }
    return names;
}

bool fixedOffset(std::string_view text, std::int32_t& seconds, std::string& shown, std::string& rule) {
    if (text == "Z" || text == "z") {
        seconds = 0;
        shown.assign(1, 'Z');
        rule.assign("UTC0", 4);  // as Etc/UTC names it
        return true;
    }
    const auto digit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
    if (text.empty() || (text[0] != '+' && text[0] != '-') || !digit(1) || !digit(2)) {
        return false;
    }
    int minutes = 0;
    if (text.size() == 5 && digit(3) && digit(4)) {
        minutes = (text[3] - '0') * 10 + (text[4] - '0');
    } else if (text.size() == 6 && text[3] == ':' && digit(4) && digit(5)) {
        minutes = (text[4] - '0') * 10 + (text[5] - '0');
    } else if (text.size() != 3) {
        return false;
    }
    const int hours = (text[1] - '0') * 10 + (text[2] - '0');
    if (hours > 23 || minutes > 59) {
        return false;
    }
    // -00:00 is zero too, written +00:00.
    const bool west = text[0] == '-' && (hours != 0 || minutes != 0);
    seconds = (west ? -1 : 1) * (hours * 3600 + minutes * 60);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%c%02d:%02d", west ? '-' : '+', hours, minutes);
    shown = buffer;
    // The abbreviation as tzdata's Etc zones write one ("+09", "-0530"), and
    // POSIX's sign, west of Greenwich positive.
    char abbreviation[16];
    if (minutes == 0) {
        std::snprintf(abbreviation, sizeof abbreviation, "%c%02d", west ? '-' : '+', hours);
    } else {
        std::snprintf(abbreviation, sizeof abbreviation, "%c%02d%02d", west ? '-' : '+', hours, minutes);
    }
    std::snprintf(buffer, sizeof buffer, "<%s>%s%d:%02d", abbreviation, west || seconds == 0 ? "" : "-",
                  hours, minutes);
    rule = buffer;
    return true;
}

std::string windowsKeyList() {
    std::vector<std::string> keys = zone::windowsKeys();
    std::sort(keys.begin(), keys.end());
    std::string text;
    for (std::string key : keys) {
        zone::TimeZone zone;
        std::string iana;
        // As --zone takes the key: CLDR's zone for territory 001.
        if (zone::zoneOfWindowsKey(key, "001", nullptr, zone, iana)) {
            text.append(key).append("\t").append(iana);
            // "UTC+12" is a POSIX rule first, as in TZ: 12 hours west, not the key's zone.
            std::string bytes;
            zone::TimeZone rule;
            if (!zone::readZone(key, bytes) && rule.loadRule(key)) {
                text.append("\t(--zone reads '")
                    .append(key)
                    .append("' as a POSIX rule; write ")
                    .append(iana)
                    .append(")");
            }
            text.push_back('\n');
        }
    }
    return text;
}

namespace {

// "UTC+9", "GMT-5:30" (of any case, and GMT+9 as tzdata's link too): POSIX's
// sign, west of Greenwich positive. Empty for any other name, and for zero.
std::string signWarning(std::string_view name) {
    if (name.size() < 5 ||
        !(sameWithoutCase(name.substr(0, 3), "utc") || sameWithoutCase(name.substr(0, 3), "gmt")) ||
        (name[3] != '+' && name[3] != '-')) {
        return {};
    }
    std::size_t k = 4;
    int hours = 0, minutes = 0, digits = 0;
    for (; k < name.size() && name[k] >= '0' && name[k] <= '9' && digits < 2; ++k, ++digits) {
        hours = hours * 10 + (name[k] - '0');
    }
    if (digits == 0) {
        return {};
    }
    if (k < name.size()) {
        if (k + 3 != name.size() || name[k] != ':' || name[k + 1] < '0' || name[k + 1] > '5' ||
            name[k + 2] < '0' || name[k + 2] > '9') {
            return {};
        }
        minutes = (name[k + 1] - '0') * 10 + (name[k + 2] - '0');
    }
    if (hours == 0 && minutes == 0) {
        return {};
    }
    const bool west = name[3] == '+';
    std::string amount;
    if (hours != 0) {
        amount = std::to_string(hours) + (hours == 1 ? " hour" : " hours");
    }
    if (minutes != 0) {
        if (!amount.empty()) {
            amount.push_back(' ');
        }
        amount.append(std::to_string(minutes)).append(" minutes");
    }
    char iso[16], other[16];
    std::snprintf(iso, sizeof iso, "%c%02d:%02d", west ? '-' : '+', hours, minutes);
    std::snprintf(other, sizeof other, "%c%02d:%02d", west ? '+' : '-', hours, minutes);
    std::string otherRule(name);
    otherRule[3] = west ? '-' : '+';
    std::string etc, bytes;
    if (minutes == 0) {
        etc = std::string("Etc/GMT") + (west ? '-' : '+') + std::to_string(hours);
        if (!zone::readZone(etc, bytes)) {
            etc.clear();
        }
    }
    return "zone '" + shownValue(name) + "' is " + amount + (west ? " west" : " east") + " of UTC (" + iso +
           "), as POSIX signs offsets; for " + amount + (west ? " east" : " west") + " write " + other +
           " or " + otherRule + (etc.empty() ? "" : " (" + etc + ")");
}

// The zones of the database whose names are `name` without case.
std::vector<std::string> namesWithoutCase(std::string_view name) {
    std::vector<std::string> found;
    if (!zone::isZoneName(name)) {
        return found;
    }
    for (const std::string& listed : zone::zoneNames()) {
        if (sameWithoutCase(listed, name)) {
            found.push_back(listed);
        }
    }
    return found;
}

// An IANA name or link (in any case where one zone alone has it), ":NAME",
// a zone file's path, an ISO 8601 offset, or a POSIX TZ string; from
// --zone also a Windows zone key. `kind` says which it was; `warning` is
// for a name whose offset's sign people take the other way.
bool load(std::string name, bool windowsKeys, zone::TimeZone& out, std::string& why, std::string& shown,
          std::string& kind, std::string& warning) {
    shown = name;
    if (name.starts_with(':')) {
        name.erase(0, 1);
    }
    if (zone::isLeapSecondZone(name)) {
        why = zone::kCountsLeapSeconds;
        return false;
    }
    std::string bytes;
    if (zone::readZone(name, bytes)) {
        kind.clear();
        warning = signWarning(name);
        return out.loadTzif(bytes, why);
    }
    if (name.starts_with('/') && zone::readZoneFile(name, bytes)) {
        kind = ", a zone file";
        return out.loadTzif(bytes, why);
    }
    std::int32_t seconds = 0;
    std::string rule;
    if (fixedOffset(name, seconds, shown, rule)) {
        kind = ", a fixed offset";
        return out.loadRule(rule);
    }
    if ((name.starts_with('+') || name.starts_with('-')) && name.size() > 1 && name[1] >= '0' &&
        name[1] <= '9') {
        why =
            "is no offset ISO 8601 writes: +hh:mm, +hhmm or +hh (- west of UTC), hours 00 to 23, minutes 00 "
            "to 59";
        return false;
    }
    if (out.loadRule(name)) {
        kind = ", a POSIX rule";
        warning = signWarning(name);
        return true;
    }
    // After the rules, so that "est5edt" keeps its POSIX meaning.
    if (const std::vector<std::string> names = namesWithoutCase(name); names.size() == 1) {
        if (zone::readZone(names[0], bytes)) {
            shown = names[0];
            kind.clear();
            warning = signWarning(names[0]);
            return out.loadTzif(bytes, why);
        }
    } else if (names.size() > 1) {
        why = "is several zones' name without case (";
        for (std::size_t k = 0; k < names.size(); ++k) {
            why.append(k == 0 ? "" : ", ").append(names[k]);
        }
        why += "): write it as tzdata spells it";
        return false;
    }
    // After the rules, so that "UTC+12" keeps its POSIX meaning.
    std::string key = name, iana;
    if (!windowsKeys) {
        return false;
    }
    // CLDR's own zone for the key (territory 001), the same on every build:
    // a name typed is a name, whatever this machine's Windows holds for it.
    if (zone::zoneOfWindowsKey(key, "001", nullptr, out, iana)) {
        shown = iana;
        kind = ", Windows key \"" + key + "\"";
        return true;
    }
    return false;
}

// The name a zone loaded as `kind` is written by after a date.
std::string nameOf(const std::string& shown, const std::string& kind) {
    std::string bytes;
    if ((kind.empty() || kind.starts_with(", Windows key")) && zone::readZone(shown, bytes)) {
        return shown;
    }
    if (kind == ", a POSIX rule" && posixRuleWithSummerAt(shown, 0) == shown.size()) {
        return shown;
    }
    return {};
}

// What a warning about the system's zone ends with.
constexpr std::string_view kWholeHistory = " (--zone NAME or TZ gives the zone's whole history)";

// "(nearest: Europe/Paris; " where some names are near, else "(".
std::string nearestPart(std::string_view typed, bool windowsKeys) {
    const std::vector<std::string> names = nearestZoneNames(typed, windowsKeys);
    std::string text = "(";
    for (std::size_t k = 0; k < names.size(); ++k) {
        text.append(k == 0 ? "nearest: " : ", ").append(shownValue(names[k]));
    }
    return names.empty() ? text : text + "; ";
}

}  // namespace

bool chooseZone(const std::optional<std::string>& zoneOption, ZoneChoice& choice, std::string& error,
                std::string_view option) {
    auto engine = std::make_unique<zone::TimeZone>();
    std::string why, shown, kind, warning;
    if (zoneOption) {
        if (!load(*zoneOption, true, *engine, why, shown, kind, warning)) {
            error = why.empty()
                        ? "unknown zone '" + shownValue(*zoneOption) + "' " + nearestPart(*zoneOption, true) +
                              "kelvane-convert --list-zones lists them)"
                        : "zone '" + shownValue(*zoneOption) + "' " + why;
            return false;
        }
        choice.described = shown + " (" + std::string(option) + kind + ")";
        choice.name = nameOf(shown, kind);
        choice.warning = warning;
    } else if (const char* tz = std::getenv("TZ"); tz != nullptr && tz[0] != '\0') {
        if (!load(tz, false, *engine, why, shown, kind, warning)) {
            error = "TZ '" + shownValue(tz) + "' " +
                    (why.empty() ? "is neither a zone kelvane-convert knows nor a POSIX TZ string " +
                                       nearestPart(tz, false)
                                 : why + " (") +
                    "--zone NAME sets one; kelvane-convert --list-zones lists them)";
            return false;
        }
        choice.described = shown + " (TZ" + kind + ")";
        choice.name = nameOf(shown, kind);
        choice.warning = warning;
    } else {
        std::unique_ptr<ZoneSource> other;
        switch (zone::loadSystemZone(*engine, other, choice.described, why)) {
            case zone::SystemZoneFound::engine:
                // "Europe/Paris (the system's zone, ...)": the name where the database has it.
                choice.name = nameOf(choice.described.substr(0, choice.described.find(" (")), "");
                break;
            case zone::SystemZoneFound::other:
                choice.zone = std::move(other);
                choice.warning = why + std::string(kWholeHistory);
                return true;
            case zone::SystemZoneFound::broken:
                error = why;
                return false;
            case zone::SystemZoneFound::platform:
                choice.zone = std::make_unique<PlatformZone>();
                choice.described = "the run-time's local time (the system's zone)";
                choice.warning = why + std::string(kWholeHistory);
                return true;
        }
    }
    choice.zone = std::move(engine);
    return true;
}

}  // namespace kelvane
