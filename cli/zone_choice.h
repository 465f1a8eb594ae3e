// The zone the script modes convert in: --zone, else TZ when it is set and
// not empty, else the system's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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


// An offset as ISO 8601 writes one, a zone of its own: "+hh:mm", "+hhmm",
// "+hh" (east of UTC, as ISO 8601 signs it; "-" west), hours 00 to 23 and
// minutes 00 to 59 as RFC 3339 bounds them, or "Z"/"z" for UTC. Gives its
// seconds east of UTC, the form messages show ("+09:00", "Z"; -00:00 is
// +00:00) and the POSIX rule that is the zone, its abbreviation as tzdata's
// Etc zones write one: "<+09>-9:00", "<-0530>5:30", "UTC0" for Z.
bool fixedOffset(std::string_view text, std::int32_t& seconds, std::string& shown, std::string& rule);

// At most three names nearest to one typed, nearest first (then by name):
// the IANA names and, with `windowsKeys`, Windows' zone keys, by
// Damerau-Levenshtein distance without case (a space as "_"), a name with
// no "/" also against the names' last parts (Paris, new york). Only those
// at most a quarter of the typed name's length away: 1 to 3 edits, and
// fewer than its length.
std::vector<std::string> nearestZoneNames(std::string_view typed, bool windowsKeys);

// Windows' zone keys with the zone --zone takes each as, one a line: the
// key, a tab, CLDR's zone for territory 001; sorted by key (bytes). A key
// none of whose zones the database holds is left out.
std::string windowsKeyList();

}  // namespace kelvane
