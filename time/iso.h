// ISO 8601 local date and time of an exact instant, with its offset.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "instant.h"
#include "zone_source.h"

namespace kelvane {

// "YYYY-MM-DDTHH:MM:SS", then "." and 3, 6 or 9 digits by the precision,
// then "+HH:MM", or "+HH:MM:SS" where the offset has seconds.
inline constexpr std::size_t kMaxIso = 19 + 10 + 9;

// The fields of an instant at a precision (already rounded to it).
char* writeIso(char* out, const LocalDateTime& local, std::uint32_t nanoseconds, Precision precision);

// The last second's text around its fraction: lines of a log mostly share
// their second, and then differ in the fraction only.
struct IsoMemo {
    std::int64_t seconds = std::numeric_limits<std::int64_t>::min();  // none yet
    std::array<char, 19> dateTime{};                                  // "YYYY-MM-DDTHH:MM:SS"
    std::array<char, 9> offset{};                                     // "+HH:MM:SS"
    std::uint8_t offsetLength = 0;
    std::int32_t offsetSeconds = 0;  // of `seconds`
};

// The ISO form of an instant rounded to the precision into `out` (room for
// kMaxIso); null, with `failure` set, where it has no local date and time.
char* writeIso(char* out, Instant t, Precision precision, ZoneSource& zone, IsoMemo& memo,
               LocalFailure& failure);

}  // namespace kelvane
