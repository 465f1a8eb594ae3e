// The finder of dates in lines: the first date at or after a place,
// checked against the calendar, and the year of one written without it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "date_shapes.h"
#include "time/civil.h"

namespace kelvane {

using shape::isDigit;
using shape::isLetter;
using shape::isZoneName;
using shape::sameLetters;
using shape::startsAlone;

namespace {

// 1 for an ASCII digit, 2 for an ASCII letter, 0 for any other byte.
constexpr std::array<std::uint8_t, 256> kByteClass = [] {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        classes[c] = c >= '0' && c <= '9' ? 1 : (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? 2 : 0;
    }
    return classes;
}();
unsigned byteClass(char c) {
    return kByteClass[static_cast<unsigned char>(c)];
}

// Month and day of the year, 1..366.
bool dayOfYear(std::int32_t year, int yearDay, std::int32_t& month, std::int32_t& day) {
    if (yearDay < 1 || yearDay > (isLeapYear(year) ? 366 : 365)) {
        return false;
    }
    const CivilDay c = civilFromDays(daysFromCivil(year, 1, 1) + yearDay - 1);
    month = c.month;
    day = c.day;
    return true;
}

// The calendar and the clock, once a date matched: false for an impossible one.
bool settle(FoundDate& d) {
    if (d.year < 0 || d.year > 9999 || (d.year == 0 && d.yearDay >= 0 && d.month == 0)) {
        return false;
    }
    const bool written = (d.kinds & (kindBit(DateField::Kind::year) | kindBit(DateField::Kind::year2))) != 0;
    if (written && d.year == 0) {
        return false;  // year 0000
    }
    if (d.month == 0 && d.yearDay >= 0) {
        if (!dayOfYear(d.year, d.yearDay, d.month, d.day)) {
            return false;
        }
    } else if (d.yearDay >= 0) {
        std::int32_t month = 0, day = 0;
        if (d.year == 0 || !dayOfYear(d.year, d.yearDay, month, day) || month != d.month || day != d.day) {
            return false;
        }
    }
    if (d.month < 1 || d.month > 12 || d.day < 1 ||
        d.day > (d.year == 0 ? daysInMonth(2000, d.month) : daysInMonth(d.year, d.month))) {
        return false;
    }
    if (d.hasAmPm) {
        if (d.hour < 1 || d.hour > 12) {
            return false;
        }
        d.hour = d.hour % 12 + (d.pm ? 12 : 0);
    }
    return d.hour <= 23 && d.minute <= 59 && d.second <= 59;
}

// What after a date would change its meaning, were it not read: " AM" or
// " PM" after one that has none, an offset not read after one that has
// none (" +25:00", " +02:60"), a zone's name in a case of its own ("est"),
// or one an offset follows ("UTC+1").
bool qualifiedAfter(std::string_view line, std::size_t end, bool hasAmPm, bool hasOffset) {
    if (line.size() - end < 3 || line[end] != ' ') {
        return false;
    }
    if (!hasOffset && (line[end + 1] == '+' || line[end + 1] == '-') && isDigit(line[end + 2])) {
        return true;
    }
    if (hasOffset && line[end + 1] == '(') {
        // A comment after an offset that is written as a zone's name ("(XYZ)",
        // "(+03)"), or is one in another case ("(est)"), and is not read: a
        // name that may no longer hold.
        std::size_t close = end + 2;
        bool lower = false;
        while (close < line.size() &&
               (isLetter(line[close]) || isDigit(line[close]) || line[close] == '+' || line[close] == '-') &&
               close - end < 10) {
            lower |= line[close] >= 'a' && line[close] <= 'z';
            ++close;
        }
        if (close > end + 2 && close < line.size() && line[close] == ')' &&
            (!lower || isZoneName(line.substr(end + 2, close - end - 2)))) {
            return true;
        }
    }
    std::size_t word = end + 1;
    while (word < line.size() && isLetter(line[word]) && word - end <= 7) {
        ++word;
    }
    const std::string_view name = line.substr(end + 1, word - end - 1);
    if (name.empty() || name.size() > 6) {
        return false;
    }
    if (!hasAmPm && (sameLetters(name, "am") || sameLetters(name, "pm"))) {
        return true;
    }
    const bool offsetFollows =
        word + 1 < line.size() && (line[word] == '+' || line[word] == '-') && isDigit(line[word + 1]);
    if (!isZoneName(name)) {
        return false;
    }
    // Spelled as tzdata spells it (ChST too), a name the date would have read, but for an offset after it.
    const bool asWritten = isZoneAbbreviation(name) || name == "UTC" || name == "GMT" || name == "UT";
    return offsetFollows || !asWritten;
}

}  // namespace

DateFinder::DateFinder(std::vector<DatePattern> own, DateOrder order) : own_(std::move(own)) {
    for (DatePattern& p : DatePattern::builtIn(order)) {
        std::array<std::uint8_t, 2> t{};
        if (!p.hasColon() && p.bytesBefore('T', t) && t[0] == t[1]) {
            tBytes_.push_back(t[0]);
            tLeast_ = tLeast_ == 0 ? t[0] : std::min(tLeast_, t[0]);
            byT_.push_back(std::move(p));
        } else {
            (p.startsWithDigit() ? digits_ : letters_).push_back(std::move(p));
        }
    }
    lettersByMonth_ = std::all_of(letters_.begin(), letters_.end(),
                                  [](const DatePattern& p) { return p.startsWithMonth(); });
    // Each distance's shapes, by index: the lists stay put once made.
    for (const bool digit : {true, false}) {
        const std::vector<DatePattern>& patterns = digit ? digits_ : letters_;
        for (std::size_t d = 0; d < kMostDistance; ++d) {
            for (std::size_t k = 0; k < patterns.size(); ++k) {
                if (patterns[k].mayStart({}, d, true)) {
                    (digit ? digitsAt_ : lettersAt_)[d].push_back(static_cast<std::uint8_t>(k));
                    distances_[digit ? 1 : 2] |= std::uint32_t{1} << d;
                }
            }
        }
    }
}

bool DateFinder::ownAt(std::string_view line, std::size_t at, FoundDate& out) const {
    const char c = line[at];
    std::optional<DatePattern::Lead> lead;  // read only where a shape's first byte may stand
    for (std::size_t k = 0; k < own_.size(); ++k) {
        const DatePattern& p = own_[k];
        if ((p.startsWithDigit() && !isDigit(c)) || (p.startsWithLetter() && !isLetter(c))) {
            continue;
        }
        if (!lead) {
            lead = DatePattern::leadAt(line, at);
        }
        if (!p.mayStart(*lead, DatePattern::kAnyColon)) {
            continue;
        }
        if (p.match(line, at, out) && shape::endsAlone(line, out.end) &&
            !qualifiedAfter(line, out.end, out.hasAmPm, out.hasOffset) && settle(out)) {
            out.shape = static_cast<std::uint8_t>(std::min<std::size_t>(k, FoundDate::kNoShape));
            return true;
        }
    }
    return false;
}

namespace {

// A weekday's name just before a date without one, then a comma, spaces
// or both ("Wed 12 Jul 2017", "Wednesday,  12 Jul 2017"), is the date's:
// left out, it would name the old day beside the new date.
void withWeekdayBefore(std::string_view line, std::size_t from, FoundDate& out) {
    if (out.weekday >= 0 || out.fieldCount == FoundDate::kMostFields) {
        return;
    }
    std::size_t gap = out.begin;
    while (gap > from && line[gap - 1] == ' ') {
        --gap;
    }
    if (gap > from && line[gap - 1] == ',') {
        --gap;
    }
    std::size_t name = gap;
    while (name > from && isLetter(line[name - 1]) && gap - name < 9) {
        --name;
    }
    const std::size_t letters = gap - name;
    if (gap == out.begin || (letters != 3 && (letters < 6 || letters > 9)) || !startsAlone(line, name) ||
        out.end - name > FoundDate::kMostBytes) {
        return;
    }
    std::size_t length = 0;
    const bool shortName = gap - name == 3;
    const int k = shape::dayNameAt(line, name, shortName, length);
    if (k < 0 || length != gap - name) {
        return;
    }
    const auto shift = static_cast<std::uint16_t>(out.begin - name);
    std::copy_backward(out.fields.begin(), out.fields.begin() + out.fieldCount,
                       out.fields.begin() + out.fieldCount + 1);
    ++out.fieldCount;
    for (std::size_t f = 1; f < out.fieldCount; ++f) {
        out.fields[f].begin = static_cast<std::uint16_t>(out.fields[f].begin + shift);
        out.fields[f].end = static_cast<std::uint16_t>(out.fields[f].end + shift);
    }
    DateField& day = out.fields[0];
    day = {};
    day.kind = DateField::Kind::weekdayName;
    day.style = shape::caseOf(line.substr(name, length));
    day.longName = !shortName;
    day.end = static_cast<std::uint16_t>(length);
    out.weekday = static_cast<std::int8_t>(k);
    out.kinds |= kindBit(DateField::Kind::weekdayName);
    out.begin = name;
    // A month's name that may be short or long and shows neither (May) is
    // as long as its weekday's: "Monday, May 31", "Mon, 31 May".
    for (std::size_t f = 1; f < out.fieldCount; ++f) {
        DateField& month = out.fields[f];
        if (month.kind == DateField::Kind::monthName && month.learned && month.padHidden) {
            month.longName = day.longName;
            month.padHidden = false;
        }
    }
}

}  // namespace

namespace {

// The first place at or after `at` and before `last` of a 'T' between
// digits; null for none.
const char* tBetweenDigits(const char* at, const char* last) {
    while (at < last && (at = static_cast<const char*>(std::memchr(at, 'T', last - at))) != nullptr) {
        if (isDigit(at[-1]) && isDigit(at[1])) {
            return at;
        }
        ++at;
    }
    return nullptr;
}

// What such a date has after its 'T' at least: six digits and an offset.
constexpr std::size_t kAfterT = 7;

// Whether a 'T' between digits stands where a date of a shape found by its
// 'T' `before` bytes into it (0: none such) may stand from `from` on and
// end by `limit`.
inline bool anyT(std::string_view line, std::size_t from, std::size_t limit, std::size_t before) {
    if (before == 0 || limit < from + before + 1 + kAfterT) {
        return false;
    }
    return tBetweenDigits(line.data() + from + before, line.data() + limit - kAfterT) != nullptr;
}

}  // namespace

bool DateFinder::byTheirT(std::string_view line, std::size_t from, std::size_t limit, FoundDate& out) const {
    for (std::size_t k = 0; k < byT_.size(); ++k) {
        const std::size_t before = tBytes_[k];
        if (limit < from + before + 1 + kAfterT) {
            continue;
        }
        const char* const data = line.data();
        const char* const last = data + limit - kAfterT;
        for (const char* at = data + from + before; (at = tBetweenDigits(at, last)) != nullptr; ++at) {
            const std::size_t s = static_cast<std::size_t>(at - data) - before;
            if (isDigit(line[s]) && startsAlone(line, s) && byT_[k].match(line, s, out) && out.end <= limit &&
                shape::endsAlone(line, out.end) &&
                !qualifiedAfter(line, out.end, out.hasAmPm, out.hasOffset) && settle(out)) {
                out.shape = static_cast<std::uint8_t>(std::min<std::size_t>(
                    own_.size() + digits_.size() + letters_.size() + k, FoundDate::kNoShape));
                return true;
            }
        }
    }
    return false;
}

// Every built-in shape but ISO 8601's basic form has a time, HH:MM or
// H:MM: each colon between digits is looked at, and the few places before
// it where such a date may start. A date found by its 'T' that starts
// before the first found so is the first.
bool DateFinder::builtInFrom(std::string_view line, std::size_t from, FoundDate& out) const {
    constexpr std::size_t kMostBeforeColon = 21;  // "September 30, 2027 12:"
    for (std::size_t c = from + 1; c + 2 < line.size(); ++c) {
        const void* hit = std::memchr(line.data() + c, ':', line.size() - 2 - c);
        if (hit == nullptr) {
            return anyT(line, from, line.size(), tLeast_) && byTheirT(line, from, line.size(), out);
        }
        c = static_cast<std::size_t>(static_cast<const char*>(hit) - line.data());
        if (!isDigit(line[c - 1]) || !isDigit(line[c + 1]) || !isDigit(line[c + 2])) {
            continue;
        }
        const std::size_t first = c >= from + kMostBeforeColon ? c - kMostBeforeColon : from;
        auto found = [&](std::size_t s, const DatePattern& p, const DatePattern::Lead& lead) {
            return p.mayStart(lead, DatePattern::kAnyColon) && p.match(line, s, out) && out.end > c &&
                   shape::endsAlone(line, out.end) &&
                   !qualifiedAfter(line, out.end, out.hasAmPm, out.hasOffset) && settle(out);
        };
        unsigned before = first > 0 ? byteClass(line[first - 1]) : 0;
        for (std::size_t s = first; s < c; ++s) {
            // Only where an ASCII word starts, and shapes of its kind have
            // their colon that far on: all else is passed over at once.
            const unsigned kind = byteClass(line[s]);
            const bool wordStart = kind != 0 && before == 0;
            before = kind;
            if (!wordStart || (distances_[kind] >> (c - s) & 1) == 0 || !startsAlone(line, s)) {
                continue;
            }
            const bool digit = kind == 1;
            const std::vector<std::uint8_t>& shapes = (digit ? digitsAt_ : lettersAt_)[c - s];
            const DatePattern::Lead lead = DatePattern::leadAt(line, s, !lettersByMonth_);
            if (!digit && lettersByMonth_ && !lead.month) {
                continue;  // a word, or a weekday's name: withWeekdayBefore's
            }
            for (const std::uint8_t k : shapes) {
                if (!found(s, (digit ? digits_ : letters_)[k], lead)) {
                    continue;
                }
                out.shape = static_cast<std::uint8_t>(std::min<std::size_t>(
                    own_.size() + (digit ? 0 : digits_.size()) + k, FoundDate::kNoShape));
                withWeekdayBefore(line, from, out);
                if (anyT(line, from, out.begin, tLeast_)) {
                    // Seldom: a 'T' before it; the date there, if any, in its own room.
                    FoundDate t;
                    if (byTheirT(line, from, out.begin, t)) {
                        out = t;
                    }
                }
                return true;
            }
        }
    }
    return anyT(line, from, line.size(), tLeast_) && byTheirT(line, from, line.size(), out);
}

bool DateFinder::next(std::string_view line, std::size_t from, FoundDate& out) const {
    if (own_.empty()) {
        return builtInFrom(line, from, out);
    }
    FoundDate own;
    bool haveOwn = false;
    for (std::size_t s = from; s < line.size() && !haveOwn; ++s) {
        haveOwn = startsAlone(line, s) && ownAt(line, s, own);
    }
    if (builtInFrom(line, from, out) && (!haveOwn || out.end <= own.begin)) {
        return true;
    }
    if (haveOwn) {
        out = own;
    }
    return haveOwn;
}

namespace {

// Month, day and time of day, in the order of the year.
std::int64_t keyOf(std::int64_t month, std::int64_t day, std::int64_t secondOfDay) {
    return (month * 32 + day) * 86400 + secondOfDay;
}

std::int64_t secondOfDay(const FoundDate& d) {
    return d.hour * 3600 + d.minute * 60 + d.second;
}

}  // namespace

std::int32_t yearOfFirstYearless(const FoundDate& date, std::int64_t now) {
    // Floor division: a day starts at its midnight, before 1970 too.
    const std::int64_t soon = now + 86400;
    const std::int64_t days = soon / 86400 - (soon % 86400 < 0);
    const CivilDay today = civilFromDays(days);
    const bool notYet =
        keyOf(date.month, date.day, secondOfDay(date)) > keyOf(today.month, today.day, soon - days * 86400);
    return static_cast<std::int32_t>(today.year - notYet);
}

std::int32_t yearAfter(const YearlessDate& previous, const FoundDate& date) {
    // A February 29 of a common year counts as March 1 here; it is judged once the year is chosen.
    const std::int64_t wall = daysFromCivil(previous.year, date.month, date.day) * 86400 + secondOfDay(date);
    return previous.wallSeconds - wall > std::int64_t{180} * 86400 ? previous.year + 1 : previous.year;
}

}  // namespace kelvane
