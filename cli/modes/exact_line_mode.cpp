// The dialog's line format of the exact instant.
#include "exact_line_mode.h"

#include <cstring>

#include "base/digit_pairs.h"
#include "reasons.h"

namespace kelvane {

// Writes an instant as a local date and time with milliseconds, keeping the text of the last
// second so that a log's repeated seconds cost a copy and three digits. reader_ turns the text
// into an instant, which convertAny rounds; a new second then goes through the zone and refills
// lastLine_, while a repeated one goes straight to the copy. lastLine_, lastPrefix_ and
// lastSeconds_ describe the same second and have to change together.
ExactLineMode::ExactLineMode(const Options& options, ZoneSource& zone)
    : reader_(options, zone),
      rounding_(options.ceil ? Rounding::towardFuture : Rounding::towardPast),
      zone_(zone) {}

template <typename Text>
bool ExactLineMode::convertAny(Text text, LineBuffer& out, std::string* why) {
    Instant t;
    if (!reader_.read(text, t, why)) {
        return noInstant(out, why);
    }
    t = roundedTo(t, Precision::milliseconds, rounding_);
    // After rounding the division is exact: 123'000'000 nanoseconds give 123.
    const auto milliseconds = static_cast<std::int32_t>(t.nanoseconds / 1'000'000);
    if (t.seconds != lastSeconds_) {
        LocalDateTime local;
        if (const LocalFailure failure = localDateTimeOf(t.seconds, zone_, local);
            failure != LocalFailure::none) {
            lastSeconds_ = std::numeric_limits<std::int64_t>::min();
            return noLocalTime(failure, zone_, out, why);
        }
        const ConversionResult fields{.year = local.year,
                                      .month = local.month,
                                      .day = local.day,
                                      .hour = local.hour,
                                      .minute = local.minute,
                                      .second = local.second,
                                      .milliseconds = milliseconds};
        // Its milliseconds are the last three columns, whatever the year's width.
        lastPrefix_ =
            static_cast<std::size_t>(writeConversionResult(fields, lastLine_.data()) - lastLine_.data()) - 3;
        // Set last, once the text and its prefix length are in place. A failed lookup returns
        // earlier and never marks its second as cached.
        lastSeconds_ = t.seconds;
    }
    char* end = out.room(kMostLineBytes);
    std::memcpy(end, lastLine_.data(), lastPrefix_);
    // The cached line's own milliseconds were cut off with its last three columns, so this line's
    // are put there on both paths, right after a refill too.
    end = putMilliseconds(end + lastPrefix_, milliseconds);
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
