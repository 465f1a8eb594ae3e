// Seconds text to the local date-and-time result line.
#include "timestamp.h"

#include <fast_float/fast_float.h>

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

#include "base/digit_pairs.h"
#include "base/same_bytes.h"
#include "base/white_space.h"
#include "local_time_cache.h"
#include "platform.h"

namespace kelvane {
namespace {

static_assert(std::numeric_limits<double>::is_iec559, "IEEE 754 doubles are assumed");

// Reading rules shared by both readings:
// - leading white space is skipped (isWhiteSpace);
// - at most one sign, "+" or "-", directly before the number;
// - everything after the number is ignored.
// Both readings run on UTF-16 and, for texts that are ASCII throughout, on
// their bytes, which are the same code units.
template <typename Char>
char16_t unitOf(Char c) {
    return static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(c));
}

template <typename Char>
std::size_t skipWhiteSpace(std::basic_string_view<Char> text) {
    std::size_t i = 0;
    while (i < text.size() && isWhiteSpace(unitOf(text[i]))) {
        ++i;
    }
    return i;
}

// First code units of the decimal digit blocks the integer reading accepts.
constexpr std::array<char16_t, 17> kDigitBlocks{0x0660, 0x06F0, 0x0966, 0x09E6, 0x0A66, 0x0AE6,
                                                0x0B66, 0x0C66, 0x0CE6, 0x0D66, 0x0E50, 0x0ED0,
                                                0x0F20, 0x1040, 0x17E0, 0x1810, 0xFF10};

// 0..9, or -1 when c is no digit of the eighteen blocks.
int digitValue(char16_t c) {
    if (c < 0x80) {
        return (c >= u'0' && c <= u'9') ? c - u'0' : -1;
    }
    for (char16_t first : kDigitBlocks) {
        if (c >= first && c <= first + 9) {
            return c - first;
        }
    }
    return -1;
}

template <typename Char>
bool isAsciiDigit(Char c) {
    return c >= u'0' && c <= u'9';
}

// Long texts are scanned four code units to a 64-bit word.
static_assert(sizeof(char16_t) == 2);
constexpr std::uint64_t kLanes = 0x0001'0001'0001'0001;  // 1 in each 16-bit lane
constexpr std::uint64_t kHigh = 0x8000'8000'8000'8000;   // the top bit of each lane

std::uint64_t fourUnits(const char16_t* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Where the first U+0000 is, or the size.
std::size_t findNul(std::u16string_view text) {
    std::size_t i = 0;
    // A lane is zero exactly when this sets its top bit (or one below it is).
    for (; i + 4 <= text.size(); i += 4) {
        const std::uint64_t word = fourUnits(text.data() + i);
        if (((word - kLanes) & ~word & kHigh) != 0) {
            break;
        }
    }
    while (i < text.size() && text[i] != u'\0') {
        ++i;
    }
    return i;
}

// Where the run of ASCII digits from `from` ends, a word at a time: eight
// bytes or four UTF-16 units.
template <typename Char>
std::size_t endOfAsciiDigits(std::basic_string_view<Char> text, std::size_t from) {
    constexpr int kBits = 8 * sizeof(Char);
    constexpr std::uint64_t kOnes = sizeof(Char) == 1 ? 0x0101'0101'0101'0101 : kLanes;  // 1 in each lane
    constexpr std::uint64_t kTop = kOnes << (kBits - 1);                       // each lane's top bit
    constexpr std::uint64_t kLaneMax = (std::uint64_t{1} << (kBits - 1)) - 1;  // 0x7F or 0x7FFF
    std::size_t i = from;
    for (std::uint64_t word; i + 8 / sizeof(Char) <= text.size(); i += 8 / sizeof(Char)) {
        std::memcpy(&word, text.data() + i, sizeof word);
        // Per lane, with no borrow or carry across lanes: a top bit of
        // `low` stays set only for units of 0x30 and above, a top bit of
        // `high` comes only for units above 0x39 (or with the top bit set).
        const std::uint64_t low = (word | kTop) - 0x30 * kOnes;
        const std::uint64_t high = ((word & ~kTop) + (kLaneMax - 0x39) * kOnes) | word;
        if ((low & kTop) != kTop || (high & kTop) != 0) {
            break;
        }
    }
    while (i < text.size() && isAsciiDigit(text[i])) {
        ++i;
    }
    return i;
}

constexpr std::array<std::uint64_t, 10> kPowersOfTen{
    1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000, 1'000'000'000};

// Powers of ten that a double holds exactly.
constexpr std::array<double, 23> kExactPowersOfTen{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// An exponent beyond this already overflows or underflows any mantissa a
// text can hold; capping keeps the sums below in range.
constexpr std::int64_t kExponentCap = 1'000'000'000;

// The signed value of a magnitude, saturated to the 32-bit range.
std::int32_t saturated(bool negative, std::uint64_t magnitude) {
    if (negative) {
        return magnitude >= 0x8000'0000u ? std::numeric_limits<std::int32_t>::min()
                                         : -static_cast<std::int32_t>(magnitude);
    }
    return magnitude > 0x7FFF'FFFFu ? std::numeric_limits<std::int32_t>::max()
                                    : static_cast<std::int32_t>(magnitude);
}

// Both readings are made once per unit, so that a program reading seconds
// only carries no code for the others.
template <int Shift, typename Char>
std::int32_t readWholeSeconds(std::basic_string_view<Char> text) {
    std::size_t i = skipWhiteSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    constexpr std::uint64_t kScale = kPowersOfTen[Shift];  // 1..10^9
    // A count above this is past 32 bits once shifted, whatever follows.
    constexpr std::uint64_t kLimit = (std::uint64_t{1} << 32) * kScale - 1;  // below 2^62
    std::uint64_t magnitude = 0;                                             // at most kLimit + 1
    for (; i < text.size(); ++i) {
        const int digit = digitValue(unitOf(text[i]));
        if (digit < 0) {
            break;
        }
        if constexpr (Shift == 0) {
            magnitude = magnitude * 10 + static_cast<unsigned>(digit);  // below 2^36
            if (magnitude > kLimit) {
                break;  // it saturates; the rest is ignored
            }
        } else {
            if (magnitude > (kLimit - static_cast<unsigned>(digit)) / 10) {
                magnitude = kLimit + 1;  // it saturates; the rest is ignored
                break;
            }
            magnitude = magnitude * 10 + static_cast<unsigned>(digit);  // at most kLimit
        }
    }
    magnitude /= kScale;  // cut toward zero; at most 2^36 for seconds, 2^32 otherwise
    return saturated(negative, magnitude);
}

// fast_float's exact reading of a validated number without its sign; where
// it reports a range error, the digits and the exponent tell overflow from
// underflow.
double fastFloatValue(const char* ascii, std::size_t length, std::int64_t integerDigits,
                      std::int64_t leadingFractionZeros, std::int64_t exponent) {
    double value = 0.0;
    const auto [ptr, ec] = fast_float::from_chars(ascii, ascii + length, value);
    (void)ptr;
    // fast_float 3.9 gives infinity or zero itself; later ones report the
    // range error and leave the value alone.
    if (ec == std::errc::result_out_of_range) {
        // Huge orders overflow, tiny ones underflow.
        const std::int64_t order =
            (integerDigits > 0 ? integerDigits - 1 : -(leadingFractionZeros + 1)) + exponent;
        value = order >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc{}) {
        value = 0.0;
    }
    return value;
}

template <int Shift, typename Char>
double readRealSeconds(std::basic_string_view<Char> text) {
    std::size_t i = skipWhiteSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    // Mantissa: ASCII digits with at most one point.
    const std::size_t mantissaBegin = i;
    std::int64_t integerDigits = 0;   // significant digits before the point
    std::int64_t fractionDigits = 0;  // all digits after the point
    std::int64_t leadingFractionZeros = 0;
    std::int64_t significantDigits = 0;
    std::uint64_t mantissa = 0;  // exact while significantDigits <= 19
    bool anyDigit = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char16_t c = unitOf(text[i]);
        if (isAsciiDigit(c)) {
            anyDigit = true;
            const unsigned digit = c - u'0';
            if (point) {
                ++fractionDigits;
                if (significantDigits == 0 && digit == 0) {
                    ++leadingFractionZeros;
                }
            }
            if (significantDigits > 0 || digit != 0) {
                ++significantDigits;
                if (!point) {
                    ++integerDigits;
                }
                if (significantDigits <= 19) {
                    mantissa = mantissa * 10 + digit;  // below 10^19 < 2^64
                } else {
                    // Past what the mantissa holds, the digits that follow
                    // are only counted (all significant).
                    const std::size_t next = endOfAsciiDigits(text, i + 1);
                    const auto more = static_cast<std::int64_t>(next - (i + 1));
                    significantDigits += more;
                    (point ? fractionDigits : integerDigits) += more;
                    i = next - 1;
                }
            }
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit) {
        return 0.0;  // +0.0, also after a "-"
    }
    const std::size_t mantissaEnd = i;
    std::size_t end = i;  // and of the exponent, where there is one

    // Exponent: a letter, an optional sign and at least one ASCII digit;
    // without a digit the letter is not part of the number.
    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
        std::size_t j = i + 1;
        bool exponentNegative = false;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) {
            exponentNegative = text[j] == u'-';
            ++j;
        }
        for (; j < text.size() && isAsciiDigit(text[j]); ++j) {
            if (exponent < kExponentCap) {
                exponent = exponent * 10 + (text[j] - u'0');  // below 10^10
            }
            end = j + 1;
        }
        if (exponentNegative) {
            exponent = -exponent;
        }
    }
    // The unit moves the point left before the one rounding.
    exponent -= Shift;  // |exponent| below 10^10 + 9

    if (significantDigits == 0) {
        return negative ? -0.0 : 0.0;
    }

    // Exact operands and one rounding: the fast path of Clinger. It also
    // keeps the library's own fast path, which rounds twice on x87, unused.
    const std::int64_t scale = exponent - fractionDigits;  // value = mantissa * 10^scale
    if (significantDigits <= 19 && mantissa <= (std::uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
        double value = static_cast<double>(mantissa);
        value = scale < 0 ? value / kExactPowersOfTen[static_cast<std::size_t>(-scale)]
                          : value * kExactPowersOfTen[static_cast<std::size_t>(scale)];
        return negative ? -value : value;
    }

    // Everything else: fast_float's exact conversion (correctly rounded for
    // any number of digits), on the validated prefix without its sign, with
    // "e" for the exponent letter; in smaller units the exponent is written
    // anew.
    // Most such texts fit the buffer on the stack; longer ones go to the heap.
    constexpr std::size_t kExponentRoom = Shift == 0 ? 0 : 24;  // "e" and a 64-bit value
    const std::size_t length = (Shift == 0 ? end : mantissaEnd) - mantissaBegin;
    if constexpr (Shift == 0 && sizeof(Char) == 1) {
        // Bytes in seconds with no "d" or "D": fast_float reads them where
        // they are (copying 300 digits cost more than reading them).
        if (mantissaEnd == end || text[mantissaEnd] == 'e' || text[mantissaEnd] == 'E') {
            const double value = fastFloatValue(text.data() + mantissaBegin, length, integerDigits,
                                                leadingFractionZeros, exponent);
            return negative ? -value : value;
        }
    }
    char onStack[512];
    std::string onHeap;
    char* ascii = onStack;
    if (length + kExponentRoom > sizeof onStack) {
        onHeap.resize(length + kExponentRoom);
        ascii = onHeap.data();
    }
    for (std::size_t k = 0; k < length; ++k) {
        const char16_t c = unitOf(text[mantissaBegin + k]);  // ASCII: validated above
        ascii[k] = (c == u'd' || c == u'D') ? 'e' : static_cast<char>(c);
    }
    char* asciiEnd = ascii + length;
    if constexpr (Shift != 0) {
        *asciiEnd++ = 'e';
        asciiEnd = std::to_chars(asciiEnd, ascii + length + kExponentRoom, exponent).ptr;
    }
    const double value = fastFloatValue(ascii, static_cast<std::size_t>(asciiEnd - ascii), integerDigits,
                                        leadingFractionZeros, exponent);
    return negative ? -value : value;
}

}  // namespace

std::int32_t parseWholeSeconds(std::u16string_view text) {
    return readWholeSeconds<0, char16_t>(text);
}

double parseRealSeconds(std::u16string_view text) {
    return readRealSeconds<0, char16_t>(text);
}

namespace {

// read(std::integral_constant<int, Shift>) for the unit's shift.
template <typename Read>
auto withShift(Unit unit, Read read) {
    switch (unit) {
        case Unit::milliseconds:
            return read(std::integral_constant<int, 3>{});
        case Unit::microseconds:
            return read(std::integral_constant<int, 6>{});
        case Unit::nanoseconds:
            return read(std::integral_constant<int, 9>{});
        case Unit::seconds:
            break;
    }
    return read(std::integral_constant<int, 0>{});
}

}  // namespace

std::int32_t parseWholeSeconds(std::u16string_view text, Unit unit) {
    return withShift(unit,
                     [&](auto shift) { return readWholeSeconds<decltype(shift)::value, char16_t>(text); });
}

double parseRealSeconds(std::u16string_view text, Unit unit) {
    return withShift(unit,
                     [&](auto shift) { return readRealSeconds<decltype(shift)::value, char16_t>(text); });
}

std::int32_t millisecondsFromReal(double real, bool ceil) {
    // Exact: both operands share their binade or trunc is 0; inf - inf is NaN.
    const double fraction = real - std::trunc(real);
    double value = fraction * 1000.0;  // one rounding; |value| < 1000 or NaN
    if (ceil) {
        value = std::ceil(value);
    }
    if (!(value >= -2147483648.0 && value < 2147483648.0)) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);  // truncates toward zero
}

namespace {

template <typename LocalTime>
ConversionResult breakDown(std::int32_t wholeSeconds, LocalTime localTime) {
    ConversionResult result;  // the failure values
    CivilTime civil;
    if (wholeSeconds >= 0 && localTime(wholeSeconds, civil)) {
        result.year = civil.year;
        result.month = civil.month;
        result.day = civil.day;
        result.hour = civil.hour;
        result.minute = civil.minute;
        result.second = civil.second;
    }
    return result;
}

}  // namespace

ConversionResult breakDownLocalTime(std::int32_t wholeSeconds) {
    return breakDown(wholeSeconds, systemServices().localTime);
}

ConversionResult breakDownLocalTime(std::int32_t wholeSeconds, LocalTimeCache& cache) {
    return breakDown(wholeSeconds,
                     [&](std::int64_t seconds, CivilTime& civil) { return cache.localTime(seconds, civil); });
}

namespace {

// `value` right-aligned in `width` columns, as printf's "%*d" writes it.
template <typename Char>
Char* putPadded(Char* out, std::int32_t value, int width) {
    Char digits[11];  // "-2147483648"
    int count = 0;
    // Unsigned, since the most negative value has no positive twin.
    std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    do {
        digits[count++] = static_cast<Char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        digits[count++] = '-';
    }
    for (int pad = width - count; pad > 0; --pad) {
        *out++ = ' ';
    }
    while (count > 0) {
        *out++ = digits[--count];
    }
    return out;
}

// A field of 0..99 in two columns, space-padded. No branch: in random
// order a digit's count is no better guessed than a coin.
char* putTwo(char* out, std::int32_t value) {
    std::memcpy(out, &kPaddedPairs[2 * static_cast<std::size_t>(value)], 2);
    return out + 2;
}

// The fields of the usual line: a year of four digits, the others of two.
bool usualFields(const ConversionResult& r) {
    return r.year >= 1000 && r.year <= 9999 && r.month >= 0 && r.day >= 0 && r.hour >= 0 && r.minute >= 0 &&
           r.second >= 0 && r.month <= 99 && r.day <= 99 && r.hour <= 99 && r.minute <= 99 && r.second <= 99;
}

// The line of a year of four digits, fields of two and 0..999 milliseconds:
// the same text as the general form, written with no loop.
char* putUsualResultLine(const ConversionResult& result, char* out) {
    const auto year = static_cast<std::size_t>(result.year);  // 1000..9999
    std::memcpy(out, &kDigitPairs[2 * (year / 100)], 2);
    std::memcpy(out + 2, &kDigitPairs[2 * (year % 100)], 2);
    out[4] = '-';
    putTwo(out + 5, result.month);
    out[7] = '-';
    putTwo(out + 8, result.day);
    out[10] = ',';
    out[11] = ' ';
    putTwo(out + 12, result.hour);
    out[14] = ':';
    putTwo(out + 15, result.minute);
    out[17] = ':';
    putTwo(out + 18, result.second);
    out[20] = '.';
    return putMilliseconds(out + 21, result.milliseconds);  // 0..999
}

// The result line into `line`, which has room for kMaxResultLine units.
template <typename Char>
Char* putResultLine(const ConversionResult& result, Char* line) {
    if constexpr (sizeof(Char) == 1) {
        // Batch work: the usual widths by pairs of digits.
        if (usualFields(result) && result.milliseconds >= 0 && result.milliseconds <= 999) {
            return putUsualResultLine(result, line);
        }
    }
    Char* end = putPadded(line, result.year, 4);
    *end++ = '-';
    end = putPadded(end, result.month, 2);
    *end++ = '-';
    end = putPadded(end, result.day, 2);
    *end++ = ',';
    *end++ = ' ';
    end = putPadded(end, result.hour, 2);
    *end++ = ':';
    end = putPadded(end, result.minute, 2);
    *end++ = ':';
    end = putPadded(end, result.second, 2);
    *end++ = '.';
    return putPadded(end, result.milliseconds, 3);
}

}  // namespace

std::u16string formatConversionResult(const ConversionResult& result) {
    char16_t line[kMaxResultLine];
    return std::u16string(line, putResultLine(result, line));
}

char* writeConversionResult(const ConversionResult& result, char* out) {
    return putResultLine(result, out);
}

std::u16string_view textBeforeNul(std::u16string_view text) {
    return text.substr(0, findNul(text));
}

std::string_view textBeforeNul(std::string_view asciiText) {
    const void* nul = std::memchr(asciiText.data(), '\0', asciiText.size());
    return nul == nullptr
               ? asciiText
               : asciiText.substr(0,
                                  static_cast<std::size_t>(static_cast<const char*>(nul) - asciiText.data()));
}

ConversionResult convertTimestamp(std::u16string_view text, bool ceil, Unit unit) {
    text = textBeforeNul(text);
    ConversionResult result = breakDownLocalTime(parseWholeSeconds(text, unit));
    result.milliseconds = millisecondsFromReal(parseRealSeconds(text, unit), ceil);
    return result;
}

std::u16string convertTimestampText(std::u16string_view text, bool ceil) {
    text = textBeforeNul(text);
    ConversionResult result = breakDownLocalTime(parseWholeSeconds(text));
    result.milliseconds = millisecondsFromReal(parseRealSeconds(text), ceil);
    return formatConversionResult(result);
}

std::u16string convertTimestampText(std::u16string_view text, bool ceil, Unit unit) {
    return formatConversionResult(convertTimestamp(text, ceil, unit));
}

namespace {

// Most lines of a log: white space, a sign, digits and at most one point, at
// most 18 digits in all and no exponent. Both readings then come from one
// pass, with the same arithmetic as theirs (the whole seconds from the
// digits before the point, the real value by the fast path of Clinger);
// any other text is left to the readings.
constexpr int kMostPlainDigits = 18;

// From just after the point (or where the digits ended without one): the
// fraction's digits, then the checks on the whole. False for a text that is
// not a plain decimal.
inline bool readPlainFraction(std::string_view text, std::size_t i, PlainDecimal& d) {
    // In locals: the text's chars may alias the fields, which would then be
    // stored and loaded again at every digit.
    std::uint64_t mantissa = d.mantissa;  // below 10^18 < 2^60
    int digits = d.digits, fractionDigits = d.fractionDigits;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i, ++digits, ++fractionDigits) {
        if (digits == kMostPlainDigits) {
            return false;
        }
        mantissa = mantissa * 10 + static_cast<unsigned>(text[i] - '0');
    }
    d.mantissa = mantissa;
    d.digits = digits;
    d.fractionDigits = fractionDigits;
    return digits != 0 && mantissa <= (std::uint64_t{1} << 53) &&
           !(i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D'));
}

// `afterPoint` is where the fraction starts, 0 for a text without a point.
inline bool readPlainDecimal(std::string_view text, PlainDecimal& d, std::size_t& afterPoint) {
    std::size_t i = skipWhiteSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint64_t integer = 0;  // below 10^18
    int digits = 0;
    // Eight digits at a time while they stay within the limit: a count of
    // seconds has ten.
    while (text.size() - i >= 8 && digits + 8 <= kMostPlainDigits &&
           fast_float::is_made_of_eight_digits_fast(text.data() + i)) {
        integer = integer * 100'000'000 + fast_float::parse_eight_digits_unrolled(text.data() + i);
        i += 8;
        digits += 8;
    }
    for (; i < text.size() && isAsciiDigit(text[i]); ++i, ++digits) {
        if (digits == kMostPlainDigits) {
            return false;
        }
        integer = integer * 10 + static_cast<unsigned>(text[i] - '0');
    }
    d = PlainDecimal{
        .negative = negative, .integer = integer, .mantissa = integer, .digits = digits, .fractionDigits = 0};
    afterPoint = 0;
    if (i < text.size() && text[i] == '.') {
        afterPoint = ++i;
    }
    return readPlainFraction(text, i, d);
}

SecondsReadings readingsOf(const PlainDecimal& d) {
    const double value =
        static_cast<double>(d.mantissa) / kExactPowersOfTen[static_cast<std::size_t>(d.fractionDigits)];
    return {saturated(d.negative, d.integer), d.negative ? -value : value};
}

}  // namespace

bool PointPrefix::realOf(std::string_view asciiText, double& real) const {
    if (length == 0 || asciiText.size() < length || !sameBytes(asciiText.data(), text.data(), length)) {
        return false;
    }
    PlainDecimal d = decimal;
    if (!readPlainFraction(asciiText, length, d)) {
        return false;
    }
    real = readingsOf(d).real;
    return true;
}

std::int32_t PointPrefix::whole() const {
    return saturated(decimal.negative, decimal.integer);
}

bool PointPrefix::read(std::string_view asciiText, SecondsReadings& readings) {
    PlainDecimal d;
    std::size_t afterPoint = 0;
    length = 0;
    if (!readPlainDecimal(asciiText, d, afterPoint)) {
        return false;
    }
    readings = readingsOf(d);
    if (afterPoint != 0 && afterPoint <= text.size()) {
        std::memcpy(text.data(), asciiText.data(), afterPoint);
        length = static_cast<std::uint8_t>(afterPoint);
        decimal = d;  // as it stood at the point
        decimal.mantissa = d.integer;
        decimal.digits -= d.fractionDigits;
        decimal.fractionDigits = 0;
    }
    return true;
}

namespace {

// As readSeconds, for a text with no NUL.
SecondsReadings readSecondsBeforeNul(std::string_view asciiText, Unit unit) {
    PlainDecimal d;
    std::size_t afterPoint;
    if (unit == Unit::seconds && readPlainDecimal(asciiText, d, afterPoint)) {
        return readingsOf(d);
    }
    return withShift(unit, [&](auto shift) {
        constexpr int kShift = decltype(shift)::value;
        return SecondsReadings{readWholeSeconds<kShift, char>(asciiText),
                               readRealSeconds<kShift, char>(asciiText)};
    });
}

char* writeLineBeforeNul(std::string_view asciiText, bool ceil, Unit unit, LocalTimeCache& cache, char* out) {
    const SecondsReadings readings = readSecondsBeforeNul(asciiText, unit);
    ConversionResult result = breakDownLocalTime(readings.whole, cache);
    result.milliseconds = millisecondsFromReal(readings.real, ceil);
    return putResultLine(result, out);
}

}  // namespace

SecondsReadings readSeconds(std::string_view asciiText, Unit unit) {
    return readSecondsBeforeNul(textBeforeNul(asciiText), unit);
}

char* writeResultLine(std::string_view asciiText, bool ceil, Unit unit, LocalTimeCache& cache, char* out) {
    return writeLineBeforeNul(textBeforeNul(asciiText), ceil, unit, cache, out);
}

char* writeResultLine(std::string_view asciiText, bool ceil, Unit unit, LocalTimeCache& cache,
                      ResultLineMemo& memo, char* out) {
    // The same bytes up to the point: the same whole seconds, so the same
    // fields; only the milliseconds are the line's own.
    // Lines in random order share no prefix: after a few misses in a row
    // only every 16th line is kept, and only the line after it is compared.
    // A plain decimal has no NUL: the text is cut at one only when it is not.
    const bool compare = memo.misses <= 8 || memo.misses % 16 == 0;
    double real;
    if (unit == Unit::seconds && compare && memo.prefix.realOf(asciiText, real)) {
        const std::int32_t ms = millisecondsFromReal(real, ceil);
        if (ms >= 0 && ms <= 999) {
            memo.misses = 0;
            std::memcpy(out, memo.line.data(), memo.line.size());
            return putMilliseconds(out + memo.line.size(), ms);
        }
    }
    asciiText = textBeforeNul(asciiText);
    ++memo.misses;
    SecondsReadings readings;
    if (unit != Unit::seconds || (memo.misses > 8 && memo.misses % 16 != 0) ||
        !memo.prefix.read(asciiText, readings)) {
        return writeLineBeforeNul(asciiText, ceil, unit, cache, out);
    }
    ConversionResult result = breakDownLocalTime(readings.whole, cache);
    result.milliseconds = millisecondsFromReal(readings.real, ceil);
    char* end = putResultLine(result, out);
    // The usual line's start stands for every line of its prefix.
    if (usualFields(result) && result.milliseconds >= 0 && result.milliseconds <= 999) {
        std::memcpy(memo.line.data(), out, memo.line.size());
    } else {
        memo.prefix.length = 0;
    }
    return end;
}

char* writeResultLine(std::u16string_view text, bool ceil, Unit unit, LocalTimeCache& cache, char* out) {
    text = textBeforeNul(text);
    ConversionResult result = breakDownLocalTime(parseWholeSeconds(text, unit), cache);
    result.milliseconds = millisecondsFromReal(parseRealSeconds(text, unit), ceil);
    return putResultLine(result, out);
}

}  // namespace kelvane
