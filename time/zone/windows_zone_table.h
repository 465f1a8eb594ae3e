// Windows' zone keys and the IANA zones CLDR maps them to (made by
// tools/embed-windows-zones.py from cldr-core's windowsZones.json).
#pragma once

#include <cstddef>

namespace kelvane::zone::windows {

struct Row {
    const char* territory;  // ISO 3166, or "001" for the key's own zone
    const char* zones;      // separated by spaces; the first is the territory's own
};

struct Key {
    const char* name;
    std::size_t firstRow, rowCount;  // into kRows
};

extern const char kTableVersion[];
extern const Row kRows[];
extern const std::size_t kRowCount;
extern const Key kKeys[];  // sorted by name, ASCII letters without case
extern const std::size_t kKeyCount;

}  // namespace kelvane::zone::windows
