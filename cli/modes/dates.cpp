// Dates written for people inside lines of text.
#include "dates.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "cli/options.h"
#include "reasons.h"
#include "time/civil.h"
#include "time/names.h"
#include "time/shown.h"
#include "to_seconds.h"

namespace kelvane {

// Rewrites dates found in text for another zone, even when blocks of lines are converted before
// those ahead of them are settled. A DateRewriter starts each block from a guessed state, the last
// yearless date and the last rewritten instant, and notes where that guess decided something.
// DateCarry files the notes under the block's first line number, and settle checks them in input
// order against the true state. One lock guards the settled state and the notes. A single write
// fills in the year, checks the weekday, finds the instant, applies the bounds and then writes.
DateState DateCarry::guess() {
    Held held(lock_);
    return settled_;
}

// Recording the same number again replaces the earlier notes, as when a block is converted a
// second time.
void DateCarry::record(std::size_t firstNumber, Block block) {
    Held held(lock_);
    blocks_[firstNumber] = std::move(block);
}

// A given year serves only the first yearless date; each later one is placed from the one before
// it. Without a given year the first is guessed from the clock.
std::int32_t DateCarry::yearOf(const DateState& state, const FoundDate& date) const {
    if (state.yearless) {
        return yearAfter(*state.yearless, date);
    }
    return year_ ? *year_ : yearOfFirstYearless(date, now_);
}

// Decides a repeated hour by order: the later reading wins only if the earlier one would fall over
// a minute behind the last instant and the later would not. With last at 5000 the limit is 4940:
// readings 2000 and 5600 take the later, 4950 and 8550 the earlier, and 400 and 4000, both behind,
// also the earlier.
bool DateCarry::takesLater(const Instant& earlier, const Instant& later, const std::optional<Instant>& last) {
    if (!last) {
        return false;
    }
    const Instant limit{last->seconds - 60, last->nanoseconds};
    return earlier < limit && !(later < limit);
}

bool DateCarry::settle(std::size_t firstNumber) {
    Held held(lock_);
    const auto found = blocks_.find(firstNumber);
    if (found == blocks_.end()) {
        // No notes means that nothing in the block rested on the state.
        return true;
    }
    const Block block = std::move(found->second);
    // Erased before the checks, so a refused block leaves no old notes behind; the settled state
    // is then unchanged too.
    blocks_.erase(found);
    // firstYearless carries the year the guess gave it. Checking that one is enough, since the
    // block's later yearless dates follow from it.
    if (block.firstYearless && yearOf(settled_, *block.firstYearless) != block.firstYearless->year) {
        return false;
    }
    for (const Fold& fold : block.folds) {
        if (takesLater(fold.earlier, fold.later, settled_.last) != fold.tookLater) {
            return false;
        }
    }
    // Only what the block itself saw is taken over. The rest of its end state is still the guess
    // it started from and must not replace settled values.
    if (block.sawYearless) {
        settled_.yearless = block.end.yearless;
    }
    if (block.sawRewrite) {
        settled_.last = block.end.last;
    }
    return true;
}

// Stops at the first pattern that does not parse, with its error set and the patterns before it
// already in out.
bool readDatePatterns(const std::vector<std::string>& texts, std::vector<DatePattern>& out, std::string& error) {
    out.clear();
    for (const std::string& text : texts) {
        DatePattern p;
        if (!DatePattern::parse(text, p, error)) {
            return false;
        }
        out.push_back(std::move(p));
    }
    return true;
}

namespace {

std::vector<DatePattern> patternsOf(const Options& options) {
    std::vector<DatePattern> patterns;
    std::string error;
    readDatePatterns(options.dateFormats, patterns, error);  // read once already, when the options were
    return patterns;
}

}  // namespace

// Takes a copy of the source zone where it can be copied, else shares the original. from_ refers
// to ownFrom_, so the class must declare ownFrom_ first. A missing bound becomes the lowest or
// highest second, which lets one comparison serve every case.
DateRewriter::DateRewriter(const Options& options, ZoneSource& to)
    : finder_(patternsOf(options), options.dateOrder),
      ownFrom_(options.dateSources->from->clone()),
      from_(ownFrom_ != nullptr ? *ownFrom_ : *options.dateSources->from),
      fromDescribed_(options.dateSources->described),
      to_(to),
      carry_(options.dateSources->carry),
      shaped_(!options.isoGiven && !options.format),
      bounded_(options.since || options.until),
      untilGiven_(options.until.has_value()),
      since_(options.since ? options.since->instant : Instant{std::numeric_limits<std::int64_t>::min(), 0}),
      until_(options.until ? options.until->instant : Instant{std::numeric_limits<std::int64_t>::max(), 0}) {
    // Left empty unless given: instantOf then settles repeated hours by the order of the dates,
    // and write takes the precision from each date's digits.
    if (options.disambiguationGiven) {
        disambiguation_ = options.disambiguation;
    }
    if (options.precisionGiven) {
        precision_ = options.precision;
    }
}

// The state is a guess because blocks ahead of this one may not be settled yet. Outside beginBlock
// and endBlock no yearless date or repeated hour is noted for checking.
void DateRewriter::beginBlock() {
    state_ = carry_->guess();
    block_ = {};
    inBlock_ = true;
}

void DateRewriter::endBlock(std::size_t firstNumber) {
    block_.end = state_;
    carry_->record(firstNumber, std::move(block_));
    block_ = {};
    inBlock_ = false;
}

bool DateRewriter::resolve(const FoundDate& date, Disambiguation disambiguation, Resolution& r) {
    WallTime wall;
    wall.year = date.year;
    wall.month = date.month;
    wall.day = date.day;
    wall.hour = date.hour;
    wall.minute = date.minute;
    wall.second = date.second;
    r = resolveWallTime(wall, disambiguation, from_);
    return r.failure == WallTimeFailure::none;
}

// Seconds since 1970 as if the wall clock showed UTC: January 2, 1970, 01:00:05 gives 90005. The
// day count is kept for the next date, so a run of dates on one day computes it once.
std::int64_t DateRewriter::wallSecondsOf(const FoundDate& date) {
    if (date.year != lastYear_ || date.month != lastMonth_ || date.day != lastDay_) {
        lastDays_ = daysFromCivil(date.year, date.month, date.day);
        lastYear_ = date.year;
        lastMonth_ = date.month;
        lastDay_ = date.day;
    }
    return lastDays_ * 86400 + date.hour * 3600 + date.minute * 60 + date.second;
}

// The instant of a date whose year is known.
bool DateRewriter::instantOf(const FoundDate& date, Instant& t, std::string& why) {
    const std::int64_t wall = wallSecondsOf(date);
    t.nanoseconds = date.nanoseconds;
    if (date.hasOffset) {
        // A clock ahead of UTC shows a larger number, so the offset is subtracted: 90005 at +01:00
        // is the instant 86405.
        t.seconds = wall - date.offset;
        return true;
    }
    Resolution earlier, later;
    if (!date.zoneName.empty()) {
        // A name the zone gives that wall time picks its offset, even in a repeated hour.
        if (resolve(date, Disambiguation::earlier, earlier) && resolve(date, Disambiguation::later, later)) {
            for (const Resolution* r : {&earlier, &later}) {
                bool isDst = false;
                // change is negative for a repeated wall time and positive for a skipped one,
                // which no name can fit. For 01:30 EST in New York's repeated hour the earlier
                // reading is EDT, so the later one is taken.
                if (r->change <= 0 && from_.abbreviationAt(r->seconds, isDst) == date.zoneName) {
                    t.seconds = r->seconds;
                    return true;
                }
            }
        }
        if (const std::optional<std::int32_t> fixed = fixedOffsetOfName(date.zoneName)) {
            t.seconds = wall - *fixed;
            return true;
        }
        why.clear();
        why.append("names the zone ").append(shownValue(date.zoneName)).append(", which ");
        why.append(fromDescribed_).append(" does not call that time");
        return false;
    }
    // Most lines share their hour with the last one: its offset, where the
    // hour had one throughout (no zone changes twice within an hour).
    const std::int64_t hour = wall - ((wall % 3600) + 3600) % 3600;
    // The hour is rounded down for negative times too: wall second -1 belongs to the hour starting
    // at -3600, not to the one at 0.
    if (haveHour_ && hour == lastHour_) {
        t.seconds = wall - hourOffset_;
        return true;
    }
    Resolution r;
    if (disambiguation_) {
        if (!resolve(date, *disambiguation_, r)) {
            why = whyNoWallTime(r, r.failure, from_);
            return false;
        }
    } else {
        // The earlier reading also tells which case this is, through its change. A repeated time
        // may then move to the later reading, and a skipped one is resolved again as compatible.
        if (!resolve(date, Disambiguation::earlier, earlier)) {
            why = whyNoWallTime(earlier, earlier.failure, from_);
            return false;
        }
        r = earlier;
        if (earlier.change < 0 && resolve(date, Disambiguation::later, later)) {
            const bool tookLater = DateCarry::takesLater({earlier.seconds, date.nanoseconds},
                                                         {later.seconds, date.nanoseconds}, state_.last);
            // Noted whichever reading won, but only until the block's first rewrite: from then on
            // state_.last is the block's own and no longer a guess.
            if (inBlock_ && !block_.sawRewrite) {
                block_.folds.push_back({{earlier.seconds, date.nanoseconds}, {later.seconds, date.nanoseconds},
                                        tookLater});
            }
            if (tookLater) {
                r = later;
            }
        } else if (earlier.change > 0 && !resolve(date, Disambiguation::compatible, r)) {
            why = whyNoWallTime(r, r.failure, from_);
            return false;
        }
    }
    t.seconds = r.seconds;
    // The kept hour is dropped first and set again only when this hour proves to have one offset.
    haveHour_ = false;
    if (r.change == 0) {
        FoundDate first = date, last = date;
        first.minute = first.second = 0;
        last.minute = last.second = 59;
        Resolution a, b;
        // The first and the last second of the hour must both be plain times with this date's
        // offset; as a zone changes at most once in an hour, all between share it.
        if (resolve(first, Disambiguation::earlier, a) && resolve(last, Disambiguation::earlier, b) &&
            a.change == 0 && b.change == 0 && hour - a.seconds == wall - r.seconds &&
            hour + 3599 - b.seconds == wall - r.seconds) {
            haveHour_ = true;
            lastHour_ = hour;
            hourOffset_ = static_cast<std::int32_t>(wall - r.seconds);
        }
    }
    return true;
}

// A null result has two meanings: with why filled the date is reported, with why untouched the
// text is silently no date to rewrite.
char* DateRewriter::write(LineBuffer& out, std::string_view before, std::string_view line, const FoundDate& found,
                          InstantWriter& writer, std::string& why) {
    FoundDate date = found;
    if (date.year == 0) {
        date.year = carry_->yearOf(state_, date);
        if (date.day > daysInMonth(date.year, date.month)) {
            return nullptr;  // February 29 of a common year: no date
        }
        // Stored with the year just chosen, so that settle can work the year out again and
        // compare.
        if (inBlock_ && !block_.sawYearless) {
            block_.firstYearless = date;
        }
        block_.sawYearless = true;
        // Kept even if the date is refused further down, so the next yearless date still follows
        // this one.
        state_.yearless = YearlessDate{date.year, wallSecondsOf(date)};
    }
    const std::string_view text = line.substr(date.begin, date.end - date.begin);
    auto fail = [&](const std::string& reason) -> char* {
        why.clear();
        why.push_back('\'');
        why.append(shownValue(text)).append("' ").append(reason);
        return nullptr;
    };
    if (date.weekday >= 0) {
        const int weekday = weekdayOf(date.year, date.month, date.day);
        if (weekday != date.weekday) {
            char day[16];
            std::snprintf(day, sizeof day, "%04d-%02d-%02d", date.year, date.month, date.day);
            std::string reason = "names a ";
            reason.append(kDayNames[date.weekday]).append(", but ").append(day).append(" is a ");
            return fail(reason.append(kDayNames[weekday]));
        }
    }
    Instant t;
    std::string reason;
    if (!instantOf(date, t, reason)) {
        return fail(reason);
    }
    // The lower bound is included and the upper is not: with bounds 100 and 200, second 100 passes
    // and 200 does not.
    if (bounded_ && (t < since_ || !(t < until_))) {
        return nullptr;  // outside the bounds: no date, no message
    }
    char* end = nullptr;
    LocalFailure failure = LocalFailure::none;
    if (!shaped_) {
        // Without a given precision the next step that holds the date's digits is used: two digits
        // give milliseconds, seven give nanoseconds.
        const Precision precision = precision_                    ? *precision_
                                    : date.fractionDigits == 0 ? Precision::seconds
                                    : date.fractionDigits <= 3 ? Precision::milliseconds
                                    : date.fractionDigits <= 6 ? Precision::microseconds
                                                               : Precision::nanoseconds;
        end = writer.write(out, before, t, precision, failure);
    } else {
        LocalDateTime local;
        failure = localDateTimeOf(t.seconds, to_, local);
        if (failure == LocalFailure::none) {
            std::string_view name;
            const bool named = std::any_of(date.fields.begin(), date.fields.begin() + date.fieldCount,
                                           [](const DateField& f) { return f.kind == DateField::Kind::zoneName; });
            bool isDst = false;
            // Looked up only when the date shows a zone name, and before the room is made, since
            // the new name may be longer than the old.
            if (named) {
                name = to_.abbreviationAt(t.seconds, isDst);
            }
            char* room = out.room(before.size() + mostDateBytes(date, name.size()) + 1);
            room = std::copy(before.begin(), before.end(), room);
            end = writeDate(room, line, date, local, name);
            if (end == nullptr) {
                return fail("falls in " + std::to_string(local.year) + ", which its two-digit year cannot hold");
            }
        }
    }
    // Reached with a failure set by either branch, as the shaped one leaves end null when the
    // local time cannot be found.
    if (end == nullptr) {
        return fail(whyNoLocalTime(failure, to_));
    }
    // Only a date that was written moves this on; refused dates and those outside the bounds do
    // not affect how a later repeated hour is read.
    state_.last = t;
    block_.sawRewrite = true;
    return end;
}

}  // namespace kelvane
