// UTF-8 bytes to UTF-16 code units, with U+FFFD for what is not UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kelvane {

// Appends the decoded text to out. Each maximal ill-formed subsequence
// becomes one U+FFFD, as the Unicode standard recommends.
void appendUtf8AsUtf16(std::string_view bytes, std::u16string& out);

// Every byte below 0x80.
bool isAscii(std::string_view bytes);

// UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
std::string utf16AsUtf8(std::u16string_view text);

}  // namespace kelvane
