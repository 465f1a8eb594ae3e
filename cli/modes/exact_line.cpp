// The dialog's line format of the exact instant.
#include "exact_line.h"

#include "reasons.h"

namespace kelvane {

// Reads a text as an instant in the chosen unit, rounds it to milliseconds and writes its local
// date and time as one line. quick and both convert overloads run the same convertAny and differ
// in the text type and in whether a reason is wanted. last_ holds the local fields of lastSeconds_
// between calls, so a run of texts within one second asks the zone once.
ExactLineMode::ExactLineMode(const Options& options, ZoneSource& zone)
    : unit_(options.unit), rounding_(options.ceil ? Rounding::towardFuture : Rounding::towardPast), zone_(zone) {}

template <typename Text>
bool ExactLineMode::convertAny(Text text, LineBuffer& out, std::string* why) {
    Instant t;
    if (const NumberFailure failure = readInstant(text, unit_, rounding_, t); failure != NumberFailure::none) {
        return noNumber(failure, unit_, out, why);
    }
    // Rounding comes before the comparison with lastSeconds_ because rounding up can carry into
    // the next second: 5.9996 s becomes 6.000 s and needs the fields of second 6.
    t = roundedTo(t, Precision::milliseconds, rounding_);
    if (t.seconds != lastSeconds_) {
        if (const LocalFailure failure = localDateTimeOf(t.seconds, zone_, last_); failure != LocalFailure::none) {
            // last_ was handed to the failed call, so it can no longer be relied on to match the
            // second cached before.
            lastSeconds_ = std::numeric_limits<std::int64_t>::min();
            return noLocalTime(failure, zone_, out, why);
        }
        lastSeconds_ = t.seconds;
    }
    const LocalDateTime& local = last_;
    const ConversionResult fields{.year = local.year,
                                  .month = local.month,
                                  .day = local.day,
                                  .hour = local.hour,
                                  .minute = local.minute,
                                  .second = local.second,
                                  .milliseconds = static_cast<std::int32_t>(t.nanoseconds / 1'000'000)};
    char* end = writeConversionResult(fields, out.room(kMostLineBytes));
    *end++ = '\n';
    out.commit(end);
    return true;
}

bool ExactLineMode::quick(std::string_view ascii, LineBuffer& out) {
    return convertAny(ascii, out, nullptr);
}

bool ExactLineMode::convert(std::string_view ascii, LineBuffer& out, std::string& why) {
    return convertAny(ascii, out, &why);
}

bool ExactLineMode::convert(std::u16string_view text, LineBuffer& out, std::string& why) {
    return convertAny(text, out, &why);
}

}  // namespace kelvane
