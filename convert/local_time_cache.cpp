// The platform's local-time answers, kept per whole second for batch work.
#include "local_time_cache.h"

namespace kelvane {

bool LocalTimeCache::localTime(std::int64_t seconds, CivilTime& out) {
    // Fibonacci hashing: the reverse direction asks a day either side of a
    // wall time, seconds that a plain remainder would put in one slot.
    const std::uint64_t hash = static_cast<std::uint64_t>(seconds) * 0x9E37'79B9'7F4A'7C15u;
    Entry& entry = entries_[static_cast<std::size_t>(hash >> (64 - kIndexBits))];
    if (entry.seconds != seconds) {
        entry.ok = systemServices().localTime(seconds, entry.civil);
        entry.seconds = seconds;
    }
    out = entry.civil;
    return entry.ok;
}

}  // namespace kelvane
