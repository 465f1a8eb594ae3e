// The exact instant in a format of the user's choice.
#include "format_mode.h"

#include <algorithm>

#include "reasons.h"

namespace kelvane {

// Writes an instant in the user's format or as ISO 8601, with an optional text in front.
// InstantWriter makes the room itself, since a format's length is known only after the zone has
// been asked; FormatMode reads the text, calls it, adds the newline and commits. With a format,
// write works in two steps: remember fills formatMemo_ for the second, then writeRemembered prints
// from it with the nanoseconds. The order is fixed, as the room is measured from the filled memo.
InstantWriter::InstantWriter(const Options& options, ZoneSource& zone)
    : rounding_(options.ceil ? Rounding::towardFuture : Rounding::towardPast),
      zone_(zone),
      hasFormat_(options.format.has_value()) {
    if (hasFormat_) {
        format_ = *options.format;
    }
}

char* InstantWriter::write(LineBuffer& out, std::string_view before, Instant t, Precision precision,
                           LocalFailure& failure) {
    char* room = nullptr;
    char* end = nullptr;
    if (!hasFormat_) {
        // The instant goes after a gap of before.size() bytes, filled at the end. The last byte
        // asked for is the caller's newline.
        room = out.room(before.size() + kMaxIso + 1);
        end = writeIso(room + before.size(), roundedTo(t, precision, rounding_), precision, zone_, memo_,
                       failure);
    } else {
        // Rounded to the digits the format prints: --ceil rounds up to them.
        const Instant r = roundedTo(t, format_.precision(), rounding_);
        failure = LocalFailure::none;
        if (!format_.remember(r.seconds, formatMemo_, [&](FormatFields& fields) {
                failure = localDateTimeOf(r.seconds, zone_, fields.local);
                fields.seconds = r.seconds;
                // Whether an abbreviation is needed depends on the offset, so the local time has
                // to be found first, and the offset is looked at only if that succeeded.
                if (failure == LocalFailure::none && format_.needsAbbreviation(fields.local.offset)) {
                    fields.abbreviation = zone_.abbreviationAt(r.seconds, fields.isDst);
                }
                return failure == LocalFailure::none;
            })) {
            // No room has been asked for yet, so out is untouched; failure holds the callback's
            // reason.
            return nullptr;
        }
        // The room is known once the abbreviation is: it may be of any length.
        room = out.room(before.size() + format_.mostBytes(formatMemo_) + 1);
        end = format_.writeRemembered(room + before.size(), r.nanoseconds, formatMemo_);
    }
    if (end != nullptr) {
        // The text in front is copied only once the instant is written, so a failure costs no
        // copy.
        std::copy(before.begin(), before.end(), room);
    }
    return end;
}

FormatMode::FormatMode(const Options& options, ZoneSource& zone)
    : reader_(options, zone), writer_(options, zone) {}

template <typename Text>
bool FormatMode::convertAny(Text text, LineBuffer& out, std::string* why) {
    Instant t;
    if (!reader_.read(text, t, why)) {
        return noInstant(out, why);
    }
    LocalFailure failure;
    // Nothing goes in front here, so the line starts with the instant.
    char* end = writer_.write(out, {}, t, Precision::nanoseconds, failure);
    if (end == nullptr) {
        noLocalTime(failure, writer_.zone(), out, why);
        // This comes after noLocalTime so that the reader's reason for an instant out of the years
        // replaces the general one. quick passes a null why, hence the first test.
        if (why != nullptr && failure == LocalFailure::outOfYears) {
            *why = reader_.whyOutOfYears();
        }
        return false;
    }
    *end++ = '\n';
    out.commit(end);
    return true;
}

bool FormatMode::quick(std::string_view ascii, LineBuffer& out) {
    return convertAny(ascii, out, nullptr);
}

bool FormatMode::convert(std::string_view ascii, LineBuffer& out, std::string& why) {
    return convertAny(ascii, out, &why);
}

bool FormatMode::convert(std::u16string_view text, LineBuffer& out, std::string& why) {
    return convertAny(text, out, &why);
}

}  // namespace kelvane
