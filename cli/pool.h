// Blocks of lines converted by threads of their own, each with a mode of its
// own, their results taken in the order the blocks were given.
#pragma once

#include <atomic>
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
// next. Blocks are handed over by counters alone, never a lock: a thread
// out of work spins a little before it sleeps, and is woken only if it
// sleeps, by a thread that found more blocks waiting than threads spinning.
// On a virtual machine a wake-up or a thread's start costs more than a
// block's lines. A block's bytes stay the caller's, and in place, until it
// is released; its lines go to a slot of the pool, used again in turn, so
// the memory is that of `slots` blocks' lines, whatever the input.
class Pool {
public:
    // A thread writes its slot's lines at every line: each slot on cache
    // lines of its own.
    struct alignas(128) Slot {
        std::string_view block;
        std::size_t firstNumber = 0;
        LineBuffer lines;
        std::string messages;
        bool allConverted = true;
        bool converted = false;  // false: a thread failed it, to be converted again by the caller
        std::atomic<bool> finished{false};

        std::string_view text() const { return block; }
    };

    // A thread for each converter (as many as start: the first starts the
    // others, so that the caller pays for one start); `own` is the caller's,
    // with which it converts blocks no thread has taken while it waits.
    Pool(std::vector<Worker::Convert> converts, const Worker::Convert& own, std::size_t slots,
         std::size_t linesRoom);
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    // Each thread finishes its block and ends.
    ~Pool();

    // The threads that started; waits until every start has been tried.
    std::size_t threads();
    // Blocks sent and released, counted from the start.
    std::size_t sent() const { return sent_.load(std::memory_order_relaxed); }
    std::size_t written() const { return written_; }
    std::size_t outstanding() const { return sent() - written_; }
    bool full() const { return outstanding() == slots_.size(); }
    // Only when not full; the bytes stay where they are until released.
    void send(std::string_view block, std::size_t firstNumber);
    // Whether the oldest block is converted.
    bool ready() const;
    // The oldest block, converted: waits for it, converting blocks no
    // thread has taken meanwhile while more wait than threads run, or the
    // oldest itself if none has taken it. Only with one outstanding.
    Slot& oldest();
    // The oldest block's slot is free again.
    void release() { ++written_; }

private:
    struct Runner {
        Pool* pool;
        std::size_t index;
        Worker::Convert convert;
    };
    static void run(void* runner);
    static void convertIn(Slot& slot, const Worker::Convert& convert);
    Slot& slotOf(std::size_t sequence) { return slots_[sequence % slots_.size()]; }
    // The oldest block sent and not taken, claimed; false if there is none.
    bool claim(std::size_t& sequence);
    std::size_t waiting() const {
        return sent_.load(std::memory_order_relaxed) - taken_.load(std::memory_order_relaxed);
    }
    void finish(Slot& slot);
    // Wakes a sleeping thread if more blocks wait than threads spin or wake.
    void wakeIfBehind();
    // Wakes a thread that sleeps and is not being woken already.
    void wakeOne();

    std::vector<Slot> slots_;
    // Blocks sent and taken, counted from the start; sent_ changes in the
    // caller's thread only, taken_ in whichever thread claims a block.
    alignas(64) std::atomic<std::size_t> sent_{0};
    alignas(64) std::atomic<std::size_t> taken_{0};
    // Written (released), the caller's alone.
    std::size_t written_ = 0;
    // Threads that spin, sleep or run; idle_ and callerWaits_ change under lock_.
    alignas(64) std::atomic<unsigned> spinning_{0};
    std::atomic<unsigned> idle_{0};
    std::atomic<unsigned> waking_{0};  // woken and not yet running
    std::atomic<unsigned> running_{0};
    std::atomic<bool> callerWaits_{false};
    std::atomic<bool> stopping_{false};
    Lock lock_;
    Wakeup work_;               // a block was sent, or the pool ends
    Wakeup done_;               // the oldest block was converted
    Wakeup startsTried_;        // every start has been tried
    std::size_t started_ = 0;   // under lock_
    bool startsEnded_ = false;  // under lock_
    const Worker::Convert& own_;
    std::vector<std::unique_ptr<Runner>> runners_;
    std::vector<std::unique_ptr<Thread>> threads_;
};

}  // namespace kelvane
