// Threads that convert blocks, and the order their results are taken in.
#include "pool.h"

#include <chrono>

namespace kelvane {

namespace {

// How long a thread out of work spins before it sleeps: several blocks'
// hand-overs, so that the threads the reading thread keeps busy never
// sleep, and a few wake-ups' worth (each 50 to 100 µs on a virtual machine).
constexpr auto kSpin = std::chrono::microseconds(200);
// The reading thread, on which all others wait, spins longer.
constexpr auto kCallerSpin = std::chrono::microseconds(2000);

// Spins until `done` holds or the time is up; what `done` last said.
template <typename Done>
bool spinUntil(Done done, std::chrono::microseconds most = kSpin) {
    if (done()) {
        return true;
    }
    const auto until = std::chrono::steady_clock::now() + most;
    for (;;) {
        // The clock is read once in a while: it costs more than a pause.
        for (int k = 0; k < 32; ++k) {
            pauseBriefly();
            if (done()) {
                return true;
            }
        }
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
    }
}

}  // namespace

Pool::Pool(std::vector<Worker::Convert> converts, const Worker::Convert& own, std::size_t slots,
           std::size_t linesRoom)
    : slots_(slots), own_(own) {
    for (Slot& slot : slots_) {
        slot.lines = LineBuffer(linesRoom);
    }
    for (std::size_t k = 0; k < converts.size(); ++k) {
        runners_.push_back(std::make_unique<Runner>(Runner{this, k, std::move(converts[k])}));
        threads_.push_back(std::make_unique<Thread>());
    }
    // A start costs the starting thread 0.2 to 0.5 ms on a virtual machine:
    // the reading thread pays for the first only, which starts the others.
    // The first thread counts the starts, its own among them.
    if (threads_.empty() || !threads_.front()->start(&Pool::run, runners_.front().get())) {
        Held held(lock_);
        startsEnded_ = true;
    }
}

Pool::~Pool() {
    {
        Held held(lock_);
        stopping_.store(true);
    }
    work_.wakeAll();
    // The first thread first: it has started the others, or failed to,
    // before it is joined.
    for (std::unique_ptr<Thread>& thread : threads_) {
        thread->join();
    }
}

std::size_t Pool::threads() {
    Held held(lock_);
    while (!startsEnded_) {
        startsTried_.wait(lock_);
    }
    return started_;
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

bool Pool::claim(std::size_t& sequence) {
    std::size_t taken = taken_.load(std::memory_order_relaxed);
    // Sequentially consistent, as send()'s store: a thread that has raised
    // idle_ or lowered waking_ before this sees what was sent before the
    // sender read them. It also makes the slot's bytes seen.
    while (taken < sent_.load()) {
        if (taken_.compare_exchange_weak(taken, taken + 1, std::memory_order_relaxed)) {
            sequence = taken;
            return true;
        }
    }
    return false;
}

void Pool::finish(Slot& slot) {
    // Sequentially consistent with callerWaits_: either the caller sees the
    // block finished, or this thread sees it asleep (or about to be).
    slot.finished.store(true);
    if (callerWaits_.load()) {
        Held held(lock_);
        done_.wakeOne();
    }
}

void Pool::wakeIfBehind() {
    // Sequentially consistent with idle_, as in finish(): a thread that
    // goes to sleep after this looks for blocks once more first.
    if (idle_.load() > waking_.load(std::memory_order_relaxed) &&
        sent_.load() - taken_.load() > spinning_.load() + waking_.load(std::memory_order_relaxed)) {
        wakeOne();
    }
}

void Pool::wakeOne() {
    // Under the lock, idle_ is the threads that wait: one not yet woken is.
    Held held(lock_);
    if (idle_.load(std::memory_order_relaxed) > waking_.load(std::memory_order_relaxed)) {
        waking_.fetch_add(1, std::memory_order_relaxed);
        work_.wakeOne();
    }
}

void Pool::run(void* argument) {
    const Runner& runner = *static_cast<Runner*>(argument);
    Pool& pool = *runner.pool;
    pool.running_.fetch_add(1);
    if (runner.index == 0) {
        // None more once the pool ends: a start costs more than a small
        // stream's lines, and each is joined.
        std::size_t k = 1;
        for (; k < pool.threads_.size() && !pool.stopping_.load(std::memory_order_relaxed); ++k) {
            if (!pool.threads_[k]->start(&Pool::run, pool.runners_[k].get())) {
                break;  // those started share the work
            }
        }
        Held held(pool.lock_);
        pool.started_ = k;
        pool.startsEnded_ = true;
        pool.startsTried_.wakeAll();
    }
    for (;;) {
        std::size_t sequence = 0;
        bool got = pool.claim(sequence);
        if (!got) {
            pool.spinning_.fetch_add(1);
            spinUntil([&] {
                return (got = pool.claim(sequence)) || pool.stopping_.load(std::memory_order_relaxed);
            });
            pool.spinning_.fetch_sub(1);
        }
        if (!got) {
            Held held(pool.lock_);
            pool.idle_.fetch_add(1);
            // Looked for after idle_ is raised: a block sent before a
            // sender read idle_ is found here, one sent after wakes this thread.
            while (!pool.stopping_.load() && !(got = pool.claim(sequence))) {
                pool.work_.wait(pool.lock_);
                if (pool.waking_.load() != 0) {
                    pool.waking_.fetch_sub(1);
                }
            }
            pool.idle_.fetch_sub(1);
            if (!got) {
                return;
            }
        }
        // More waiting: another thread is woken by this one, not by the
        // reading thread, which has to read.
        pool.wakeIfBehind();
        Slot& slot = pool.slotOf(sequence);
        convertIn(slot, runner.convert);
        pool.finish(slot);
    }
}

void Pool::send(std::string_view block, std::size_t firstNumber) {
    const std::size_t sequence = sent_.load(std::memory_order_relaxed);
    Slot& slot = slotOf(sequence);
    slot.block = block;
    slot.firstNumber = firstNumber;
    slot.finished.store(false, std::memory_order_relaxed);
    sent_.store(sequence + 1);  // sequentially consistent with idle_, as in finish()
    // A thread that spins takes it, and one that converts looks for it when
    // done, waking others if more wait: the reading thread wakes one only
    // when all sleep.
    if (spinning_.load() == 0 && idle_.load() == running_.load() && waking_.load() == 0) {
        wakeOne();
    }
}

bool Pool::ready() const {
    return outstanding() != 0 && slots_[written_ % slots_.size()].finished.load(std::memory_order_acquire);
}

Pool::Slot& Pool::oldest() {
    Slot& oldest = slotOf(written_);
    // The caller converts a block only while more wait than threads run
    // (it is the one that reads, and a block of its own is one it does not
    // hand on meanwhile), or when the oldest is not taken: then no thread
    // is at work, and that is the block waited for.
    auto mayConvert = [&] {
        return waiting() > running_.load(std::memory_order_relaxed) ||
               taken_.load(std::memory_order_relaxed) == written_;
    };
    while (!oldest.finished.load(std::memory_order_acquire)) {
        std::size_t sequence = 0;
        if (mayConvert() && claim(sequence)) {
            Slot& slot = slotOf(sequence);
            convertIn(slot, own_);
            slot.finished.store(true, std::memory_order_release);
            continue;
        }
        if (spinUntil([&] { return oldest.finished.load(std::memory_order_acquire) || mayConvert(); },
                      kCallerSpin)) {
            continue;
        }
        Held held(lock_);
        callerWaits_.store(true);
        while (!oldest.finished.load()) {
            done_.wait(lock_);
        }
        callerWaits_.store(false);
        break;
    }
    return oldest;
}

}  // namespace kelvane
