// The white space every reading of a text skips.
#pragma once

namespace kelvane {

// U+0009..U+000D, U+0020, U+00A0, and at U+0100 and above the Unicode
// White_Space property, written out so that no build depends on the
// platform's tables.
constexpr bool isWhiteSpace(char16_t c) {
    if (c < 0x100) {
        return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0;
    }
    return c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

}  // namespace kelvane
