// The exact instant in a format of the user's choice.
#include "format.h"

#include "reasons.h"

namespace kelvane {

// Writes an instant in the user's format, or as ISO 8601 where none was given. InstantWriter picks
// the form once, at construction, and FormatMode feeds it the instants its reader gets from the
// text. The caller of write first makes room for mostBytes, and commits only after a result that
// is not null. Each form has its own memo, kept from one call to the next.
InstantWriter::InstantWriter(const Options& options, ZoneSource& zone)
    : rounding_(options.ceil ? Rounding::towardFuture : Rounding::towardPast),
      zone_(zone),
      hasFormat_(options.format.has_value()) {
    std::string error;
    if (hasFormat_) {
        Format::parse(*options.format, format_, error);  // checked with the options
    }
}

std::size_t InstantWriter::mostBytes() const {
    return hasFormat_ ? format_.mostBytes() : kMaxIso;
}

char* InstantWriter::write(char* out, Instant t, Precision precision, LocalFailure& failure) {
    if (!hasFormat_) {
        // Only this form uses the precision argument; a format brings its own.
        return writeIso(out, roundedTo(t, precision, rounding_), precision, zone_, memo_, failure);
    }
    // Rounded to the digits the format prints: --ceil rounds up to them.
    const Instant r = roundedTo(t, format_.precision(), rounding_);
    // Set before the call because the callback below is what reports a failure, and failure must
    // hold a value even if the callback is not run.
    failure = LocalFailure::none;
    return format_.write(out, r.seconds, r.nanoseconds, formatMemo_, [&](FormatFields& fields) {
        failure = localDateTimeOf(r.seconds, zone_, fields.local);
        fields.seconds = r.seconds;
        // The zone is asked for an abbreviation only where the format prints one.
        if (format_.needsAbbreviation()) {
            fields.abbreviation = zone_.abbreviationAt(r.seconds, fields.isDst);
        }
        return failure == LocalFailure::none;
    });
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
    // The extra byte is for the newline, which mostBytes does not count.
    char* end = writer_.write(out.room(writer_.mostBytes() + 1), t, Precision::nanoseconds, failure);
    // The null test has to come before the newline is written through end. Nothing has been
    // committed by then, so no part of a line is left in the output.
    if (end == nullptr) {
        return noLocalTime(failure, writer_.zone(), out, why);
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
