// A time zone of our own: the transitions of a TZif file (RFC 8536) with
// their local times, and the rule for instants after them.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "time/zone_source.h"
#include "posix_rule.h"

namespace kelvane::zone {

// What local clocks show at an instant.
struct Lookup {
    std::int32_t offset = 0;  // local time less UTC, in seconds
    bool isDst = false;
    std::string_view abbreviation;  // valid while the zone lives
};

// Why a zone file of leap seconds is refused.
inline constexpr std::string_view kCountsLeapSeconds =
    "counts leap seconds (a right/ zone), which kelvane-convert does not read";

class TimeZone final : public ZoneSource {
public:
    // From the bytes of a TZif file; false, with the reason, for bytes that
    // are not one or that this engine does not read (leap seconds).
    bool loadTzif(std::string_view bytes, std::string& error);
    // From a POSIX TZ rule string such as "JST-9" or "EST5EDT,M3.2.0,M11.1.0".
    bool loadRule(std::string_view text);

    Lookup lookup(std::int64_t seconds);

    ZoneAnswer offsetAt(std::int64_t seconds, std::int32_t& offset) override;
    std::int64_t firstCovered() const override;
    std::int64_t lastCovered() const override;
    std::string_view abbreviationAt(std::int64_t seconds, bool& isDst) override;
    // Its data copied, its last answer not: that one's name lies in this zone.
    std::unique_ptr<ZoneSource> clone() const override {
        auto copy = std::make_unique<TimeZone>(*this);
        copy->cachedFrom_ = 1;
        copy->cachedUntil_ = 0;
        copy->cached_ = {};
        return copy;
    }

private:
    struct Type {
        std::int32_t offset;
        bool isDst;
        std::uint16_t abbreviation;  // into abbreviations_
        std::uint32_t abbreviationSize;
    };
    Lookup fromRule(std::int64_t seconds);
    Lookup ofType(const Type& type) const {
        return {type.offset, type.isDst,
                std::string_view(abbreviations_).substr(type.abbreviation, type.abbreviationSize)};
    }
    void buildIndex();
    // The first transition after an instant of [front, back), searched for
    // among its bucket's few.
    std::size_t nextTransition(std::int64_t seconds) const;

    std::vector<std::int64_t> transitions_;  // UTC seconds, ascending
    std::vector<std::uint8_t> typeOf_;       // the type from each transition on
    std::vector<Type> types_;                // type 0 holds before the first transition
    std::string abbreviations_;              // NUL-terminated, one after another
    bool hasRule_ = false;
    PosixRule rule_;  // after the last transition

    // For each bucket of 2^indexShift_ seconds from the first transition on,
    // the first transition at or after its start; one more at the end.
    std::vector<std::uint32_t> bucketFirst_;
    int indexShift_ = 0;

    // The last answer and the instants it holds for, tried first: lines of
    // a log mostly fall in the interval of the one before.
    std::int64_t cachedFrom_ = 1, cachedUntil_ = 0;  // [from, until); empty
    Lookup cached_;
};

}  // namespace kelvane::zone
