// Output formats of the user's choice, as GNU date's +FORMAT prints them in
// the C locale.
#include "format.h"

#include <algorithm>
#include <cstring>

#include "base/digit_pairs.h"
#include "civil.h"
#include "names.h"
#include "shown.h"

namespace kelvane {
namespace {

constexpr auto& kDays = kDayNames;
constexpr auto& kMonths = kMonthNames;

// The directives each piece may name, its flags, and the widest any
// directive but a composite or %Z writes beside a width of the user's.
constexpr std::string_view kDirectives = "YCyGgmdejuwUWVHIklMSpPaAbBhFTRDrcxXsNzZnt%";
constexpr std::string_view kFlags = "-_0+^#";
constexpr std::size_t kMostDirective = 40;  // %s, %z and the longest names with room

// Weekday 0..6 from Sunday, of days since 1970-01-01 (a Thursday).
int weekdayOf(std::int64_t days) {
    return static_cast<int>(((days + 4) % 7 + 7) % 7);
}

// The ISO 8601 week-based year and week of a date.
void isoWeek(std::int64_t year, std::int64_t days, std::int64_t& isoYear, int& week) {
    // Week 1 holds the year's first Thursday; weeks start on Monday.
    auto weekOneMonday = [](std::int64_t y) {
        const std::int64_t jan4 = daysFromCivil(y, 1, 4);
        return jan4 - (weekdayOf(jan4) + 6) % 7;
    };
    isoYear = year;
    if (days < weekOneMonday(year)) {
        isoYear = year - 1;
    } else if (days >= weekOneMonday(year + 1)) {
        isoYear = year + 1;
    }
    week = static_cast<int>((days - weekOneMonday(isoYear)) / 7 + 1);
}

// `count` bytes of padding: zeros for the flags '0' and '+', none for '-',
// spaces otherwise.
char* putPadding(char* out, int count, char pad) {
    return count <= 0 || pad == '-' ? out : std::fill_n(out, count, pad == '0' || pad == '+' ? '0' : ' ');
}

// A number as GNU date writes it: as wide as the width, or else `digits`,
// the sign counted; padded as the flag says (spaces go before the sign,
// zeros after it); `colons` has a bit for each digit that a colon follows.
char* putNumber(char* out, std::uint64_t magnitude, char sign, int digits, char pad, int width,
                unsigned colons = 0) {
    char text[32];  // 20 digits and the colons
    char* const end = text + sizeof text;
    char* begin = end;
    do {
        if ((colons & 1) != 0) {
            *--begin = ':';
        }
        colons >>= 1;
        *--begin = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 || colons != 0);
    int padding = (width < 0 ? digits : width) - static_cast<int>(end - begin) - (sign != 0 ? 1 : 0);
    if (pad == '_') {
        out = putPadding(out, padding, pad);
        padding = 0;
    }
    if (sign != 0) {
        *out++ = sign;
    }
    out = putPadding(out, padding, pad);
    return std::copy(begin, end, out);
}

enum class Case : std::uint8_t { keep, upper, lower };

// A name or other text, padded on the left to the width, in the case asked.
char* putText(char* out, std::string_view text, char pad, int width, Case letters) {
    out = putPadding(out, width - static_cast<int>(std::min<std::size_t>(text.size(), Format::kMostWidth)),
                     pad);
    for (char c : text) {
        if (letters == Case::upper && c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (letters == Case::lower && c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        *out++ = c;
    }
    return out;
}

// "+hhmm", "+hh:mm", "+hh:mm:ss", or for three colons the shortest of those:
// %Z's stand-in where the zone has no abbreviation.
char* putOffset(char* out, std::int32_t offset, int colons) {
    const std::int32_t magnitude = offset < 0 ? -offset : offset;  // below a day and two hours
    const int hours = magnitude / 3600, minutes = magnitude / 60 % 60, seconds = magnitude % 60;
    *out++ = offset < 0 ? '-' : '+';
    auto two = [&](int v) {
        *out++ = static_cast<char>('0' + v / 10);
        *out++ = static_cast<char>('0' + v % 10);
    };
    two(hours);
    if (colons == 3 && minutes == 0 && seconds == 0) {
        return out;
    }
    if (colons != 0) {
        *out++ = ':';
    }
    two(minutes);
    if (colons == 2 || (colons == 3 && seconds != 0)) {
        *out++ = ':';
        two(seconds);
    }
    return out;
}

// What a composite directive stands for; empty for the others.
std::string_view compositeOf(char directive) {
    switch (directive) {
        case 'F':
            return "%Y-%m-%d";
        case 'T':
        case 'X':
            return "%H:%M:%S";
        case 'R':
            return "%H:%M";
        case 'D':
        case 'x':
            return "%m/%d/%y";
        case 'r':
            return "%I:%M:%S %p";
        case 'c':
            // The C locale's own, whose year is not padded.
            return "%a %b %e %H:%M:%S %-Y";
        default:
            return {};
    }
}

}  // namespace

bool Format::parse(std::string_view text, Format& out, std::string& error) {
    out = Format{};
    int finest = 0;  // digits of the finest %N
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '%') {
            const std::size_t next = std::min(text.find('%', i), text.size());
            Piece literal;
            literal.literal = std::string(text.substr(i, next - i));
            out.pieces_.push_back(std::move(literal));
            out.mostBytes_ += next - i;
            i = next;
            continue;
        }
        const std::size_t start = i++;
        Piece piece;
        for (; i < text.size() && kFlags.find(text[i]) != std::string_view::npos; ++i) {
            if (text[i] == '^') {
                piece.upper = true;
            } else if (text[i] == '#') {
                piece.swap = true;
            } else {
                piece.pad = text[i];
            }
        }
        int width = 0;
        bool tooWide = false;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            width = tooWide ? width : width * 10 + (text[i] - '0');
            tooWide = tooWide || width > kMostWidth;
        }
        if (tooWide) {
            // The directive as written, its colons and letter too.
            std::size_t end = i;
            while (end < text.size() && text[end] == ':') {
                ++end;
            }
            end += end < text.size() ? 1 : 0;
            error = "the width in '" + shownValue(text.substr(start, end - start)) + "' is over " +
                    std::to_string(kMostWidth);
            return false;
        }
        piece.width = width == 0 ? -1 : width;  // as GNU date: a width of 0 is none
        while (i < text.size() && text[i] == ':' && piece.colons < 3) {
            ++piece.colons;
            ++i;
        }
        // What GNU date copies through as text ("%5%", "%:8z") is refused.
        if (i == text.size() || kDirectives.find(text[i]) == std::string_view::npos ||
            (piece.colons != 0 && text[i] != 'z') || (text[i] == '%' && i != start + 1)) {
            std::size_t end = std::min(i + 1, text.size());
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
                ++end;  // the whole character the directive is
            }
            error = "unknown directive '" + shownValue(text.substr(start, end - start)) + "' in the format";
            return false;
        }
        piece.directive = text[i++];
        if (text.substr(start, i - start) == "%-N") {
            piece.pad = 0;  // GNU date's own "%-N": as many digits as its clock has, nine
        }
        if (const std::string_view parts = compositeOf(piece.directive); !parts.empty()) {
            Format inner;
            parse(parts, inner, error);
            // Where no flag or width applies to the whole, its parts: a line
            // then takes no parse of its own.
            if (piece.pad == 0 && !piece.upper && !piece.swap && piece.width < 0) {
                out.pieces_.insert(out.pieces_.end(), inner.pieces_.begin(), inner.pieces_.end());
                out.mostBytes_ += inner.mostBytes_;
                continue;
            }
            // '^' reaches every part; the padding reaches the year of %D,
            // and of %F, which leaves six bytes of a width to the rest.
            for (Piece& part : inner.pieces_) {
                part.upper |= piece.upper && part.directive != 0;
                if ((piece.directive == 'D' && part.directive == 'y') ||
                    (piece.directive == 'F' && part.directive == 'Y' &&
                     (piece.pad != 0 || piece.width >= 0))) {
                    part.pad = piece.pad;
                }
                if (piece.directive == 'F' && part.directive == 'Y' && (piece.pad != 0 || piece.width >= 0)) {
                    part.width = std::max(piece.width - 6, 0);
                }
            }
            piece.parts = std::move(inner.pieces_);
            out.mostBytes_ += inner.mostBytes_ + 2 * static_cast<std::size_t>(std::max(piece.width, 0));
            out.pieces_.push_back(std::move(piece));
            continue;
        }
        if (piece.directive == 'N') {
            const int digits = piece.width < 0 ? 9 : piece.width;
            finest = std::max(finest, std::min(digits, 9));
            out.fractionBytes_ += static_cast<std::size_t>(std::max(digits, 9));
        }
        out.mostBytes_ += kMostDirective + static_cast<std::size_t>(std::max(piece.width, 0));
        out.pieces_.push_back(std::move(piece));
    }
    for (Piece& piece : out.pieces_) {
        if (piece.directive == 0 && piece.literal.size() == 1) {
            piece.plain = Plain::byte;
        } else if (piece.pad == 0 && !piece.upper && !piece.swap && piece.width < 0) {
            constexpr std::string_view kPlain = "YmdHMS";
            const std::size_t at = kPlain.find(piece.directive);
            piece.plain = piece.directive != 0 && at != std::string_view::npos
                              ? static_cast<Plain>(static_cast<int>(Plain::year) + static_cast<int>(at))
                              : Plain::no;
        }
        // Week days, days of the year and composites left whole need the day count.
        out.needsDay_ |=
            piece.directive != 0 &&
            std::string_view("YCymdeHIklMSpPbBhsNzZnt%").find(piece.directive) == std::string_view::npos;
        out.needsAbbreviation_ |= piece.directive == 'Z';
        out.signsZero_ |= piece.directive == 'z';
        out.abbreviations_ += piece.directive == 'Z' ? 1 : 0;
    }
    out.precision_ = precisionOfDigits(finest);
    error.clear();
    return true;
}

char* Format::write(char* out, const FormatFields& f) const {
    const LocalDateTime& t = f.local;
    Day day;
    day.days = daysFromCivil(t.year, t.month, t.day);
    day.weekday = weekdayOf(day.days);
    day.yearDay = static_cast<int>(day.days - daysFromCivil(t.year, 1, 1));
    for (const Piece& piece : pieces_) {
        if (piece.directive == 0) {
            out = std::copy(piece.literal.begin(), piece.literal.end(), out);
        } else {
            out = writePiece(out, piece, f, day);
        }
    }
    return out;
}

void Format::rememberFields(const FormatFields& f, FormatMemo& memo) const {
    const LocalDateTime& t = f.local;
    Day day{};
    if (needsDay_) {
        day.days = daysFromCivil(t.year, t.month, t.day);
        day.weekday = weekdayOf(day.days);
        day.yearDay = static_cast<int>(day.days - daysFromCivil(t.year, 1, 1));
    }
    // The copy in writeRemembered() reads up to 15 bytes past the end.
    memo.text.resize(mostBytes(f.abbreviation.size()) + kCopySlack);
    memo.fractions.clear();
    char* const begin = memo.text.data();
    char* out = begin;
    // In locals: a byte written through `out` might be the vector's, as the
    // compiler sees it, which would then be read again for every piece.
    const Piece* const pieces = pieces_.data();
    const std::size_t count = pieces_.size();
    for (std::size_t k = 0; k < count; ++k) {
        const Piece& piece = pieces[k];
        // The usual pieces' digits by pairs, as writePiece writes them.
        auto two = [&out](std::int32_t value) {  // 0..99
            std::memcpy(out, &kDigitPairs[2 * static_cast<std::size_t>(value)], 2);
            out += 2;
        };
        switch (piece.plain) {
            case Plain::byte:
                *out++ = piece.literal[0];
                continue;
            case Plain::year:
                if (t.year >= 1000) {  // at most 9999
                    two(t.year / 100);
                    two(t.year % 100);
                    continue;
                }
                break;
            case Plain::month:
                two(t.month);
                continue;
            case Plain::day:
                two(t.day);
                continue;
            case Plain::hour:
                two(t.hour);
                continue;
            case Plain::minute:
                two(t.minute);
                continue;
            case Plain::second:
                two(t.second);
                continue;
            case Plain::no:
                break;
        }
        if (piece.directive == 'N') {
            memo.fractions.emplace_back(static_cast<std::size_t>(out - begin), k);
        } else if (piece.directive == 0) {
            out = std::copy(piece.literal.begin(), piece.literal.end(), out);
        } else {
            out = writePiece(out, piece, f, day);
        }
    }
    memo.length = static_cast<std::size_t>(out - begin);
    memo.seconds = f.seconds;
}

namespace {

// The first `width` digits of the nanoseconds (0..999'999'999), zeros past
// the ninth, with a constant divisor for the usual widths.
constexpr std::uint32_t kScale[] = {1'000'000'000, 100'000'000, 10'000'000, 1'000'000, 100'000,
                                    10'000,        1'000,       100,        10,        1};

char* putFraction(char* out, std::uint32_t nanoseconds, int width) {
    const int digits = std::min(width, 9);
    switch (digits) {
        case 3:
            out = putDigits(out, nanoseconds / 1'000'000, 3);
            break;
        case 6:
            out = putDigits(out, nanoseconds / 1'000, 6);
            break;
        case 9:
            out = putDigits(out, nanoseconds, 9);
            break;
        default:
            out = putDigits(out, nanoseconds / kScale[digits], digits);
    }
    for (int k = digits; k < width; ++k) {
        *out++ = '0';
    }
    return out;
}

// %N: flags '_' and '-' drop its trailing zeros (but the first digit),
// '_' then pads with spaces to the width.
char* putNanoseconds(char* out, std::uint32_t nanoseconds, char pad, int width) {
    const int shown = width < 0 ? 9 : width;
    if (pad != '_' && pad != '-') {
        return putFraction(out, nanoseconds, shown);
    }
    int kept = std::min(shown, 9);
    std::uint32_t digits = nanoseconds / kScale[kept];
    while (kept > 1 && digits % 10 == 0) {
        --kept;
        digits /= 10;
    }
    out = putDigits(out, digits, kept);
    return putPadding(out, shown - kept, pad == '_' ? ' ' : '-');
}

}  // namespace

char* Format::writeRemembered(char* out, std::uint32_t nanoseconds, const FormatMemo& memo) const {
    // In locals: a byte written through `out` might be the memo's, as the
    // compiler sees it, which would then be read again at every step.
    const char* const text = memo.text.data();
    const std::pair<std::size_t, std::size_t>* fraction = memo.fractions.data();
    const auto* const last = fraction + memo.fractions.size();
    const std::size_t length = memo.length;
    const Piece* const pieces = pieces_.data();
    // In pieces of 16 bytes, up to 15 past the end: both sides have the room,
    // and a fixed size copies with no call.
    auto copy = [&out, text](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; k += kCopySlack) {
            std::memcpy(out + (k - from), text + k, kCopySlack);
        }
        out += to - from;
    };
    std::size_t copied = 0;
    for (; fraction != last; ++fraction) {
        const auto [at, piece] = *fraction;
        copy(copied, at);
        const Piece& p = pieces[piece];
        if (p.pad == '_' || p.pad == '-') {
            FormatFields f;
            f.nanoseconds = nanoseconds;
            out = writePiece(out, p, f, Day{});
        } else if (p.width == 3) {
            out = putDigits(out, nanoseconds / 1'000'000, 3);  // milliseconds: a constant divisor
        } else {
            out = putFraction(out, nanoseconds, p.width < 0 ? 9 : p.width);
        }
        copied = at;
    }
    copy(copied, length);
    return out;
}

char* Format::writePiece(char* out, const Piece& p, const FormatFields& f, const Day& day) const {
    const LocalDateTime& t = f.local;
    const std::int64_t days = day.days;
    const int weekday = day.weekday;
    const int yearDay = day.yearDay;
    auto number = [&](std::int64_t value, int digits, char pad = '0') {
        // Most fields: two digits as they are.
        if (digits == 2 && pad == '0' && p.pad == 0 && p.width < 0 && value >= 0 && value <= 99) {
            out[0] = static_cast<char>('0' + value / 10);
            out[1] = static_cast<char>('0' + value % 10);
            return out + 2;
        }
        const std::uint64_t magnitude =
            value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        return putNumber(out, magnitude, value < 0 ? '-' : 0, digits, p.pad != 0 ? p.pad : pad, p.width);
    };
    // Years and centuries (never below 0 here): flag '+' signs those of
    // more digits than the directive's or fewer than the width.
    auto year = [&](std::int64_t value, int digits) {
        const char pad = p.pad != 0 ? p.pad : '0';
        const bool sign = pad == '+' && (value > (digits == 2 ? 99 : 9999) || digits < p.width);
        return putNumber(out, static_cast<std::uint64_t>(value), sign ? '+' : 0, digits, pad, p.width);
    };
    const Case names = p.upper || p.swap ? Case::upper : Case::keep;
    switch (p.directive) {
        case 'Y':
            return year(t.year, 4);
        case 'C':
            return year(t.year / 100, 2);
        case 'y':
            return year(t.year % 100, 2);
        case 'G':
        case 'g':
        case 'V': {
            std::int64_t isoYear = 0;
            int week = 0;
            isoWeek(t.year, days, isoYear, week);
            return p.directive == 'G'   ? year(isoYear, 4)
                   : p.directive == 'g' ? year(isoYear % 100, 2)
                                        : number(week, 2);
        }
        case 'm':
            return number(t.month, 2);
        case 'd':
            return number(t.day, 2);
        case 'e':
            return number(t.day, 2, '_');
        case 'j':
            return number(yearDay + 1, 3);
        case 'u':
            return number(weekday == 0 ? 7 : weekday, 1);
        case 'w':
            return number(weekday, 1);
        case 'U':
            return number((yearDay + 7 - weekday) / 7, 2);
        case 'W':
            return number((yearDay + 7 - (weekday + 6) % 7) / 7, 2);
        case 'H':
            return number(t.hour, 2);
        case 'I':
            return number((t.hour + 11) % 12 + 1, 2);
        case 'k':
            return number(t.hour, 2, '_');
        case 'l':
            return number((t.hour + 11) % 12 + 1, 2, '_');
        case 'M':
            return number(t.minute, 2);
        case 'S':
            return number(t.second, 2);
        case 's':
            return number(f.seconds, 1);
        case 'p':
            // As GNU date: '#' makes it lower case, even with '^'.
            return putText(out, t.hour < 12 ? "AM" : "PM", p.pad, p.width,
                           p.swap    ? Case::lower
                           : p.upper ? Case::upper
                                     : Case::keep);
        case 'P':
            return putText(out, t.hour < 12 ? "am" : "pm", p.pad, p.width, Case::keep);  // '^' too
        case 'a':
            return putText(out, std::string_view(kDays[weekday], 3), p.pad, p.width, names);
        case 'A':
            return putText(out, kDays[weekday], p.pad, p.width, names);
        case 'b':
        case 'h':
            return putText(out, std::string_view(kMonths[t.month - 1], 3), p.pad, p.width, names);
        case 'B':
            return putText(out, kMonths[t.month - 1], p.pad, p.width, names);
        case 'F':
        case 'T':
        case 'X':
        case 'R':
        case 'D':
        case 'x':
        case 'r':
        case 'c': {
            // The parts, then the whole padded to the width.
            char* const begin = out;
            for (const Piece& part : p.parts) {
                out = part.directive == 0 ? std::copy(part.literal.begin(), part.literal.end(), out)
                                          : writePiece(out, part, f, day);
            }
            const int length = static_cast<int>(out - begin);
            if (p.pad == '-' || p.width <= length) {
                return out;
            }
            std::memmove(begin + (p.width - length), begin, static_cast<std::size_t>(length));
            putPadding(begin, p.width - length, p.pad);
            return begin + p.width;
        }
        case 'N':
            return putNanoseconds(out, f.nanoseconds, p.pad, p.width);
        case 'z': {
            // RFC 3339's unknown offset, "-00", is "-0000".
            const bool negative =
                t.offset < 0 || (t.offset == 0 && !f.abbreviation.empty() && f.abbreviation[0] == '-');
            const auto magnitude = static_cast<std::uint64_t>(t.offset < 0 ? -t.offset : t.offset);
            const std::uint64_t hours = magnitude / 3600, minutes = magnitude / 60 % 60,
                                seconds = magnitude % 60;
            const char sign = negative ? '-' : '+';
            const char pad = p.pad != 0 ? p.pad : '0';
            const int colons = p.colons == 3 ? (seconds != 0 ? 2 : minutes != 0 ? 1 : 3) : p.colons;
            switch (colons) {
                case 0:
                    return putNumber(out, hours * 100 + minutes, sign, 5, pad, p.width);
                case 1:
                    return putNumber(out, hours * 100 + minutes, sign, 6, pad, p.width, 0b100);
                case 2:
                    return putNumber(out, hours * 10000 + minutes * 100 + seconds, sign, 9, pad, p.width,
                                     0b10100);
                default:
                    return putNumber(out, hours, sign, 3, pad, p.width);
            }
        }
        case 'Z': {
            if (f.abbreviation.empty()) {
                char digits[12];
                const char* end = putOffset(digits, t.offset, 3);
                return putText(out, std::string_view(digits, static_cast<std::size_t>(end - digits)), p.pad,
                               p.width, Case::keep);
            }
            return putText(out, f.abbreviation, p.pad, p.width,
                           p.swap    ? Case::lower
                           : p.upper ? Case::upper
                                     : Case::keep);
        }
        case 'n':
            return putText(out, "\n", p.pad, p.width, Case::keep);
        case 't':
            return putText(out, "\t", p.pad, p.width, Case::keep);
        case '%':
            *out++ = '%';
            return out;
    }
    return out;
}

}  // namespace kelvane
