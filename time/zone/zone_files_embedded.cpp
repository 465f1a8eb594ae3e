// The zone database built into the program, for systems without tzdata.
#include <algorithm>
#include <cstring>

#include "embedded_zones.h"
#include "zone_files.h"

namespace kelvane::zone {

// A binary search, so kEntries must be sorted by name in byte order; case counts. `bytes` is
// written only when the name is found.
bool readZone(std::string_view name, std::string& bytes) {
    if (!isListedName(name)) {
        return false;
    }
    const embedded::Entry* begin = embedded::kEntries;
    const embedded::Entry* end = begin + embedded::kEntryCount;
    const embedded::Entry* found = std::lower_bound(
        begin, end, name, [](const embedded::Entry& e, std::string_view n) { return std::string_view(e.name) < n; });
    // lower_bound gives the first entry not less than the name, which may be the next zone, hence
    // the second comparison.
    if (found == end || std::string_view(found->name) != name) {
        return false;
    }
    // The size is passed because TZif data holds zero bytes.
    bytes.assign(reinterpret_cast<const char*>(embedded::kData) + found->offset, found->size);
    return true;
}

std::vector<std::string> zoneNames() {
    std::vector<std::string> names;
    for (std::size_t k = 0; k < embedded::kEntryCount; ++k) {
        names.emplace_back(embedded::kEntries[k].name);
    }
    return names;
}

std::string databaseVersion() {
    return embedded::kVersion;
}

// Leaves `bytes` untouched.
SystemZone readSystemZone(std::string&) {
    return SystemZone::platform;
}

}  // namespace kelvane::zone
