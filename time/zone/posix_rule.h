// POSIX TZ rule strings, as zone files' footers and TZ carry them: a
// standard offset and, optionally, a summer one with the rules of its dates.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvane::zone {

// One side of a rule: the day (Jn, n or Mm.w.d) and the local time of day,
// -167 to 167 hours as RFC 8536 allows.
struct RuleDate {
    enum class Kind : std::uint8_t { julianNoLeap, julianZeroBased, monthWeekDay } kind = Kind::monthWeekDay;
    std::int32_t day = 0;  // Jn: 1..365; n: 0..365; M: 0..6 (Sunday 0)
    std::int32_t month = 0, week = 0;  // M: 1..12, 1..5 (5: the last)
    std::int32_t time = 7200;          // seconds after local midnight
};

// A UTC offset with what local clocks are then called.
struct LocalType {
    std::int32_t offset = 0;  // local time less UTC, in seconds
    bool isDst = false;
    std::string abbreviation;
};

struct PosixRule {
    LocalType standard;
    bool hasDst = false;
    LocalType dst;
    RuleDate start, end;  // into summer time, out of it

    // The transitions of a year in UTC seconds, start then end. Either may
    // fall in the year before or after, by the times of day allowed.
    std::array<std::int64_t, 2> transitionsOf(std::int64_t year) const;
    // The type in force at an instant, and instants [from, until) around it
    // over which that answer holds: the same whatever was asked before.
    const LocalType& at(std::int64_t seconds, std::int64_t& from, std::int64_t& until) const;
};

// Parses a whole string; false for anything else (with nothing promised of
// `out`). An empty string is no rule.
bool parsePosixRule(std::string_view text, PosixRule& out);

}  // namespace kelvane::zone
