// Dates written for people inside lines of text (--in-text --dates): read
// in the log's zone and written in the user's, each in its own shape.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/line_buffer.h"
#include "cli/threads.h"
#include "format_mode.h"
#include "text/dates.h"
#include "time/wall_time.h"

namespace kelvane {

struct Options;
struct RunSetup;

// How each shape's numbers of one or two digits were padded, as the log
// last showed them (" 4", "04" or "4"), for the dates whose two digits do
// not show it; and whether its month's names were long, for May. A log
// writes few shapes: past kMost, no more are learned.
struct Padding {
    // A shape is the finder's shape with the fields a date of it has: a
    // syslog date, and Apache's with a weekday and a year, pad apart.
    struct Entry {
        std::uint8_t shape = 0;
        std::uint16_t fields = 0;  // bit k: a field of Kind k
        DateField::Kind kind = DateField::Kind::day;
        DateField::Style style = DateField::Style::zero;
        bool known = false;     // false: none shown yet
        bool longName = false;  // of a month's name: January, not Jan
    };
    static constexpr std::size_t kMost = 16;
    std::array<Entry, kMost> entries{};
    std::uint8_t count = 0;

    const Entry* find(std::uint8_t shape, std::uint16_t fields, DateField::Kind kind) const {
        for (std::size_t k = 0; k < count; ++k) {
            if (entries[k].shape == shape && entries[k].fields == fields && entries[k].kind == kind) {
                return &entries[k];
            }
        }
        return nullptr;
    }
    // False where there is no room for another.
    bool set(const Entry& entry) {
        for (std::size_t k = 0; k < count; ++k) {
            if (entries[k].shape == entry.shape && entries[k].fields == entry.fields &&
                entries[k].kind == entry.kind) {
                entries[k] = entry;
                return true;
            }
        }
        if (count == kMost) {
            return false;
        }
        entries[count++] = entry;
        return true;
    }
};

// What a date depends on of the lines before it: the year and wall time of
// the last date (written with a year or given one), whether a date without
// one came yet (--year goes to the first), the last date rewritten, and
// the padding each shape showed.
struct DateState {
    std::optional<YearlessDate> yearless;
    bool yearlessSeen = false;
    std::optional<Instant> last;
    Padding padding;
};

// The years and repeated hours of dates depend on the lines before, yet
// blocks are converted by threads at once. Each block is converted from
// the state its thread could know (that after the last block written) and
// notes what of it it used: the year it gave its first yearless date, and
// the repeated hours it settled on the last date before its first. In the
// input's order, settle() holds those against the true state; where one
// differs the block is converted again, so every thread gives the same bytes.
class DateCarry {
public:
    struct Fold {
        Instant earlier, later;
        bool tookLater;
    };
    struct Block {
        DateState end;
        bool sawYear = false, sawYearless = false, sawRewrite = false;
        std::optional<FoundDate> firstYearless;  // with the year it was given
        std::optional<YearlessDate> yearBefore;  // the block's own year before it, from a date with one
        std::vector<Fold> folds;                 // judged before its first date rewritten
        Padding paddingUsed;                     // taken from before the block (or none known)
        bool paddingUnsure = false;              // more taken, or shown, than the lists hold
        Padding paddingShown;                    // shown in the block, the last of each
        std::uint64_t generation = 0;            // of the state it was converted from
    };

    // `year`: --year; `now`: the present as a wall time of the log's zone (as if UTC).
    DateCarry(std::optional<std::int32_t> year, std::int64_t now) : year_(year), now_(now) {}

    // The state after the last block settled, and its generation: a block
    // converted from the state of the generation it settles in needs no check.
    DateState guess(std::uint64_t& generation);
    void record(std::size_t firstNumber, Block block);
    // False where the block's lines depend on the lines before otherwise
    // than its thread took them to: it is to be converted again.
    bool settle(std::size_t firstNumber);

    // The year of a yearless date after `state`.
    std::int32_t yearOf(const DateState& state, const FoundDate& date) const;
    // Whether that year follows the last date's (yearAfter), not --year or now.
    bool followsLast(const DateState& state) const {
        return state.yearless && !(year_ && !state.yearlessSeen);
    }
    // A repeated wall time's later instant where the earlier lies more than
    // a minute before the last date rewritten and the later does not.
    static bool takesLater(const Instant& earlier, const Instant& later, const std::optional<Instant>& last);

private:
    std::optional<std::int32_t> year_;
    std::int64_t now_;
    Lock lock_;
    DateState settled_;                    // after the last block settled
    std::uint64_t generation_ = 0;         // blocks settled
    std::map<std::size_t, Block> blocks_;  // converted, not yet settled
};

// The zone dates are read in, and what the rewriting shares between threads.
// With --to-seconds, only `described` (--zone's) and `now`, one for every thread.
struct DateSources {
    std::shared_ptr<ZoneSource> from;  // a copy for each thread where it has one
    std::string described;             // for messages: "America/New_York (--from-zone)"
    std::string toName;                // the zone written in, as a date names it (ZoneChoice::name)
    std::string toDescribed;
    std::shared_ptr<DateCarry> carry;
    std::int64_t now = 0;  // --to-seconds: the present as a wall time of the zone (as if UTC)
};

// How a found date whose year is known becomes an instant, as --dates and
// --to-seconds read one: its own offset, a zone it names, a name the zone
// gives that wall time, RFC 5322's names, else a wall time of the zone.
class DateResolver {
public:
    // Settles a repeated wall time where no --disambiguation does.
    class Folds {
    public:
        virtual bool takesLater(const Instant& earlier, const Instant& later) = 0;

    protected:
        ~Folds() = default;
    };

    // Why the weekday a date names is not its date's ("names a Monday, but
    // 2005-12-04 is a Sunday"); empty where it is, or it names none.
    static std::string whyWrongWeekday(const FoundDate& date);
    // The zone a date names by its IANA name or rule, else `zone`; null,
    // with the reason, for a name of tzdata's areas the database does not
    // hold. `words`: its name is no zone's at all (text after the date).
    ZoneSource* zoneOf(const FoundDate& date, ZoneSource& zone, bool& words, std::string& why);
    // The instant of the date read in `zone` (described so in messages); a
    // wall time of the zone by `disambiguation`, or by `folds` without one.
    bool instantOf(const FoundDate& date, ZoneSource& zone, const std::string& described,
                   const std::optional<Disambiguation>& disambiguation, Folds* folds, Instant& t,
                   std::string& why);
    // The wall seconds of a date, its day's count kept for the next date of the same day.
    std::int64_t wallSecondsOf(const FoundDate& date);
    // instantOf for the wall seconds of the date, found already.
    bool instantOf(const FoundDate& date, std::int64_t wall, ZoneSource& zone, const std::string& described,
                   const std::optional<Disambiguation>& disambiguation, Folds* folds, Instant& t,
                   std::string& why);

private:
    static bool resolve(const FoundDate& date, Disambiguation disambiguation, ZoneSource& zone,
                        Resolution& r);
    // A zone a date names by its IANA name or rule: null where the
    // database has none, with `known` false where the name is no zone's
    // at all (text that only looks like one).
    ZoneSource* namedZone(std::string_view name, bool& known);

    // The last wall hour resolved with one offset throughout (its first
    // second), its zone and that offset.
    std::int64_t lastHour_ = 0;
    std::int32_t hourOffset_ = 0;
    const ZoneSource* hourZone_ = nullptr;
    // The zones dates have named, loaded once each (a few in any log).
    struct Named {
        std::string name;
        std::unique_ptr<ZoneSource> zone;  // null: no zone
        bool known;                        // a zone's name, if not one the database holds
    };
    std::vector<Named> named_;
    std::int64_t lastDays_ = 0;
    std::int32_t lastYear_ = 0, lastMonth_ = 0, lastDay_ = 0;  // 0: none yet
};

class DateRewriter final : private DateResolver::Folds {
public:
    DateRewriter(const Options& options, const RunSetup& setup, ZoneSource& to);

    bool next(std::string_view line, std::size_t from, FoundDate& out) const {
        return finder_.next(line, from, out);
    }
    // `before`, then the date rewritten, into room made in `out`: the end,
    // not committed. Null where the date stays as it is, with the reason in
    // `why` where there is one (none for a date the bounds leave out).
    // --iso and --format write by `writer`. The date is used up: its year,
    // padding and fields may change, so that no copy of it is made.
    char* write(LineBuffer& out, std::string_view before, std::string_view line, FoundDate& date,
                InstantWriter& writer, std::string& why);
    // The instant of the date last given to write(), where it has one
    // (written, or left as it is by the bounds).
    const std::optional<Instant>& resolved() const { return resolved_; }

    // A block's lines begin and end (with threads: see DateCarry).
    void beginBlock();
    void endBlock(std::size_t firstNumber);
    // A line's state, taken back where a line is converted again.
    struct Mark {
        std::optional<YearlessDate> yearless;
        bool yearlessSeen;
        std::optional<Instant> last;
        bool sawYear, sawYearless, sawRewrite, hadFirstYearless;
        std::size_t folds;
    };
    Mark mark() {
        paddingMarked_ = true;
        paddingBefore_.reset();
        return {state_.yearless,
                state_.yearlessSeen,
                state_.last,
                block_.sawYear,
                block_.sawYearless,
                block_.sawRewrite,
                block_.firstYearless.has_value(),
                block_.folds.size()};
    }
    void restore(const Mark& mark) {
        state_.yearless = mark.yearless;
        state_.yearlessSeen = mark.yearlessSeen;
        state_.last = mark.last;
        block_.sawYear = mark.sawYear;
        block_.sawYearless = mark.sawYearless;
        block_.sawRewrite = mark.sawRewrite;
        if (!mark.hadFirstYearless) {
            block_.firstYearless.reset();
            block_.yearBefore.reset();
        }
        block_.folds.resize(mark.folds);
        if (paddingBefore_) {
            state_.padding = paddingBefore_->state;
            block_.paddingUsed = paddingBefore_->used;
            block_.paddingShown = paddingBefore_->shown;
            block_.paddingUnsure = paddingBefore_->unsure;
        }
        paddingMarked_ = false;
        paddingBefore_.reset();
    }

private:
    // A repeated wall time's later instant where the earlier lies more than
    // a minute before the last date rewritten and the later does not.
    bool takesLater(const Instant& earlier, const Instant& later) override;
    // The date's padding hidden by its digits, as its shape last showed it; and what it shows.
    void pad(FoundDate& date);

    DateFinder finder_;
    DateResolver resolver_;
    std::shared_ptr<ZoneSource> ownFrom_;  // this thread's copy, if any
    ZoneSource& from_;
    std::string fromDescribed_;
    ZoneSource& to_;
    std::shared_ptr<DateCarry> carry_;
    std::optional<Disambiguation> disambiguation_;  // --disambiguation
    bool shaped_;                                   // neither --iso nor --format
    std::optional<Precision> precision_;
    bool bounded_, untilGiven_;
    Instant since_, until_;
    DateState state_;
    std::optional<Instant> resolved_;
    // The year state_.yearless was last set to and the month and day of its
    // date: a yearless date of that day follows it in that year, with no
    // count of days.
    YearlessDate yearlessSet_{};
    std::int32_t yearlessMonth_ = 0, yearlessDay_ = 0;
    LocalDayMemo localDay_;  // of the dates written in their own shapes
    DateCarry::Block block_;
    bool inBlock_ = false;
    std::string toName_, toDescribed_;
    // The padding's state at the mark, copied only once a date changes it:
    // most lines learn nothing new of it.
    struct PaddingState {
        Padding state, used, shown;
        bool unsure;
    };
    bool paddingMarked_ = false;
    std::optional<PaddingState> paddingBefore_;
    void touchPadding() {
        if (paddingMarked_ && !paddingBefore_) {
            paddingBefore_ =
                PaddingState{state_.padding, block_.paddingUsed, block_.paddingShown, block_.paddingUnsure};
        }
    }
};

// A text that is one date as --dates reads it, white space around it
// aside: what --to-seconds, --since and --until read beyond their own forms.
class DateTextReader {
public:
    // `now`: the present as a wall time of the zone (as if UTC), which
    // gives a date without a year its year; `described`: the zone, for messages.
    DateTextReader(std::vector<DatePattern> own, DateOrder order, std::string described, std::int64_t now);

    enum class Reading : std::uint8_t {
        none,    // no date spans the text
        read,    // `t` is its instant, `date` the date as read
        failed,  // a date without an instant, `why` says why
    };
    // A wall time of `zone` by `disambiguation`.
    Reading read(std::string_view text, ZoneSource& zone, Disambiguation disambiguation, FoundDate& date,
                 Instant& t, std::string& why);

private:
    DateFinder finder_;
    DateResolver resolver_;
    std::string described_;
    std::int64_t now_;
};

}  // namespace kelvane
