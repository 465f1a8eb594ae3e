// "00" to "99", for writing fixed-width fields without a loop or a branch.
#pragma once

#include <array>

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

}  // namespace kelvane
