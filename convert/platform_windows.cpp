// Platform services on Windows: the run-time library's clock, zone and generator.
#include <cstdlib>
#include <ctime>

#include "civil_tm.h"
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
    out = civilTimeOf(tm);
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
        .localTime = windowsLocalTime,
        // _localtime64_s: 1970-01-01T00:00:00Z to 3000-12-31T23:59:59Z.
        .firstLocalTime = 0,
        .lastLocalTime = 32'535'215'999,
        .clock = windowsClock, .seed = seedGenerator, .draw = drawGenerator};
    return services;
}

}  // namespace kelvane
