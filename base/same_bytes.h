// Equality of short byte runs without a library call.
#pragma once

#include <cstdint>
#include <cstring>

namespace kelvane {

// Whether the n bytes at a and b are the same. The memos compare a line's
// start of 8 to 32 bytes with the last line's on nearly every line, where a
// call to memcmp took a tenth of the time: words that may overlap cover
// those lengths, and others go to memcmp.
inline bool sameBytes(const char* a, const char* b, std::size_t n) {
    static_assert(sizeof(std::uint64_t) == 8);
    if (n < 8 || n > 32) {
        return std::memcmp(a, b, n) == 0;
    }
    const auto word = [](const char* p) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    // The first and last 8 of each half; for n <= 16 the halves are one.
    const std::size_t half = n > 16 ? n / 2 : n;  // 8..16
    const std::size_t last = n - 8;               // where the last word starts
    std::uint64_t diff = (word(a) ^ word(b)) | (word(a + half - 8) ^ word(b + half - 8));
    if (n > 16) {
        diff |= (word(a + half) ^ word(b + half)) | (word(a + last) ^ word(b + last));
    }
    return diff == 0;
}

}  // namespace kelvane
