// Local date and time back to seconds since 1970-01-01 00:00:00 UTC.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelvane {

// What is done with a wall time that a clock change makes occur twice
// (a fold) or not at all (a gap); the rules of JavaScript Temporal's
// `disambiguation` option.
enum class Disambiguation : std::uint8_t { compatible, earlier, later, reject };

enum class WallTimeFailure : std::uint8_t {
    none,
    notDateTime,   // neither the result line nor an ISO 8601 form
    noSuchDay,     // such as February 30
    noSuchTime,    // hour 24, minute or second 60
    noSuchOffset,  // offset hours above 23, minutes or seconds above 59
    outOfRange,    // a local date or an instant outside the years 0001..9999
    beforeCover,   // earlier than the zone answers for
    afterCover,    // later than it answers for
    skipped,       // in a gap, under reject
    repeated,      // in a fold, under reject
};

// A text's local date and time, its fraction's digits as written, and the
// offset it names, if any.
struct WallTime {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
    std::array<char, 9> fraction{};  // ASCII digits
    std::uint8_t fractionDigits = 0;
    bool hasOffset = false;
    std::int32_t offsetSeconds = 0;  // local time less UTC
    // A result line's 1000 milliseconds: the instant one second on.
    bool nextSecond = false;
};

// The fraction's digits as nanoseconds (0 to 999,999,999).
constexpr std::uint32_t nanosecondsOf(const WallTime& wall) {
    std::uint32_t nanoseconds = 0;
    for (std::size_t k = 0; k < wall.fraction.size(); ++k) {
        nanoseconds = nanoseconds * 10 +
                      (k < wall.fractionDigits ? static_cast<std::uint32_t>(wall.fraction[k] - '0') : 0);
    }
    return nanoseconds;
}

// Accepted, with white space before and after:
// - the result line as Kelvane prints it, milliseconds 0 to 1000;
// - YYYY-MM-DD, then optionally T (or a space) and HH:MM, :SS, .f (1 to 9
//   digits), then optionally Z or ±HH:MM (also ±HH:MM:SS, as --iso writes
//   an offset with seconds).
// Checks the calendar and the clock; not the zone.
WallTimeFailure parseWallTime(std::u16string_view text, WallTime& out);
// The same for a text of bytes below 0x80 only.
WallTimeFailure parseWallTime(std::string_view asciiText, WallTime& out);

struct Resolution {
    WallTimeFailure failure = WallTimeFailure::none;
    std::int64_t seconds = 0;  // whole seconds of the instant
    // The clock change around the wall time, in seconds: > 0 the length of
    // a gap it lies in, < 0 that of a fold; 0 for neither.
    std::int32_t change = 0;
};

class ZoneSource;

// The instant whose local time in the zone is the wall time (or whose UTC
// is the wall time less the text's own offset, where it names one).
Resolution resolveWallTime(const WallTime& wall, Disambiguation disambiguation, ZoneSource& zone);
// The same in the platform's zone.
Resolution resolveWallTime(const WallTime& wall, Disambiguation disambiguation);

// The exact decimal of the instant: "seconds" and, where the text had a
// fraction, "." and as many digits ("-0.75" for -1 and ".25"); at most
// kMaxSecondsText characters. Returns the end.
inline constexpr std::size_t kMaxSecondsText = 32;  // 20 for the seconds, the point, 9 digits
char* formatSeconds(char* out, std::int64_t seconds, const WallTime& wall);

// The last ISO text with a fraction, without the fraction's digits, and its
// seconds up to the point: a log's next line that differs from it in those
// digits only is the same wall time, so the same instant.
struct WallTimeMemo {
    std::array<char, 48> before{};  // up to and including the point
    std::uint8_t beforeLength = 0;  // 0: none
    std::array<char, 16> after{};   // what follows the digits
    std::uint8_t afterLength = 0;
    std::array<char, 24> seconds{};  // "1225605000."
    std::uint8_t secondsLength = 0;
};

// For batch work: what formatSeconds writes for a text of bytes below 0x80
// (before its first NUL) that differs from the memo's in its fraction's
// digits only (1 to 9 of them), straight into `out`; null for any other.
char* writeSameWallTimeSeconds(std::string_view asciiText, const WallTimeMemo& memo, char* out);
// A text that parsed into `wall` and resolved to `resolution`, kept in the
// memo where it qualifies (an ISO form with a fraction, with an instant);
// otherwise the memo is cleared.
void rememberWallTime(std::string_view asciiText, const WallTime& wall, const Resolution& resolution,
                      WallTimeMemo& memo);

}  // namespace kelvane
