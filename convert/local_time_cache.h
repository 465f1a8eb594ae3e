// The platform's local-time answers, kept per whole second for batch work.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "platform.h"

namespace kelvane {

// A small table keyed by the second: it hands back only what the platform
// returned for that very second, so a zone change or a rule string is never
// answered from a neighbour. Consecutive lines of a log mostly share theirs.
class LocalTimeCache {
public:
    // As PlatformServices::localTime.
    bool localTime(std::int64_t seconds, CivilTime& out);

private:
    struct Entry {
        std::int64_t seconds = std::numeric_limits<std::int64_t>::min();  // none yet: never asked
        bool ok = false;
        CivilTime civil;
    };
    // Indexed by the hash's top 6 bits. 64, not 16: a saturated count comes
    // back every few lines of a mix, and past the zone file's last change each
    // platform call parses the zone's rule string again.
    static constexpr int kIndexBits = 6;
    static constexpr std::size_t kEntries = std::size_t{1} << kIndexBits;
    std::array<Entry, kEntries> entries_{};
};

}  // namespace kelvane
