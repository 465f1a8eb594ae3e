// ISO 8601 of the exact instant, at the precision asked.
#include "iso.h"

#include "reasons.h"

namespace kelvane {

// Turns a count in the chosen unit into a line of ISO 8601 text in the zone's local time. The
// quick pass answers only for a text that converts and commits nothing for another, which is left
// to the full pass; that one writes an empty line and gives the reason. Both read, round and write
// in the same order, and share the memo handed to writeIso.
IsoMode::IsoMode(const Options& options, ZoneSource& zone)
    : unit_(options.unit),
      precision_(options.precision),
      rounding_(options.ceil ? Rounding::towardFuture : Rounding::towardPast),
      zone_(zone) {}

bool IsoMode::quick(std::string_view ascii, LineBuffer& out) {
    Instant t;
    if (readInstant(ascii, unit_, rounding_, t) != NumberFailure::none) {
        return false;
    }
    LocalFailure failure;
    char* end = writeIso(out.room(kMostLineBytes), roundedTo(t, precision_, rounding_), precision_, zone_,
                         memo_, failure);
    if (end == nullptr) {
        return false;
    }
    *end++ = '\n';
    out.commit(end);
    return true;
}

template <typename Text>
bool IsoMode::convertAny(Text text, LineBuffer& out, std::string& why) {
    Instant t;
    if (const NumberFailure failure = readInstant(text, unit_, rounding_, t); failure != NumberFailure::none) {
        // A text without a result still takes up a line, an empty one, so that output lines stay
        // in step with input lines.
        out.line({});
        why = whyNotInstant(failure, unit_);
        return false;
    }
    LocalFailure failure;
    char* end = writeIso(out.room(kMostLineBytes), roundedTo(t, precision_, rounding_), precision_, zone_,
                         memo_, failure);
    if (end == nullptr) {
        out.line({});
        why = whyNoLocalTime(failure, zone_);
        return false;
    }
    *end++ = '\n';
    out.commit(end);
    return true;
}

bool IsoMode::convert(std::string_view ascii, LineBuffer& out, std::string& why) {
    return convertAny(ascii, out, why);
}

bool IsoMode::convert(std::u16string_view text, LineBuffer& out, std::string& why) {
    return convertAny(text, out, why);
}

}  // namespace kelvane
