// Local date and time back to seconds since 1970-01-01 00:00:00 UTC.
#include "wall_time.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <type_traits>

#include "base/same_bytes.h"
#include "base/white_space.h"
#include "civil.h"
#include "instant.h"
#include "zone_source.h"

namespace kelvane {
namespace {

template <typename Char>
bool isDigit(Char c) {
    return c >= '0' && c <= '9';
}

// Exactly text.size() ASCII digits.
template <typename Char>
bool readDigits(std::basic_string_view<Char> text, std::int32_t& value) {
    value = 0;
    for (Char c : text) {
        if (!isDigit(c)) {
            return false;
        }
        value = value * 10 + (c - '0');  // at most 4 digits here
    }
    return !text.empty();
}

// A field as printf's "%*d" writes a value of 0 or more: spaces, then the
// digits without a leading zero (unless the value is 0).
template <typename Char>
bool readPadded(std::basic_string_view<Char> field, std::int32_t& value) {
    const std::size_t digits = field.size() - std::min(field.find_first_not_of(Char(' ')), field.size());
    const std::basic_string_view<Char> number = field.substr(field.size() - digits);
    return readDigits(number, value) && (number.size() == 1 || number[0] != '0');
}

template <typename Char>
std::basic_string_view<Char> trimmed(std::basic_string_view<Char> text) {
    auto space = [](Char c) {
        return isWhiteSpace(static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(c)));
    };
    while (!text.empty() && space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// "YYYY- M- D, hh:mm:ss.mmm" as the result line prints it.
template <typename Char>
WallTimeFailure parseResultLine(std::basic_string_view<Char> t, WallTime& out) {
    // Fixed columns up to the point; the milliseconds take the rest.
    if (t.size() < 24 || t.size() > 25 || t[4] != '-' || t[7] != '-' || t[10] != ',' || t[11] != ' ' ||
        t[14] != ':' || t[17] != ':' || t[20] != '.') {
        return WallTimeFailure::notDateTime;
    }
    std::int32_t milliseconds = 0;
    if (!readDigits(t.substr(0, 4), out.year) || t[0] == '0' || !readPadded(t.substr(5, 2), out.month) ||
        !readPadded(t.substr(8, 2), out.day) || !readPadded(t.substr(12, 2), out.hour) ||
        !readPadded(t.substr(15, 2), out.minute) || !readPadded(t.substr(18, 2), out.second) ||
        !readPadded(t.substr(21), milliseconds)) {
        return WallTimeFailure::notDateTime;
    }
    // Three columns hold 0..999; only 1000 (ceil above .999) takes four.
    if (t.size() == 25 && milliseconds != 1000) {
        return WallTimeFailure::notDateTime;
    }
    out.nextSecond = milliseconds == 1000;
    if (out.nextSecond) {
        milliseconds = 0;
    }
    out.fractionDigits = 3;
    out.fraction = {static_cast<char>('0' + milliseconds / 100),
                    static_cast<char>('0' + milliseconds / 10 % 10),
                    static_cast<char>('0' + milliseconds % 10)};
    return WallTimeFailure::none;
}

// YYYY-MM-DD[(T| )HH:MM[:SS[.f]][Z|±HH:MM]]
template <typename Char>
WallTimeFailure parseIso(std::basic_string_view<Char> t, WallTime& out) {
    if (t.size() < 10 || t[4] != '-' || t[7] != '-' || !readDigits(t.substr(0, 4), out.year) ||
        !readDigits(t.substr(5, 2), out.month) || !readDigits(t.substr(8, 2), out.day)) {
        return WallTimeFailure::notDateTime;
    }
    std::size_t i = 10;
    if (i < t.size()) {
        if ((t[i] != 'T' && t[i] != 't' && t[i] != ' ') || t.size() < i + 6 || t[i + 3] != ':' ||
            !readDigits(t.substr(i + 1, 2), out.hour) || !readDigits(t.substr(i + 4, 2), out.minute)) {
            return WallTimeFailure::notDateTime;
        }
        i += 6;
        if (i < t.size() && t[i] == ':') {
            if (t.size() < i + 3 || !readDigits(t.substr(i + 1, 2), out.second)) {
                return WallTimeFailure::notDateTime;
            }
            i += 3;
            if (i < t.size() && t[i] == '.') {
                ++i;
                while (i < t.size() && isDigit(t[i])) {
                    if (out.fractionDigits == out.fraction.size()) {
                        return WallTimeFailure::notDateTime;  // ten digits or more
                    }
                    out.fraction[out.fractionDigits++] = static_cast<char>(t[i++]);
                }
                if (out.fractionDigits == 0) {
                    return WallTimeFailure::notDateTime;
                }
            }
        }
        if (i < t.size() && (t[i] == 'Z' || t[i] == 'z') && i + 1 == t.size()) {
            out.hasOffset = true;
            ++i;
        } else if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            // ±HH:MM, or ±HH:MM:SS as --iso writes an offset with seconds.
            std::int32_t hours = 0, minutes = 0, seconds = 0;
            const bool withSeconds = t.size() == i + 9;
            if ((t.size() != i + 6 && !withSeconds) || t[i + 3] != ':' ||
                !readDigits(t.substr(i + 1, 2), hours) || !readDigits(t.substr(i + 4, 2), minutes) ||
                (withSeconds && (t[i + 6] != ':' || !readDigits(t.substr(i + 7, 2), seconds)))) {
                return WallTimeFailure::notDateTime;
            }
            if (hours > 23 || minutes > 59 || seconds > 59) {
                return WallTimeFailure::noSuchOffset;
            }
            out.hasOffset = true;
            out.offsetSeconds = (t[i] == '-' ? -1 : 1) * (hours * 3600 + minutes * 60 + seconds);
            i = t.size();
        }
        if (i != t.size()) {
            return WallTimeFailure::notDateTime;
        }
    }
    return WallTimeFailure::none;
}

// The resolved instant, with the result line's extra second.
Resolution instant(std::int64_t seconds, const WallTime& wall, std::int32_t change = 0) {
    if (wall.nextSecond) {
        ++seconds;
    }
    return {WallTimeFailure::none, seconds, change};
}

}  // namespace

namespace {

template <typename Char>
WallTimeFailure parseAny(std::basic_string_view<Char> text, WallTime& out) {
    out = WallTime{};
    text = trimmed(text);
    const bool resultLine = text.size() > 10 && text[10] == ',';
    const WallTimeFailure failure = resultLine ? parseResultLine(text, out) : parseIso(text, out);
    if (failure != WallTimeFailure::none) {
        return failure;
    }
    if (out.month < 1 || out.month > 12 || out.day < 1 || out.day > daysInMonth(out.year, out.month)) {
        return WallTimeFailure::noSuchDay;
    }
    if (out.hour > 23 || out.minute > 59 || out.second > 59) {
        return WallTimeFailure::noSuchTime;
    }
    return out.year >= 1 ? WallTimeFailure::none : WallTimeFailure::outOfRange;
}

}  // namespace

WallTimeFailure parseWallTime(std::u16string_view text, WallTime& out) {
    return parseAny(text, out);
}

WallTimeFailure parseWallTime(std::string_view asciiText, WallTime& out) {
    return parseAny(asciiText, out);
}

namespace {

Resolution resolve(const WallTime& wall, Disambiguation disambiguation, ZoneSource& zone) {
    // |local| below 2^39: years 1..9999.
    const std::int64_t local =
        civilSeconds(wall.year, wall.month, wall.day, wall.hour, wall.minute, wall.second);
    if (wall.hasOffset) {
        return instant(local - wall.offsetSeconds, wall);
    }
    const std::int64_t first = std::max(zone.firstCovered(), kEarliestInstant);
    const std::int64_t last = std::min(zone.lastCovered(), kLatestInstant);
    auto outside = [&](std::int64_t seconds) -> Resolution {
        const bool before = seconds < zone.firstCovered();
        const bool after = seconds > zone.lastCovered();
        return {before  ? WallTimeFailure::beforeCover
                : after ? WallTimeFailure::afterCover
                        : WallTimeFailure::outOfRange,
                0, 0};
    };

    // Local time less UTC at an instant, kept where the zone answers.
    auto offsetAt = [&](std::int64_t seconds, std::int64_t& offset) {
        std::int32_t found = 0;
        if (zone.offsetAt(std::clamp(seconds, first, last), found) != ZoneAnswer::ok) {
            return false;
        }
        offset = found;
        return true;
    };
    auto breaksDownToWall = [&](std::int64_t seconds) {
        std::int32_t offset = 0;
        return seconds >= first && seconds <= last && zone.offsetAt(seconds, offset) == ZoneAnswer::ok &&
               seconds + offset == local;
    };

    // Offsets a day either side bound any change near the wall time (zone
    // offsets stay within a day); those at the candidates themselves catch a
    // second change within that window. The bounds are widened to whole
    // hours, so that all the wall times of an hour ask the same two seconds,
    // which a cache keyed by the second answers.
    constexpr std::int64_t kHour = 3600;
    const std::int64_t low = local - 86400, high = local + 86400;           // |both| below 2^40
    const std::int64_t lowHour = low - ((low % kHour) + kHour) % kHour;     // floor to the hour
    const std::int64_t highHour = high + ((kHour - high % kHour) % kHour);  // ceiling to the hour
    std::int64_t before = 0, after = 0;
    if (!offsetAt(lowHour, before) || !offsetAt(highHour, after)) {
        return {WallTimeFailure::outOfRange, 0, 0};
    }
    std::array<std::int64_t, 4> offsets{before, after, before, after};
    if (before != after) {
        if (!offsetAt(local - before, offsets[2]) || !offsetAt(local - after, offsets[3])) {
            return {WallTimeFailure::outOfRange, 0, 0};
        }
    }
    std::array<std::int64_t, 4> found{};
    std::size_t count = 0;
    bool anyCovered = false;
    std::int64_t uncovered = 0;  // a candidate the zone does not answer for
    for (std::int64_t offset : offsets) {
        const std::int64_t candidate = local - offset;
        if (candidate >= first && candidate <= last) {
            anyCovered = true;
        } else {
            uncovered = candidate;
        }
        if (std::find(found.begin(), found.begin() + count, candidate) == found.begin() + count &&
            breaksDownToWall(candidate)) {
            found[count++] = candidate;
        }
    }
    if (count == 1) {
        return instant(found[0], wall);
    }
    if (count > 1) {
        // A fold: the wall time occurs once before the change, once after.
        const auto [earliest, latest] = std::minmax_element(found.begin(), found.begin() + count);
        const auto length = static_cast<std::int32_t>(*latest - *earliest);  // below a day
        switch (disambiguation) {
            case Disambiguation::compatible:
            case Disambiguation::earlier:
                return instant(*earliest, wall, -length);
            case Disambiguation::later:
                return instant(*latest, wall, -length);
            case Disambiguation::reject:
                break;
        }
        return {WallTimeFailure::repeated, 0, -length};
    }
    if (!anyCovered) {
        return outside(uncovered);
    }
    // A gap: the clocks went forward past the wall time.
    const auto length = static_cast<std::int32_t>(after - before);  // below a day
    if (length <= 0) {
        return {WallTimeFailure::skipped, 0, 0};  // no change seen around it
    }
    switch (disambiguation) {
        case Disambiguation::compatible:
        case Disambiguation::later:
            return instant(local - before, wall, length);  // read with the offset before the change
        case Disambiguation::earlier:
            return instant(local - after, wall, length);  // and with the one after it
        case Disambiguation::reject:
            break;
    }
    return {WallTimeFailure::skipped, 0, length};
}

}  // namespace

Resolution resolveWallTime(const WallTime& wall, Disambiguation disambiguation, ZoneSource& zone) {
    return resolve(wall, disambiguation, zone);
}

Resolution resolveWallTime(const WallTime& wall, Disambiguation disambiguation) {
    PlatformZone zone;
    return resolve(wall, disambiguation, zone);
}

char* formatSeconds(char* out, std::int64_t seconds, const WallTime& wall) {
    const std::size_t digits = wall.fractionDigits;
    bool fractionIsZero = true;
    for (std::size_t k = 0; k < digits; ++k) {
        fractionIsZero &= wall.fraction[k] == '0';
    }
    if (seconds >= 0 || fractionIsZero) {
        out = std::to_chars(out, out + 20, seconds).ptr;
        if (digits > 0) {
            *out++ = '.';
            out = std::copy_n(wall.fraction.begin(), digits, out);
        }
        return out;
    }
    // Before 1970 the instant is seconds + fraction below 0: its magnitude
    // is (-seconds - 1) and the fraction's complement in as many digits.
    *out++ = '-';
    out = std::to_chars(out, out + 20, -(seconds + 1)).ptr;  // seconds >= kEarliestInstant
    *out++ = '.';
    std::uint32_t fraction = 0, scale = 1;  // below 10^9
    for (std::size_t k = 0; k < digits; ++k) {
        fraction = fraction * 10 + static_cast<std::uint32_t>(wall.fraction[k] - '0');
        scale *= 10;
    }
    std::uint32_t complement = scale - fraction;  // 1 .. scale - 1
    for (std::size_t k = digits; k-- > 0; complement /= 10) {
        out[k] = static_cast<char>('0' + complement % 10);
    }
    return out + digits;
}

namespace {

std::size_t digitRun(std::string_view text, std::size_t from) {
    std::size_t i = from;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
    }
    return i - from;
}

}  // namespace

char* writeSameWallTimeSeconds(std::string_view asciiText, const WallTimeMemo& memo, char* out) {
    const std::size_t before = memo.beforeLength, after = memo.afterLength;
    if (before == 0 || asciiText.size() < before + after ||
        !sameBytes(asciiText.data(), memo.before.data(), before)) {
        return nullptr;
    }
    // As the ISO reading takes a fraction: 1 to 9 digits, then the rest.
    const std::size_t digits = digitRun(asciiText, before);
    if (digits == 0 || digits > WallTime{}.fraction.size() || asciiText.size() - before - digits != after ||
        !sameBytes(asciiText.data() + before + digits, memo.after.data(), after)) {
        return nullptr;
    }
    // Copies of known size: a variable one became a slow string move here.
    static_assert(sizeof memo.seconds <= kMaxSecondsText);
    std::memcpy(out, memo.seconds.data(), sizeof memo.seconds);
    char* const fraction = out + memo.secondsLength;  // room for 9 digits after it
    const char* const from = asciiText.data() + before;
    if (digits >= 4) {
        // Two copies of 4 or of 8 that may overlap cover 4 to 9 digits.
        const std::size_t half = digits >= 8 ? 8 : 4;
        std::memcpy(fraction, from, half);
        std::memcpy(fraction + digits - half, from + digits - half, half);
    } else {
        for (std::size_t k = 0; k < digits; ++k) {
            fraction[k] = from[k];
        }
    }
    return fraction + digits;
}

void rememberWallTime(std::string_view asciiText, const WallTime& wall, const Resolution& resolution,
                      WallTimeMemo& memo) {
    memo.beforeLength = 0;
    // The ISO forms have no comma and their one point starts the fraction;
    // the result line, whose milliseconds read otherwise, has a comma.
    const std::size_t point = asciiText.find('.');
    // Before 1970 the digits written are not the text's.
    if (resolution.failure != WallTimeFailure::none || resolution.seconds < 0 || wall.fractionDigits == 0 ||
        wall.nextSecond || asciiText.find(',') != std::string_view::npos || point == std::string_view::npos) {
        return;
    }
    const std::size_t before = point + 1, digits = digitRun(asciiText, before);
    const std::size_t after = asciiText.size() - before - digits;
    if (digits != wall.fractionDigits || before > memo.before.size() || after > memo.after.size()) {
        return;
    }
    char line[kMaxSecondsText];
    const char* end = formatSeconds(line, resolution.seconds, wall);
    const std::size_t secondsLength = static_cast<std::size_t>(end - line) - digits;  // with the point
    std::memcpy(memo.before.data(), asciiText.data(), before);
    std::memcpy(memo.after.data(), asciiText.data() + before + digits, after);
    std::memcpy(memo.seconds.data(), line, secondsLength);
    memo.beforeLength = static_cast<std::uint8_t>(before);
    memo.afterLength = static_cast<std::uint8_t>(after);
    memo.secondsLength = static_cast<std::uint8_t>(secondsLength);
}

}  // namespace kelvane
