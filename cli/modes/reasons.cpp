// The words of a message for a text without a result.
#include "reasons.h"

#include "cli/line_buffer.h"
#include "time/civil.h"

namespace kelvane {
namespace {

// Puts failure codes into words that follow the text they speak of, such as "is not a number of
// seconds". The helpers for a line without a result also write an empty line, but only when a
// reason is wanted, so that the full pass keeps one output line for each input and the quick pass
// writes nothing.
constexpr const char* kOutOfYears = "is outside the years 0001..9999";

std::int64_t yearOf(std::int64_t seconds) {
    // Division truncates towards zero, so negative seconds are moved down first: -1 becomes -86400
    // and day -1, in 1969, where plain division would give day 0, in 1970.
    return civilFromDays((seconds >= 0 ? seconds : seconds - 86399) / 86400).year;
}

}  // namespace

std::string whyNotInstant(NumberFailure failure, Unit unit) {
    if (failure == NumberFailure::outOfRange) {
        return kOutOfYears;
    }
    switch (unit) {
        case Unit::milliseconds:
            return "is not a number of milliseconds";
        case Unit::microseconds:
            return "is not a number of microseconds";
        case Unit::nanoseconds:
            return "is not a number of nanoseconds";
        case Unit::seconds:
            break;
    }
    return "is not a number of seconds";
}

std::string whyNoLocalTime(LocalFailure failure, const ZoneSource& zone) {
    switch (failure) {
        case LocalFailure::none:
            break;
        case LocalFailure::outOfYears:
            return kOutOfYears;
        case LocalFailure::beforeCover:
            // The year is taken in UTC from the first second covered, not in local time.
            return "is before " + std::to_string(yearOf(zone.firstCovered())) +
                   ", which this system's time zone does not cover";
        case LocalFailure::afterCover:
            return "is after " + std::to_string(yearOf(zone.lastCovered())) +
                   ", which this system's time zone does not cover";
        case LocalFailure::failed:
            return "has no local date and time";
    }
    return {};
}

bool noNumber(NumberFailure failure, Unit unit, LineBuffer& out, std::string* why) {
    if (why != nullptr) {
        out.line({});
        *why = whyNotInstant(failure, unit);
    }
    return false;
}

bool noLocalTime(LocalFailure failure, const ZoneSource& zone, LineBuffer& out, std::string* why) {
    if (why != nullptr) {
        out.line({});
        *why = whyNoLocalTime(failure, zone);
    }
    return false;
}

bool noInstant(LineBuffer& out, const std::string* why) {
    if (why != nullptr) {
        out.line({});
    }
    return false;
}

}  // namespace kelvane
