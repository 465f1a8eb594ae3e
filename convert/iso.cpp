// The instant of a seconds text in ISO 8601, with the local offset.
#include "iso.h"

#include <cstring>

#include "civil.h"
#include "digit_pairs.h"
#include "local_time_cache.h"
#include "platform.h"

namespace kelvane {
namespace {

// `value` (0 .. 10^width - 1) in exactly `width` digits, two at a time.
char* putDigits(char* out, std::uint32_t value, int width) {
    for (int k = width - 2; k >= 0; k -= 2) {
        std::memcpy(out + k, &kDigitPairs[2 * (value % 100)], 2);
        value /= 100;
    }
    if (width % 2 != 0) {
        out[0] = static_cast<char>('0' + value % 10);
    }
    return out + width;
}

}  // namespace

namespace {

// From both readings, with the platform's breakdown or the cache's.
// The milliseconds stand after "YYYY-MM-DDTHH:MM:SS.".
constexpr std::size_t kMillisecondsAt = 20;

// The memo's second with other milliseconds: those the line has, and those
// written (0..999).
IsoTimestamp sameSecond(const IsoMemo& memo, std::int32_t milliseconds, std::uint32_t written) {
    IsoTimestamp same = memo.last;
    same.milliseconds = milliseconds;
    putDigits(same.chars.data() + kMillisecondsAt, written, 3);
    return same;
}

template <typename LocalTime>
IsoTimestamp isoOf(SecondsReadings readings, bool ceil, LocalTime localTime, IsoMemo* memo = nullptr) {
    IsoTimestamp iso;
    const std::int32_t whole = readings.whole;
    iso.milliseconds = millisecondsFromReal(readings.real, ceil);
    if (whole < 0) {
        iso.failure = IsoFailure::noLocalTime;
        return iso;
    }
    if (iso.milliseconds < 0) {
        iso.failure = IsoFailure::negativeMilliseconds;
        return iso;
    }
    std::int64_t seconds = whole;                                               // 0 .. 2^31 - 1
    std::uint32_t milliseconds = static_cast<std::uint32_t>(iso.milliseconds);  // 0..1000
    if (milliseconds == 1000) {
        ++seconds;  // at most 2^31
        milliseconds = 0;
    }
    if (memo != nullptr && memo->seconds == seconds) {
        return sameSecond(*memo, iso.milliseconds, milliseconds);  // all but the milliseconds
    }
    CivilTime civil;
    if (!localTime(seconds, civil) || civil.year < 0 || civil.year > 9999) {
        iso.failure = IsoFailure::noLocalTime;
        return iso;
    }
    // The local fields read as UTC, less the instant: within a day either way.
    const std::int64_t offset =
        civilSeconds(civil.year, civil.month, civil.day, civil.hour, civil.minute, civil.second) - seconds;
    const std::uint32_t offsetMagnitude = static_cast<std::uint32_t>(offset < 0 ? -offset : offset);

    char* out = iso.chars.data();
    out = putDigits(out, static_cast<std::uint32_t>(civil.year), 4);
    *out++ = '-';
    out = putDigits(out, static_cast<std::uint32_t>(civil.month), 2);
    *out++ = '-';
    out = putDigits(out, static_cast<std::uint32_t>(civil.day), 2);
    *out++ = 'T';
    out = putDigits(out, static_cast<std::uint32_t>(civil.hour), 2);
    *out++ = ':';
    out = putDigits(out, static_cast<std::uint32_t>(civil.minute), 2);
    *out++ = ':';
    out = putDigits(out, static_cast<std::uint32_t>(civil.second), 2);
    *out++ = '.';
    out = putDigits(out, milliseconds, 3);
    *out++ = offset < 0 ? '-' : '+';
    out = putDigits(out, offsetMagnitude / 3600 % 100, 2);
    *out++ = ':';
    out = putDigits(out, offsetMagnitude / 60 % 60, 2);
    if (offsetMagnitude % 60 != 0) {
        *out++ = ':';
        out = putDigits(out, offsetMagnitude % 60, 2);
    }
    iso.length = static_cast<std::uint8_t>(out - iso.chars.data());
    if (memo != nullptr) {
        memo->seconds = seconds;
        memo->last = iso;
    }
    return iso;
}

}  // namespace

namespace {

SecondsReadings readingsOf(std::u16string_view text, Unit unit) {
    text = textBeforeNul(text);
    return {parseWholeSeconds(text, unit), parseRealSeconds(text, unit)};
}

}  // namespace

IsoTimestamp isoTimestampOf(std::u16string_view text, bool ceil, Unit unit) {
    return isoOf(readingsOf(text, unit), ceil, systemServices().localTime);
}

namespace {

// The milliseconds of a text of the memo's second up to the point, read
// from its fraction only; -1 for any other text. (A line of UTF-16 between
// may have left the memo at another second.)
std::int32_t sameSecondMilliseconds(std::string_view asciiText, bool ceil, Unit unit, const IsoMemo& memo) {
    double real;
    if (unit == Unit::seconds && memo.prefix.realOf(asciiText, real) && memo.prefix.whole() == memo.seconds) {
        if (const std::int32_t ms = millisecondsFromReal(real, ceil); ms >= 0 && ms <= 999) {
            return ms;
        }
    }
    return -1;
}

}  // namespace

char* writeSameSecondIso(std::string_view asciiText, bool ceil, Unit unit, const IsoMemo& memo, char* out) {
    const std::int32_t ms = sameSecondMilliseconds(textBeforeNul(asciiText), ceil, unit, memo);
    if (ms < 0) {
        return nullptr;
    }
    // Straight from the memo into the output: a copy made and then partly
    // overwritten would stall the next read of it.
    std::memcpy(out, memo.last.chars.data(), IsoTimestamp::kCapacity);
    putDigits(out + kMillisecondsAt, static_cast<std::uint32_t>(ms), 3);
    return out + memo.last.length;
}

IsoTimestamp isoTimestampOf(std::string_view asciiText, bool ceil, Unit unit, LocalTimeCache& cache,
                            IsoMemo& memo) {
    asciiText = textBeforeNul(asciiText);
    if (const std::int32_t ms = sameSecondMilliseconds(asciiText, ceil, unit, memo); ms >= 0) {
        return sameSecond(memo, ms, static_cast<std::uint32_t>(ms));
    }
    SecondsReadings readings;
    if (unit != Unit::seconds || !memo.prefix.read(asciiText, readings)) {
        readings = readSeconds(asciiText, unit);
    }
    const IsoTimestamp iso = isoOf(
        readings, ceil,
        [&](std::int64_t seconds, CivilTime& civil) { return cache.localTime(seconds, civil); }, &memo);
    // The prefix stands for the memo's second only when this line was of it.
    if (iso.failure != IsoFailure::none || iso.milliseconds > 999 || memo.seconds != readings.whole) {
        memo.prefix.length = 0;
    }
    return iso;
}

IsoTimestamp isoTimestampOf(std::u16string_view text, bool ceil, Unit unit, LocalTimeCache& cache,
                            IsoMemo& memo) {
    return isoOf(
        readingsOf(text, unit), ceil,
        [&](std::int64_t seconds, CivilTime& civil) { return cache.localTime(seconds, civil); }, &memo);
}

}  // namespace kelvane
