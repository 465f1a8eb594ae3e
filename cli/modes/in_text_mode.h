// Epoch counts rewritten in place inside lines of text (--in-text).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/line_buffer.h"
#include "cli/options.h"
#include "cli/setup.h"
#include "date_rewriter.h"
#include "format_mode.h"
#include "reading.h"
#include "text/in_text.h"
#include "text/records.h"

namespace kelvane {

class InTextMode {
public:
    // Every line as its bytes, UTF-8 or not: none of them may change.
    static constexpr bool kReadsBytes = true;
    // A leading byte-order mark is part of the first line (Excel's UTF-8
    // files need it); after a UTF-16 one it is written in UTF-8, as the rest.
    static constexpr bool kKeepsByteOrderMark = true;
    // Its messages name each count without a result, not the line.
    static constexpr bool kNamesItsCounts = true;
    static constexpr std::size_t kMostLineBytes =
        64;  // a guide for the worker's room; longer lines still fit

    InTextMode(const Options& options, const RunSetup& setup, ZoneSource& zone);

    // A line all of whose counts convert; false, with nothing written, for any other.
    bool quick(std::string_view bytes, LineBuffer& out);
    // The line with every count that has a result replaced; `why` has a
    // line for each one that has none ("COUNT is outside ...").
    bool convert(std::string_view bytes, LineBuffer& out, std::string& why);
    bool convert(std::u16string_view text, LineBuffer& out, std::string& why);

    // Each line converted from now on adds its key to `keys` (null: none),
    // where its output ends among the lines of `out` as given to it.
    void keepKeys(std::vector<LineKey>* keys) { keys_ = keys; }

    // With --dates, a block's lines depend on those before it (DateCarry).
    void beginBlock() {
        if (dates_) {
            dates_->beginBlock();
        }
    }
    void endBlock(std::size_t firstNumber) {
        if (dates_) {
            dates_->endBlock(firstNumber);
        }
    }

private:
    template <bool kBounded, bool kDates>
    bool rewrite(std::string_view line, LineBuffer& out, std::string* why);
    bool rewriteAny(std::string_view bytes, LineBuffer& out, std::string* why);
    Precision precisionOfCount(const TextCount& count, Unit unit, Instant t) const;

    std::optional<Unit> unit_;            // --unit; else by the count's length
    bool otherEpoch_;                     // --epoch: every count in its unit
    std::optional<Precision> precision_;  // --precision; else the count's own
    // --since (from it on) and --until (up to before it): counts outside stay as they are.
    bool bounded_ = false, untilGiven_ = false;
    Instant since_, until_;
    InstantWriter writer_;
    InstantReader reader_;
    std::optional<DateRewriter> dates_;  // --dates
    FoundDate date_;                     // the line's date at hand, kept: not made anew a line
    std::vector<LineKey>* keys_ = nullptr;
};

// The instants of --since and --until, read as --to-seconds reads a date
// and time in the zone (`described` so in messages); false, with the
// message, for one that has none or for a --since not before --until.
bool readBounds(const Options& options, ZoneSource& zone, const std::string& described, RunSetup& setup,
                std::string& error);

}  // namespace kelvane
