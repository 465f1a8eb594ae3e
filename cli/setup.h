// What a run takes from its options once its zones are known: the bounds'
// instants and what the dates share between threads. The options as read
// stay as they were read.
#pragma once

#include <memory>
#include <optional>

#include "time/instant.h"

namespace kelvane {

struct DateSources;

struct RunSetup {
    std::optional<Instant> since, until;  // --since and --until, read in the zone
    std::shared_ptr<DateSources> dates;   // with --dates
};

}  // namespace kelvane
