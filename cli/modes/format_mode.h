// The exact instant in a format of the user's choice (--format).
#pragma once

#include <string>
#include <string_view>

#include "cli/line_buffer.h"
#include "cli/options.h"
#include "reading.h"
#include "time/format.h"
#include "time/iso.h"

namespace kelvane {

// The form of an instant the text modes write: a format's, or ISO 8601 at
// a precision.
class InstantWriter {
public:
    // --format's form where there is one; ISO 8601 otherwise.
    InstantWriter(const Options& options, ZoneSource& zone);
    // `before`, then the instant (already read), into room it makes in `out`
    // with a byte to spare; returns the end, not yet committed. Null, with
    // `failure`, where it has no local date and time. With no precision of
    // its own the ISO form takes `precision`.
    char* write(LineBuffer& out, std::string_view before, Instant t, Precision precision,
                LocalFailure& failure);
    const ZoneSource& zone() const { return zone_; }
    bool hasFormat() const { return hasFormat_; }
    Rounding rounding() const { return rounding_; }

private:
    Rounding rounding_;
    ZoneSource& zone_;
    bool hasFormat_;
    Format format_;
    FormatMemo formatMemo_;
    IsoMemo memo_;
};

class FormatMode {
public:
    static constexpr std::size_t kMostLineBytes =
        64;  // a guide for the worker's room; longer lines still fit

    FormatMode(const Options& options, ZoneSource& zone);

    bool quick(std::string_view ascii, LineBuffer& out);
    bool convert(std::string_view ascii, LineBuffer& out, std::string& why);
    bool convert(std::u16string_view text, LineBuffer& out, std::string& why);

private:
    template <typename Text>
    bool convertAny(Text text, LineBuffer& out, std::string* why);

    InstantReader reader_;
    InstantWriter writer_;
};

}  // namespace kelvane
