// The system's zone on Linux: /etc/localtime, named by its link into the
// zone files where it is one.
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "system_zone.h"
#include "zone_files.h"

namespace kelvane::zone {
namespace {

// Gives a name only if the link's target lies under a zone root and that name can be read as a
// zone; otherwise it is empty, and loadSystemZone falls back to naming the file.
std::string nameOfLocaltime() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path link = fs::read_symlink("/etc/localtime", ec);
    if (ec) {
        return {};
    }
    // A relative link is resolved against /etc, so "../usr/share/zoneinfo/Europe/Paris" becomes
    // "/usr/share/zoneinfo/Europe/Paris"; an absolute one replaces /etc in the join.
    const std::string target = (fs::path("/etc") / link).lexically_normal().generic_string();
    const char* dir = std::getenv("TZDIR");
    for (std::string root : {std::string(dir != nullptr ? dir : ""), std::string("/usr/share/zoneinfo")}) {
        if (root.empty()) {
            continue;
        }
        root = fs::path(root).lexically_normal().generic_string();
        // The closing slash stops a sibling such as "/usr/share/zoneinfo-old" from matching as a
        // prefix, and leaves the remainder without a leading slash.
        if (!root.ends_with('/')) {
            root += '/';
        }
        std::string bytes;
        if (target.starts_with(root) && isZoneName(target.substr(root.size())) &&
            readZone(target.substr(root.size()), bytes)) {
            return target.substr(root.size());
        }
    }
    return {};
}

}  // namespace

SystemZoneFound loadSystemZone(TimeZone& zone, std::unique_ptr<ZoneSource>&, std::string& described,
                               std::string& message) {
    std::string bytes, why;
    switch (readSystemZone(bytes)) {
        case SystemZone::tzif:
            if (!zone.loadTzif(bytes, why)) {
                message = "the system's zone (/etc/localtime) " + why;
                return SystemZoneFound::broken;
            }
            // The data is already loaded from the file's own bytes; the name only goes into the
            // description, so failing to find one is no error.
            if (const std::string name = nameOfLocaltime(); !name.empty()) {
                described = name + " (the system's zone, /etc/localtime)";
            } else {
                described = "the file /etc/localtime (the system's zone)";
            }
            return SystemZoneFound::engine;
        case SystemZone::utc:
            // A rule without a summer part and no transitions: offset 0 at every instant.
            zone.loadRule("UTC0");
            described = "UTC (the system's zone: there is no /etc/localtime)";
            return SystemZoneFound::engine;
        case SystemZone::platform:
            break;
    }
    message = "the system's zone is not known here";
    return SystemZoneFound::platform;
}

WindowsSystem* windowsSystem() {
    return nullptr;
}

}  // namespace kelvane::zone
