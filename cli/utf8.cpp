// UTF-8 bytes to UTF-16 code units, with U+FFFD for what is not UTF-8.
#include "utf8.h"

#include <cstdint>
#include <cstring>

namespace kelvane {

void appendUtf8AsUtf16(std::string_view bytes, std::u16string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        // A run of ASCII, most of any input, goes over in one step.
        const auto* run = p;
        for (std::uint64_t word; end - run >= 8; run += 8) {
            std::memcpy(&word, run, sizeof word);
            if ((word & 0x8080'8080'8080'8080) != 0) {
                break;
            }
        }
        while (run < end && *run < 0x80) {
            ++run;
        }
        if (run != p) {
            const std::size_t done = out.size();
            out.resize(done + static_cast<std::size_t>(run - p));
            for (char16_t* to = out.data() + done; p < run; ++p, ++to) {
                *to = static_cast<char16_t>(*p);
            }
            continue;
        }
        const unsigned lead = *p;
        // Length and the allowed range of the second byte (which rules out
        // overlong forms, surrogates and values above U+10FFFF).
        int length = 0;
        unsigned low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        if (length == 0) {
            out.push_back(u'\uFFFD');
            ++p;
            continue;
        }
        std::uint32_t code = lead & (0xFFu >> (length + 1));
        int taken = 1;
        for (; taken < length && p + taken < end; ++taken) {
            const unsigned next = p[taken];
            const unsigned lo = taken == 1 ? low : 0x80;
            const unsigned hi = taken == 1 ? high : 0xBF;
            if (next < lo || next > hi) {
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        p += taken;
        if (taken < length) {
            out.push_back(u'\uFFFD');
        } else if (code >= 0x10000) {
            code -= 0x10000;  // 20 bits left
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
}

std::string utf16AsUtf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);  // up to U+10FFFF
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

std::size_t utf8CompleteLength(std::string_view bytes) {
    const std::size_t n = bytes.size();
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    // A lead byte within the last three whose sequence runs past the end.
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const unsigned char lead = b(n - back);
        if ((lead & 0xC0) == 0x80) {
            continue;  // a continuation byte: its lead is further back
        }
        const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        if (length <= back) {
            return n;  // ASCII, a whole sequence, or no lead at all
        }
        // The second byte's range as the lead allows it (no overlong forms,
        // surrogates or code points past U+10FFFF).
        if (back >= 2) {
            const unsigned char second = b(n - back + 1);
            const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
            if (second < low || second > high) {
                return n;
            }
        }
        return n - back;
    }
    return n;
}

}  // namespace kelvane
