// The zone the script modes convert in: --zone, else TZ when it is set and
// not empty, else the system's.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "time/zone_source.h"

namespace kelvane {

// False, with the usage error's words, for a zone nothing here can read:
// never UTC in silence.
bool chooseZone(const std::optional<std::string>& zoneOption, std::unique_ptr<ZoneSource>& zone,
                std::string& error);

}  // namespace kelvane
