// Where the script modes take local time from: the platform's zone today;
// the converter's own zone engine is to stand beside it behind this seam.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>

#include "convert/local_time_cache.h"

namespace kelvane {

enum class ZoneAnswer : std::uint8_t {
    ok,
    beforeCover,  // earlier than the source answers for
    afterCover,   // later than it answers for
    failed,
};

class ZoneSource {
public:
    virtual ~ZoneSource() = default;
    // Local time less UTC at an instant, in seconds.
    virtual ZoneAnswer offsetAt(std::int64_t seconds, std::int32_t& offset) = 0;
    // The instants it answers for.
    virtual std::int64_t firstCovered() const = 0;
    virtual std::int64_t lastCovered() const = 0;
    // Whether summer time is in force at an instant it answers for, and
    // what clocks are then called; none where the source does not say.
    virtual std::string_view abbreviationAt(std::int64_t seconds, bool& isDst);
    // A copy for another thread, with caches of its own; none where the
    // source cannot be shared out (the platform's local time).
    virtual std::unique_ptr<ZoneSource> clone() const { return nullptr; }
};

// The platform's local time (PlatformServices), kept per second.
class PlatformZone final : public ZoneSource {
public:
    ZoneAnswer offsetAt(std::int64_t seconds, std::int32_t& offset) override;
    std::int64_t firstCovered() const override;
    std::int64_t lastCovered() const override;

private:
    LocalTimeCache cache_;
};

// A local date and time with its offset; years 0001..9999.
struct LocalDateTime {
    std::int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::int32_t offset = 0;  // local time less UTC, in seconds
};

enum class LocalFailure : std::uint8_t {
    none,
    outOfYears,   // the local date lies outside 0001..9999
    beforeCover,  // the zone does not answer that early
    afterCover,   // nor that late
    failed,       // it gave no answer
};

// The local date and time of whole seconds in a zone.
LocalFailure localDateTimeOf(std::int64_t seconds, ZoneSource& zone, LocalDateTime& out);

// The same fields from an offset known already.
LocalDateTime localDateTimeOf(std::int64_t seconds, std::int32_t offset);

// The local day of the last instant a log's dates gave: the next one of
// the same local day takes its year, month and day.
struct LocalDayMemo {
    std::int64_t first = std::numeric_limits<std::int64_t>::max();  // its first second, as if UTC; none yet
    std::int32_t year = 0, month = 0, day = 0;
};
// localDateTimeOf, by the memo where the local time falls in its day.
LocalFailure localDateTimeOf(std::int64_t seconds, ZoneSource& zone, LocalDateTime& out, LocalDayMemo& memo);

}  // namespace kelvane
