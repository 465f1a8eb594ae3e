// How a forward mode reads its text.
#include "reading.h"

#include "to_seconds_mode.h"

namespace kelvane {

// Finds the instant of a text that is an identifier, a count from an epoch or a day count of the
// zone's wall time. The constructor settles which, and copies the epoch's shift, offset and bounds
// for the direct path in the header; what that path does not accept comes to readAny. A failure of
// range stays in failure_ for lastWasPast, which must be asked before the next read.
InstantReader::InstantReader(const Options& options, ZoneSource& zone)
    : plain_(options.epoch == Epoch::unixTime && !options.id),
      direct_(false),
      unit_(options.unit.value_or(Unit::seconds)),
      rounding_(options.ceil ? Rounding::towardFuture : Rounding::towardPast),
      epoch_(options.epoch),
      disambiguation_(options.disambiguation.value_or(Disambiguation::compatible)),
      id_(options.id),
      zone_(zone) {
    const EpochInfo& info = epochInfo(epoch_);
    // GPS needs the leap seconds and a wall-time epoch needs the zone, so neither can take the
    // direct path.
    direct_ = !options.id && !info.wallTime && epoch_ != Epoch::gps;
    // The value of the Unit itself serves as the shift where the epoch takes --unit.
    shift_ = info.takesUnit ? static_cast<std::size_t>(unit_) : static_cast<std::size_t>(info.shift);
    offset_ = info.offset;
    first_ = info.first;
    last_ = info.last;
    if (epoch_ == Epoch::gps) {
        std::string where;
        systemLeapSeconds(leaps_, where);  // read, and checked, before the run
    }
}

Unit InstantReader::unitOfDigits() const {
    const EpochInfo& info = epochInfo(epoch_);
    if (info.takesUnit) {
        return unit_;
    }
    return info.shift == 6 ? Unit::microseconds : Unit::nanoseconds;
}

template <typename Text>
bool InstantReader::readAny(Text text, Instant& t, std::string* why) {
    if (id_) {
        failure_ = EpochFailure::notNumber;
        int version = 0;
        const IdFailure failure = readIdentifier(text, *id_, t, version);
        if (failure != IdFailure::none && why != nullptr) {
            *why = whyNoIdTime(failure, id_->kind, version);
        }
        return failure == IdFailure::none;
    }
    EpochFailure failure = EpochFailure::none;
    if (!epochInfo(epoch_).wallTime) {
        failure = readEpochInstant(text, epoch_, unit_, rounding_, leaps_, t);
        if (failure == EpochFailure::none && leaps_ != nullptr && !deferNotes_) {
            leaps_->noteConverted(t);
        }
    } else {
        // A wall time of the zone, resolved as --to-seconds resolves one.
        WallTime wall;
        std::uint32_t nanoseconds = 0;
        failure = readEpochWallTime(text, epoch_, rounding_, wall, nanoseconds);
        if (failure == EpochFailure::none) {
            // A good number can still fail here: its wall time may be one that the zone skips or,
            // depending on the disambiguation, repeats.
            const Resolution r = resolveWallTime(wall, disambiguation_, zone_);
            if (r.failure != WallTimeFailure::none) {
                if (why != nullptr) {
                    *why = whyNoWallTime(r, r.failure, zone_);
                }
                return false;
            }
            // Resolving deals in whole seconds, so the count's fraction is joined on again here.
            t = {r.seconds, nanoseconds};
        }
    }
    failure_ = failure;
    if (failure != EpochFailure::none && why != nullptr) {
        *why = whyNotEpochCount(failure, epoch_, unit_);
    }
    return failure == EpochFailure::none;
}

std::string InstantReader::whyOutOfYears() const {
    return whyNotEpochCount(EpochFailure::outOfRange, id_ ? Epoch::unixTime : epoch_, unit_);
}

bool InstantReader::lastWasPast(Instant bound) const {
    // An identifier, or a text that is not a number, says nothing of where it lies in time.
    if (id_ || failure_ != EpochFailure::outOfRange) {
        return false;
    }
    // A day count past its reach names a wall time after 9999-12-31, past
    // any bound; an instant epoch's, one after its last second.
    return epochInfo(epoch_).wallTime || bound.seconds <= last_ + 1;
}

// These two overloads let the header's template reach readAny, whose body is only here.
bool InstantReader::readOther(std::string_view text, Instant& t, std::string* why) {
    return readAny(text, t, why);
}

bool InstantReader::readOther(std::u16string_view text, Instant& t, std::string* why) {
    return readAny(text, t, why);
}

}  // namespace kelvane
