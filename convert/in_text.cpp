// Epoch counts inside text.
#include "in_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace kelvane {
namespace {

struct Range {
    char32_t first, last;
};
constexpr Range kLetters[] = {
#include "unicode_letters.inc"
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isAsciiWordChar(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// The code point of the well-formed UTF-8 sequence at `at`, or none.
std::optional<char32_t> codePointAt(std::string_view s, std::size_t at) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = b(at);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || at + length > s.size()) {
        return std::nullopt;
    }
    char32_t c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((b(at + k) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = c << 6 | (b(at + k) & 0x3F);
    }
    // Overlong forms, surrogates and past U+10FFFF are not UTF-8.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        return std::nullopt;
    }
    return c;
}

// Whether a letter of UTF-8 starts at `at`, or ends just before `end`.
bool letterStartsAt(std::string_view s, std::size_t at) {
    const std::optional<char32_t> c = codePointAt(s, at);
    return c && isLetter(*c);
}
bool letterEndsAt(std::string_view s, std::size_t end) {
    // A sequence is 2 to 4 bytes: its lead is among the 4 bytes before.
    for (std::size_t length = 2; length <= 4 && length <= end; ++length) {
        const std::size_t at = end - length;
        if ((static_cast<unsigned char>(s[at]) & 0xC0) == 0xC0) {
            const std::optional<char32_t> c = codePointAt(s, at);
            const std::size_t expected = c ? (*c < 0x800 ? 2 : *c < 0x10000 ? 3 : 4) : 0;
            return expected == length && isLetter(*c);
        }
    }
    return false;
}

bool wordBefore(std::string_view s, std::size_t at) {
    if (at == 0) {
        return false;
    }
    const char c = s[at - 1];
    if (static_cast<unsigned char>(c) < 0x80) {
        return isAsciiWordChar(c) || c == '.' || c == '-' || c == '+';
    }
    return letterEndsAt(s, at);
}

bool wordAt(std::string_view s, std::size_t at) {
    if (at >= s.size()) {
        return false;
    }
    const char c = s[at];
    return static_cast<unsigned char>(c) < 0x80 ? isAsciiWordChar(c) : letterStartsAt(s, at);
}

// Eight bytes a step: log lines are mostly not digits, and their digit
// runs are mostly short. The first byte read is the lowest.
static_assert(std::endian::native == std::endian::little, "every target Kelvane builds for is little-endian");
constexpr std::uint64_t kOnes = 0x0101'0101'0101'0101, kTops = kOnes * 0x80;

// The top bit of each byte set where the byte is an ASCII digit, and only
// there: no byte's sum or difference carries into the next.
std::uint64_t digitBytes(std::uint64_t w) {
    const std::uint64_t low = w & ~kTops;
    return (kOnes * (0x7F + 0x3A) - low) & ~w & (low + kOnes * (0x7F - 0x2F)) & kTops;
}

// Where the next ASCII digit is at or after `from`, or the size.
std::size_t findDigit(std::string_view s, std::size_t from) {
    std::size_t i = from;
    for (std::uint64_t w; i + 8 <= s.size(); i += 8) {
        std::memcpy(&w, s.data() + i, sizeof w);
        if (const std::uint64_t found = digitBytes(w); found != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(found)) / 8;
        }
    }
    while (i < s.size() && !isDigit(s[i])) {
        ++i;
    }
    return i;
}

// Where the digits from `from` end.
std::size_t digitsEnd(std::string_view s, std::size_t from) {
    std::size_t i = from;
    for (std::uint64_t w; i + 8 <= s.size(); i += 8) {
        std::memcpy(&w, s.data() + i, sizeof w);
        if (const std::uint64_t other = ~digitBytes(w) & kTops; other != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(other)) / 8;
        }
    }
    while (i < s.size() && isDigit(s[i])) {
        ++i;
    }
    return i;
}

}  // namespace

bool isLetter(char32_t c) {
    if (c < 0x80) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
    const Range* end = std::end(kLetters);
    const Range* r = std::upper_bound(std::begin(kLetters), end, c,
                                      [](char32_t v, const Range& x) { return v < x.first; });
    return r != std::begin(kLetters) && c <= (r - 1)->last;
}

namespace {

// The next count that stands alone and that `wanted` takes by its digits;
// a run it does not take is passed over before its neighbours are looked
// at, which is the most of a line's work.
template <typename Wanted>
bool findCount(std::string_view line, std::size_t from, TextCount& out, Wanted wanted) {
    std::size_t i = from;
    while (i < line.size()) {
        i = findDigit(line, i);
        if (i == line.size()) {
            return false;
        }
        const std::size_t begin = i;
        i = digitsEnd(line, i);
        const std::size_t integerEnd = i;
        std::size_t end = i;
        if (i + 1 < line.size() && line[i] == '.' && isDigit(line[i + 1])) {
            end = digitsEnd(line, i + 1);
        }
        if (wanted(line[begin], integerEnd - begin)) {
            // A "." after it ends a sentence unless a word goes on behind it.
            const bool standsAfter =
                !wordAt(line, end) && !(end < line.size() && line[end] == '.' && wordAt(line, end + 1));
            if (!wordBefore(line, begin) && standsAfter) {
                out = {begin, end, integerEnd - begin, end == integerEnd ? 0 : end - integerEnd - 1};
                return true;
            }
        }
        i = end;
    }
    return false;
}

std::optional<Unit> unitOfDigits(char first, std::size_t integerDigits) {
    if (first != '1' && first != '2') {
        return std::nullopt;
    }
    switch (integerDigits) {
        case 10:
            return Unit::seconds;
        case 13:
            return Unit::milliseconds;
        case 16:
            return Unit::microseconds;
        case 19:
            return Unit::nanoseconds;
        default:
            return std::nullopt;
    }
}

}  // namespace

bool nextCount(std::string_view line, std::size_t from, TextCount& out) {
    return findCount(line, from, out, [](char, std::size_t) { return true; });
}

bool nextCountWithUnit(std::string_view line, std::size_t from, TextCount& out) {
    return findCount(line, from, out,
                     [](char first, std::size_t digits) { return unitOfDigits(first, digits).has_value(); });
}

std::optional<Unit> unitByLength(std::string_view line, const TextCount& count) {
    return unitOfDigits(line[count.begin], count.integerDigits);
}

Precision precisionOf(const TextCount& count, Unit unit) {
    const std::size_t digits = static_cast<std::size_t>(unit) + count.fractionDigits;
    return digits == 0   ? Precision::seconds
           : digits <= 3 ? Precision::milliseconds
           : digits <= 6 ? Precision::microseconds
                         : Precision::nanoseconds;
}

}  // namespace kelvane
