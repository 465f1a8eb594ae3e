// The stream of lines: blocks read, handed alternately to a second process,
// and their lines and messages written in the input's order.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "line_buffer.h"
#include "utf8.h"
#include "worker.h"

namespace kelvane {

// Writes to a stream and remembers its first failure.
class Output {
public:
    explicit Output(std::FILE* out) : out_(out) {}

    // False once a write has failed; error() is its errno.
    bool write(std::string_view bytes);
    bool failed() const { return error_ != 0; }
    int error() const { return error_; }

private:
    std::FILE* out_;
    int error_ = 0;
};

// Reads a stream in blocks of whole lines.
class BlockReader {
public:
    static constexpr std::size_t kBlock = 1 << 17;  // the best of 32 KiB to 512 KiB on log lines

    explicit BlockReader(std::FILE* in) : in_(in), buffer_(kBlock, '\0') {}

    // The next lines: up to kBlock bytes, more only for a line that long,
    // and what is left at the end of the stream; empty after it.
    std::string_view next();
    // No lines after those given.
    bool done() const { return ended_ && taken_ == end_; }
    int error() const { return error_; }

private:
    std::FILE* in_;
    std::string buffer_;
    std::size_t end_ = 0, taken_ = 0;
    std::size_t lineEnd_ = 0;  // just past the last LF read, 0 for none
    bool ended_ = false;
    int error_ = 0;
};

// The lines of a block, with a last one that has no LF.
std::size_t linesIn(std::string_view block);

// The text as a message shows it: trimmed, control characters as "?", long
// ones cut.
std::string shownText(std::u16string_view text);

// Converts one text by the mode; false when it had no result, and then its
// message is added to `messages`.
template <typename ModeType, typename Text>
bool convertOne(ModeType& mode, Text text, const char* where, std::size_t number, LineBuffer& out,
                std::string& messages) {
    std::string why;
    if (mode.convert(text, out, why)) {
        return true;
    }
    const std::u16string wide(text.begin(), text.end());  // ASCII stays as it is
    messages.append("kelvane-convert: ").append(where).append(" ").append(std::to_string(number));
    messages.append(": ").append(shownText(wide)).append(" ").append(why).append("\n");
    return false;
}

// Converts a block of lines, numbered from `firstNumber`. Lines end at LF
// only; a last line without LF still counts.
template <typename ModeType>
bool convertBlock(ModeType& mode, std::string_view block, std::size_t firstNumber, LineBuffer& out,
                  std::string& messages) {
    bool allConverted = true;
    std::u16string text;
    std::size_t number = firstNumber;
    for (std::size_t start = 0; start < block.size(); ++number) {
        const void* lf = std::memchr(block.data() + start, '\n', block.size() - start);
        const std::size_t end = lf == nullptr
                                    ? block.size()
                                    : static_cast<std::size_t>(static_cast<const char*>(lf) - block.data());
        const std::string_view bytes = block.substr(start, end - start);
        start = end + 1;
        // Most lines are ASCII: their bytes are read as they are, and those
        // that convert need no message prepared.
        if (isAscii(bytes)) {
            if (!mode.quick(bytes, out)) {
                allConverted &= convertOne(mode, bytes, "line", number, out, messages);
            }
            continue;
        }
        text.clear();
        appendUtf8AsUtf16(bytes, text);
        allConverted &= convertOne(mode, std::u16string_view(text), "line", number, out, messages);
    }
    return allConverted;
}

struct Run {
    bool allConverted = true;
    int readError = 0;
};

// Converts every line of `in` by `convert` (a block, its first line's
// number, its lines, its messages), writing each block's lines to `out` and
// its messages to `err` in the input's order.
Run convertStream(std::FILE* in, const Worker::Convert& convert, std::size_t mostLineBytes, Output& out,
                  std::FILE* err);

}  // namespace kelvane
