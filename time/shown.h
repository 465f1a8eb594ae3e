// How a message quotes a value the user gave: the one place for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvane {

// Characters a message shows of a value; more are cut and "..." follows.
inline constexpr std::size_t kShownCharacters = 60;

// A value (UTF-8, or any bytes) as a message shows it: control characters
// (C0, DEL and C1) as "?", so that a terminal takes none as a command, each
// ill-formed sequence as U+FFFD, and no more than kShownCharacters.
std::string shownValue(std::string_view bytes);

// An offset (local time less UTC, in seconds) as --iso writes it: ±hh:mm,
// and :ss where there are some.
std::string shownOffset(std::int32_t seconds);

}  // namespace kelvane
