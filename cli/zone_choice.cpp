// The zone the script modes convert in.
#include "zone_choice.h"

#include <cstdlib>

#include "time/shown.h"
#include "time/zone/time_zone.h"
#include "time/zone/zone_files.h"

namespace kelvane {
namespace {

// An IANA name or link, ":NAME", a zone file's path, or a POSIX TZ string.
bool load(std::string name, zone::TimeZone& out, std::string& why) {
    if (name.starts_with(':')) {
        name.erase(0, 1);
    }
    std::string bytes;
    if (zone::readZone(name, bytes) || (name.starts_with('/') && zone::readZoneFile(name, bytes))) {
        return out.loadTzif(bytes, why);
    }
    return out.loadRule(name);
}

}  // namespace

bool chooseZone(const std::optional<std::string>& zoneOption, std::unique_ptr<ZoneSource>& zone,
                std::string& error) {
    auto engine = std::make_unique<zone::TimeZone>();
    std::string why;
    if (zoneOption) {
        if (!load(*zoneOption, *engine, why)) {
            error = why.empty() ? "unknown zone '" + shownValue(*zoneOption) +
                                      "' (kelvane-convert --list-zones lists them)"
                                : "zone '" + shownValue(*zoneOption) + "' " + why;
            return false;
        }
    } else if (const char* tz = std::getenv("TZ"); tz != nullptr && tz[0] != '\0') {
        if (!load(tz, *engine, why)) {
            error = "TZ '" + shownValue(tz) + "' " +
                    (why.empty() ? "is neither a zone kelvane-convert knows nor a POSIX TZ string" : why) +
                    " (--zone NAME sets one; kelvane-convert --list-zones lists them)";
            return false;
        }
    } else {
        std::string bytes;
        switch (zone::readSystemZone(bytes)) {
            case zone::SystemZone::tzif:
                if (!engine->loadTzif(bytes, why)) {
                    error = "the system's zone (/etc/localtime) " + why;
                    return false;
                }
                break;
            case zone::SystemZone::utc:
                engine->loadRule("UTC0");
                break;
            case zone::SystemZone::platform:
                zone = std::make_unique<PlatformZone>();
                return true;
        }
    }
    zone = std::move(engine);
    return true;
}

}  // namespace kelvane
