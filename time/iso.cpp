// ISO 8601 local date and time of an exact instant, with its offset.
#include "iso.h"

#include <cstring>
#include <limits>

#include "base/digit_pairs.h"

namespace kelvane {
namespace {

// Writes exactly 19 characters with no terminator and returns the end; each field is zero-padded
// to a fixed width, so the seconds digits sit at index 17, where the memo path of writeIso
// overwrites them.
char* putDateTime(char* out, const LocalDateTime& local) {
    out = putDigits(out, static_cast<std::uint32_t>(local.year), 4);  // 1..9999
    *out++ = '-';
    out = putDigits(out, static_cast<std::uint32_t>(local.month), 2);
    *out++ = '-';
    out = putDigits(out, static_cast<std::uint32_t>(local.day), 2);
    *out++ = 'T';
    out = putDigits(out, static_cast<std::uint32_t>(local.hour), 2);
    *out++ = ':';
    out = putDigits(out, static_cast<std::uint32_t>(local.minute), 2);
    *out++ = ':';
    return putDigits(out, static_cast<std::uint32_t>(local.second), 2);
}

// Cuts the nanoseconds by integer division and never rounds, so the caller rounds first: 5'000'000
// at milliseconds gives ".005". At whole seconds not even the point is written.
char* putFraction(char* out, std::uint32_t nanoseconds, Precision precision) {
    // Constant divisors, one for each precision.
    switch (precision) {
        case Precision::seconds:
            return out;
        case Precision::milliseconds:
            *out = '.';
            return putDigits(out + 1, nanoseconds / 1'000'000, 3);
        case Precision::microseconds:
            *out = '.';
            return putDigits(out + 1, nanoseconds / 1'000, 6);
        case Precision::nanoseconds:
            break;
    }
    *out = '.';
    return putDigits(out + 1, nanoseconds, 9);
}

// The sign is written apart from the magnitude, since an offset such as -1800 has zero hours and
// must still read "-00:30". Takes 6 characters, or 9 with seconds.
char* putOffset(char* out, std::int32_t offset) {
    const std::uint32_t magnitude = static_cast<std::uint32_t>(offset < 0 ? -offset : offset);  // below a day
    *out++ = offset < 0 ? '-' : '+';
    out = putDigits(out, magnitude / 3600 % 100, 2);
    *out++ = ':';
    out = putDigits(out, magnitude / 60 % 60, 2);
    if (magnitude % 60 != 0) {
        *out++ = ':';
        out = putDigits(out, magnitude % 60, 2);
    }
    return out;
}

}  // namespace

char* writeIso(char* out, const LocalDateTime& local, std::uint32_t nanoseconds, Precision precision) {
    out = putDateTime(out, local);
    out = putFraction(out, nanoseconds, precision);
    return putOffset(out, local.offset);
}

namespace {

// Minutes since 1970 of a local time in seconds, rounded down.
std::int64_t minuteOf(std::int64_t seconds) {
    // Division truncates toward zero, so negative values are moved down by 59 first: -1 and -60
    // give minute -1, -61 gives -2.
    return seconds >= 0 ? seconds / 60 : (seconds - 59) / 60;
}

}  // namespace

char* writeIso(char* out, Instant t, Precision precision, ZoneSource& zone, IsoMemo& memo,
               LocalFailure& failure) {
    std::int32_t offset = 0;
    // The test for an empty memo comes before the sum with memo.seconds, which would overflow at
    // the minimum with a negative offset.
    if (t.seconds != memo.seconds && memo.seconds != std::numeric_limits<std::int64_t>::min() &&
        zone.offsetAt(t.seconds, offset) == ZoneAnswer::ok && offset == memo.offsetSeconds &&
        minuteOf(t.seconds + offset) == minuteOf(memo.seconds + offset)) {
        // The last one's minute at the same offset: only its seconds differ.
        putDigits(memo.dateTime.data() + 17,
                  static_cast<std::uint32_t>(t.seconds + offset - 60 * minuteOf(t.seconds + offset)), 2);
        // This also makes the next test false, so the full breakdown is skipped.
        memo.seconds = t.seconds;
    }
    if (t.seconds != memo.seconds) {
        LocalDateTime local;
        failure = localDateTimeOf(t.seconds, zone, local);
        // A failure returns before the memo is touched, so it still describes the last second that
        // worked.
        if (failure != LocalFailure::none) {
            return nullptr;
        }
        putDateTime(memo.dateTime.data(), local);
        memo.offsetLength =
            static_cast<std::uint8_t>(putOffset(memo.offset.data(), local.offset) - memo.offset.data());
        memo.seconds = t.seconds;
        memo.offsetSeconds = local.offset;
    }
    failure = LocalFailure::none;
    // Copies of known size: the offset's room is written whole.
    std::memcpy(out, memo.dateTime.data(), memo.dateTime.size());
    out = putFraction(out + memo.dateTime.size(), t.nanoseconds, precision);
    // Nine bytes are copied even for "+02:00"; the returned end leaves out the surplus, which may
    // be left from a longer offset.
    std::memcpy(out, memo.offset.data(), memo.offset.size());
    return out + memo.offsetLength;
}

}  // namespace kelvane
