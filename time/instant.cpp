// The exact instant of a count for the script modes.
#include "instant.h"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <type_traits>

#include "base/white_space.h"

namespace kelvane {
namespace {

template <typename Char>
char16_t unitOf(Char c) {
    return static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(c));
}

template <typename Char>
bool isAsciiDigit(Char c) {
    return c >= '0' && c <= '9';
}

// The largest whole-second magnitude either bound has.
constexpr std::uint64_t kMostWhole = static_cast<std::uint64_t>(-kEarliestInstant) > kLatestInstant
                                         ? static_cast<std::uint64_t>(-kEarliestInstant)
                                         : static_cast<std::uint64_t>(kLatestInstant);

// `shift` digits of the count lie below the second (0..9); `offset` is the
// epoch's start in seconds since 1970.
template <typename Char>
NumberFailure readAny(std::basic_string_view<Char> text, std::size_t shift, std::int64_t offset,
                      Rounding rounding, Instant& out) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && isWhiteSpace(unitOf(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t integerBegin = i;
    while (i < n && isAsciiDigit(text[i])) {
        ++i;
    }
    const std::size_t integerDigits = i - integerBegin;
    std::size_t fractionBegin = i;
    if (i < n && text[i] == '.') {
        fractionBegin = ++i;
        while (i < n && isAsciiDigit(text[i])) {
            ++i;
        }
    }
    const std::size_t fractionDigits = i - fractionBegin;
    while (i < n && isWhiteSpace(unitOf(text[i]))) {
        ++i;
    }
    if (integerDigits + fractionDigits == 0 || i != n) {
        return NumberFailure::notNumber;
    }

    // The unit moves the point left: its last `shift` integer digits (with
    // zeros before them where there are fewer) start the fraction.
    const std::uint64_t most = kMostWhole + static_cast<std::uint64_t>(offset < 0 ? -offset : offset);
    const std::size_t wholeDigits = integerDigits > shift ? integerDigits - shift : 0;
    auto digit = [&](std::size_t at) { return static_cast<unsigned>(text[at] - '0'); };
    std::uint64_t whole = 0;  // at most kMostWhole * 10 + 9, below 2^42
    for (std::size_t k = 0; k < wholeDigits; ++k) {
        whole = whole * 10 + digit(integerBegin + k);
        if (whole > most) {
            return NumberFailure::outOfRange;
        }
    }
    std::uint32_t nanoseconds = 0;                              // below 10^9
    std::size_t taken = shift - (integerDigits - wholeDigits);  // the zeros
    for (std::size_t k = wholeDigits; k < integerDigits; ++k, ++taken) {
        nanoseconds = nanoseconds * 10 + digit(integerBegin + k);
    }
    std::size_t f = 0;
    for (; f < fractionDigits && taken < 9; ++f, ++taken) {
        nanoseconds = nanoseconds * 10 + digit(fractionBegin + f);
    }
    constexpr std::uint32_t kScale[] = {1'000'000'000, 100'000'000, 10'000'000, 1'000'000, 100'000,
                                        10'000,        1'000,       100,        10,        1};
    nanoseconds *= kScale[taken];
    bool inexact = false;  // a digit past the nanosecond that is not 0
    for (; f < fractionDigits && !inexact; ++f) {
        inexact = text[fractionBegin + f] != '0';
    }

    // The magnitude goes up when the rounding moves away from zero.
    const bool awayFromZero = negative == (rounding == Rounding::towardPast);
    if (inexact && awayFromZero && ++nanoseconds == 1'000'000'000) {
        nanoseconds = 0;
        ++whole;
    }
    std::int64_t seconds = static_cast<std::int64_t>(whole);  // at most most + 1
    if (negative) {
        seconds = -seconds;
        if (nanoseconds != 0) {
            --seconds;
            nanoseconds = 1'000'000'000 - nanoseconds;
        }
    }
    seconds += offset;
    if (seconds < kEarliestInstant || seconds > kLatestInstant) {
        return NumberFailure::outOfRange;
    }
    out = {seconds, nanoseconds};
    return NumberFailure::none;
}

// Out of the function: a local array is built anew at every call.
constexpr std::uint64_t kPowers[] = {1,       10,        100,        1'000,       10'000,
                                     100'000, 1'000'000, 10'000'000, 100'000'000, 1'000'000'000};

// The usual counts of logs: in seconds, up to 12 digits, then a point and up
// to 9 more; in smaller units, up to 19 digits and no point. Nothing else.
// Their value by the same rules as readAny's, in one pass with eight digits
// a step. False, with nothing read, for any other text.
bool readPlain(std::string_view text, std::size_t shift, std::int64_t offset, Instant& out) {
    const char* p = text.data();
    const char* const end = p + text.size();
    std::uint64_t value = 0;  // below 10^19
    while (end - p >= 8 && p - text.data() <= 11 && fast_float::is_made_of_eight_digits_fast(p)) {
        value = value * 100'000'000 + fast_float::parse_eight_digits_unrolled(p);
        p += 8;
    }
    const std::size_t mostDigits = std::min<std::size_t>(19, 12 + shift);
    // One digit past the most is read, to tell a text too long.
    const char* const stop = text.data() + std::min(text.size(), mostDigits + 1);
    for (; p < stop && isAsciiDigit(*p); ++p) {
        value = value * 10 + static_cast<unsigned>(*p - '0');
    }
    const std::ptrdiff_t integerDigits = p - text.data();
    if (integerDigits == 0 || static_cast<std::size_t>(integerDigits) > mostDigits) {
        return false;
    }
    std::uint64_t whole = value;
    std::uint32_t nanoseconds = 0;
    if (shift != 0) {
        if (p != end) {
            return false;
        }
        // Constant divisors for the usual units: a variable one costs a division.
        switch (shift) {
            case 3:
                whole = value / 1'000;
                break;
            case 6:
                whole = value / 1'000'000;
                break;
            case 7:
                whole = value / 10'000'000;
                break;
            case 9:
                whole = value / 1'000'000'000;
                break;
            default:
                whole = value / kPowers[shift];
                break;
        }
        nanoseconds = static_cast<std::uint32_t>((value - whole * kPowers[shift]) * kPowers[9 - shift]);
    } else if (p < end && *p == '.') {
        const char* const fraction = ++p;
        for (; p < end && isAsciiDigit(*p); ++p) {
            nanoseconds = nanoseconds * 10 + static_cast<unsigned>(*p - '0');
        }
        const std::ptrdiff_t digits = p - fraction;
        if (digits > 9) {
            return false;
        }
        nanoseconds *= static_cast<std::uint32_t>(kPowers[9 - digits]);
    }
    if (p != end || whole > static_cast<std::uint64_t>(kLatestInstant - offset)) {
        return false;
    }
    const std::int64_t seconds = static_cast<std::int64_t>(whole) + offset;
    if (seconds < kEarliestInstant) {
        return false;
    }
    out = {seconds, nanoseconds};
    return true;
}

}  // namespace

NumberFailure readInstant(std::u16string_view text, Unit unit, Rounding rounding, Instant& out) {
    return readAny(text, static_cast<std::size_t>(unit), 0, rounding, out);
}

NumberFailure readInstant(std::string_view bytes, Unit unit, Rounding rounding, Instant& out) {
    return readCount(bytes, static_cast<std::size_t>(unit), 0, rounding, out);
}

NumberFailure readCount(std::u16string_view text, std::size_t shift, std::int64_t offset, Rounding rounding,
                        Instant& out) {
    return readAny(text, shift, offset, rounding, out);
}

NumberFailure readCount(std::string_view bytes, std::size_t shift, std::int64_t offset, Rounding rounding,
                        Instant& out) {
    if (readPlain(bytes, shift, offset, out)) {
        return NumberFailure::none;
    }
    return readAny(bytes, shift, offset, rounding, out);
}

}  // namespace kelvane
