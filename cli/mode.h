// What the stream asks of a mode, and what it may offer besides.
#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>

#include "line_buffer.h"

namespace kelvane {

// A mode converts one text at a time: `quick` takes an ASCII line (or, with
// kReadsBytes, any line) and writes its result, or returns false having
// written nothing; `convert` then gives the result or the reason there is
// none. kMostLineBytes guides the room a result line takes.
template <typename M>
concept LineMode = requires(M& mode, std::string_view bytes, std::u16string_view text, LineBuffer& out,
                            std::string& why) {
    { mode.quick(bytes, out) } -> std::same_as<bool>;
    { mode.convert(text, out, why) } -> std::same_as<bool>;
    { M::kMostLineBytes } -> std::convertible_to<std::size_t>;
};

// Every line goes to `quick` and `convert` as its bytes, UTF-8 or not.
template <typename M>
concept ReadsBytes = LineMode<M> && M::kReadsBytes;

// A leading byte-order mark stays, as UTF-8, at the start of the first line.
template <typename M>
concept KeepsByteOrderMark = LineMode<M> && M::kKeepsByteOrderMark;

// Its reasons are lines, one for each count without a result, each naming it.
template <typename M>
concept NamesItsCounts = LineMode<M> && M::kNamesItsCounts;

// A block's lines depend on those before it: told where each block begins and ends.
template <typename M>
concept SeesBlocks = LineMode<M> && requires(M& mode, std::size_t firstNumber) {
    mode.beginBlock();
    mode.endBlock(firstNumber);
};

}  // namespace kelvane
