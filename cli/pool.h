// Blocks of lines converted by threads of their own, each with a mode of its
// own, their results taken in the order the blocks were given.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "line_buffer.h"
#include "threads.h"
#include "worker.h"

namespace kelvane {

// A thread takes the oldest block not yet taken, converts it and takes the
// next: the lock is taken twice a block, never for a line. A block's bytes
// are copied into a slot of the pool; slots are used again in turn, so the
// memory is that of `slots` blocks and their lines, whatever the input.
class Pool {
public:
    // A thread writes its slot's lines at every line: each slot on cache
    // lines of its own.
    struct alignas(128) Slot {
        std::unique_ptr<char[]> block;
        std::size_t blockCapacity = 0, blockSize = 0;
        std::size_t firstNumber = 0;
        LineBuffer lines;
        std::string messages;
        bool allConverted = true;
        bool converted = false;  // false: a thread failed it, to be converted again by the caller
        bool finished = false;   // under the lock

        std::string_view text() const { return std::string_view(block.get(), blockSize); }
    };

    // A thread for each converter (as many as start); `own` is the caller's,
    // with which it converts blocks no thread has taken while it waits.
    Pool(std::vector<Worker::Convert> converts, const Worker::Convert& own, std::size_t slots,
         std::size_t linesRoom);
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    // Each thread finishes its block and ends.
    ~Pool();

    std::size_t threads() const { return threads_.size(); }
    std::size_t outstanding() const { return sent_ - written_; }
    bool full() const { return outstanding() == slots_.size(); }
    // Only when not full.
    void send(std::string_view block, std::size_t firstNumber);
    // Whether the oldest block is converted.
    bool ready();
    // The oldest block, converted: waits for it, converting blocks no
    // thread has taken meanwhile. Only with one outstanding.
    Slot& oldest();
    // The oldest block's slot is free again.
    void release();

private:
    struct Runner {
        Pool* pool;
        Worker::Convert convert;
    };
    static void run(void* runner);
    static void convertIn(Slot& slot, const Worker::Convert& convert);
    Slot& slotOf(std::size_t sequence) { return slots_[sequence % slots_.size()]; }

    Lock lock_;
    Wakeup work_;  // a block was sent, or the pool ends
    Wakeup done_;  // the oldest block was converted
    std::vector<Slot> slots_;
    // Blocks sent, taken by a thread, and written (released), all counted
    // from the start; sent_ and written_ change in the caller's thread only.
    std::size_t sent_ = 0, taken_ = 0, written_ = 0;
    bool stopping_ = false;
    const Worker::Convert& own_;
    std::vector<std::unique_ptr<Runner>> runners_;
    std::vector<std::unique_ptr<Thread>> threads_;
};

}  // namespace kelvane
