// The system's own zone, as the engine's, on each platform: Linux's
// /etc/localtime, Windows' zone key through CLDR's table.
#pragma once

#include <memory>
#include <string>

#include "time_zone.h"

namespace kelvane::zone {

enum class SystemZoneFound {
    engine,    // in `zone`
    other,     // another source, in `other` (Windows' own rule), with a warning
    platform,  // the platform's own local time stands in, with a warning
    broken,    // a zone file that is none, with the reason as the message
};

// The zone the system is set to, with what it is and where it came from
// ("Europe/Paris (the system's zone, /etc/localtime)").
SystemZoneFound loadSystemZone(TimeZone& zone, std::unique_ptr<ZoneSource>& other, std::string& described,
                               std::string& message);

class WindowsSystem;
// The running Windows; none on other systems.
WindowsSystem* windowsSystem();

}  // namespace kelvane::zone
