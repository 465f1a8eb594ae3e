// The dialog's line format of the exact instant.
#include "exact_line.h"

#include "reasons.h"

namespace kelvane {

ExactLineMode::ExactLineMode(const Options& options, ZoneSource& zone)
    : unit_(options.unit), rounding_(options.ceil ? Rounding::towardFuture : Rounding::towardPast), zone_(zone) {}

template <typename Text>
bool ExactLineMode::convertAny(Text text, LineBuffer& out, std::string& why) {
    Instant t;
    if (const NumberFailure failure = readInstant(text, unit_, rounding_, t); failure != NumberFailure::none) {
        out.line({});
        why = whyNotInstant(failure, unit_);
        return false;
    }
    t = roundedTo(t, Precision::milliseconds, rounding_);
    LocalDateTime local;
    if (const LocalFailure failure = localDateTimeOf(t.seconds, zone_, local); failure != LocalFailure::none) {
        out.line({});
        why = whyNoLocalTime(failure, zone_);
        return false;
    }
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

bool ExactLineMode::quick(std::string_view, LineBuffer&) {
    return false;  // lines that fail need their message; this mode is not the batch one
}

bool ExactLineMode::convert(std::string_view ascii, LineBuffer& out, std::string& why) {
    return convertAny(ascii, out, why);
}

bool ExactLineMode::convert(std::u16string_view text, LineBuffer& out, std::string& why) {
    return convertAny(text, out, why);
}

}  // namespace kelvane
