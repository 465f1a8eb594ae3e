// The dialog's line by the dialog's rules.
#include "dialog_line.h"

namespace kelvane {

// Sorts texts into plain counts of seconds and those the dialog's line reads loosely, tallies the
// loose ones and writes result lines. loosenessOf classes one text; countLines cuts a block into
// lines and hands each to count, and warnings turns the totals into messages. The conversions do
// not touch these tallies: each puts one line into the caller's buffer and returns true for every
// text.
Loose loosenessOf(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    std::size_t b = 0, e = text.size();
    while (b < e && space(text[b])) {
        ++b;
    }
    while (e > b && space(text[e - 1])) {
        --e;
    }
    const bool negative = b < e && text[b] == '-';
    // The condition adds 0 or 1, so at most one sign is passed over. In "--5" the second sign
    // reaches the loop and makes the text notPlain.
    b += b < e && (text[b] == '-' || text[b] == '+');
    // The whole seconds' digits, leading zeros aside, and their value up to 11 of them.
    std::size_t digits = 0, significant = 0;
    std::uint64_t whole = 0;
    bool point = false;
    for (std::size_t k = b; k < e; ++k) {
        const char c = text[k];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            ++digits;
            // Digits after the point and leading zeros leave significant alone, so "000.75" ends
            // with significant 0 and whole 0. The cap of 11 digits keeps whole far below the
            // 64-bit limit however long the text is.
            if (!point && (significant > 0 || c != '0') && ++significant <= 11) {
                whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
            }
        } else {
            return Loose::notPlain;
        }
    }
    if (digits == 0) {
        return Loose::notPlain;
    }
    return significant > 10 || whole > (negative ? 2147483648u : 2147483647u) ? Loose::saturated : Loose::plain;
}

void LooseCounts::countLines(std::string_view block) {
    for (std::size_t start = 0; start < block.size();) {
        std::size_t end = block.find('\n', start);
        // A last line without a newline runs to the end of the block; start then becomes size + 1,
        // which ends the loop. A block that ends in a newline yields no extra empty line.
        end = end == std::string_view::npos ? block.size() : end;
        count(block.substr(start, end - start));
        start = end + 1;
    }
}

std::string LooseCounts::warnings(std::string_view what) const {
    std::string text;
    if (notPlain != 0) {
        text.append("kelvane-convert: warning: ").append(std::to_string(notPlain)).push_back(' ');
        text.append(what).append(notPlain == 1 ? " was" : "s were");
        text.append(" no plain count (an optional sign, ASCII digits with at most one point): the dialog's line "
                    "reads them by its own rules ('abc' as 0); --iso reads a count exactly or says why\n");
    }
    if (saturated != 0) {
        text.append("kelvane-convert: warning: ").append(std::to_string(saturated)).push_back(' ');
        text.append(what).append(saturated == 1 ? " was" : "s were");
        text.append(" a count past 32 bits of seconds, which the dialog's line saturates; --iso gives its "
                    "date\n");
    }
    return text;
}

bool DialogLineMode::convert(std::string_view ascii, LineBuffer& out, std::string&) {
    return quick(ascii, out);
}

bool DialogLineMode::convert(std::u16string_view text, LineBuffer& out, std::string&) {
    // The room is one byte more than the longest result line, and that byte takes the newline.
    char* end = writeResultLine(text, ceil_, Unit::seconds, cache_, out.room(kMostLineBytes));
    *end++ = '\n';
    out.commit(end);
    return true;
}

}  // namespace kelvane
