// The instant of a seconds text in ISO 8601, with the local offset.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "timestamp.h"

namespace kelvane {

enum class IsoFailure : std::uint8_t {
    none,
    noLocalTime,           // the result line carries the failure values
    negativeMilliseconds,  // the result line's milliseconds are below 0
};

// "YYYY-MM-DDTHH:MM:SS.mmm+HH:MM", or "+HH:MM:SS" where the offset has
// seconds. Built in place: no allocation.
struct IsoTimestamp {
    static constexpr std::size_t kCapacity = 40;
    std::array<char, kCapacity> chars{};
    std::uint8_t length = 0;
    IsoFailure failure = IsoFailure::none;
    std::int32_t milliseconds = 0;  // as the result line has them, for messages

    std::string_view view() const { return {chars.data(), length}; }
};

// The same two readings, breakdown and milliseconds as the result line;
// 1000 milliseconds (ceil above .999) is the next second, broken down anew.
IsoTimestamp isoTimestampOf(std::u16string_view text, bool ceil, Unit unit);

class LocalTimeCache;

// The last second's ISO form: a line of the same second differs from it in
// its milliseconds only; the prefix, when there is one, is a text of that
// second up to its point.
struct IsoMemo {
    std::int64_t seconds = -1;  // none yet
    IsoTimestamp last;
    PointPrefix prefix;
};

// For batch work, broken down through the cache, and the memo for lines of
// the same second; the first form takes a text of bytes below 0x80, read as
// the same text in UTF-16 is.
IsoTimestamp isoTimestampOf(std::string_view asciiText, bool ceil, Unit unit, LocalTimeCache& cache,
                            IsoMemo& memo);
IsoTimestamp isoTimestampOf(std::u16string_view text, bool ceil, Unit unit, LocalTimeCache& cache,
                            IsoMemo& memo);

// The ISO form of a text of the memo's second up to its point straight into
// `out` (room for IsoTimestamp::kCapacity), as isoTimestampOf gives it;
// null, with nothing written, for any other text.
char* writeSameSecondIso(std::string_view asciiText, bool ceil, Unit unit, const IsoMemo& memo, char* out);

}  // namespace kelvane
