// Epoch counts inside text.
#include "in_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kelvane {
namespace {

struct Range {
    char32_t first, last;
};
constexpr Range kWordChars[] = {
#include "unicode_word.inc"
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

// Whether a letter, mark or number of UTF-8 starts at `at`, or ends just
// before `end`.
bool wordCharStartsAt(std::string_view s, std::size_t at) {
    const std::optional<char32_t> c = codePointAt(s, at);
    return c && isWordChar(*c);
}
bool wordCharEndsAt(std::string_view s, std::size_t end) {
    // A sequence is 2 to 4 bytes: its lead is among the 4 bytes before.
    for (std::size_t length = 2; length <= 4 && length <= end; ++length) {
        const std::size_t at = end - length;
        if ((static_cast<unsigned char>(s[at]) & 0xC0) == 0xC0) {
            const std::optional<char32_t> c = codePointAt(s, at);
            const std::size_t expected = c ? (*c < 0x800 ? 2 : *c < 0x10000 ? 3 : 4) : 0;
            return expected == length && isWordChar(*c);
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
    return wordCharEndsAt(s, at);
}

bool wordAt(std::string_view s, std::size_t at) {
    if (at >= s.size()) {
        return false;
    }
    const char c = s[at];
    return static_cast<unsigned char>(c) < 0x80 ? isAsciiWordChar(c) : wordCharStartsAt(s, at);
}

#if defined(__SSE2__)
// Bit k set where byte k of the 16 is an ASCII digit.
std::uint32_t digitsOf16(const char* p) {
    // Unsigned c - '0' is at most 9 for a digit only.
    const __m128i v = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0'));
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(9)), v)));
}
#endif

}  // namespace

bool wordEndsAt(std::string_view s, std::size_t at) {
    if (at == 0) {
        return false;
    }
    const char c = s[at - 1];
    return static_cast<unsigned char>(c) < 0x80 ? isAsciiWordChar(c) : wordCharEndsAt(s, at);
}

bool wordStartsAt(std::string_view s, std::size_t at) {
    return wordAt(s, at);
}

bool isWordChar(char32_t c) {
    if (c < 0x80) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    }
    const Range* end = std::end(kWordChars);
    const Range* r = std::upper_bound(std::begin(kWordChars), end, c,
                                      [](char32_t v, const Range& x) { return v < x.first; });
    return r != std::begin(kWordChars) && c <= (r - 1)->last;
}

namespace {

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

// The mask of the bytes from `chunk` to 64 on or the line's end, no byte
// read past that end.
std::uint64_t LineCounts::digitsAt(std::size_t chunk) const {
    const std::size_t n = line_.size();
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    for (std::size_t k = 0; k < 4 && chunk + 16 * k < n; ++k) {
        const std::size_t at = chunk + 16 * k;
        if (n < 16) {
            for (std::size_t j = at; j < n; ++j) {
                mask |= static_cast<std::uint64_t>(isDigit(line_[j])) << (j - chunk);
            }
            break;
        }
        // The last 16 bytes where fewer are left, those before `at` shifted out.
        const std::size_t from = std::min(at, n - 16);
        mask |= static_cast<std::uint64_t>(digitsOf16(line_.data() + from) >> (at - from)) << (16 * k);
    }
#else
    for (std::size_t j = chunk; j < n && j < chunk + 64; ++j) {
        mask |= static_cast<std::uint64_t>(isDigit(line_[j])) << (j - chunk);
    }
#endif
    return mask;
}

std::size_t LineCounts::nextByte(std::size_t from, bool digit) {
    for (std::size_t chunk = from & ~std::size_t{63}; chunk < line_.size(); chunk += 64) {
        std::uint64_t m = digit ? maskAt(chunk) : ~maskAt(chunk);
        m &= ~std::uint64_t{0} << (from > chunk ? from - chunk : 0);
        if (m != 0) {
            // Past the end the mask says "not a digit": held to the size.
            return std::min(line_.size(), chunk + static_cast<std::size_t>(std::countr_zero(m)));
        }
    }
    return line_.size();
}

std::uint64_t LineCounts::maskAt(std::size_t chunk) {
    if (chunk != chunk_) {
        mask_ = digitsAt(chunk);
        chunk_ = chunk;
    }
    return mask_;
}

std::size_t LineCounts::nextLongRun(std::size_t from) {
    const std::size_t n = line_.size();
    for (std::size_t chunk = from & ~std::size_t{63}; chunk < n; chunk += 64) {
        if (chunk != longChunk_) {
            const std::uint64_t m = maskAt(chunk);
            // The next chunk's digits only where a run may go on into it, the
            // last one's only where one may come from it.
            const std::uint64_t after = (m >> 55) != 0 && chunk + 64 < n ? digitsAt(chunk + 64) : 0;
            const std::uint64_t before = (m & 1) != 0 && chunk != 0 ? digitsAt(chunk - 64) >> 63 : 0;
            // Bit k: bytes k to k + 9 are all digits. Doubling spans where no
            // run goes on into the next chunk, a span at a time where one does.
            std::uint64_t ten = m;
            if (after == 0) {
                const std::uint64_t two = m & m >> 1, four = two & two >> 2, eight = four & four >> 4;
                ten = eight & two >> 8;
            } else {
                for (int k = 1; k <= 9; ++k) {
                    ten &= m >> k | after << (64 - k);
                }
            }
            longStarts_ = ten & ~(m << 1 | before);
            longChunk_ = chunk;
        }
        std::uint64_t starts = longStarts_;
        if (from > chunk) {
            starts &= ~std::uint64_t{0} << (from - chunk);
        }
        if (starts != 0) {
            return chunk + static_cast<std::size_t>(std::countr_zero(starts));
        }
    }
    return n;
}

bool LineCounts::next(TextCount& out) {
    const std::string_view line = line_;
    std::size_t i = from_;
    while (i < line.size()) {
        // A count of a unit's length has ten digits or more: runs of fewer,
        // most of a line's, are passed over unread.
        i = byLength_ ? nextLongRun(i) : nextByte(i, true);
        if (i == line.size()) {
            break;
        }
        const std::size_t begin = i;
        i = nextByte(i, false);
        const std::size_t integerEnd = i;
        std::size_t end = i;
        if (i + 1 < line.size() && line[i] == '.' && isDigit(line[i + 1])) {
            end = nextByte(i + 1, false);
        }
        i = end;
        // Nor is its neighbourhood looked at for a run of no unit's length.
        if (byLength_ && !unitOfDigits(line[begin], integerEnd - begin)) {
            continue;
        }
        // A "." after it ends a sentence unless a word goes on behind it.
        const bool standsAfter =
            !wordAt(line, end) && !(end < line.size() && line[end] == '.' && wordAt(line, end + 1));
        if (!wordBefore(line, begin) && standsAfter) {
            out = {begin, end, integerEnd - begin, end == integerEnd ? 0 : end - integerEnd - 1};
            from_ = end;
            return true;
        }
    }
    from_ = line.size();
    return false;
}

bool nextCount(std::string_view line, std::size_t from, TextCount& out) {
    return LineCounts(line, false, from).next(out);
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
