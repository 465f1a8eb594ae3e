// How a forward mode reads its text: a count of seconds (or --unit), a
// count of another epoch (--epoch) or an identifier's time (--id).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "time/epoch.h"
#include "time/identifier.h"
#include "time/zone_source.h"

namespace kelvane {

class InstantReader {
public:
    InstantReader(const Options& options, ZoneSource& zone);

    // The instant of a text; false where it has none, with the reason in
    // `why` where `why` is not null.
    template <typename Text>
    bool read(Text text, Instant& t, std::string* why) {
        if (plain_) {
            const NumberFailure failure = readInstant(text, unit_, rounding_, t);
            if (failure == NumberFailure::none) {
                failure_ = EpochFailure::none;
                return true;
            }
            failure_ =
                failure == NumberFailure::notNumber ? EpochFailure::notNumber : EpochFailure::outOfRange;
            if (why != nullptr) {
                *why = whyNotEpochCount(failure_, Epoch::unixTime, unit_);
                if (failure_ == EpochFailure::outOfRange) {
                    why->append(unitHint(text));
                }
            }
            return false;
        }
        if (direct_) {
            // An instant epoch's count by the one reading, its bounds here;
            // FILETIME's first instant is its "never".
            if (readCount(text, shift_, offset_, rounding_, t) == NumberFailure::none &&
                t.seconds >= first_ && t.seconds <= last_ &&
                (epoch_ != Epoch::filetime || t != Instant{first_, 0})) {
                failure_ = EpochFailure::none;
                return true;
            }
        }
        return readOther(text, t, why);
    }

    // For digits alone (no sign), whose only failure of range is a count too
    // large: whether the last text read failed so, and so names no instant
    // before `bound`, whatever the epoch.
    bool lastWasPast(Instant bound) const;

    // Why an instant read has no local date in the years 0001..9999: in the
    // words of its epoch's own range ("outside the years 1601..9999 of
    // FILETIME").
    std::string whyOutOfYears() const;

    Rounding rounding() const { return rounding_; }
    // GPS times are noted as converted by the caller, once its bounds let
    // them through (noteConverted), not as they are read.
    void deferNotes() { deferNotes_ = true; }
    void noteConverted(const Instant& t) const {
        if (leaps_ != nullptr) {
            leaps_->noteConverted(t);
        }
    }
    Epoch epoch() const { return epoch_; }
    // Whether a count's replacement takes the precision of its own digits.
    Unit unitOfDigits() const;

private:
    // A count of seconds out of range that a finer unit would read, by
    // its digits (13 ms, 16 us, 19 ns): " (a count of milliseconds?
    // --unit=ms reads it so)"; else empty.
    template <typename Text>
    std::string unitHint(Text text) const {
        if (unit_ != Unit::seconds) {
            return {};
        }
        std::size_t digits = 0;
        for (const auto c : text) {
            if (c == '.') {
                return {};
            }
            digits += c >= '0' && c <= '9';
        }
        constexpr struct {
            std::size_t digits;
            Unit unit;
            const char* words;
        } kFiner[] = {{13, Unit::milliseconds, " (a count of milliseconds? --unit=ms reads it so)"},
                      {16, Unit::microseconds, " (a count of microseconds? --unit=us reads it so)"},
                      {19, Unit::nanoseconds, " (a count of nanoseconds? --unit=ns reads it so)"}};
        for (const auto& finer : kFiner) {
            Instant t;
            if (digits == finer.digits && readInstant(text, finer.unit, rounding_, t) == NumberFailure::none) {
                return finer.words;
            }
        }
        return {};
    }
    bool readOther(std::string_view text, Instant& t, std::string* why);
    bool readOther(std::u16string_view text, Instant& t, std::string* why);
    template <typename Text>
    bool readAny(Text text, Instant& t, std::string* why);

    bool plain_;
    bool direct_;  // an instant epoch other than GPS
    std::size_t shift_ = 0;
    std::int64_t offset_ = 0, first_ = 0, last_ = 0;
    Unit unit_;
    Rounding rounding_;
    Epoch epoch_;
    EpochFailure failure_ = EpochFailure::none;  // of the last text read
    Disambiguation disambiguation_;
    std::optional<IdChoice> id_;
    ZoneSource& zone_;
    const LeapSeconds* leaps_ = nullptr;
    bool deferNotes_ = false;
};

}  // namespace kelvane
