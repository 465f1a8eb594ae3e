// Epoch counts inside text: which runs of digits are counts, and of what.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "instant.h"
#include "timestamp.h"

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

// The next count that stands alone at or after `from`; false for none.
bool nextCount(std::string_view line, std::size_t from, TextCount& out);
// The next of those that unitByLength gives a unit, found faster.
bool nextCountWithUnit(std::string_view line, std::size_t from, TextCount& out);

// What a count counts: by its digits before the point, 10 for seconds, 13
// for milliseconds, 16 for microseconds, 19 for nanoseconds, the first of
// them 1 or 2 (2001-09-09 to 2065-01-24 in every unit); none for any other.
std::optional<Unit> unitByLength(std::string_view line, const TextCount& count);

// The fewest of 0, 3, 6 or 9 fraction digits that hold the count's own.
Precision precisionOf(const TextCount& count, Unit unit);

// Whether a code point is a letter of Unicode (L*).
bool isLetter(char32_t c);

}  // namespace kelvane
