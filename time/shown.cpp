// How a message quotes a value the user gave.
#include "shown.h"

#include <cstdio>

namespace kelvane {

std::string shownValue(std::string_view bytes) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < bytes.size(); ++characters) {
        if (characters == kShownCharacters) {
            return out + "...";
        }
        const unsigned lead = b(i);
        if (lead < 0x80) {
            out.push_back(lead < 0x20 || lead == 0x7F ? '?' : static_cast<char>(lead));
            ++i;
            continue;
        }
        // The length, and the range of the second byte that rules out
        // overlong forms, surrogates and values past U+10FFFF.
        std::size_t length = 0;
        unsigned low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : low;
            high = lead == 0xED ? 0x9F : high;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : low;
            high = lead == 0xF4 ? 0x8F : high;
        }
        std::size_t taken = 1;
        for (; taken < length && i + taken < bytes.size(); ++taken) {
            const unsigned next = b(i + taken);
            if (next < (taken == 1 ? low : 0x80) || next > (taken == 1 ? high : 0xBF)) {
                break;
            }
        }
        if (length == 0 || taken < length) {
            out.append("\xEF\xBF\xBD");  // the maximal ill-formed part, as the readers take it
        } else if (lead == 0xC2 && b(i + 1) < 0xA0) {
            out.push_back('?');  // U+0080..U+009F: C1, CSI (U+009B) among them
        } else {
            out.append(bytes.substr(i, length));
        }
        i += taken;
    }
    return out;
}

std::string shownOffset(std::int32_t seconds) {
    const std::int32_t magnitude = seconds < 0 ? -seconds : seconds;
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d:%02d", seconds < 0 ? '-' : '+', magnitude / 3600 % 100,
                  magnitude / 60 % 60);
    std::string shown = text;
    if (magnitude % 60 != 0) {
        std::snprintf(text, sizeof text, ":%02d", magnitude % 60);
        shown += text;
    }
    return shown;
}

}  // namespace kelvane
