// The stream of lines: blocks read, handed to threads (or a second process)
// when they have room, and their lines and messages written in the input's order.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "input.h"
#include "line_buffer.h"
#include "mode.h"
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
    // 1 after a failure, with the system's reason on `err` unless the
    // reader went away; 0 otherwise.
    int finish(std::FILE* err) const;

private:
    std::FILE* out_;
    int error_ = 0;
    bool readerGone_ = false;
};

// Reads a stream in blocks of whole lines, as UTF-8: a UTF-8 byte-order mark
// at its start is dropped, and after a UTF-16 one (either order) the rest
// is read as UTF-16 and handed on as UTF-8. With `keepMark`, the mark
// stays, as UTF-8, at the start of the first line.
class BlockReader {
public:
    // The best of 16 KiB to 128 KiB on log lines: each page a block touches costs a fault.
    static constexpr std::size_t kBlock = 1 << 16;

    // Bytes of lines; not cleared: their pages are first touched by reads.
    struct Buffer {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
    };

    // Blocks of `block` bytes rather than kBlock.
    explicit BlockReader(Input& in, bool keepMark = false, std::size_t block = kBlock)
        : in_(&in),
          block_(block),
          buffer_(new char[2 * block]),
          bufferSize_(2 * block),
          keepMark_(keepMark) {}
    explicit BlockReader(std::FILE* in, bool keepMark = false, std::size_t block = kBlock)
        : owned_(Input::asItIs(in)),
          in_(owned_.get()),
          block_(block),
          buffer_(new char[2 * block]),
          bufferSize_(2 * block),
          keepMark_(keepMark) {}

    // The next lines: up to a block's bytes, more only for a line that long,
    // and what is left at the end of the stream; empty after it. Fewer when
    // the input has no more for now (a terminal, a slow pipe): those lines
    // are to be answered before the next wait.
    std::string_view next();
    // The buffer that holds the lines last given, handed over with them so
    // that they stay where they are, and `spare` (empty: a new one) taken in
    // its place, with the bytes read after those lines.
    Buffer handOver(Buffer spare);
    // The bytes of a block: those of the next ones may change.
    std::size_t block() const { return block_; }
    void setBlock(std::size_t block) { block_ = block; }
    // The last lines given were all the input had then.
    bool caughtUp() const { return caughtUp_; }
    // No lines after those given.
    bool done() const { return ended_ && taken_ == end_; }
    int error() const { return error_; }
    // Why the read failed, in words (the system's, or the decompressor's).
    const std::string& failure() const { return in_->failure(); }

private:
    enum class Encoding { unknown, utf8, utf16le, utf16be };
    // The input's next bytes as UTF-8, as readSome gives them.
    long readUtf8(char* to, std::size_t size);
    long readUtf16(char* to, std::size_t size);
    bool moreWaiting() const;

    std::unique_ptr<Input> owned_;  // for a stream given as a FILE*
    Input* in_;
    std::size_t block_;
    std::unique_ptr<char[]> buffer_;
    std::size_t bufferSize_;
    std::size_t end_ = 0, taken_ = 0;
    std::size_t lineEnd_ = 0;  // just past the last LF read, 0 for none
    bool ended_ = false;
    bool caughtUp_ = false;
    bool keepMark_;
    int error_ = 0;
    Encoding encoding_ = Encoding::unknown;
    std::string raw_;           // UTF-16 bytes read and not yet decoded
    char16_t pendingHigh_ = 0;  // a surrogate pair's first half, read
    std::string decoded_;       // decoded and not yet handed on
};

// The lines of a block, with a last one that has no LF.
std::size_t linesIn(std::string_view block);

// The text as a message shows it: as given (a line's CR aside), control
// characters as "?", long ones cut.
std::string shownText(std::u16string_view text);

// Where a message says a text stood: "line 3", "argument 2", or a named
// file's "app.log:3", its lines counted from 1 there.
struct Place {
    std::string_view before = "line ";  // the words before its number
    std::size_t base = 0;               // the lines before the file's first
};

// Converts one text by the mode; false when it had no result, and then its
// message is added to `messages`.
template <LineMode ModeType, typename Text>
bool convertOne(ModeType& mode, Text text, std::string_view where, std::size_t number, LineBuffer& out,
                std::string& messages) {
    std::string why;
    if (mode.convert(text, out, why)) {
        return true;
    }
    if constexpr (NamesItsCounts<ModeType>) {
        // A message for each count, each naming it.
        for (std::size_t start = 0, end; (end = why.find('\n', start)) != std::string::npos;
             start = end + 1) {
            messages.append("kelvane-convert: ").append(where).append(std::to_string(number));
            messages.append(": ").append(why, start, end + 1 - start);
        }
        return false;
    }
    const std::u16string wide(text.begin(), text.end());  // ASCII stays as it is
    messages.append("kelvane-convert: ").append(where).append(std::to_string(number));
    messages.append(": '").append(shownText(wide)).append("' ").append(why).append("\n");
    return false;
}

// Converts a block of lines, numbered from `firstNumber`. Lines end at LF
// only; a last line without LF still counts.
template <LineMode ModeType>
bool convertBlock(ModeType& mode, std::string_view block, std::size_t firstNumber, LineBuffer& out,
                  std::string& messages, const Place& place = {}) {
    bool allConverted = true;
    std::u16string text;
    std::size_t number = firstNumber;
    if constexpr (SeesBlocks<ModeType>) {
        mode.beginBlock();
    }
    for (std::size_t start = 0; start < block.size(); ++number) {
        const void* lf = std::memchr(block.data() + start, '\n', block.size() - start);
        const std::size_t end = lf == nullptr
                                    ? block.size()
                                    : static_cast<std::size_t>(static_cast<const char*>(lf) - block.data());
        const std::string_view bytes = block.substr(start, end - start);
        start = end + 1;
        // Most lines are ASCII: their bytes are read as they are, and those
        // that convert need no message prepared.
        if constexpr (ReadsBytes<ModeType>) {
            if (!mode.quick(bytes, out)) {
                allConverted &= convertOne(mode, bytes, place.before, number - place.base, out, messages);
            }
            continue;
        }
        if (isAscii(bytes)) {
            if (!mode.quick(bytes, out)) {
                allConverted &= convertOne(mode, bytes, place.before, number - place.base, out, messages);
            }
            continue;
        }
        text.clear();
        appendUtf8AsUtf16(bytes, text);
        allConverted &=
            convertOne(mode, std::u16string_view(text), place.before, number - place.base, out, messages);
    }
    if constexpr (SeesBlocks<ModeType>) {
        mode.endBlock(firstNumber);
    }
    return allConverted;
}

struct Run {
    bool allConverted = true;
    int readError = 0;
    std::string readFailure;     // the read error in words
    std::size_t nextNumber = 0;  // the number the line after the last read would have
};

// Blocks for threads start small and grow once a stream has proved long:
// the pages of large ones cost more than they save on a short stream.
inline constexpr std::size_t kLongFrom = std::size_t{128} << 20;

// Where a stream's blocks are converted besides the reading thread.
struct Sharing {
    // Threads that convert, the reading one among them; 0: as threadsToUse()
    // says; 1: the reading thread alone.
    unsigned threads = 0;
    // A converter for one more thread, with a mode and caches of its own;
    // none where the mode cannot be copied (the platform's local time), and
    // then a second process where there is one.
    std::function<Worker::Convert()> forThread;
    // Called in the input's order for each block (by its first line's
    // number) before its lines are written: false where they depend on the
    // lines before otherwise than they were converted from, and the block
    // is converted again by the reading thread.
    std::function<bool(std::size_t firstNumber)> settle;
    // Bytes read before the blocks for threads grow (0: never).
    std::size_t longFrom = kLongFrom;
    // Shown each block as it is read, in the input's order, by the reading
    // thread: what the mode's own process or thread cannot tell the run.
    std::function<void(std::string_view block)> observe;
};

// A regular file with fewer bytes left is converted by the reading thread
// alone unless a number of threads is asked for: starting threads, and the
// first touch of their memory, cost more than its lines.
inline constexpr std::int64_t kThreadsFrom = std::int64_t{2} << 20;

// The threads that convert a stream with `bytesLeft` (-1: not known):
// `asked`, or else one a core (`cores`, at most kMostThreads).
unsigned threadsToUse(unsigned asked, unsigned cores, std::int64_t bytesLeft);

// Converts every line of `in` by `convert` (a block, its first line's
// number, its lines, its messages), writing each block's lines to `out` and
// its messages to `err` in the input's order; `keepMark` as BlockReader's.
// Lines are numbered from `firstNumber`.
Run convertStream(Input& in, const Worker::Convert& convert, std::size_t mostLineBytes, Output& out,
                  std::FILE* err, bool keepMark = false, const Sharing& sharing = {},
                  std::size_t firstNumber = 1);
Run convertStream(std::FILE* in, const Worker::Convert& convert, std::size_t mostLineBytes, Output& out,
                  std::FILE* err, bool keepMark = false, const Sharing& sharing = {});

}  // namespace kelvane
