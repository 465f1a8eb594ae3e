// POSIX TZ rule strings: their grammar in one place, and the instants of
// their transitions.
#include "posix_rule.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "time/civil.h"

namespace kelvane::zone {
namespace {

// The grammar (POSIX, with RFC 8536's hours of rule times from -167 to 167):
//   rule    = std offset [ dst [ offset ] [ "," date [ "/" time ] "," date [ "/" time ] ] ]
//   std/dst = 3 or more letters | "<" letters, digits, "+" and "-" (3 or more) ">"
//   offset  = [ "+" | "-" ] hh [ ":" mm [ ":" ss ] ]   (hh 0..24; west of UTC is positive)
//   date    = "J" n (1..365) | n (0..365) | "M" m "." w "." d
//   time    = [ "+" | "-" ] hhh [ ":" mm [ ":" ss ] ]  (hhh 0..167)
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool atEnd() const { return i_ == text_.size(); }
    bool take(char c) {
        if (i_ < text_.size() && text_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    bool peekIsComma() const { return i_ < text_.size() && text_[i_] == ','; }
    bool peekIsNameStart() const {
        return i_ < text_.size() && (text_[i_] == '<' || std::isalpha(static_cast<unsigned char>(text_[i_])));
    }

    bool name(std::string& out) {
        const std::size_t begin = i_;
        if (take('<')) {
            while (i_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[i_])) || text_[i_] == '+' ||
                                         text_[i_] == '-')) {
                ++i_;
            }
            out.assign(text_.substr(begin + 1, i_ - begin - 1));
            return out.size() >= 3 && take('>');
        }
        while (i_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[i_]))) {
            ++i_;
        }
        out.assign(text_.substr(begin, i_ - begin));
        return out.size() >= 3;
    }

    // [+-]h[h...][:mm[:ss]], at most `maxHours`.
    bool clock(std::int32_t maxHours, std::int32_t& seconds) {
        const bool negative = take('-');
        if (!negative) {
            take('+');
        }
        std::int32_t hours = 0, minutes = 0, secs = 0;
        if (!number(3, hours) || hours > maxHours) {
            return false;
        }
        if (take(':')) {
            if (!number(2, minutes) || minutes > 59) {
                return false;
            }
            if (take(':') && (!number(2, secs) || secs > 59)) {
                return false;
            }
        }
        seconds = (negative ? -1 : 1) * (hours * 3600 + minutes * 60 + secs);  // |.| below 2^20
        return true;
    }

    bool date(RuleDate& out) {
        if (take('M')) {
            out.kind = RuleDate::Kind::monthWeekDay;
            return number(2, out.month) && out.month >= 1 && out.month <= 12 && take('.') && number(1, out.week) &&
                   out.week >= 1 && out.week <= 5 && take('.') && number(1, out.day) && out.day <= 6;
        }
        if (take('J')) {
            out.kind = RuleDate::Kind::julianNoLeap;
            return number(3, out.day) && out.day >= 1 && out.day <= 365;
        }
        out.kind = RuleDate::Kind::julianZeroBased;
        return number(3, out.day) && out.day <= 365;
    }

    // 1 to `most` ASCII digits.
    bool number(int most, std::int32_t& value) {
        value = 0;
        int digits = 0;
        while (digits < most && i_ < text_.size() && text_[i_] >= '0' && text_[i_] <= '9') {
            value = value * 10 + (text_[i_++] - '0');
            ++digits;
        }
        return digits > 0;
    }

private:
    std::string_view text_;
    std::size_t i_ = 0;
};

// The rule date's local midnight in `year`, as days from 1970-01-01.
std::int64_t dayOf(const RuleDate& d, std::int64_t year) {
    switch (d.kind) {
        case RuleDate::Kind::julianNoLeap: {
            // Day 60 is March 1 every year: February 29 is never counted.
            const std::int64_t jan1 = daysFromCivil(year, 1, 1);
            return jan1 + d.day - 1 + (isLeapYear(year) && d.day >= 60 ? 1 : 0);
        }
        case RuleDate::Kind::julianZeroBased:
            return daysFromCivil(year, 1, 1) + d.day;
        case RuleDate::Kind::monthWeekDay:
            break;
    }
    const std::int64_t first = daysFromCivil(year, d.month, 1);
    const std::int64_t firstWeekday = ((first + 4) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
    std::int64_t day = first + (d.day - firstWeekday + 7) % 7 + 7 * (d.week - 1);
    if (d.week == 5) {
        while (day - first >= daysInMonth(year, d.month)) {
            day -= 7;
        }
    }
    return day;
}

}  // namespace

std::array<std::int64_t, 2> PosixRule::transitionsOf(std::int64_t year) const {
    // Each local time is read with the offset in force just before it.
    const std::int64_t start = dayOf(this->start, year) * 86400 + this->start.time - standard.offset;
    const std::int64_t end = dayOf(this->end, year) * 86400 + this->end.time - dst.offset;
    return {start, end};
}

const LocalType& PosixRule::at(std::int64_t seconds, std::int64_t& from, std::int64_t& until) const {
    from = std::numeric_limits<std::int64_t>::min();
    until = std::numeric_limits<std::int64_t>::max();
    if (!hasDst) {
        return standard;
    }
    // Each year's pair is taken in its own order, as glibc and zoneinfo take
    // it: summer time between them when the start comes first, all but
    // between them when the end does (a southern summer, or a year whose
    // dates cross). An instant is judged by its UTC year's pair, except
    // where a change of the year before (after) crossed into its year and
    // the instant lies before (after) it: that change is still its year's,
    // so RFC 8536's all-year summer time has no break at the new year.
    // Rule times and day 365 move a change at most nine days past its year.
    const std::int64_t year = civilFromDays((seconds >= 0 ? seconds : seconds - 86399) / 86400).year;
    const std::int64_t yearBegin = daysFromCivil(year, 1, 1) * 86400;
    const std::int64_t yearEnd = daysFromCivil(year + 1, 1, 1) * 86400;
    const auto before = transitionsOf(year - 1), after = transitionsOf(year + 1);
    // The part of the UTC year each pair judges: [yearBegin, ownFrom) the
    // year before's, [ownFrom, ownUntil) its own, the rest the next one's.
    const std::int64_t ownFrom = std::max({yearBegin, before[0], before[1]});
    const std::int64_t ownUntil = std::min({yearEnd, after[0], after[1]});
    std::int64_t judge = year, low = ownFrom, high = ownUntil;
    if (seconds < ownFrom) {
        judge = year - 1, low = yearBegin, high = ownFrom;
    } else if (seconds >= ownUntil) {
        judge = year + 1, low = ownUntil, high = yearEnd;
    }
    const auto [start, end] = judge == year - 1 ? before : judge == year + 1 ? after : transitionsOf(year);
    const bool summer =
        start <= end ? (start <= seconds && seconds < end) : !(end <= seconds && seconds < start);
    from = low;
    until = high;
    for (const std::int64_t change : {start, end}) {
        if (change <= seconds) {
            from = std::max(from, change);
        } else {
            until = std::min(until, change);
        }
    }
    return summer ? dst : standard;
}

bool parsePosixRule(std::string_view text, PosixRule& out) {
    Reader r(text);
    out = PosixRule{};
    std::int32_t west = 0;
    if (!r.name(out.standard.abbreviation) || !r.clock(24, west)) {
        return false;
    }
    out.standard.offset = -west;
    if (r.atEnd()) {
        return true;
    }
    if (!r.peekIsNameStart() || !r.name(out.dst.abbreviation)) {
        return false;
    }
    out.hasDst = true;
    out.dst.isDst = true;
    out.dst.offset = out.standard.offset + 3600;
    if (!r.atEnd() && !r.peekIsComma()) {
        if (!r.clock(24, west)) {
            return false;
        }
        out.dst.offset = -west;
    }
    if (r.atEnd()) {
        // No dates: the US rules, as glibc and others take them.
        out.start = {RuleDate::Kind::monthWeekDay, 0, 3, 2, 7200};
        out.end = {RuleDate::Kind::monthWeekDay, 0, 11, 1, 7200};
        return true;
    }
    // A comma brings both dates.
    if (!r.take(',') || !r.date(out.start) || (r.take('/') && !r.clock(167, out.start.time)) ||
        !r.take(',') || !r.date(out.end) || (r.take('/') && !r.clock(167, out.end.time))) {
        return false;
    }
    return r.atEnd();
}

}  // namespace kelvane::zone
