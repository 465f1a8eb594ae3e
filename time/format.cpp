// Output formats of the user's choice, as GNU date's +FORMAT prints them in
// the C locale.
#include "format.h"

#include <algorithm>
#include <cstring>

#include "civil.h"
#include "convert/digit_pairs.h"
#include "shown.h"

namespace kelvane {
namespace {

constexpr const char* kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// The directives each piece may name, and the widest any of them writes
// before a width of the user's.
constexpr std::string_view kDirectives = "YCyGgmdejuwUWVHIklMSpPaAbBhFTRDrcxXsNzZnt%";
constexpr std::size_t kMostDirective = 40;  // %c, %s and the longest names with room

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

// A number as GNU date pads it: to `width` with `pad`, none for flag '-'.
char* putNumber(char* out, std::int64_t value, int defaultWidth, char defaultPad, char flag, int width) {
    char digits[24];
    int n = 0;
    const bool negative = value < 0;
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    char pad = flag == '_' ? ' ' : flag == '0' ? '0' : defaultPad;
    int total = flag == '-' ? 0 : (width >= 0 ? width : defaultWidth);
    int length = n + (negative ? 1 : 0);
    if (pad == '0' && negative) {
        *out++ = '-';
    }
    for (; length < total; ++length) {
        *out++ = pad;
    }
    if (pad != '0' && negative) {
        *out++ = '-';
    }
    while (n > 0) {
        *out++ = digits[--n];
    }
    return out;
}

// A name or other text, padded with spaces (zeros for flag '0') on the
// left to the width, in the case the flags ask.
char* putText(char* out, std::string_view text, char flag, int width, bool upper, bool lower) {
    const char pad = flag == '0' ? '0' : ' ';
    for (int k = static_cast<int>(text.size()); flag != '-' && k < width; ++k) {
        *out++ = pad;
    }
    for (char c : text) {
        if (upper && c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (lower && c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        *out++ = c;
    }
    return out;
}

// "+hhmm", "+hh:mm", "+hh:mm:ss", or for three colons the shortest of those.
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
            out.pieces_.push_back({.literal = std::string(text.substr(i, next - i))});
            out.mostBytes_ += next - i;
            i = next;
            continue;
        }
        const std::size_t start = i++;
        Piece piece;
        if (i < text.size() && std::string_view("-_0^#").find(text[i]) != std::string_view::npos) {
            piece.flag = text[i++];
        }
        int width = -1;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            width = (width < 0 ? 0 : width) * 10 + (text[i++] - '0');
            if (width > 1000) {
                error = "the width in '" + shownValue(text.substr(start, i - start)) + "' is over 1000";
                return false;
            }
        }
        piece.width = width;
        while (i < text.size() && text[i] == ':' && piece.colons < 3) {
            ++piece.colons;
            ++i;
        }
        if (i == text.size() || kDirectives.find(text[i]) == std::string_view::npos ||
            (piece.colons != 0 && text[i] != 'z')) {
            std::size_t end = std::min(i + 1, text.size());
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
                ++end;  // the whole character the directive is
            }
            error = "unknown directive '" + shownValue(text.substr(start, end - start)) + "' in the format";
            return false;
        }
        piece.directive = text[i++];
        // The composites' parts, where no flag or width applies to the whole:
        // a line then takes no parse of its own.
        if (const std::string_view parts = compositeOf(piece.directive);
            !parts.empty() && piece.flag == 0 && piece.width < 0) {
            Format inner;
            parse(parts, inner, error);
            out.pieces_.insert(out.pieces_.end(), inner.pieces_.begin(), inner.pieces_.end());
            out.mostBytes_ += inner.mostBytes_;
            continue;
        }
        if (piece.directive == 'N') {
            finest = std::max(finest, width < 0 ? 9 : std::min(width, 9));
        }
        out.mostBytes_ += kMostDirective + static_cast<std::size_t>(std::max(width, 0));
        out.pieces_.push_back(std::move(piece));
    }
    for (Piece& piece : out.pieces_) {
        if (piece.directive == 0 && piece.literal.size() == 1) {
            piece.plain = Plain::byte;
        } else if (piece.flag == 0 && piece.width < 0) {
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
    }
    out.precision_ = finest == 0   ? Precision::seconds
                     : finest <= 3 ? Precision::milliseconds
                     : finest <= 6 ? Precision::microseconds
                                   : Precision::nanoseconds;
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

void Format::remember(const FormatFields& f, FormatMemo& memo) const {
    const LocalDateTime& t = f.local;
    Day day{};
    if (needsDay_) {
        day.days = daysFromCivil(t.year, t.month, t.day);
        day.weekday = weekdayOf(day.days);
        day.yearDay = static_cast<int>(day.days - daysFromCivil(t.year, 1, 1));
    }
    memo.text.resize(mostBytes());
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
char* putFraction(char* out, std::uint32_t nanoseconds, int width) {
    static constexpr std::uint32_t kScale[] = {1'000'000'000, 100'000'000, 10'000'000, 1'000'000, 100'000,
                                               10'000,        1'000,       100,        10,        1};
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
        if (p.width == 3 && p.flag != '_') {
            out = putDigits(out, nanoseconds / 1'000'000, 3);  // milliseconds: a constant divisor
        } else if (p.flag != '_') {
            out = putFraction(out, nanoseconds, p.width < 0 ? 9 : p.width);
        } else {
            FormatFields f;
            f.nanoseconds = nanoseconds;
            out = writePiece(out, p, f, Day{});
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
    const bool upper = p.flag == '^';
    auto number = [&](std::int64_t value, int width, char pad = '0') {
        // Most fields: two digits as they are.
        if (width == 2 && pad == '0' && p.flag == 0 && p.width < 0 && value >= 0 && value <= 99) {
            out[0] = static_cast<char>('0' + value / 10);
            out[1] = static_cast<char>('0' + value % 10);
            return out + 2;
        }
        return putNumber(out, value, width, pad, p.flag, p.width);
    };
    // A composite directive with a flag or a width: its parts, with those
    // on the whole.
    auto composite = [&](std::string_view format) {
        Format inner;
        std::string ignored;
        parse(format, inner, ignored);
        char buffer[160];
        const char* end = inner.write(buffer, f);
        return putText(out, std::string_view(buffer, static_cast<std::size_t>(end - buffer)), p.flag, p.width,
                       upper, false);
    };
    switch (p.directive) {
        case 'Y':
            return number(t.year, 4);
        case 'C':
            return number(t.year / 100, 2);
        case 'y':
            return number(t.year % 100, 2);
        case 'G':
        case 'g':
        case 'V': {
            std::int64_t isoYear = 0;
            int week = 0;
            isoWeek(t.year, days, isoYear, week);
            return p.directive == 'G'   ? number(isoYear, 4)
                   : p.directive == 'g' ? number(isoYear % 100, 2)
                                        : number(week, 2);
        }
        case 'm':
            return number(t.month, 2);
        case 'd':
            return number(t.day, 2);
        case 'e':
            return number(t.day, 2, ' ');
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
            return number(t.hour, 2, ' ');
        case 'l':
            return number((t.hour + 11) % 12 + 1, 2, ' ');
        case 'M':
            return number(t.minute, 2);
        case 'S':
            return number(t.second, 2);
        case 'p':
            return putText(out, t.hour < 12 ? "AM" : "PM", p.flag, p.width, false, p.flag == '#');
        case 'P':
            return putText(out, t.hour < 12 ? "am" : "pm", p.flag, p.width, upper, false);
        case 'a':
            return putText(out, std::string_view(kDays[weekday], 3), p.flag, p.width, upper || p.flag == '#',
                           false);
        case 'A':
            return putText(out, kDays[weekday], p.flag, p.width, upper || p.flag == '#', false);
        case 'b':
        case 'h':
            return putText(out, std::string_view(kMonths[t.month - 1], 3), p.flag, p.width,
                           upper || p.flag == '#', false);
        case 'B':
            return putText(out, kMonths[t.month - 1], p.flag, p.width, upper || p.flag == '#', false);
        case 'F':
        case 'T':
        case 'X':
        case 'R':
        case 'D':
        case 'x':
        case 'r':
        case 'c':
            return composite(compositeOf(p.directive));
        case 's':
            return number(f.seconds, 1);
        case 'N': {
            if (p.flag != '_') {
                return putFraction(out, f.nanoseconds, p.width < 0 ? 9 : p.width);
            }
            // The first digits of the nanoseconds, as many as the width;
            // past nine, zeros; flag '_' shows the trailing zeros as spaces.
            char digits[9];
            std::uint32_t v = f.nanoseconds;
            for (int k = 8; k >= 0; --k, v /= 10) {
                digits[k] = static_cast<char>('0' + v % 10);
            }
            const int shown = p.width < 0 ? 9 : p.width;
            int kept = std::min(shown, 9);
            if (p.flag == '_') {
                int last = kept;
                while (last > 1 && digits[last - 1] == '0') {
                    --last;
                }
                out = std::copy(digits, digits + last, out);
                for (int k = last; k < shown; ++k) {
                    *out++ = ' ';
                }
                return out;
            }
            out = std::copy(digits, digits + kept, out);
            for (int k = kept; k < shown; ++k) {
                *out++ = '0';
            }
            return out;
        }
        case 'z':
            return putOffset(out, t.offset, p.colons);
        case 'Z': {
            if (f.abbreviation.empty()) {
                char digits[12];
                const char* end = putOffset(digits, t.offset, 3);
                return putText(out, std::string_view(digits, static_cast<std::size_t>(end - digits)), p.flag,
                               p.width, false, false);
            }
            return putText(out, f.abbreviation, p.flag, p.width, upper, p.flag == '#');
        }
        case 'n':
            *out++ = '\n';
            return out;
        case 't':
            *out++ = '\t';
            return out;
        case '%':
            *out++ = '%';
            return out;
    }
    return out;
}

}  // namespace kelvane
