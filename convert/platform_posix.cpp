// Platform services on POSIX systems: localtime_r, time and our own generator.
#include <cstdlib>
#include <ctime>

#include "civil_tm.h"
#include "platform.h"

static_assert(sizeof(std::time_t) >= 8, "a 64-bit time_t is needed (build with _TIME_BITS=64)");

namespace kelvane {
namespace {

// glibc reads an empty TZ as UTC; we treat it as unset, so the system
// zone applies. localtime_r does not re-read the zone once it is set up.
bool setUpZone() {
    const char* tz = std::getenv("TZ");
    if (tz != nullptr && tz[0] == '\0') {
        ::unsetenv("TZ");
    }
    ::tzset();
    return true;
}

bool posixLocalTime(std::int64_t seconds, CivilTime& out) {
    // Once, and thread-safe; a static's guard is one load on every later
    // call, where std::call_once is a library call.
    [[maybe_unused]] static const bool zoneSetUp = setUpZone();
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm;  // all of it written on success
    if (::localtime_r(&t, &tm) == nullptr) {
        return false;
    }
    out = civilTimeOf(tm);
    return true;
}

std::int64_t posixClock() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// The Microsoft run-time recurrence, so both builds give the same sample for
// the same second. Per thread, like the run-time library's.
thread_local std::uint32_t generatorState = 1;

void seedGenerator(std::uint32_t seed) {
    generatorState = seed;
}

int drawGenerator() {
    generatorState = generatorState * 214013u + 2531011u;  // modulo 2^32
    return static_cast<int>((generatorState >> 16) & 0x7FFFu);
}

}  // namespace

const PlatformServices& systemServices() {
    static const PlatformServices services{
        .localTime = posixLocalTime,
        // glibc breaks down any year an int holds.
        .firstLocalTime = std::numeric_limits<std::int64_t>::min(),
        .lastLocalTime = std::numeric_limits<std::int64_t>::max(),
        .clock = posixClock, .seed = seedGenerator, .draw = drawGenerator};
    return services;
}

}  // namespace kelvane
