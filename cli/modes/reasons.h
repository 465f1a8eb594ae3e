// The words of a message for a text without a result, shared by the modes.
#pragma once

#include <string>

#include "time/instant.h"
#include "time/zone_source.h"

namespace kelvane {

// "is not a number of seconds", "is outside the years 0001..9999".
std::string whyNotInstant(NumberFailure failure, Unit unit);
// "is before 1970, which this system's time zone does not cover", ...
std::string whyNoLocalTime(LocalFailure failure, const ZoneSource& zone);

class LineBuffer;

// A line without a result: its empty line and the reason, where a reason is
// asked for (a quick pass asks none, writes nothing and leaves the line to
// the full one). False, for the caller to return.
bool noNumber(NumberFailure failure, Unit unit, LineBuffer& out, std::string* why);
bool noLocalTime(LocalFailure failure, const ZoneSource& zone, LineBuffer& out, std::string* why);
// The same where the reason is in `why` already.
bool noInstant(LineBuffer& out, const std::string* why);

}  // namespace kelvane
