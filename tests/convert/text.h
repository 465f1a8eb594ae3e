// Test helpers: UTF-16 texts shown readably in failure messages.
#pragma once

#include <string>
#include <string_view>

namespace kelvane::test {

// «text» with every code unit outside printable ASCII as \uXXXX, cut
// after 80 units for the long ones.
inline std::string shown(std::u16string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "\xC2\xAB";
    std::size_t n = 0;
    for (char16_t c : text) {
        if (++n > 80) {
            out += "...(" + std::to_string(text.size()) + " units)";
            break;
        }
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) {
                out.push_back(hex[(c >> shift) & 0xF]);
            }
        }
    }
    return out + "\xC2\xBB";
}

inline std::u16string widen(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

inline std::string narrow(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return out;
}

}  // namespace kelvane::test
