// Epoch counts rewritten in place inside lines of text.
#include "in_text_mode.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <tuple>
#include <utility>

#include "cli/utf8.h"
#include "reasons.h"
#include "text/in_text.h"
#include "time/shown.h"
#include "to_seconds_mode.h"

namespace kelvane {

InTextMode::InTextMode(const Options& options, const RunSetup& setup, ZoneSource& zone)
    : otherEpoch_(options.epoch != Epoch::unixTime),
      bounded_(setup.since || setup.until),
      untilGiven_(setup.until.has_value()),
      since_(setup.since.value_or(Instant{std::numeric_limits<std::int64_t>::min(), 0})),
      until_(setup.until.value_or(Instant{std::numeric_limits<std::int64_t>::max(), 0})),
      writer_(options, zone),
      reader_(options, zone) {
    if (otherEpoch_) {
        unit_ = reader_.unitOfDigits();
    }
    reader_.deferNotes();
    if (options.unit) {
        unit_ = options.unit;
    }
    precision_ = options.precision;
    if (options.dates) {
        dates_.emplace(options, setup, zone);
    }
}

Precision InTextMode::precisionOfCount(const TextCount& count, Unit unit, Instant t) const {
    if (!epochInfo(reader_.epoch()).wallTime) {
        return precisionOf(count, unit);
    }
    // A day's fraction has no digits of a second: the fewest that hold it.
    return t.nanoseconds == 0               ? Precision::seconds
           : t.nanoseconds % 1'000'000 == 0 ? Precision::milliseconds
           : t.nanoseconds % 1'000 == 0     ? Precision::microseconds
                                            : Precision::nanoseconds;
}

bool readBounds(const Options& options, ZoneSource& zone, const std::string& described, RunSetup& setup,
                std::string& error) {
    if (!options.since && !options.until) {
        return true;
    }
    OtherWallTimes others(options, described, wallTimeNow(zone));
    for (auto [text, instant, name] : {std::tuple{&options.since, &setup.since, "--since"},
                                       std::tuple{&options.until, &setup.until, "--until"}}) {
        std::string why;
        if (*text &&
            !instantOfWallTime(**text, Disambiguation::compatible, zone, others, instant->emplace(), why)) {
            error = std::string(name) + " '" + shownValue(**text) + "' " + why;
            return false;
        }
    }
    if (setup.since && setup.until && !(*setup.since < *setup.until)) {
        error = "--since '" + shownValue(*options.since) + "' is not before --until '" +
                shownValue(*options.until) + "'";
        return false;
    }
    return true;
}

template <bool kBounded, bool kDates>
bool InTextMode::rewrite(std::string_view line, LineBuffer& out, std::string* why) {
    const std::size_t mark = out.size();
    bool all = true;
    std::size_t copied = 0;
    TextCount count;
    // Without a unit given, only counts of a unit's length are read.
    LineCounts counts(line, !unit_);
    std::string reason;
    // With --dates, the dates of the line, each before the counts after its
    // start; a count within one is the date's. A quick pass that fails
    // leaves the dates' state as it found it, for the full one.
    std::optional<DateRewriter::Mark> datesMark;
    FoundDate& date = date_;
    bool haveDate = false;
    std::size_t datesEnd = 0;
    if constexpr (kDates) {
        haveDate = dates_->next(line, 0, date);
        if (why == nullptr && haveDate) {
            datesMark = dates_->mark();  // only dates change the state
        }
    }
    auto failed = [&] {
        out.truncate(mark);
        if (datesMark) {
            dates_->restore(*datesMark);
        }
        return false;
    };
    // The instant of the line's first date or count, for records.
    std::optional<Instant> first;
    auto rewriteDatesBefore = [&](std::size_t limit) {
        for (; haveDate && date.begin < limit; haveDate = dates_->next(line, datesEnd, date)) {
            datesEnd = date.end;
            reason.clear();
            char* end =
                dates_->write(out, line.substr(copied, date.begin - copied), line, date, writer_, reason);
            if (keys_ != nullptr && !first) {
                first = dates_->resolved();
            }
            if (end != nullptr) {
                out.commit(end);
                copied = date.end;
                continue;
            }
            if (reason.empty()) {
                continue;  // not a date after all, or outside the bounds: as it is
            }
            all = false;
            if (why == nullptr) {
                return false;
            }
            why->append(reason).append("\n");
        }
        return true;
    };
    while (counts.next(count)) {
        if constexpr (kDates) {
            if (!rewriteDatesBefore(count.end)) {
                return failed();
            }
            if (count.begin < datesEnd) {
                continue;
            }
        }
        const std::optional<Unit> unit = unit_ ? unit_ : unitByLength(line, count);
        if (!unit) {
            continue;  // not a count of any unit by its length: left as it is
        }
        const std::string_view digits = line.substr(count.begin, count.end - count.begin);
        Instant t;
        LocalFailure failure = LocalFailure::none;
        char* end = nullptr;
        bool read = false;
        if (otherEpoch_) {
            read = reader_.read(digits, t, why != nullptr ? &reason : nullptr);
            if (!read && kBounded && untilGiven_ && reader_.lastWasPast(until_)) {
                continue;  // past every instant its epoch reaches, --until's too
            }
        } else if (readInstant(digits, *unit, writer_.rounding(), t) == NumberFailure::none) {
            read = true;
        } else if (kBounded && untilGiven_) {
            continue;  // past every instant, --until's too
        } else {
            reason = whyNoLocalTime(LocalFailure::outOfYears,
                                    writer_.zone());  // digits are a number: only its range fails
        }
        if (read && keys_ != nullptr && !first) {
            first = t;
        }
        if (kBounded && read && (t < since_ || !(t < until_))) {
            continue;  // outside the bounds the user knows the log's times in: no date, no message
        }
        if (read) {
            end = writer_.write(out, line.substr(copied, count.begin - copied), t,
                                precision_ ? *precision_ : precisionOfCount(count, *unit, t), failure);
        }
        if (end == nullptr) {
            all = false;
            if (why == nullptr) {
                return failed();
            }
            if (read) {
                reason = failure == LocalFailure::outOfYears ? reader_.whyOutOfYears()
                                                             : whyNoLocalTime(failure, writer_.zone());
            }
            why->append("'").append(shownValue(digits)).append("' ").append(reason).append("\n");
            continue;  // left as it is
        }
        out.commit(end);
        copied = count.end;
        if (otherEpoch_) {
            reader_.noteConverted(t);
        }
    }
    if constexpr (kDates) {
        if (!rewriteDatesBefore(line.size())) {
            return failed();
        }
    }
    char* room = out.room(line.size() - copied + 1);
    std::copy(line.begin() + static_cast<std::ptrdiff_t>(copied), line.end(),
              room);  // an empty line's data may be null
    room[line.size() - copied] = '\n';
    out.commit(room + line.size() - copied + 1);
    if (keys_ != nullptr) {
        keys_->push_back({out.size(), first.has_value(), first.value_or(Instant{})});
    }
    return all;
}

// Without bounds or dates, as it was before them: not a step more for a count.
bool InTextMode::rewriteAny(std::string_view bytes, LineBuffer& out, std::string* why) {
    if (dates_) {
        return bounded_ ? rewrite<true, true>(bytes, out, why) : rewrite<false, true>(bytes, out, why);
    }
    return bounded_ ? rewrite<true, false>(bytes, out, why) : rewrite<false, false>(bytes, out, why);
}

bool InTextMode::quick(std::string_view bytes, LineBuffer& out) {
    return rewriteAny(bytes, out, nullptr);
}

bool InTextMode::convert(std::string_view bytes, LineBuffer& out, std::string& why) {
    return rewriteAny(bytes, out, &why);
}

bool InTextMode::convert(std::u16string_view text, LineBuffer& out, std::string& why) {
    return convert(std::string_view(utf16AsUtf8(text)), out, why);
}

}  // namespace kelvane
