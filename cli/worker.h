// A second process that converts blocks of lines while this one converts others.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "line_buffer.h"

namespace kelvane {

// A process, not a thread: glibc's local time takes one lock for the whole
// process and writes its globals on every call, so two threads mostly wait
// on each other. The worker gets a copy of this process as it stands when
// started (options, zone, caches) and converts by the same function.
//
// Up to two blocks at a time, so that the next is there when it finishes
// one; results come back in the order sent. Any failure (no fork, the
// worker gone) gives each block not yet received back to the caller to
// convert itself; the worker then stays unused.
class Worker {
public:
    // Converts a block of lines (first numbered `firstNumber`) into `lines`
    // and `messages`; false when a line had no result.
    using Convert = std::function<bool(std::string_view block, std::size_t firstNumber, LineBuffer& lines,
                                       std::string& messages)>;

    struct Result {
        std::size_t firstNumber = 0;  // as sent
        // With a result: its lines, until the block after the next is sent.
        std::string_view lines;
        std::string messages;
        bool allConverted = true;
        // Without one: the block as sent, to be converted by the caller.
        std::string_view block;
    };

    static constexpr std::size_t kSlots = 2;

    // Blocks of at most `blockCapacity` bytes whose lines take at most
    // `linesCapacity` bytes.
    Worker(std::size_t blockCapacity, std::size_t linesCapacity);
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker();

    // Starts the worker on first use; false if there is none (or no more).
    bool available(const Convert& convert);
    // Whether send() may take a block of this size now.
    bool canTake(std::size_t size) const;
    // False if the block was not taken (it is then the caller's).
    bool send(std::string_view block, std::size_t firstNumber);
    // Blocks sent and not yet received.
    std::size_t outstanding() const { return outstanding_; }
    // Whether receive() would return without waiting: the oldest block's
    // reply is in, or the worker is gone.
    bool ready() const;
    // The oldest outstanding block's result: true with its lines, or false
    // with the block itself (and no worker from then on).
    bool receive(Result& result);

    // For tests: the worker's process ends as if it had crashed.
    void killForTest();

private:
    void stop();
    char* blockOf(std::size_t slot) const;
    char* linesOf(std::size_t slot) const;

    std::size_t blockCapacity_, linesCapacity_;
    bool tried_ = false;
    char* shared_ = nullptr;  // each slot's block, then each slot's lines
    std::size_t oldest_ = 0, outstanding_ = 0;
    std::array<std::size_t, kSlots> sentSizes_{}, sentNumbers_{};
    int pid_ = -1;
    int socket_ = -1;  // this process's end: requests out, replies in
};

}  // namespace kelvane
