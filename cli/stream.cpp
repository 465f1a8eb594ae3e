// The stream of lines: blocks, the second process, the order of output.
#include "stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "convert/white_space.h"

namespace kelvane {

bool Output::write(std::string_view bytes) {
    if (error_ == 0 && !bytes.empty()) {
        errno = 0;
        if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size() || std::fflush(out_) != 0) {
            error_ = errno != 0 ? errno : EIO;
        }
    }
    return error_ == 0;
}

std::string shownText(std::u16string_view text) {
    while (!text.empty() && isWhiteSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isWhiteSpace(text.back())) text.remove_suffix(1);
    constexpr std::size_t kShown = 60;
    const bool cut = text.size() > kShown;
    std::u16string visible(text.substr(0, kShown));
    for (char16_t& c : visible) {
        if (c < 0x20 || c == 0x7F) {
            c = u'?';
        }
    }
    std::string shown = utf16AsUtf8(visible);
    return cut ? shown + "..." : shown;
}

std::size_t linesIn(std::string_view block) {
    // In runs of up to 255 bytes, each summed in one byte: that vectorizes
    // well, where std::count's 64-bit sums did not.
    std::size_t lines = 0;
    for (std::size_t start = 0; start < block.size(); start += 255) {
        const std::size_t end = std::min(block.size(), start + 255);
        unsigned char run = 0;
        for (std::size_t k = start; k < end; ++k) {
            run = static_cast<unsigned char>(run + (block[k] == '\n'));
        }
        lines += run;
    }
    return lines + (!block.empty() && block.back() != '\n');
}

std::string_view BlockReader::next() {
    // The rest of a line, with no LF, to the front; the buffer keeps its
    // size (an erase shrank it, and each block's resize then cleared 128 KiB).
    std::memmove(buffer_.data(), buffer_.data() + taken_, end_ - taken_);
    end_ -= taken_;
    taken_ = lineEnd_ = 0;
    while (!ended_ && (end_ < kBlock || lineEnd_ == 0)) {
        const std::size_t want = end_ < kBlock ? kBlock - end_ : kBlock;
        if (buffer_.size() < end_ + want) {
            buffer_.resize(std::max(2 * buffer_.size(), end_ + want));
        }
        errno = 0;
        const std::size_t got = std::fread(buffer_.data() + end_, 1, want, in_);
        // Only the new bytes are searched: a long line is not scanned again.
        const std::size_t lf = std::string_view(buffer_.data() + end_, got).rfind('\n');
        if (lf != std::string_view::npos) {
            lineEnd_ = end_ + lf + 1;
        }
        end_ += got;
        if (got < want) {
            // Not every run-time sets the error flag (msvcrt on a stream
            // not open for reading); short of the end, a short read is a failure.
            if (std::ferror(in_) || !std::feof(in_)) {
                error_ = errno != 0 ? errno : EIO;
            }
            ended_ = true;
        }
    }
    taken_ = ended_ ? end_ : lineEnd_;
    return std::string_view(buffer_.data(), taken_);
}

// Blocks go alternately to the worker and to this process, the worker's
// first; their lines and messages are written in the input's order. The
// worker's next block is sent before its last one is collected, so it need
// not wait while this process reads and writes.
Run convertStream(std::FILE* in, const Worker::Convert& convert, std::size_t mostLineBytes, Output& out,
                  std::FILE* err) {
    Run run;
    BlockReader reader(in);
    Worker worker(BlockReader::kBlock, (BlockReader::kBlock + 1) * mostLineBytes);
    std::size_t number = 1;  // the next block's first line
    LineBuffer lines;
    std::string messages;
    auto write = [&](std::string_view bytes, const std::string& why) {
        out.write(bytes);
        std::fputs(why.c_str(), err);
    };
    auto convertHere = [&](std::string_view block) {
        lines.clear();
        messages.clear();
        run.allConverted &= convert(block, number, lines, messages);
        number += linesIn(block);
    };
    // False if the worker did not take the block.
    auto give = [&](std::string_view block) {
        if (block.empty() || !worker.available(convert) || !worker.canTake(block.size()) ||
            !worker.send(block, number)) {
            return false;
        }
        number += linesIn(block);
        return true;
    };
    // Writes the worker's oldest block: its result, or this process's
    // conversion of it.
    Worker::Result result;
    auto collect = [&] {
        if (worker.receive(result)) {
            run.allConverted &= result.allConverted;
            write(result.lines, result.messages);
            return;
        }
        LineBuffer again;
        std::string why;
        run.allConverted &= convert(result.block, result.firstNumber, again, why);
        write(again.view(), why);
    };

    // A worker only for input of more than one block.
    const std::string_view first = reader.next();
    if (reader.done() || !give(first)) {
        convertHere(first);
        write(lines.view(), messages);
    }
    while (!out.failed()) {
        const std::string_view mine = reader.next();
        convertHere(mine);
        // Read after this process's block is converted: next() reuses its bytes.
        const std::string_view next = reader.next();
        const bool sent = give(next);
        // What the worker has from before precedes this process's block.
        if (worker.outstanding() > (sent ? 1 : 0)) {
            collect();
        }
        write(lines.view(), messages);
        if (!next.empty() && !sent) {
            convertHere(next);
            write(lines.view(), messages);
        }
        if (mine.empty()) {
            break;
        }
    }
    run.readError = reader.error();
    return run;
}

}  // namespace kelvane
