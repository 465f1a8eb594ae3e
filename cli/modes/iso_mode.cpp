// ISO 8601 of the exact instant, at the precision asked.
#include "iso_mode.h"

#include "reasons.h"

namespace kelvane {

// Reads a text's instant through InstantReader and writes it as one ISO 8601 line in the zone.
// Quick and full passes share one template: a null `why` marks the quick pass, which writes
// nothing on failure.
IsoMode::IsoMode(const Options& options, ZoneSource& zone)
    : reader_(options, zone),
      precision_(options.precision.value_or(Precision::milliseconds)),
      rounding_(options.ceil ? Rounding::towardFuture : Rounding::towardPast),
      zone_(zone) {}

template <typename Text>
bool IsoMode::convertAny(Text text, LineBuffer& out, std::string* why) {
    Instant t;
    if (!reader_.read(text, t, why)) {
        return noInstant(out, why);
    }
    LocalFailure failure;
    // Rounding comes before the fields are made, so a carry reaches them: with --ceil at seconds,
    // 00:00:59.5 becomes 00:01:00.
    char* end = writeIso(out.room(kMostLineBytes), roundedTo(t, precision_, rounding_), precision_, zone_,
                         memo_, failure);
    if (end == nullptr) {
        noLocalTime(failure, zone_, out, why);
        // Must follow noLocalTime, whose general words it replaces with those of the epoch read.
        if (why != nullptr && failure == LocalFailure::outOfYears) {
            *why = reader_.whyOutOfYears();
        }
        return false;
    }
    *end++ = '\n';
    out.commit(end);
    return true;
}

bool IsoMode::quick(std::string_view ascii, LineBuffer& out) {
    return convertAny(ascii, out, nullptr);
}

bool IsoMode::convert(std::string_view ascii, LineBuffer& out, std::string& why) {
    return convertAny(ascii, out, &why);
}

bool IsoMode::convert(std::u16string_view text, LineBuffer& out, std::string& why) {
    return convertAny(text, out, &why);
}

}  // namespace kelvane
