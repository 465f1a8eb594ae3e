// The zone the script modes convert in.
#include "zone_choice.h"

#include <cstdlib>

#include "time/dates.h"
#include "time/shown.h"
#include "time/zone/system_zone.h"
#include "time/zone/time_zone.h"
#include "time/zone/windows_zone.h"
#include "time/zone/windows_zone_table.h"
#include "time/zone/zone_files.h"

namespace kelvane {
namespace {

// An IANA name or link, ":NAME", a zone file's path, or a POSIX TZ string;
// from --zone also a Windows zone key. `kind` says which it was.
bool load(std::string name, bool windowsKeys, zone::TimeZone& out, std::string& why, std::string& shown,
          std::string& kind) {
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
        return out.loadTzif(bytes, why);
    }
    if (name.starts_with('/') && zone::readZoneFile(name, bytes)) {
        kind = ", a zone file";
        return out.loadTzif(bytes, why);
    }
    if (out.loadRule(name)) {
        kind = ", a POSIX rule";
        return true;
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

}  // namespace

std::string windowsKeysListed() {
    std::string text;
    for (std::size_t k = 0; k < zone::windows::kKeyCount; ++k) {
        std::string key = zone::windows::kKeys[k].name;
        const std::vector<std::string> zones = zone::windowsZoneCandidates(key, "001");
        text.append(key).push_back('\t');
        text.append(zones.empty() ? std::string() : zones.front()).push_back('\n');
    }
    return text;
}

bool chooseZone(const std::optional<std::string>& zoneOption, ZoneChoice& choice, std::string& error,
                std::string_view option) {
    auto engine = std::make_unique<zone::TimeZone>();
    std::string why, shown, kind;
    if (zoneOption) {
        if (!load(*zoneOption, true, *engine, why, shown, kind)) {
            error = why.empty() ? "unknown zone '" + shownValue(*zoneOption) +
                                      "' (kelvane-convert --list-zones lists them)"
                                : "zone '" + shownValue(*zoneOption) + "' " + why;
            return false;
        }
        choice.described = shown + " (" + std::string(option) + kind + ")";
        choice.name = nameOf(shown, kind);
    } else if (const char* tz = std::getenv("TZ"); tz != nullptr && tz[0] != '\0') {
        if (!load(tz, false, *engine, why, shown, kind)) {
            error = "TZ '" + shownValue(tz) + "' " +
                    (why.empty() ? "is neither a zone kelvane-convert knows nor a POSIX TZ string" : why) +
                    " (--zone NAME sets one; kelvane-convert --list-zones lists them)";
            return false;
        }
        choice.described = shown + " (TZ" + kind + ")";
        choice.name = nameOf(shown, kind);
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
