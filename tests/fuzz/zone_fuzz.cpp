// Arbitrary bytes into the zone engine: as TZif data and as a POSIX rule
// string it reads them or refuses them, never past their end; and a zone
// and an instant drawn from them answer as glibc does.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "convert/instant.h"
#include "convert/zone/time_zone.h"
#include "convert/zone/zone_files.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::int64_t instantOf(const std::uint8_t* data, std::size_t size) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, data, size < 8 ? size : 8);
    const auto span = static_cast<std::uint64_t>(kelvane::kLatestInstant - kelvane::kEarliestInstant);
    return kelvane::kEarliestInstant + static_cast<std::int64_t>(bits % span);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact copy: a read past the end is the sanitizer's to see.
    const std::vector<char> bytes(data, data + size);
    const std::string_view view(bytes.data(), bytes.size());
    const std::int64_t t = instantOf(data, size);
    kelvane::zone::TimeZone zone;
    std::string why;
    if (zone.loadTzif(view, why)) {
        const kelvane::zone::Lookup a = zone.lookup(t);
        check(a.offset > -26 * 3600 && a.offset < 26 * 3600);
        const kelvane::zone::Lookup b = zone.lookup(t);  // from the cache
        check(a.offset == b.offset && a.isDst == b.isDst && a.abbreviation == b.abbreviation);
    } else {
        check(!why.empty());
    }
    if (zone.loadRule(view)) {
        const kelvane::zone::Lookup a = zone.lookup(t);
        check(a.offset > -26 * 3600 && a.offset < 26 * 3600 && a.abbreviation.size() >= 3);
    }

    // A zone of the database and an instant, against glibc.
    static const std::vector<std::string> names = kelvane::zone::zoneNames();
    if (size >= 10 && !names.empty()) {
        const std::string& name = names[(data[8] | data[9] << 8) % names.size()];
        std::string tzif;
        check(kelvane::zone::readZone(name, tzif) && zone.loadTzif(tzif, why));
        ::setenv("TZ", (":" + name).c_str(), 1);
        ::tzset();
        const std::time_t tt = t;
        std::tm tm{};
        check(::localtime_r(&tt, &tm) != nullptr);
        const kelvane::zone::Lookup ours = zone.lookup(t);
        check(ours.offset == tm.tm_gmtoff && ours.isDst == (tm.tm_isdst > 0) && ours.abbreviation == tm.tm_zone);
    }
    return 0;
}
