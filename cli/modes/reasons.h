// The words of a message for a text without a result, shared by the modes.
#pragma once

#include <string>

#include "convert/instant.h"
#include "convert/zone_source.h"

namespace kelvane {

// "is not a number of seconds", "is outside the years 0001..9999".
std::string whyNotInstant(NumberFailure failure, Unit unit);
// "is before 1970, which this system's time zone does not cover", ...
std::string whyNoLocalTime(LocalFailure failure, const ZoneSource& zone);

}  // namespace kelvane
