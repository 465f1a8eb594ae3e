// Platform services on Windows: the run-time library's clock, zone and generator.
#include <cstdlib>
#include <ctime>

#include "platform.h"

namespace kelvane {
namespace {

// _localtime64_s reads TZ (when set and not empty) or the system zone at its
// first call and keeps it for the run.
bool windowsLocalTime(std::int64_t seconds, CivilTime& out) {
    const __time64_t t = seconds;
    std::tm tm{};
    if (::_localtime64_s(&tm, &t) != 0) {
        return false;
    }
    out = {.year = tm.tm_year + 1900,
           .month = tm.tm_mon + 1,
           .day = tm.tm_mday,
           .hour = tm.tm_hour,
           .minute = tm.tm_min,
           .second = tm.tm_sec};
    return true;
}

std::int64_t windowsClock() {
    return ::_time64(nullptr);
}

void seedGenerator(std::uint32_t seed) {
    std::srand(seed);
}

int drawGenerator() {
    return std::rand();
}

}  // namespace

const PlatformServices& systemServices() {
    static const PlatformServices services{
        .localTime = windowsLocalTime, .clock = windowsClock, .seed = seedGenerator, .draw = drawGenerator};
    return services;
}

}  // namespace kelvane
