// Seconds text to the local date-and-time result line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/unit.h"

namespace kelvane {

// The record a result line prints. When the breakdown fails the date fields
// are 0 and the time fields -1.
struct ConversionResult {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    std::int32_t hour = -1;
    std::int32_t minute = -1;
    std::int32_t second = -1;
    std::int32_t milliseconds = 0;

    friend bool operator==(const ConversionResult&, const ConversionResult&) = default;
};

// Whole seconds: optional sign, then digits of eighteen scripts; the count,
// shifted to seconds, is cut toward zero and saturates to the signed 32-bit
// range; no digit gives 0.
std::int32_t parseWholeSeconds(std::u16string_view text);
std::int32_t parseWholeSeconds(std::u16string_view text, Unit unit);

// Real value: ASCII decimal with optional exponent (e, E, d or D), read
// exactly, shifted to seconds and rounded once to the nearest double; no
// digit gives +0.0.
double parseRealSeconds(std::u16string_view text);
double parseRealSeconds(std::u16string_view text, Unit unit);

// Thousandths of a second from the fraction of real, cut or rounded up;
// -2147483648 when real is infinite.
std::int32_t millisecondsFromReal(double real, bool ceil);

// Local calendar fields of wholeSeconds; negative counts fail. The returned
// milliseconds are 0.
ConversionResult breakDownLocalTime(std::int32_t wholeSeconds);

// The longest result line: seven fields of at most 11 units, 8 separators.
inline constexpr std::size_t kMaxResultLine = 7 * 11 + 8;

// "%4d-%2d-%2d, %2d:%2d:%2d.%3d" with space padding, never cut.
std::u16string formatConversionResult(const ConversionResult& result);
// The same line into `out` (room for kMaxResultLine); returns the end.
char* writeConversionResult(const ConversionResult& result, char* out);

// The text before its first U+0000, the only part either reading sees.
std::u16string_view textBeforeNul(std::u16string_view text);
std::string_view textBeforeNul(std::string_view asciiText);

// The record of a seconds text, as the result line prints it.
ConversionResult convertTimestamp(std::u16string_view text, bool ceil, Unit unit);

// The result line for a seconds text; only the part before the first U+0000
// is read.
std::u16string convertTimestampText(std::u16string_view text, bool ceil);
std::u16string convertTimestampText(std::u16string_view text, bool ceil, Unit unit);

class LocalTimeCache;

// breakDownLocalTime through the cache.
ConversionResult breakDownLocalTime(std::int32_t wholeSeconds, LocalTimeCache& cache);

struct SecondsReadings {
    std::int32_t whole = 0;
    double real = 0.0;
};

// Both readings of a text of bytes below 0x80 only (before its first NUL),
// as the same text in UTF-16 reads; plain decimals in one pass.
SecondsReadings readSeconds(std::string_view asciiText, Unit unit);

// A plain decimal as read so far: sign, digits before the point and all.
struct PlainDecimal {
    bool negative = false;
    std::uint64_t integer = 0;   // the digits before the point: below 10^18
    std::uint64_t mantissa = 0;  // all the digits: below 10^18
    int digits = 0;              // of both parts: 0..18
    int fractionDigits = 0;
};

// A text of seconds up to and including its point, as read: a log's next
// line with the same bytes there has the same whole seconds, so only its
// fraction is read (by the same rules).
struct PointPrefix {
    std::array<char, 40> text{};
    std::uint8_t length = 0;  // 0: none
    PlainDecimal decimal;     // as read up to the point

    // The real value of a text of bytes below 0x80 (before its first NUL)
    // that starts with these bytes and is a plain decimal; false otherwise.
    bool realOf(std::string_view asciiText, double& real) const;
    // Both readings of a plain decimal in seconds, as readSeconds gives
    // them; its text up to the point becomes the prefix (none without a
    // point). False, with no prefix, for any other text.
    bool read(std::string_view asciiText, SecondsReadings& readings);
    // The whole seconds of every text with the prefix.
    std::int32_t whole() const;
};

// The prefix of the last line and the start of its result line, up to the
// milliseconds.
struct ResultLineMemo {
    PointPrefix prefix;
    std::array<char, 21> line{};  // "YYYY-MM-DD, HH:MM:SS."
    std::uint32_t misses = 0;     // lines in a row the prefix did not fit (modulo 2^32)
};

// The result line into `out` (room for kMaxResultLine), for batch work: no
// allocation. The first form takes a text of bytes below 0x80 only, read as
// the same text in UTF-16 is. Returns the end.
char* writeResultLine(std::string_view asciiText, bool ceil, Unit unit, LocalTimeCache& cache, char* out);
char* writeResultLine(std::u16string_view text, bool ceil, Unit unit, LocalTimeCache& cache, char* out);
// The same line, with the memo of the last one.
char* writeResultLine(std::string_view asciiText, bool ceil, Unit unit, LocalTimeCache& cache,
                      ResultLineMemo& memo, char* out);

}  // namespace kelvane
