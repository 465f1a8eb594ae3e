// A second process that converts blocks of lines while this one converts others.
#pragma once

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
// One block at a time: send() it, then receive() its result. Any failure
// (no fork, the worker gone) makes the caller convert the block itself; the
// worker then stays unused.
class Worker {
public:
    // Converts a block of lines (first numbered `firstNumber`) into `lines`
    // and `messages`; false when a line had no result.
    using Convert = std::function<bool(std::string_view block, std::size_t firstNumber, LineBuffer& lines,
                                       std::string& messages)>;

    struct Result {
        std::string_view lines;  // valid until the next send()
        std::string messages;
        bool allConverted = true;
    };

    // Blocks of at most `blockCapacity` bytes whose lines take at most
    // `linesCapacity` bytes.
    Worker(std::size_t blockCapacity, std::size_t linesCapacity);
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker();

    // Starts the worker on first use; false if there is none (or no more).
    bool available(const Convert& convert);
    std::size_t blockCapacity() const { return blockCapacity_; }
    // False if the worker could not take the block.
    bool send(std::string_view block, std::size_t firstNumber);
    // The block as sent: for converting it here when receive() fails.
    std::string_view sentBlock() const;
    // False if the worker gave no result; it is then unused from now on.
    bool receive(Result& result);

    // For tests: the worker's process ends as if it had crashed.
    void killForTest();

private:
    void stop();

    std::size_t blockCapacity_, linesCapacity_;
    bool tried_ = false;
    char* shared_ = nullptr;  // the block, then its lines
    std::size_t sentSize_ = 0;
    int pid_ = -1;
    int socket_ = -1;  // this process's end: requests out, replies in
};

}  // namespace kelvane
