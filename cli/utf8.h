// UTF-8 bytes to UTF-16 code units, with U+FFFD for what is not UTF-8.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kelvane {

// Appends the decoded text to out. Each maximal ill-formed subsequence
// becomes one U+FFFD, as the Unicode standard recommends.
void appendUtf8AsUtf16(std::string_view bytes, std::u16string& out);

// Every byte below 0x80. Inline: the batch path asks it of every line.
inline bool isAscii(std::string_view bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    std::uint64_t high = 0;  // the top bits seen, eight bytes at a time
    if (end - p < 8) {
        for (; p < end; ++p) {
            high |= static_cast<unsigned char>(*p);
        }
        return (high & 0x80) == 0;
    }
    for (std::uint64_t word; end - p > 8; p += 8) {
        std::memcpy(&word, p, sizeof word);
        high |= word;
    }
    // The last eight bytes, which may overlap those before: no byte loop for
    // the rest of a line.
    std::uint64_t last;
    std::memcpy(&last, end - 8, sizeof last);
    return ((high | last) & 0x8080'8080'8080'8080) == 0;
}

// UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
std::string utf16AsUtf8(std::u16string_view text);

// The bytes up to a sequence cut off at the end: all of them but a last 1
// to 3 that begin a well-formed sequence and stop before its end, which the
// next bytes written may complete. Anything ill-formed counts as complete
// (it becomes U+FFFD where it is).
std::size_t utf8CompleteLength(std::string_view bytes);

}  // namespace kelvane
