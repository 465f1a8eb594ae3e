// Threads that convert blocks, and the order their results are taken in.
#include "pool.h"

#include <cstring>

namespace kelvane {

Pool::Pool(std::vector<Worker::Convert> converts, const Worker::Convert& own, std::size_t slots,
           std::size_t linesRoom)
    : slots_(slots), own_(own) {
    for (Slot& slot : slots_) {
        slot.lines = LineBuffer(linesRoom);
    }
    for (Worker::Convert& convert : converts) {
        auto runner = std::make_unique<Runner>(Runner{this, std::move(convert)});
        auto thread = std::make_unique<Thread>();
        if (!thread->start(&Pool::run, runner.get())) {
            break;  // those started share the work, and the caller converts too
        }
        runners_.push_back(std::move(runner));
        threads_.push_back(std::move(thread));
    }
}

Pool::~Pool() {
    {
        Held held(lock_);
        stopping_ = true;
    }
    work_.wakeAll();
    for (std::unique_ptr<Thread>& thread : threads_) {
        thread->join();
    }
}

void Pool::convertIn(Slot& slot, const Worker::Convert& convert) {
    slot.lines.clear();
    slot.messages.clear();
    try {
        slot.allConverted = convert(slot.text(), slot.firstNumber, slot.lines, slot.messages);
        slot.converted = true;
    } catch (...) {
        // Out of memory, most likely: the caller tries again in its own
        // thread, where a failure ends the program as it would without threads.
        slot.converted = false;
    }
}

void Pool::run(void* argument) {
    const Runner& runner = *static_cast<Runner*>(argument);
    Pool& pool = *runner.pool;
    Held held(pool.lock_);
    for (;;) {
        while (!pool.stopping_ && pool.taken_ == pool.sent_) {
            pool.work_.wait(pool.lock_);
        }
        if (pool.stopping_) {
            return;
        }
        const std::size_t sequence = pool.taken_++;
        Slot& slot = pool.slotOf(sequence);
        pool.lock_.unlock();
        convertIn(slot, runner.convert);
        pool.lock_.lock();
        slot.finished = true;
        // The caller waits for the oldest only.
        if (sequence == pool.written_) {
            pool.done_.wakeOne();
        }
    }
}

void Pool::send(std::string_view block, std::size_t firstNumber) {
    Slot& slot = slotOf(sent_);
    if (slot.blockCapacity < block.size()) {
        slot.block.reset(new char[block.size()]);  // uninitialized: its pages are first touched by the copy
        slot.blockCapacity = block.size();
    }
    if (!block.empty()) {
        std::memcpy(slot.block.get(), block.data(), block.size());
    }
    slot.blockSize = block.size();
    slot.firstNumber = firstNumber;
    slot.finished = false;
    {
        Held held(lock_);
        ++sent_;
    }
    work_.wakeOne();
}

bool Pool::ready() {
    if (outstanding() == 0) {
        return false;
    }
    Held held(lock_);
    return slotOf(written_).finished;
}

Pool::Slot& Pool::oldest() {
    Slot& oldest = slotOf(written_);
    Held held(lock_);
    while (!oldest.finished) {
        if (taken_ < sent_) {
            const std::size_t sequence = taken_++;
            Slot& slot = slotOf(sequence);
            lock_.unlock();
            convertIn(slot, own_);
            lock_.lock();
            slot.finished = true;
            continue;
        }
        done_.wait(lock_);
    }
    return oldest;
}

void Pool::release() {
    // Only this thread changes written_; the threads read it under the lock.
    Held held(lock_);
    ++written_;
}

}  // namespace kelvane
