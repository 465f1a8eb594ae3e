// Epoch counts inside text: which runs of digits are counts, and of what.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "base/unit.h"
#include "time/instant.h"

namespace kelvane {

// A run of ASCII digits, optionally "." and more digits, that stands alone:
// not after a letter, a digit, "_", ".", "-" or "+"; not before a letter, a
// digit or "_", nor before a "." that a letter, a digit or "_" follows.
// Letters are Unicode's (L*), read from UTF-8; bytes that are not UTF-8 are
// no letters.
struct TextCount {
    std::size_t begin = 0, end = 0;  // its bytes in the line
    std::size_t integerDigits = 0;   // before the point
    std::size_t fractionDigits = 0;  // after it
};

// The counts of a line that stand alone, one after another; with
// `byLength`, only those unitByLength gives a unit (found faster).
class LineCounts {
public:
    LineCounts(std::string_view line, bool byLength, std::size_t from = 0)
        : line_(line), byLength_(byLength), from_(from) {}
    // The next at or after where the last ended; false for none.
    bool next(TextCount& out);

private:
    // The line's digits, 64 bytes at a time, as a mask of a bit a byte: a
    // run is then found, and passed over, in a few steps whatever its length.
    std::uint64_t digitsAt(std::size_t chunk) const;
    // The first digit (or the first other byte) at or after `from`, or the size.
    std::size_t nextByte(std::size_t from, bool digit);
    // The start of the first run of ten digits or more at or after `from`
    // (not within a run), or the size.
    std::size_t nextLongRun(std::size_t from);
    std::uint64_t maskAt(std::size_t chunk);  // digitsAt, kept for its chunk

    std::string_view line_;
    bool byLength_;
    std::size_t from_;
    std::size_t chunk_ = std::numeric_limits<std::size_t>::max();  // the chunk mask_ is of; none yet
    std::uint64_t mask_ = 0;
    std::size_t longChunk_ = std::numeric_limits<std::size_t>::max();  // the chunk longStarts_ is of
    std::uint64_t longStarts_ = 0;  // where runs of ten digits or more start
};

// The next count that stands alone at or after `from`; false for none.
bool nextCount(std::string_view line, std::size_t from, TextCount& out);

// What a count counts: by its digits before the point, 10 for seconds, 13
// for milliseconds, 16 for microseconds, 19 for nanoseconds, the first of
// them 1 or 2 (2001-09-09 to 2065-01-24 in every unit); none for any other.
std::optional<Unit> unitByLength(std::string_view line, const TextCount& count);

// The fewest of 0, 3, 6 or 9 fraction digits that hold the count's own.
Precision precisionOf(const TextCount& count, Unit unit);

// Whether a code point is a letter, mark or number of Unicode (L*, M*, N*),
// as the text has it, without normalising.
bool isWordChar(char32_t c);
// Whether such a character, or "_", ends just before `at`, or starts at it.
bool wordEndsAt(std::string_view line, std::size_t at);
bool wordStartsAt(std::string_view line, std::size_t at);

}  // namespace kelvane
