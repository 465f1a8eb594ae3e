// The zone the script modes convert in: --zone, else TZ when it is set and
// not empty, else the system's.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "time/zone_source.h"

namespace kelvane {

struct ZoneChoice {
    std::unique_ptr<ZoneSource> zone;
    // The zone and where it came from: "Europe/Paris (--zone)".
    std::string described;
    // Its name as a date may carry it and the database reads it back: an
    // IANA name, or a POSIX rule with summer time; empty for none (a zone
    // file, a rule like "JST-9", the run-time's local time).
    std::string name;
    // Where the platform's local time stands in for the system's zone: why,
    // for standard error once.
    std::string warning;
};

// False, with the usage error's words, for a zone nothing here can read:
// never UTC in silence.
// `option` names the option in messages: "--zone", "--from-zone".
bool chooseZone(const std::optional<std::string>& zoneOption, ZoneChoice& choice, std::string& error,
                std::string_view option = "--zone");

// Windows' zone keys, one a line, each with a tab and CLDR's own zone for it.
std::string windowsKeysListed();

}  // namespace kelvane
