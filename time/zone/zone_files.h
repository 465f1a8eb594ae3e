// The zone database a build reads: the system's zone files on Linux, the
// copy built into the program on Windows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvane::zone {

// The TZif bytes of a zone by its name ("Europe/Paris", "US/Eastern");
// false where there is no such zone. Names are checked, never a way out of
// the database: no "..", no leading "/".
bool readZone(std::string_view name, std::string& bytes);

// The bytes of a zone file named by its path (TZ=/path/to/file).
bool readZoneFile(const std::string& path, std::string& bytes);

// Every zone name the database holds, sorted.
std::vector<std::string> zoneNames();

// The tzdata version ("2025b"), empty where it is not known.
std::string databaseVersion();

// The system's own zone: TZif bytes (Linux: /etc/localtime), UTC where
// that file is missing (as glibc takes it), or the platform's own where the
// build has no file to read (Windows: the run-time's zone).
enum class SystemZone { tzif, utc, platform };
SystemZone readSystemZone(std::string& bytes);

// Whether a name can be a zone's: letters, digits, "_", "+", "-", "." and
// "/" between non-empty parts other than "." and "..".
bool isZoneName(std::string_view name);

// Whether a name is one the database may list: never the system's copies
// of zones under other names (posix/, right/, posixrules, localtime), so
// that every build takes the same names.
bool isListedName(std::string_view name);

// Whether a name is "right/" and a zone the database has: that zone
// counting leap seconds, which no build reads.
bool isLeapSecondZone(std::string_view name);

}  // namespace kelvane::zone
