// Dates written for people inside lines of text.
#include "date_rewriter.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "base/white_space.h"
#include "cli/options.h"
#include "cli/setup.h"
#include "reasons.h"
#include "time/civil.h"
#include "time/names.h"
#include "time/shown.h"
#include "time/zone/time_zone.h"
#include "time/zone/zone_files.h"
#include "to_seconds_mode.h"

namespace kelvane {

// Copies the state and its generation under one lock, so the two belong together. The thread then
// converts its block from the copy without holding the lock, and settle() later tells by the
// generation whether other blocks were settled in between.
DateState DateCarry::guess(std::uint64_t& generation) {
    Held held(lock_);
    generation = generation_;
    return settled_;
}

// Kept under the number of the block's first line, by which settle() looks it up. A block recorded
// again under the same number replaces the earlier one.
void DateCarry::record(std::size_t firstNumber, Block block) {
    Held held(lock_);
    blocks_[firstNumber] = std::move(block);
}

// The year comes from the first source that applies: --year while no yearless date has been seen,
// then the last date's year, then the present. It reads only the state handed in, not settled_, so
// write() calls it without the lock.
std::int32_t DateCarry::yearOf(const DateState& state, const FoundDate& date) const {
    if (year_ && !state.yearlessSeen) {
        return *year_;
    }
    if (state.yearless) {
        return yearAfter(*state.yearless, date);
    }
    return yearOfFirstYearless(date, now_);
}

// The minute of slack lets lines be slightly out of order without jumping an hour ahead. With the
// last date at second 10000 the limit is 9940: a pair 6400 and 10000 gives the later, while 9950
// and 13550 keeps the earlier. Where both lie before the limit, the earlier is kept too.
bool DateCarry::takesLater(const Instant& earlier, const Instant& later, const std::optional<Instant>& last) {
    if (!last) {
        return false;
    }
    const Instant limit{last->seconds - 60, last->nanoseconds};
    return earlier < limit && !(later < limit);
}

// Must be called in the input's order, since each block is held against what the blocks before it
// left. The recorded block is taken out whatever the result. On false, settled_ and the generation
// are unchanged, so the block can be converted again from guess() and recorded anew. A number with
// nothing recorded counts as settled and changes nothing.
bool DateCarry::settle(std::size_t firstNumber) {
    Held held(lock_);
    const auto found = blocks_.find(firstNumber);
    if (found == blocks_.end()) {
        return true;
    }
    const Block block = std::move(found->second);
    blocks_.erase(found);
    // Equal generations mean that no block was settled since this one took its guess, so the guess
    // was the true state and the checks below are passed over. A block converted again from the
    // present state therefore settles, if no other block is settled first.
    const bool exact = block.generation == generation_;
    // The lists ran out of room, so they cannot prove what padding the block relied on.
    if (!exact && block.paddingUnsure) {
        return false;
    }
    if (!exact && block.firstYearless) {
        DateState before = settled_;
        // A date with a year earlier in the same block decides the yearless one, so it takes the
        // place of the settled year. Whether --year is still unspent is still read from the
        // settled state: if an earlier block has used it up, the year may now come out differently
        // and the block is refused.
        if (block.yearBefore) {
            before.yearless = block.yearBefore;
        }
        if (yearOf(before, *block.firstYearless) != block.firstYearless->year) {
            return false;
        }
    }
    // Each choice is made again with the true last date. Only choices made before the block's
    // first rewritten date are listed, as later ones rest on a date of the block itself.
    for (const Fold& fold : block.folds) {
        if (!exact && takesLater(fold.earlier, fold.later, settled_.last) != fold.tookLater) {
            return false;
        }
    }
    // What the block showed must fit beside what was known, as it did in the block.
    Padding padding = settled_.padding;
    // Merged into a local copy, so that a refusal further down leaves the settled padding
    // untouched. For an exact block a full table is no reason to refuse: the block met the same
    // full table while it was converted.
    for (std::size_t k = 0; k < block.paddingShown.count; ++k) {
        if (!padding.set(block.paddingShown.entries[k]) && !exact) {
            return false;
        }
    }
    // An entry the block found unknown must still be unknown, for it then wrote the date without a
    // learned style. If a block settled meanwhile has shown that style, the output would differ.
    for (std::size_t k = 0; !exact && k < block.paddingUsed.count; ++k) {
        const Padding::Entry& used = block.paddingUsed.entries[k];
        const Padding::Entry* known = settled_.padding.find(used.shape, used.fields, used.kind);
        const bool wasKnown = known != nullptr && known->known;
        if (wasKnown != used.known ||
            (wasKnown && (known->style != used.style || known->longName != used.longName))) {
            return false;
        }
    }
    // Only what the block itself saw is taken over. Its end state began as a guess, and copying
    // the rest of it would undo what blocks settled since that guess have added. The padding is
    // merged from paddingShown, not taken from the end state, for the same reason.
    if (block.sawYear) {
        settled_.yearless = block.end.yearless;
    }
    if (block.sawYearless) {
        settled_.yearlessSeen = true;
    }
    if (block.sawRewrite) {
        settled_.last = block.end.last;
    }
    settled_.padding = padding;
    ++generation_;
    return true;
}

DateRewriter::DateRewriter(const Options& options, const RunSetup& setup, ZoneSource& to)
    : finder_(options.datePatterns, options.dateOrder),
      ownFrom_(setup.dates->from->clone()),
      from_(ownFrom_ != nullptr ? *ownFrom_ : *setup.dates->from),
      fromDescribed_(setup.dates->described),
      to_(to),
      carry_(setup.dates->carry),
      disambiguation_(options.disambiguation),
      shaped_(!options.iso && !options.format),
      precision_(options.precision),
      bounded_(setup.since || setup.until),
      untilGiven_(setup.until.has_value()),
      since_(setup.since.value_or(Instant{std::numeric_limits<std::int64_t>::min(), 0})),
      until_(setup.until.value_or(Instant{std::numeric_limits<std::int64_t>::max(), 0})),
      toName_(setup.dates->toName),
      toDescribed_(setup.dates->toDescribed) {}

// The block is cleared before guess(), which writes the generation into it. The guessed state
// replaces whatever the last block left here, and inBlock_ makes write(), pad() and takesLater()
// note what they take from that guess.
void DateRewriter::beginBlock() {
    block_ = {};
    paddingMarked_ = false;
    paddingBefore_.reset();
    state_ = carry_->guess(block_.generation);
    inBlock_ = true;
}

// The end state goes into the block before the block is handed over; block_ is then reset, since a
// moved-from object has no value to rely on.
void DateRewriter::endBlock(std::size_t firstNumber) {
    block_.end = state_;
    carry_->record(firstNumber, std::move(block_));
    block_ = {};
    inBlock_ = false;
}

// On failure `r` still holds the reason in r.failure, which the callers turn into a message. The
// fraction of a second is not passed on, as instantOf() sets it on its own.
bool DateResolver::resolve(const FoundDate& date, Disambiguation disambiguation, ZoneSource& zone,
                           Resolution& r) {
    WallTime wall;
    wall.year = date.year;
    wall.month = date.month;
    wall.day = date.day;
    wall.hour = date.hour;
    wall.minute = date.minute;
    wall.second = date.second;
    r = resolveWallTime(wall, disambiguation, zone);
    return r.failure == WallTimeFailure::none;
}

// Counts the wall time as if it were UTC; an offset is subtracted from it later. Day number 1 at
// 03:04:05 gives 86400 + 10800 + 240 + 5 = 97445. The starting month and day of 0 match no real
// date, so the first call does count its days.
std::int64_t DateResolver::wallSecondsOf(const FoundDate& date) {
    if (date.year != lastYear_ || date.month != lastMonth_ || date.day != lastDay_) {
        lastDays_ = daysFromCivil(date.year, date.month, date.day);
        lastYear_ = date.year;
        lastMonth_ = date.month;
        lastDay_ = date.day;
    }
    return lastDays_ * 86400 + date.hour * 3600 + date.minute * 60 + date.second;
}

namespace {

// The first parts of the database's names ("Europe", "America", "Etc"):
// a name after a date that starts so is meant as a zone's.
const std::vector<std::string>& zoneAreas() {
    // Built on the first call and shared by the threads: a static local is initialized once even
    // when several arrive together. It must stay sorted, because namedZone() searches it by
    // halves.
    static const std::vector<std::string> areas = [] {
        std::vector<std::string> found;
        for (const std::string& name : zone::zoneNames()) {
            const std::size_t slash = name.find('/');
            if (slash != std::string::npos) {
                found.push_back(name.substr(0, slash));
            }
        }
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }();
    return areas;
}

}  // namespace

// Failures are kept as well as zones, so a name repeated on many lines is looked up in the
// database once while its entry lasts.
ZoneSource* DateResolver::namedZone(std::string_view name, bool& known) {
    for (const Named& n : named_) {
        if (n.name == name) {
            known = n.known;
            return n.zone.get();
        }
    }
    Named n{std::string(name), std::make_unique<zone::TimeZone>(), false};
    std::string bytes, error;
    bool loaded = false;
    // The database is tried first, then a POSIX rule, which must end exactly where the name does:
    // a rule followed by more text is not accepted as one.
    if (zone::isZoneName(n.name) && !zone::isLeapSecondZone(n.name) && zone::readZone(n.name, bytes)) {
        loaded = static_cast<zone::TimeZone&>(*n.zone).loadTzif(bytes, error);
    } else if (posixRuleWithSummerAt(n.name, 0) == n.name.size()) {
        loaded = static_cast<zone::TimeZone&>(*n.zone).loadRule(n.name);
    }
    const std::size_t slash = n.name.find('/');
    // Tells a mistaken zone from ordinary text. Europe/Nowhere starts with an area of the
    // database, so it is known though not loaded and zoneOf() reports it; a name with no slash, or
    // with another first part, is taken as words after the date.
    n.known = loaded || (slash != std::string::npos &&
                         std::binary_search(zoneAreas().begin(), zoneAreas().end(), n.name.substr(0, slash)));
    if (!loaded) {
        n.zone.reset();
    }
    // A log names few zones: past 64, the last place is taken again.
    if (named_.size() == 64) {
        named_.pop_back();
    }
    named_.push_back(std::move(n));
    known = named_.back().known;
    return named_.back().zone.get();
}

// Works in both directions: a field that shows its padding teaches it to the shape, and a field
// that hides it takes what was last learned. Dates of fixed notation and those without a shape
// have nothing to learn or to fill in.
void DateRewriter::pad(FoundDate& date) {
    if (!date.flexibleNumbers || date.shape == FoundDate::kNoShape) {
        return;
    }
    const std::uint16_t fields = date.kinds;
    for (std::size_t k = 0; k < date.fieldCount; ++k) {
        DateField& f = date.fields[k];
        if (!f.learned) {
            continue;
        }
        if (!f.padHidden) {
            // Most dates show what the last of their shape showed: nothing to learn.
            if (const Padding::Entry* known = block_.paddingShown.find(date.shape, fields, f.kind);
                known != nullptr && known->style == f.style && known->longName == f.longName) {
                continue;
            }
            const Padding::Entry shown{date.shape, fields, f.kind, f.style, true, f.longName};
            touchPadding();
            if (!state_.padding.set(shown) || !block_.paddingShown.set(shown)) {
                block_.paddingUnsure = true;
            }
            continue;
        }
        const Padding::Entry* seen = state_.padding.find(date.shape, fields, f.kind);
        // Taken from before the block, unless the block showed it already: held against the true state.
        if (inBlock_ && block_.paddingShown.find(date.shape, fields, f.kind) == nullptr &&
            block_.paddingUsed.find(date.shape, fields, f.kind) == nullptr) {
            touchPadding();
            // Noted even when nothing was known, with known as false, so that settle() can refuse
            // the block if the true state does know the padding.
            if (!block_.paddingUsed.set(
                    {date.shape, fields, f.kind, seen != nullptr ? seen->style : DateField::Style::zero,
                     seen != nullptr && seen->known, seen != nullptr && seen->longName})) {
                block_.paddingUnsure = true;
            }
        }
        if (seen != nullptr && seen->known) {
            // A name keeps its case: only its length is hidden.
            if (f.kind == DateField::Kind::monthName) {
                f.longName = seen->longName;
            } else {
                f.style = seen->style;
            }
        }
    }
}

std::string DateResolver::whyWrongWeekday(const FoundDate& date) {
    if (date.weekday < 0) {
        return {};
    }
    const int weekday = weekdayOf(date.year, date.month, date.day);
    if (weekday == date.weekday) {
        return {};
    }
    char day[16];
    std::snprintf(day, sizeof day, "%04d-%02d-%02d", date.year, date.month, date.day);
    std::string reason = "names a ";
    reason.append(kDayNames[date.weekday]).append(", but ").append(day).append(" is a ");
    return reason.append(kDayNames[weekday]);
}

ZoneSource* DateResolver::zoneOf(const FoundDate& date, ZoneSource& zone, bool& words, std::string& why) {
    words = false;
    if (date.zoneId.empty()) {
        return &zone;
    }
    bool known = false;
    if (ZoneSource* named = namedZone(date.zoneId, known)) {
        return named;
    }
    // No zone but a known name is an error to report; neither a zone nor a known name means the
    // text was never a zone, and the caller's own zone is used.
    if (known) {
        why = "names the zone '" + shownValue(date.zoneId) + "', which the zone database does not hold";
        return nullptr;
    }
    words = true;
    return &zone;
}

bool DateRewriter::takesLater(const Instant& earlier, const Instant& later) {
    const bool tookLater = DateCarry::takesLater(earlier, later, state_.last);
    // Once the block has rewritten a date, state_.last is its own and no longer depends on the
    // guess, so later choices need no check in settle().
    if (inBlock_ && !block_.sawRewrite) {
        block_.folds.push_back({earlier, later, tookLater});
    }
    return tookLater;
}

bool DateResolver::instantOf(const FoundDate& date, ZoneSource& zone, const std::string& described,
                             const std::optional<Disambiguation>& disambiguation, Folds* folds, Instant& t,
                             std::string& why) {
    return instantOf(date, wallSecondsOf(date), zone, described, disambiguation, folds, t, why);
}

// The date's own offset decides first, then a zone abbreviation, then the wall time in `zone`.
// Names beside an offset are only checked against it. `folds` must not be null when
// `disambiguation` is empty, as it is then asked about repeated hours. On failure `t` may already
// hold the fraction and even the seconds, so it is not to be used.
bool DateResolver::instantOf(const FoundDate& date, std::int64_t wall, ZoneSource& zone,
                             const std::string& described,
                             const std::optional<Disambiguation>& disambiguation, Folds* folds, Instant& t,
                             std::string& why) {
    t.nanoseconds = date.nanoseconds;
    if (date.hasOffset) {
        // 12:00 at +02:00 is 43200 - 7200 = 36000, or 10:00 UTC.
        t.seconds = wall - date.offset;
        std::int32_t zoneOffset = 0;
        // A zone named beside the offset that is at another offset then: one of them is wrong.
        if (!date.zoneId.empty() && zone.offsetAt(t.seconds, zoneOffset) == ZoneAnswer::ok &&
            zoneOffset != date.offset) {
            why = "pairs the offset " + shownOffset(date.offset) + " with " + described + ", which is at " +
                  shownOffset(zoneOffset) + " then";
            return false;
        }
        // So too a name that the zone, or RFC 5322, gives another offset then.
        if (!date.zoneName.empty()) {
            bool isDst = false;
            std::optional<std::int32_t> named;
            std::string where;
            // The zone's own use of the abbreviation goes before the fixed table, as one
            // abbreviation can mean different offsets in different places. A name found in neither
            // is left unchecked and the offset stands.
            if (zone.abbreviationAt(t.seconds, isDst) == date.zoneName &&
                zone.offsetAt(t.seconds, zoneOffset) == ZoneAnswer::ok) {
                named = zoneOffset;
                where = " in " + described + " then";
            } else {
                named = fixedOffsetOfName(date.zoneName);
            }
            if (named && *named != date.offset) {
                why = "pairs the offset " + shownOffset(date.offset) + " with " + std::string(date.zoneName) +
                      ", which is " + shownOffset(*named) + where;
                return false;
            }
        }
        // And a long name that stands for an offset (Coordinated Universal Time, GMT+09:00).
        if (!date.zoneLongName.empty()) {
            if (const std::optional<std::int32_t> named = offsetOfLongName(date.zoneLongName);
                named && *named != date.offset) {
                why = "pairs the offset " + shownOffset(date.offset) + " with " +
                      std::string(date.zoneLongName) + ", which is " + shownOffset(*named);
                return false;
            }
        }
        return true;
    }
    Resolution earlier, later;
    if (!date.zoneName.empty()) {
        // A name the zone gives that wall time picks its offset, even in a repeated hour.
        if (resolve(date, Disambiguation::earlier, zone, earlier) &&
            resolve(date, Disambiguation::later, zone, later)) {
            for (const Resolution* r : {&earlier, &later}) {
                bool isDst = false;
                if (r->change <= 0 && zone.abbreviationAt(r->seconds, isDst) == date.zoneName) {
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
        why.append(described).append(" does not call that time");
        return false;
    }
    // Most lines share their hour with the last one: its offset, where the
    // hour had one throughout (no zone changes twice within an hour).
    if (hourZone_ == &zone && static_cast<std::uint64_t>(wall - lastHour_) < 3600) {
        t.seconds = wall - hourOffset_;
        return true;
    }
    // The remainder is made non-negative first, so that times before the epoch round down too: -1
    // gives a remainder of 3599 and the hour -3600, where a plain remainder would give 0.
    const std::int64_t hour = wall - ((wall % 3600) + 3600) % 3600;
    Resolution r;
    if (disambiguation) {
        if (!resolve(date, *disambiguation, zone, r)) {
            why = whyNoWallTime(r, r.failure, zone);
            return false;
        }
    } else {
        if (!resolve(date, Disambiguation::earlier, zone, earlier)) {
            why = whyNoWallTime(earlier, earlier.failure, zone);
            return false;
        }
        r = earlier;
        // A negative change marks a repeated wall time, the only case where the last date is
        // consulted. If the later reading cannot be resolved, the earlier stays.
        if (earlier.change < 0 && resolve(date, Disambiguation::later, zone, later)) {
            if (folds->takesLater({earlier.seconds, date.nanoseconds}, {later.seconds, date.nanoseconds})) {
                r = later;
            }
        } else if (earlier.change > 0 && !resolve(date, Disambiguation::compatible, zone, r)) {
            why = whyNoWallTime(r, r.failure, zone);
            return false;
        }
    }
    t.seconds = r.seconds;
    hourZone_ = nullptr;
    if (r.change == 0) {
        // The hour is remembered only if its first and last seconds resolve without a change and
        // at the same offset as this date. An hour in which the clocks change must not be kept, or
        // the next line in it would take the wrong offset without being resolved.
        FoundDate first = date, last = date;
        first.minute = first.second = 0;
        last.minute = last.second = 59;
        Resolution a, b;
        if (resolve(first, Disambiguation::earlier, zone, a) &&
            resolve(last, Disambiguation::earlier, zone, b) && a.change == 0 && b.change == 0 &&
            hour - a.seconds == wall - r.seconds && hour + 3599 - b.seconds == wall - r.seconds) {
            hourZone_ = &zone;
            lastHour_ = hour;
            hourOffset_ = static_cast<std::int32_t>(wall - r.seconds);
        }
    }
    return true;
}

DateTextReader::DateTextReader(std::vector<DatePattern> own, DateOrder order, std::string described,
                               std::int64_t now)
    : finder_(std::move(own), order), described_(std::move(described)), now_(now) {}

DateTextReader::Reading DateTextReader::read(std::string_view text, ZoneSource& zone,
                                             Disambiguation disambiguation, FoundDate& date, Instant& t,
                                             std::string& why) {
    // White space of one byte: a date has no other bytes beside it.
    auto space = [](char c) {
        // The cast comes first because char may be signed: a byte of 0x80 or more could otherwise
        // be negative and pass the comparison.
        return static_cast<unsigned char>(c) < 0x80 && isWhiteSpace(static_cast<char16_t>(c));
    };
    while (!text.empty() && space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && space(text.back())) {
        text.remove_suffix(1);
    }
    // A date found inside the text, or one before more of it, is no reading of it.
    if (text.empty() || !finder_.next(text, 0, date) || date.begin != 0 || date.end != text.size()) {
        return Reading::none;
    }
    // Year 0 marks a date written without one. The day can only be checked once the year is
    // chosen, since February 29 depends on it, and the weekday check below needs the year as well.
    if (date.year == 0) {
        date.year = yearOfFirstYearless(date, now_);
        if (date.day > daysInMonth(date.year, date.month)) {
            why = "is not a day of the calendar";  // February 29 of a common year
            return Reading::failed;
        }
    }
    if (std::string reason = DateResolver::whyWrongWeekday(date); !reason.empty()) {
        why = std::move(reason);
        return Reading::failed;
    }
    bool words = false;
    ZoneSource* in = resolver_.zoneOf(date, zone, words, why);
    if (in == nullptr) {
        return Reading::failed;
    }
    if (words) {
        return Reading::none;  // a date, then words that only look like a zone's name
    }
    const std::string zoneDescribed(date.zoneId);
    // Null folds are allowed here because a disambiguation is given. The description follows the
    // zone actually used: the date's own name where it named one, else the reader's.
    return resolver_.instantOf(date, *in, in == &zone ? described_ : zoneDescribed, disambiguation, nullptr,
                               t, why)
               ? Reading::read
               : Reading::failed;
}

// The year and the wall time enter the state before the weekday, zone and bounds are checked, so a
// date that is then left as it is still guides the year of the next yearless one. The last date
// rewritten, by contrast, is set only at the very end.
char* DateRewriter::write(LineBuffer& out, std::string_view before, std::string_view line, FoundDate& date,
                          InstantWriter& writer, std::string& why) {
    resolved_.reset();
    if (date.year == 0) {
        // The remembered date is compared with state_ because restore() and beginBlock() change
        // state_ without touching yearlessSet_. followsLast() must come first: it ensures that
        // state_.yearless has a value to read.
        const bool sameDay = carry_->followsLast(state_) && state_.yearless->year == yearlessSet_.year &&
                             state_.yearless->wallSeconds == yearlessSet_.wallSeconds &&
                             date.month == yearlessMonth_ && date.day == yearlessDay_;
        // Within a day of the last date, never 180 days before it: its year.
        date.year = sameDay ? yearlessSet_.year : carry_->yearOf(state_, date);
        // The year given is held against the true state, whether or not it
        // makes a date: February 29 of a common year is none.
        if (inBlock_ && !block_.sawYearless && !block_.firstYearless) {
            block_.firstYearless = date;
            if (block_.sawYear) {
                block_.yearBefore = state_.yearless;
            }
        }
        // Leaves before yearlessSeen is set, so this date does not use up --year: the next
        // yearless date can still take it.
        if (date.day > daysInMonth(date.year, date.month)) {
            return nullptr;  // February 29 of a common year: no date
        }
        block_.sawYearless = true;
        state_.yearlessSeen = true;
    }
    // The year of the dates without one after it, whatever its shape.
    block_.sawYear = true;
    const std::int64_t wall = resolver_.wallSecondsOf(date);
    state_.yearless = yearlessSet_ = YearlessDate{date.year, wall};
    yearlessMonth_ = date.month;
    yearlessDay_ = date.day;
    const std::string_view text = line.substr(date.begin, date.end - date.begin);
    auto fail = [&](const std::string& reason) -> char* {
        why.clear();
        why.push_back('\'');
        why.append(shownValue(text)).append("' ").append(reason);
        return nullptr;
    };
    if (date.weekday >= 0 && weekdayOf(date.year, date.month, date.day) != date.weekday) {
        return fail(DateResolver::whyWrongWeekday(date));
    }
    // A zone it names by its IANA name or rule is the one it is read in.
    ZoneSource* zone = &from_;
    std::string zoneDescribed, reason;
    if (!date.zoneId.empty()) {
        bool words = false;
        zone = resolver_.zoneOf(date, from_, words, reason);
        if (zone == nullptr) {
            return fail(reason);
        }
        if (!words) {
            zoneDescribed.assign(date.zoneId);
        } else {
            // Words that only look like a zone's name: text after the date.
            date.zoneId = {};
            // The field is taken out of the list, the count and the kinds together. pad() looks up
            // a shape by its kinds, so a bit left behind would keep this date's padding apart from
            // that of the same date without such words.
            const auto id =
                std::find_if(date.fields.begin(), date.fields.begin() + date.fieldCount,
                             [](const DateField& f) { return f.kind == DateField::Kind::zoneId; });
            std::copy(id + 1, date.fields.begin() + date.fieldCount, id);
            --date.fieldCount;
            date.kinds &= static_cast<std::uint16_t>(~kindBit(DateField::Kind::zoneId));
        }
    }
    Instant t;
    if (!resolver_.instantOf(date, wall, *zone, zone == &from_ ? fromDescribed_ : zoneDescribed,
                             disambiguation_, this, t, reason)) {
        return fail(reason);
    }
    resolved_ = t;
    // The range includes since_ and leaves out until_. A date outside it has set resolved_ but not
    // state_.last, so it has no say in later repeated hours.
    if (bounded_ && (t < since_ || !(t < until_))) {
        return nullptr;  // outside the bounds: no date, no message
    }
    char* end = nullptr;
    LocalFailure failure = LocalFailure::none;
    if (!shaped_) {
        // Without a precision given, the date's own digits choose the next one that holds them: 4
        // digits give microseconds, none gives seconds.
        const Precision precision = precision_                 ? *precision_
                                    : date.fractionDigits == 0 ? Precision::seconds
                                    : date.fractionDigits <= 3 ? Precision::milliseconds
                                    : date.fractionDigits <= 6 ? Precision::microseconds
                                                               : Precision::nanoseconds;
        end = writer.write(out, before, t, precision, failure);
    } else {
        LocalDateTime local;
        failure = localDateTimeOf(t.seconds, to_, local, localDay_);
        if (failure == LocalFailure::none) {
            // Called only once the local time is known, so dates that are out of bounds or have no
            // instant teach no padding.
            pad(date);
            std::string_view name;
            const bool named = (date.kinds & (kindBit(DateField::Kind::zoneName) |
                                              kindBit(DateField::Kind::zoneLongName))) != 0;
            bool isDst = false;
            if (named) {
                name = to_.abbreviationAt(t.seconds, isDst);
            }
            if (!date.zoneId.empty() && toName_.empty()) {
                return fail("names its zone, and " + toDescribed_ +
                            " has no name to write in its place (--zone NAME gives one)");
            }
            // The room is reserved in full beforehand, with both names counted, because
            // writeDate() writes through a bare pointer.
            char* room = out.room(before.size() + mostDateBytes(date, name.size() + toName_.size()) + 1);
            room = std::copy(before.begin(), before.end(), room);
            DateWriteFailure shape = DateWriteFailure::none;
            end = writeDate(room, line, date, local, name, toName_, shape);
            // Each failure of the shape returns here with its own message, so a null end further
            // down is explained by `failure`.
            switch (shape) {
                case DateWriteFailure::none:
                    break;
                case DateWriteFailure::twoDigitYear:
                    return fail("falls in " + std::to_string(local.year) +
                                ", which its two-digit year cannot hold");
                case DateWriteFailure::offsetSeconds:
                    return fail("falls at the offset " + shownOffset(local.offset) +
                                ", whose seconds its offset's notation cannot hold");
                case DateWriteFailure::noSeconds: {
                    char time[16];
                    std::snprintf(time, sizeof time, "%02d:%02d:%02d", local.hour, local.minute,
                                  local.second);
                    return fail(std::string("falls at ") + time + ", which its shape cannot show");
                }
            }
        }
    }
    if (end == nullptr) {
        return fail(whyNoLocalTime(failure, to_));
    }
    // Later repeated hours are judged against this instant, and sawRewrite ends the noting of
    // folds for the block.
    state_.last = t;
    block_.sawRewrite = true;
    return end;
}

}  // namespace kelvane
