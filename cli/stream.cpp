// The stream of lines: blocks, the threads or the second process, the order of output.
#include "stream.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "base/white_space.h"
#include "options.h"
#include "pool.h"
#include "raw_io.h"
#include "time/shown.h"

namespace kelvane {

bool Output::write(std::string_view bytes) {
    if (error_ == 0 && !bytes.empty()) {
        errno = 0;
        if (!writeBytes(out_, bytes)) {
            error_ = errno != 0 ? errno : EIO;
            readerGone_ = readerWentAway(error_, out_);
        }
    }
    return error_ == 0;
}

int Output::finish(std::FILE* err) const {
    // A reader that went away is no error of ours to report.
    if (error_ != 0 && !readerGone_) {
        writeBytes(err, std::string("kelvane-convert: write error: ") + std::strerror(error_) + "\n");
    }
    return error_ != 0 ? 1 : 0;
}

std::string shownText(std::u16string_view text) {
    // A CRLF line's CR is its line end, not its text.
    if (!text.empty() && text.back() == u'\r') {
        text.remove_suffix(1);
    }
    return shownValue(utf16AsUtf8(text.substr(0, 2 * (kShownCharacters + 1))));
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

long BlockReader::readUtf16(char* to, std::size_t size) {
    const bool little = encoding_ == Encoding::utf16le;
    while (decoded_.empty()) {
        // What has been read is decoded before reading more, which may wait:
        // the lines after a byte-order mark come as they arrive.
        long got = 1;
        if (raw_.size() < 2) {
            char chunk[1 << 14];
            got = in_->readSome(chunk, sizeof chunk);
            if (got < 0) {
                return -1;
            }
            raw_.append(chunk, static_cast<std::size_t>(got));
        }
        std::u16string units;
        if (pendingHigh_ != 0) {
            units.push_back(pendingHigh_);
            pendingHigh_ = 0;
        }
        const std::size_t wasPending = units.size();
        for (std::size_t k = 0; k + 1 < raw_.size(); k += 2) {
            const auto first = static_cast<unsigned char>(raw_[k]),
                       second = static_cast<unsigned char>(raw_[k + 1]);
            units.push_back(static_cast<char16_t>(little ? first | second << 8 : first << 8 | second));
        }
        raw_.erase(0, 2 * (units.size() - wasPending));
        if (got == 0) {
            if (!raw_.empty()) {
                units.push_back(u'\uFFFD');  // half a unit at the end
                raw_.clear();
            }
            if (units.empty()) {
                return 0;
            }
        } else if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF) {
            // A pair's first half waits for its second.
            pendingHigh_ = units.back();
            units.pop_back();
        }
        decoded_ = utf16AsUtf8(units);
    }
    const std::size_t n = std::min(size, decoded_.size());
    std::memcpy(to, decoded_.data(), n);
    decoded_.erase(0, n);
    return static_cast<long>(n);
}

long BlockReader::readUtf8(char* to, std::size_t size) {
    if (encoding_ == Encoding::utf8) {
        return in_->readSome(to, size);
    }
    if (encoding_ != Encoding::unknown) {
        return readUtf16(to, size);
    }
    // The first bytes: enough of them to tell a byte-order mark.
    std::size_t have = 0;
    static constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF", kLittle = "\xFF\xFE", kBig = "\xFE\xFF";
    for (;;) {
        const long got = in_->readSome(to + have, size - have);
        if (got < 0) {
            return -1;
        }
        have += static_cast<std::size_t>(got);
        const std::string_view head(to, have);
        const bool maybeMark = kUtf8Mark.starts_with(head.substr(0, 3)) ||
                               kLittle.starts_with(head.substr(0, 2)) || kBig.starts_with(head.substr(0, 2));
        if (got == 0 || have >= 3 || !maybeMark) {
            break;
        }
    }
    const std::string_view head(to, have);
    if (head.starts_with(kLittle) || head.starts_with(kBig)) {
        encoding_ = head.starts_with(kLittle) ? Encoding::utf16le : Encoding::utf16be;
        raw_.assign(head.substr(2));
        if (keepMark_) {
            decoded_.assign(kUtf8Mark);
        }
        return readUtf16(to, size);
    }
    encoding_ = Encoding::utf8;
    if (head.starts_with(kUtf8Mark) && !keepMark_) {
        std::memmove(to, to + 3, have - 3);
        have -= 3;
        if (have == 0) {
            return in_->readSome(to, size);
        }
    }
    return static_cast<long>(have);
}

bool BlockReader::moreWaiting() const {
    return !decoded_.empty() || in_->moreWaiting();
}

BlockReader::Buffer BlockReader::handOver(Buffer spare) {
    if (spare.size < bufferSize_) {
        spare = {std::unique_ptr<char[]>(new char[bufferSize_]), bufferSize_};
    }
    std::memcpy(spare.bytes.get(), buffer_.get() + taken_, end_ - taken_);
    end_ -= taken_;
    taken_ = lineEnd_ = 0;
    Buffer given{std::move(buffer_), bufferSize_};
    buffer_ = std::move(spare.bytes);
    bufferSize_ = spare.size;
    return given;
}

std::string_view BlockReader::next() {
    // The rest of a line, with no LF, to the front; the buffer keeps its size.
    std::memmove(buffer_.get(), buffer_.get() + taken_, end_ - taken_);
    end_ -= taken_;
    taken_ = lineEnd_ = 0;
    caughtUp_ = false;
    while (!ended_ && (end_ < block_ || lineEnd_ == 0)) {
        const std::size_t want = end_ < block_ ? block_ - end_ : block_;
        if (bufferSize_ < end_ + want) {
            const std::size_t size = std::max(2 * bufferSize_, end_ + want);
            std::unique_ptr<char[]> bigger(new char[size]);
            std::memcpy(bigger.get(), buffer_.get(), end_);
            buffer_ = std::move(bigger);
            bufferSize_ = size;
        }
        errno = 0;
        const long got = readUtf8(buffer_.get() + end_, want);
        if (got <= 0) {
            if (got < 0) {
                error_ = errno != 0 ? errno : EIO;
            }
            ended_ = true;
            break;
        }
        // Only the new bytes are searched: a long line is not scanned again.
        const std::size_t lf =
            std::string_view(buffer_.get() + end_, static_cast<std::size_t>(got)).rfind('\n');
        if (lf != std::string_view::npos) {
            lineEnd_ = end_ + lf + 1;
        }
        end_ += static_cast<std::size_t>(got);
        // All there is for now: its lines are answered before the next wait.
        if (static_cast<std::size_t>(got) < want && lineEnd_ != 0 && !moreWaiting()) {
            caughtUp_ = true;
            break;
        }
    }
    taken_ = ended_ ? end_ : lineEnd_;
    return std::string_view(buffer_.get(), taken_);
}

namespace {

// Room for a block's usual lines, so that they seldom move.
constexpr std::size_t kLinesRoom = 4 * BlockReader::kBlock;
// The blocks read for threads, and what a thread takes at a time: a
// quarter of a block. Each piece costs the reading thread a hand-over and a
// write, each block a read; each slot's pages are first touched once, at
// 10 µs a page on a virtual machine. So blocks start small, and once a
// stream has proved long they grow: its reads and writes, a few µs each on
// a virtual machine, then cost the reading thread, on which all wait, more
// than the pages. Measured on log lines: 64 KiB are best to 1,000,000
// (19.0 ms against 26.1 for 256 KiB), 256 KiB on 10,000,000 (0.26 s
// against 0.35 to 0.53 with --dates); under Wine, whose reads and writes
// cost several times more, 256 KiB from the start (230 ms against 170 on
// 10,000,000 lines).
#ifdef _WIN32
constexpr std::size_t kThreadBlock = 4 * BlockReader::kBlock;
#else
constexpr std::size_t kThreadBlock = BlockReader::kBlock;
#endif
constexpr std::size_t kLongBlock = 4 * BlockReader::kBlock;

// Each block goes to the pool's threads in the reader's own buffer, which
// is handed over to stay until the block's last piece is written; the
// reading thread converts pieces itself only as Pool::oldest() says.
// Results are written in the input's order, each as soon as it and those
// before it are in. The pool starts with the first block that more input
// follows at once.
Run convertByThreads(Input& in, const Worker::Convert& convert, unsigned threads, const Sharing& sharing,
                     Output& out, std::FILE* err, bool keepMark, std::size_t firstNumber) {
    const std::function<Worker::Convert()>& forThread = sharing.forThread;
    auto settled = [&](std::size_t firstNumber) { return !sharing.settle || sharing.settle(firstNumber); };
    Run run;
    BlockReader reader(in, keepMark, kThreadBlock);
    std::size_t number = firstNumber;  // the next block's first line
    auto write = [&](std::string_view bytes, const std::string& why) {
        out.write(bytes);
        writeBytes(err, why);
    };
    LineBuffer mine(kLinesRoom);
    std::string mineWhy;
    // The buffers of blocks in flight, each until its last piece (counted
    // from the start) is written, and those free again: declared before the
    // pool, so that its threads have ended before they go.
    std::deque<std::pair<BlockReader::Buffer, std::size_t>> held;
    std::vector<BlockReader::Buffer> spare;
    std::unique_ptr<Pool> pool;
    std::size_t read = 0;  // bytes of lines handed on
    auto writeOldest = [&] {
        Pool::Slot& slot = pool->oldest();
        if (!slot.converted || !settled(slot.firstNumber)) {
            slot.lines.clear();
            slot.messages.clear();
            slot.allConverted = convert(slot.text(), slot.firstNumber, slot.lines, slot.messages);
            settled(slot.firstNumber);  // converted from the state settled: holds
        }
        run.allConverted &= slot.allConverted;
        write(slot.lines.view(), slot.messages);
        pool->release();
        while (!held.empty() && held.front().second <= pool->written()) {
            spare.push_back(std::move(held.front().first));
            held.pop_front();
        }
    };

    while (!out.failed()) {
        const std::string_view block = reader.next();
        if (block.empty()) {
            break;
        }
        if (sharing.observe) {
            sharing.observe(block);
        }
        // All the input had for now, or its last: what precedes it, then
        // its own lines, are written before the next wait.
        if (reader.caughtUp() || reader.done()) {
            while (pool != nullptr && pool->outstanding() != 0 && !out.failed()) {
                writeOldest();
            }
            mine.clear();
            mineWhy.clear();
            run.allConverted &= convert(block, number, mine, mineWhy);
            settled(number);
            number += linesIn(block);
            write(mine.view(), mineWhy);
            continue;
        }
        if (pool == nullptr) {
            // The reading thread is one of those that convert.
            std::vector<Worker::Convert> converts;
            for (unsigned k = 1; k < threads; ++k) {
                converts.push_back(forThread());
            }
            // Two blocks a thread: each has its next while the oldest waits to be written.
            pool = std::make_unique<Pool>(std::move(converts), convert, 2 * std::size_t{threads} + 2,
                                          kThreadBlock);
        }
        // In pieces of whole lines: the blocks in flight, and the pages
        // they touch, are a quarter of the size.
        const std::size_t piece = reader.block() / 4;
        for (std::size_t start = 0; start < block.size() && !out.failed();) {
            std::size_t end = block.size();
            if (block.size() - start > piece) {
                const void* lf =
                    std::memchr(block.data() + start + piece - 1, '\n', block.size() - (start + piece - 1));
                end = lf == nullptr
                          ? block.size()
                          : static_cast<std::size_t>(static_cast<const char*>(lf) - block.data()) + 1;
            }
            const std::string_view piece = block.substr(start, end - start);
            start = end;
            while (pool->full() && !out.failed()) {
                writeOldest();
            }
            pool->send(piece, number);
            number += linesIn(piece);
            while (pool->ready() && !out.failed()) {
                writeOldest();
            }
        }
        BlockReader::Buffer next;
        if (!spare.empty()) {
            next = std::move(spare.back());
            spare.pop_back();
        }
        held.emplace_back(reader.handOver(std::move(next)), pool->sent());
        read += block.size();
        if (sharing.longFrom != 0 && read >= sharing.longFrom) {
            reader.setBlock(kLongBlock);
        }
    }
    while (pool != nullptr && pool->outstanding() != 0 && !out.failed()) {
        writeOldest();
    }
    run.readError = reader.error();
    run.readFailure = reader.failure();
    run.nextNumber = number;
    return run;
}

}  // namespace

unsigned threadsToUse(unsigned asked, unsigned cores, std::int64_t bytesLeft) {
    if (asked != 0) {
        return asked;
    }
    return bytesLeft >= 0 && bytesLeft < kThreadsFrom ? 1 : std::min(cores, kMostThreads);
}

// A block goes to the worker when it has room, else this process converts
// it: the worker so takes the larger share when this process is busy
// reading and writing. Results are written in the input's order, each as
// soon as it and those before it are in, without waiting for the worker.
Run convertStream(std::FILE* in, const Worker::Convert& convert, std::size_t mostLineBytes, Output& out,
                  std::FILE* err, bool keepMark, const Sharing& sharing) {
    const std::unique_ptr<Input> input = Input::asItIs(in);
    return convertStream(*input, convert, mostLineBytes, out, err, keepMark, sharing);
}

Run convertStream(Input& in, const Worker::Convert& convert, std::size_t mostLineBytes, Output& out,
                  std::FILE* err, bool keepMark, const Sharing& sharing, std::size_t firstNumber) {
    // The second process, for a mode that threads cannot share, takes any length.
    const unsigned threads =
        threadsToUse(sharing.threads, defaultThreads(), sharing.forThread ? in.bytesLeft() : -1);
    if (threads > 1 && sharing.forThread) {
        return convertByThreads(in, convert, threads, sharing, out, err, keepMark, firstNumber);
    }
    Run run;
    BlockReader reader(in, keepMark);
    Worker worker(BlockReader::kBlock, (BlockReader::kBlock + 1) * mostLineBytes);
    std::size_t number = firstNumber;  // the next block's first line
    auto write = [&](std::string_view bytes, const std::string& why) {
        out.write(bytes);
        writeBytes(err, why);
    };

    // Blocks converted or sent and not yet written, oldest first: the
    // worker's, or one of this process's own results, kept in a ring.
    std::deque<bool> toWrite;  // true: the worker's
    std::array<LineBuffer, 2> mine{LineBuffer(kLinesRoom), LineBuffer(kLinesRoom)};
    std::array<std::string, 2> mineWhy;
    std::size_t mineOldest = 0, mineHeld = 0;
    Worker::Result result;
    auto writeOldest = [&] {
        const bool workers = toWrite.front();
        toWrite.pop_front();
        if (!workers) {
            write(mine[mineOldest].view(), mineWhy[mineOldest]);
            mineOldest = (mineOldest + 1) % mine.size();
            --mineHeld;
        } else if (worker.receive(result)) {
            run.allConverted &= result.allConverted;
            write(result.lines, result.messages);
        } else {
            // The worker failed it: converted here, as it was sent.
            LineBuffer again;
            std::string why;
            run.allConverted &= convert(result.block, result.firstNumber, again, why);
            write(again.view(), why);
        }
    };
    auto writeReady = [&] {
        while (!toWrite.empty() && (!toWrite.front() || worker.ready())) {
            writeOldest();
        }
    };
    auto convertHere = [&](std::string_view block) {
        while (mineHeld == mine.size()) {
            writeOldest();  // waits for the worker's block before them
        }
        const std::size_t slot = (mineOldest + mineHeld) % mine.size();
        mine[slot].clear();
        mineWhy[slot].clear();
        run.allConverted &= convert(block, number, mine[slot], mineWhy[slot]);
        if (sharing.settle) {
            sharing.settle(number);  // in order here: no second process shares such a mode
        }
        number += linesIn(block);
        ++mineHeld;
        toWrite.push_back(false);
    };
    // False if the worker did not take the block.
    auto give = [&](std::string_view block) {
        if (threads == 1 || !worker.available(convert) || !worker.canTake(block.size()) ||
            !worker.send(block, number)) {
            return false;
        }
        number += linesIn(block);
        toWrite.push_back(true);
        return true;
    };

    while (!out.failed()) {
        const std::string_view block = reader.next();
        if (block.empty()) {
            break;
        }
        if (sharing.observe) {
            sharing.observe(block);
        }
        // A block that was all the input had for now, or its last: what
        // precedes it, then its own lines, are written before the next wait.
        // A worker only for blocks that more input follows at once.
        if (reader.caughtUp() || reader.done()) {
            convertHere(block);
            while (!toWrite.empty()) {
                writeOldest();
            }
            continue;
        }
        writeReady();
        if (!give(block)) {
            convertHere(block);
            writeReady();
        }
    }
    while (!toWrite.empty() && !out.failed()) {
        writeOldest();
    }
    run.readError = reader.error();
    run.readFailure = reader.failure();
    run.nextNumber = number;
    return run;
}

}  // namespace kelvane
