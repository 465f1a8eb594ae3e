// The platform services the conversion core needs, behind one seam.
#pragma once

#include <cstdint>
#include <limits>

namespace kelvane {

// Local civil time as the platform's zone rules give it.
struct CivilTime {
    std::int32_t year = 0;    // full year
    std::int32_t month = 0;   // 1..12
    std::int32_t day = 0;     // 1..31
    std::int32_t hour = 0;    // 0..23
    std::int32_t minute = 0;  // 0..59
    std::int32_t second = 0;  // 0..60
};

// Everything the core takes from outside itself. Tests hand in their own
// clock and generator; the program uses systemServices().
struct PlatformServices {
    // Seconds since 1970-01-01 00:00:00 UTC to local time; false on failure.
    // The zone is TZ when set and not empty, else the system's, read once.
    bool (*localTime)(std::int64_t seconds, CivilTime& out);
    // The seconds localTime answers for, inclusive.
    std::int64_t firstLocalTime;
    std::int64_t lastLocalTime;
    // Whole seconds since 1970-01-01 00:00:00 UTC.
    std::int64_t (*clock)();
    // The run-time generator: seed the calling thread's state, draw 0..32767.
    void (*seed)(std::uint32_t seed);
    int (*draw)();
};

const PlatformServices& systemServices();

}  // namespace kelvane
