// The platform's local-time answers, kept per whole second for batch work.
#pragma once

#include <array>
#include <cstdint>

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
        std::int64_t seconds = -1;  // none yet: never asked (negative instants are not kept)
        bool ok = false;
        CivilTime civil;
    };
    static constexpr std::size_t kEntries = 16;  // indexed by 4 bits of a hash
    std::array<Entry, kEntries> entries_{};
};

}  // namespace kelvane
