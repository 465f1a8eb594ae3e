// The dialog's line by the dialog's rules.
#include "dialog_line_mode.h"

#include <cstring>

namespace kelvane {

// Tells which lines of the input the dialog's line would read loosely or saturate, and writes the
// result lines themselves. countLines scans a block and settles ordinary counts on the spot; the
// remaining lines go through count to loosenessOf, which alone decides their kind. The totals
// build up over calls until warnings words them. The shortcut may pass over only lines that
// loosenessOf would call plain, so a change to one rule needs the same change in the other.
Loose loosenessOf(std::string_view text) {
    // Newline is left out because lines are cut there. Carriage return is in, so "42\r" from a
    // file with CRLF line ends still counts as plain.
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    std::size_t b = 0, e = text.size();
    while (b < e && space(text[b])) {
        ++b;
    }
    while (e > b && space(text[e - 1])) {
        --e;
    }
    const bool negative = b < e && text[b] == '-';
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
            if (!point && (significant > 0 || c != '0') && ++significant <= 11) {
                whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
            }
        } else {
            return Loose::notPlain;
        }
    }
    // This catches an empty or blank text, a lone sign and a lone point. ".5" and "5." each have a
    // digit and pass.
    if (digits == 0) {
        return Loose::notPlain;
    }
    // The negative range reaches one further: "-2147483648" is plain while "2147483648" is
    // saturated. The fraction takes no part, so "2147483647.9" is plain too.
    return significant > 10 || whole > (negative ? 2147483648u : 2147483647u) ? Loose::saturated
                                                                              : Loose::plain;
}

void LooseCounts::countLines(std::string_view block) {
    // Most lines of a log are plain counts of seconds within 32 bits, passed
    // over in one step a byte; the others are looked at whole.
    const char* p = block.data();
    const char* const end = p + block.size();
    while (p < end) {
        const char* q = p;
        // Characters below '0' give a negative difference, which the cast wraps to a large value,
        // so one comparison checks both ends of the range.
        while (q < end && static_cast<unsigned char>(*q - '0') < 10) {
            ++q;
        }
        // Ten digits are within 32 bits up to 2147483647, by their bytes.
        const bool whole = q > p && (q - p < 10 || (q - p == 10 && std::memcmp(p, "2147483647", 10) <= 0));
        // A fraction cannot change the class once the whole part is in range, so its digits are
        // skipped without being read as a value.
        if (whole && q < end && *q == '.') {
            ++q;
            while (q < end && static_cast<unsigned char>(*q - '0') < 10) {
                ++q;
            }
        }
        // The scan must have reached the end of the line. "12 " or "12.3.4" stops early and is
        // looked at whole, as are signed, empty and longer lines; "00000000007" has 11 digits, yet
        // loosenessOf still finds it plain.
        if (whole && (q == end || *q == '\n')) {
            p = q + 1;
            continue;
        }
        // The search starts at p again, not q, since count needs the line from its first byte.
        const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        const char* lineEnd = lf != nullptr ? static_cast<const char*>(lf) : end;
        count(std::string_view(p, static_cast<std::size_t>(lineEnd - p)));
        p = lineEnd + 1;
    }
}

std::string LooseCounts::warnings(std::string_view what) const {
    std::string text;
    if (notPlain != 0) {
        text.append("kelvane-convert: warning: ").append(std::to_string(notPlain)).push_back(' ');
        // The plural is made by adding "s", so what must be a singular noun that allows it.
        text.append(what).append(notPlain == 1 ? " was" : "s were");
        text.append(
            " no plain count (an optional sign, ASCII digits with at most one point): the dialog's line "
            "reads them by its own rules, as the dialog does ('abc' is 0); --iso reads a count exactly "
            "or says why\n");
    }
    if (saturated != 0) {
        text.append("kelvane-convert: warning: ").append(std::to_string(saturated)).push_back(' ');
        text.append(what).append(saturated == 1 ? " was" : "s were");
        text.append(
            " a count past 32 bits of seconds, which the dialog's line saturates; --iso gives the "
            "exact date or says why\n");
    }
    return text;
}

bool DialogLineMode::convert(std::string_view ascii, LineBuffer& out, std::string&) {
    return quick(ascii, out);
}

bool DialogLineMode::convert(std::u16string_view text, LineBuffer& out, std::string&) {
    // This overload passes no memo_, unlike quick, but shares cache_ with it.
    char* end = writeResultLine(text, ceil_, Unit::seconds, cache_, out.room(kMostLineBytes));
    *end++ = '\n';
    out.commit(end);
    return true;
}

}  // namespace kelvane
