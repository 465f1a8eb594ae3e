// The writer of dates: each field of a date found given a new value, in
// the field's own style, by the writer the table of directives names.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "base/digit_pairs.h"
#include "date_shapes.h"
#include "time/civil.h"
#include "time/names.h"

namespace kelvane {
namespace {

// The bytes between two fields, most often none or one: no call for those.
char* putBytes(char* out, const char* from, const char* to) {
    if (to - from > 1) {
        return std::copy(from, to, out);
    }
    if (to != from) {
        *out++ = *from;
    }
    return out;
}

// A number of at most two digits, padded as the field was.
char* putNumber(char* out, int value, DateField::Style style) {
    // A value of 10 or more takes both digits in any style. Below 10 the style decides: 7 becomes
    // "07" with zero, " 7" with space and "7" otherwise.
    if (value >= 10 || style == DateField::Style::zero) {
        return putDigits(out, static_cast<std::uint32_t>(value), 2);
    }
    if (style == DateField::Style::space) {
        *out++ = ' ';
    }
    *out++ = static_cast<char>('0' + value);
    return out;
}

// A name in the case of `style`: upper, lower, or Title.
char* putName(char* out, std::string_view name, DateField::Style style) {
    if (style == DateField::Style::upper) {
        return std::transform(name.begin(), name.end(), out, shape::upper);
    }
    // An empty name has to leave here, since the code below reads its first byte and starts from
    // its second.
    if (name.empty()) {
        return out;
    }
    *out = style == DateField::Style::lower ? shape::lower(name[0]) : shape::upper(name[0]);
    // Title and lower differ in the first letter alone, so the rest is lowered for both.
    return std::transform(name.begin() + 1, name.end(), out + 1, shape::lower);
}

// The names, measured once.
template <std::size_t N>
constexpr std::array<std::string_view, N> viewsOf(const char* const (&names)[N]) {
    std::array<std::string_view, N> views{};
    for (std::size_t k = 0; k < N; ++k) {
        views[k] = names[k];
    }
    return views;
}
constexpr auto kMonths = viewsOf(kMonthNames);
constexpr auto kDays = viewsOf(kDayNames);

// `extended`: the date has colons, so an offset that needs minutes (Z or
// +hh) takes one too; `unpadded`: an hour below 10 in one digit. Null for seconds in
// a notation without colons (+hhmm), which has no place for them.
char* putOffset(char* out, std::int32_t offset, DateField::Style style, char z, bool extended,
                bool unpadded) {
    // A nonzero offset in this style falls through to a sign and digits: 3600 gives "+01:00" in a
    // date with colons, "+0100" in one without.
    if (style == DateField::Style::z && offset == 0) {
        *out++ = z;
        return out;
    }
    *out++ = offset < 0 ? '-' : '+';
    // The sign is taken off before dividing, so every part is positive: -2670 gives 0 hours, 44
    // minutes and 30 seconds, written "-00:44:30" with colons.
    const std::int32_t magnitude = offset < 0 ? -offset : offset;
    const std::int32_t hours = magnitude / 3600, minutes = magnitude / 60 % 60, seconds = magnitude % 60;
    out = putNumber(out, hours, unpadded ? DateField::Style::none : DateField::Style::zero);
    // "+05" keeps its short form while the new offset is whole hours; 19800 goes on to get its
    // minutes, "+05:30" or "+0530".
    if (style == DateField::Style::hours && minutes == 0 && seconds == 0) {
        return out;
    }
    const bool colon = style == DateField::Style::colon ||
                       ((style == DateField::Style::z || style == DateField::Style::hours) && extended);
    // The sign and the hours are already in the buffer here, so a caller must drop what was
    // written when it gets null.
    if (seconds != 0 && !colon) {
        return nullptr;
    }
    if (colon) {
        *out++ = ':';
    }
    out = putDigits(out, static_cast<std::uint32_t>(minutes), 2);
    if (seconds != 0) {
        *out++ = ':';
        out = putDigits(out, static_cast<std::uint32_t>(seconds), 2);
    }
    return out;
}

// Passes the position through and turns putOffset's null into the reason that writeDate reports.
char* offsetSeconds(char* out, shape::Writing& w) {
    if (out == nullptr) {
        w.failure = DateWriteFailure::offsetSeconds;
    }
    return out;
}

}  // namespace

namespace shape {

char* writeYear(char* out, const DateField&, Writing& w) {
    return putDigits(out, static_cast<std::uint32_t>(w.local.year), 4);
}

char* writeYear2(char* out, const DateField&, Writing& w) {
    // The same hundred years that %y is read into: 69 to 99 are 1969 to 1999, 00 to 68 are 2000 to
    // 2068. 2069 would be written "69" and read back as 1969.
    if (w.local.year < 1969 || w.local.year > 2068) {
        w.failure = DateWriteFailure::twoDigitYear;
        return nullptr;
    }
    return putDigits(out, static_cast<std::uint32_t>(w.local.year % 100), 2);
}

char* writeMonth(char* out, const DateField& f, Writing& w) {
    return putNumber(out, w.local.month, f.style);
}

char* writeDay(char* out, const DateField& f, Writing& w) {
    return putNumber(out, w.local.day, f.style);
}

char* writeYearDay(char* out, const DateField&, Writing& w) {
    const LocalDateTime& l = w.local;
    // Days since January 1, plus one as the count starts at 1: March 1, 2024 is 60 days on, so
    // "061".
    return putDigits(
        out,
        static_cast<std::uint32_t>(daysFromCivil(l.year, l.month, l.day) - daysFromCivil(l.year, 1, 1) + 1),
        3);
}

char* writeHour(char* out, const DateField& f, Writing& w) {
    return putNumber(out, w.local.hour, f.style);
}

char* writeHour12(char* out, const DateField& f, Writing& w) {
    // Midnight and noon both give 12: hour 0 is 11 % 12 + 1, hour 12 is 23 % 12 + 1, and hour 13
    // comes to 1.
    return putNumber(out, (w.local.hour + 11) % 12 + 1, f.style);
}

char* writeMinute(char* out, const DateField& f, Writing& w) {
    out = putNumber(out, w.local.minute, f.style);
    // The date has no field for seconds, so they are added here: minute 44 and second 30 give
    // "44:30". writeDate refuses such a time beforehand unless the shape lets seconds follow.
    if (!w.hasSecond && w.local.second != 0) {
        *out++ = ':';
        out = putDigits(out, static_cast<std::uint32_t>(w.local.second), 2);
    }
    return out;
}

char* writeSecond(char* out, const DateField& f, Writing& w) {
    return putNumber(out, w.local.second, f.style);
}

char* writeAmPm(char* out, const DateField& f, Writing& w) {
    return putName(out, w.local.hour < 12 ? "am" : "pm", f.style);
}

char* writeMonthName(char* out, const DateField& f, Writing& w) {
    const std::string_view month = kMonths[static_cast<std::size_t>(w.local.month - 1)];
    return putName(out, f.longName ? month : month.substr(0, 3), f.style);
}

char* writeWeekdayName(char* out, const DateField& f, Writing& w) {
    // Worked out afresh from the new date, not moved on from the old name, so it stays right when
    // the change of zone crosses midnight.
    const std::string_view day =
        kDays[static_cast<std::size_t>(weekdayOf(w.local.year, w.local.month, w.local.day))];
    return putName(out, f.longName ? day : day.substr(0, 3), f.style);
}

char* writeOffset(char* out, const DateField& f, Writing& w) {
    // The field's first byte as written goes along so that a lower case "z" stays lower case.
    return offsetSeconds(putOffset(out, w.local.offset, f.style, w.source[f.begin], w.extended, f.unpadded),
                         w);
}

char* writeZoneName(char* out, const DateField&, Writing& w) {
    // A zone with no abbreviation gets its offset in the name's place, such as "+0530"; one with
    // seconds fails, as this style has no colons.
    if (w.name.empty()) {
        return offsetSeconds(
            putOffset(out, w.local.offset, DateField::Style::hoursMinutes, 'Z', false, false), w);
    }
    return std::copy(w.name.begin(), w.name.end(), out);
}

char* writeZoneId(char* out, const DateField&, Writing& w) {
    return std::copy(w.id.begin(), w.id.end(), out);
}

char* writeZoneLongName(char* out, const DateField&, Writing& w) {
    for (const LongName& n : kLongNames) {
        // Both must hold: the abbreviation alone would give a zero-offset name to a time that has
        // another offset.
        if (w.local.offset == 0 && w.name == n.abbreviation) {
            return std::copy(n.name.begin(), n.name.end(), out);
        }
    }
    // JavaScript's name for a zone it has no name for.
    out = std::copy_n("GMT", 3, out);
    return offsetSeconds(putOffset(out, w.local.offset, DateField::Style::colon, 'Z', true, false), w);
}

}  // namespace shape

int weekdayOf(std::int64_t year, int month, int day) {
    const std::int64_t days = daysFromCivil(year, month, day);
    // Day 0 plus 4 is Thursday, counting from Sunday as 0. The second modulo keeps days before
    // 1970 in 0..6: day -5 gives -1, then 6, a Saturday.
    return static_cast<int>(((days + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
}

std::size_t mostDateBytes(const FoundDate& date, std::size_t nameBytes) {
    const bool longName = (date.kinds & kindBit(DateField::Kind::zoneLongName)) != 0;
    // An upper bound for writeDate's output, which checks no room itself. Ten bytes a field cover
    // growth such as "Z" to "+00:44:30"; the names passed in must be counted in nameBytes.
    return date.end - date.begin + 10 * date.fieldCount + 3 + nameBytes +  // 3: seconds put in
           (longName ? shape::kMostLongName : 0);
}

char* writeDate(char* out, std::string_view line, const FoundDate& date, const LocalDateTime& local,
                std::string_view name, std::string_view id, DateWriteFailure& failure) {
    using Kind = DateField::Kind;
    failure = DateWriteFailure::none;
    const char* source = line.data() + date.begin;
    const bool hasMinute = (date.kinds & kindBit(Kind::minute)) != 0,
               hasSecond = (date.kinds & kindBit(Kind::second)) != 0;
    // A time finer than the shape shows: an offset's seconds or minutes, never cut.
    if ((!hasMinute && local.minute != 0) || (!hasSecond && local.second != 0 && !date.secondsMayFollow)) {
        // Refused before any byte is written, unlike a failure in one of the writers below.
        failure = DateWriteFailure::noSeconds;
        return nullptr;
    }
    shape::Writing writing{
        local, source, name, id, std::memchr(source, ':', date.end - date.begin) != nullptr, hasSecond};
    // Source bytes already dealt with, counted from the date's start. Fields must stand in order
    // without overlap, since whatever lies between them is copied as written.
    std::size_t copied = 0;
    for (std::size_t k = 0; k < date.fieldCount; ++k) {
        const DateField& f = date.fields[k];
        out = putBytes(out, source + copied, source + f.begin);
        copied = f.end;
        // The table is indexed by the kind's value, so its order must follow DateField::Kind.
        out = shape::kWriters[static_cast<std::size_t>(f.kind)](out, f, writing);
        if (out == nullptr) {
            // A writer that returns null has to set the reason first, or the caller would see a
            // failure of none.
            failure = writing.failure;
            return nullptr;
        }
    }
    // What follows the last field is kept too; a date without fields is copied whole.
    return putBytes(out, source + copied, line.data() + date.end);
}

}  // namespace kelvane
