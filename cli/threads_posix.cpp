// Threads of the C++ library on POSIX systems.
#include <sched.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "threads.h"

namespace kelvane {

struct Lock::Impl {
    std::mutex mutex;
};
Lock::Lock() : impl_(new Impl) {}
Lock::~Lock() = default;
void Lock::lock() {
    impl_->mutex.lock();
}
void Lock::unlock() {
    impl_->mutex.unlock();
}

struct Wakeup::Impl {
    std::condition_variable condition;
};
Wakeup::Wakeup() : impl_(new Impl) {}
Wakeup::~Wakeup() = default;
void Wakeup::wait(Lock& held) {
    // The lock stays the caller's: only lent for the wait.
    std::unique_lock<std::mutex> lent(held.impl_->mutex, std::adopt_lock);
    impl_->condition.wait(lent);
    lent.release();
}
void Wakeup::wakeOne() {
    impl_->condition.notify_one();
}
void Wakeup::wakeAll() {
    impl_->condition.notify_all();
}

struct Thread::Impl {
    std::thread thread;
};
Thread::Thread() = default;
Thread::~Thread() {
    join();
}
bool Thread::start(void (*run)(void*), void* argument) {
    try {
        impl_.reset(new Impl{std::thread(run, argument)});
        return true;
    } catch (...) {
        impl_.reset();
        return false;  // no thread, or no memory for one
    }
}
void Thread::join() {
    if (impl_ != nullptr && impl_->thread.joinable()) {
        impl_->thread.join();
    }
    impl_.reset();
}

unsigned coresAvailable() {
    // taskset and cgroups' cpusets narrow it; hardware_concurrency would not.
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        return count > 0 ? static_cast<unsigned>(count) : 1;
    }
    const unsigned all = std::thread::hardware_concurrency();
    return all > 0 ? all : 1;
}

unsigned defaultThreads() {
    return coresAvailable();
}

}  // namespace kelvane
