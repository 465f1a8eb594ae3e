// "00" to "99", for writing fixed-width fields without a loop or a branch.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace kelvane {

inline constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int v = 0; v < 100; ++v) {
        pairs[2 * v] = static_cast<char>('0' + v / 10);
        pairs[2 * v + 1] = static_cast<char>('0' + v % 10);
    }
    return pairs;
}();

// " 0" to " 9", then "10" to "99": the dialog's space-padded fields.
inline constexpr std::array<char, 200> kPaddedPairs = [] {
    std::array<char, 200> pairs = kDigitPairs;
    for (int v = 0; v < 10; ++v) {
        pairs[2 * v] = ' ';
    }
    return pairs;
}();

// `value` (0 .. 10^width - 1) in exactly `width` digits, zero-padded, two at
// a time.
inline char* putDigits(char* out, std::uint32_t value, int width) {
    for (int k = width - 2; k >= 0; k -= 2) {
        std::memcpy(out + k, &kDigitPairs[2 * (value % 100)], 2);
        value /= 100;
    }
    if (width % 2 != 0) {
        out[0] = static_cast<char>('0' + value % 10);
    }
    return out + width;
}

// The three columns of 0..999 milliseconds that end the dialog's line,
// space-padded, with no branch.
inline char* putMilliseconds(char* out, std::int32_t ms) {
    const auto hundreds = static_cast<unsigned>(ms) / 100, rest = static_cast<unsigned>(ms) % 100;
    out[0] = hundreds != 0 ? static_cast<char>('0' + hundreds) : ' ';
    const char* pairs = hundreds != 0 ? kDigitPairs.data() : kPaddedPairs.data();
    std::memcpy(out + 1, pairs + 2 * rest, 2);
    return out + 3;
}

}  // namespace kelvane
