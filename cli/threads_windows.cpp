// Win32's threads, slim locks and condition variables.
#include <windows.h>

#include <new>

#include "threads.h"

namespace kelvane {

// Puts the lock, wake-up and thread classes onto Win32 calls, with the system objects held in
// heap-allocated Impls. Wakeup::wait() reaches into the Lock's Impl, so waiting and locking share
// one SRWLOCK. Thread::start() passes its Impl to threadMain, which reads the function and
// argument from it, so join() waits for the thread before freeing it; a second start() needs a
// join() first.
struct Lock::Impl {
    SRWLOCK lock = SRWLOCK_INIT;
};
Lock::Lock() : impl_(new Impl) {}
Lock::~Lock() = default;
// Not recursive: a thread that locks again while holding it deadlocks on itself.
void Lock::lock() {
    ::AcquireSRWLockExclusive(&impl_->lock);
}
void Lock::unlock() {
    ::ReleaseSRWLockExclusive(&impl_->lock);
}

struct Wakeup::Impl {
    CONDITION_VARIABLE condition = CONDITION_VARIABLE_INIT;
};
Wakeup::Wakeup() : impl_(new Impl) {}
Wakeup::~Wakeup() = default;
// The caller must hold the lock exclusively, as flags 0 says; it is released for the sleep and
// held again on return.
void Wakeup::wait(Lock& held) {
    ::SleepConditionVariableSRW(&impl_->condition, &held.impl_->lock, INFINITE, 0);
}
void Wakeup::wakeOne() {
    ::WakeConditionVariable(&impl_->condition);
}
void Wakeup::wakeAll() {
    ::WakeAllConditionVariable(&impl_->condition);
}

struct Thread::Impl {
    HANDLE handle = nullptr;
    void (*run)(void*) = nullptr;
    void* argument = nullptr;
};

namespace {
// 32-bit Windows starts a thread on a stack aligned to 4 bytes only; the
// code it calls keeps SSE2 values on the stack at 16.
#ifdef __i386__
__attribute__((force_align_arg_pointer))
#endif
DWORD WINAPI
threadMain(void* impl) {
    auto* self = static_cast<Thread::Impl*>(impl);
    self->run(self->argument);
    return 0;
}
}  // namespace

Thread::Thread() = default;
Thread::~Thread() {
    join();
}
bool Thread::start(void (*run)(void*), void* argument) {
    // With nothrow, lack of memory gives false like a failed CreateThread, not an exception.
    impl_.reset(new (std::nothrow) Impl{nullptr, run, argument});
    if (impl_ == nullptr) {
        return false;
    }
    impl_->handle = ::CreateThread(nullptr, 0, threadMain, impl_.get(), 0, nullptr);
    if (impl_->handle == nullptr) {
        impl_.reset();
        return false;
    }
    return true;
}
void Thread::join() {
    if (impl_ != nullptr && impl_->handle != nullptr) {
        ::WaitForSingleObject(impl_->handle, INFINITE);
        ::CloseHandle(impl_->handle);
    }
    impl_.reset();
}

unsigned coresAvailable() {
    DWORD_PTR process = 0, system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0) {
        unsigned count = 0;
        // Each round clears the lowest set bit: 1011 becomes 1010, 1000, then 0, a count of 3.
        for (; process != 0; process &= process - 1) {
            ++count;
        }
        return count;
    }
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}

unsigned defaultThreads() {
#ifdef _WIN64
    return coresAvailable();
#else
    return 1;
#endif
}

}  // namespace kelvane
