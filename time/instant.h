// The exact instant of a count for the script modes: 64-bit seconds and
// nanoseconds, read from decimal digits with no double involved.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/unit.h"
#include "civil.h"

namespace kelvane {

// Seconds since 1970-01-01T00:00:00Z and the nanoseconds after them, so a
// negative count has positive nanoseconds: -1.5 is {-2, 500'000'000}.
struct Instant {
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;  // 0..999'999'999

    friend auto operator<=>(const Instant&, const Instant&) = default;
};

// Where digits past a precision go: toward the past (as GNU date's %3N
// cuts) or, for --ceil, toward the future.
enum class Rounding : std::uint8_t { towardPast, towardFuture };

// Fraction digits printed; the value is their count, any of 0..9 (a
// format's %1N is 1), the named ones those --precision takes.
enum class Precision : std::uint8_t { seconds = 0, milliseconds = 3, microseconds = 6, nanoseconds = 9 };

constexpr Precision precisionOfDigits(int digits) {
    return static_cast<Precision>(digits < 0 ? 0 : digits > 9 ? 9 : digits);
}

// Local dates from 0001-01-01 to 9999-12-31 in any zone (offsets stay
// within a day): counts beyond these bounds are out of range as read.
inline constexpr std::int64_t kEarliestInstant = civilSeconds(1, 1, 1, 0, 0, 0) - 86400;
inline constexpr std::int64_t kLatestInstant = civilSeconds(9999, 12, 31, 23, 59, 59) + 86400;
static_assert(kEarliestInstant == -62'135'683'200 && kLatestInstant == 253'402'387'199);

enum class NumberFailure : std::uint8_t { none, notNumber, outOfRange };

// The one grammar of a count: white space (isWhiteSpace), an optional "+"
// or "-", ASCII digits with at most one "." and at least one digit, white
// space. Nothing else: no exponent, no comma, no other script's digits, no
// NUL. The unit moves the point exactly; digits past the nanosecond go as
// `rounding` says. Whole seconds outside kEarliestInstant..kLatestInstant
// are out of range.
NumberFailure readInstant(std::u16string_view text, Unit unit, Rounding rounding, Instant& out);
NumberFailure readInstant(std::string_view bytes, Unit unit, Rounding rounding, Instant& out);

// The same grammar for a count of another epoch: `shift` of its digits lie
// below the second (0..9: 7 for 100 ns), and `offsetSeconds` is its start in
// seconds since 1970. The range is that of the instant it names.
NumberFailure readCount(std::u16string_view text, std::size_t shift, std::int64_t offsetSeconds,
                        Rounding rounding, Instant& out);
NumberFailure readCount(std::string_view bytes, std::size_t shift, std::int64_t offsetSeconds,
                        Rounding rounding, Instant& out);

// The instant at a precision, its dropped digits cut as `rounding` says; a
// carry goes into the next second.
constexpr Instant roundedTo(Instant t, Precision precision, Rounding rounding) {
    // Constant divisors, one for each precision: a variable one costs a division.
    std::uint32_t dropped = 0, step = 1;
    switch (precision) {
        case Precision::seconds:
            step = 1'000'000'000;
            dropped = t.nanoseconds;
            break;
        case Precision::milliseconds:
            step = 1'000'000;
            dropped = t.nanoseconds % 1'000'000;
            break;
        case Precision::microseconds:
            step = 1'000;
            dropped = t.nanoseconds % 1'000;
            break;
        case Precision::nanoseconds:
            return t;
        default: {
            constexpr std::uint32_t kSteps[] = {1'000'000'000, 100'000'000, 10'000'000, 1'000'000, 100'000,
                                                10'000,        1'000,       100,        10,        1};
            step = kSteps[static_cast<std::size_t>(precision) % 10];
            dropped = t.nanoseconds % step;
            break;
        }
    }
    t.nanoseconds -= dropped;
    if (rounding == Rounding::towardFuture && dropped != 0) {
        t.nanoseconds += step;  // at most 10^9
        if (t.nanoseconds == 1'000'000'000) {
            t.nanoseconds = 0;
            ++t.seconds;
        }
    }
    return t;
}

static_assert(roundedTo({-2, 999'500'000}, Precision::milliseconds, Rounding::towardPast).nanoseconds ==
              999'000'000);
static_assert(roundedTo({5, 999'000'001}, Precision::milliseconds, Rounding::towardFuture).seconds == 6);
static_assert(roundedTo({0, 1}, precisionOfDigits(1), Rounding::towardFuture).nanoseconds == 100'000'000);
static_assert(roundedTo({0, 999'999'999}, precisionOfDigits(8), Rounding::towardPast).nanoseconds ==
              999'999'990);

}  // namespace kelvane
