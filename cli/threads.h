// Threads, a lock and its wake-ups, the few the stream needs: Win32's on
// Windows, where the 32-bit release's thread model leaves std::thread out.
#pragma once

#include <memory>

namespace kelvane {

class Lock {
public:
    Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock();
    void lock();
    void unlock();

private:
    friend class Wakeup;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Held for a scope.
class Held {
public:
    explicit Held(Lock& lock) : lock_(lock) { lock_.lock(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { lock_.unlock(); }

private:
    Lock& lock_;
};

// Waits of threads holding a lock, until another wakes them. A wake-up may
// also come unasked: a waiter checks what it waits for again.
class Wakeup {
public:
    Wakeup();
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;
    ~Wakeup();
    void wait(Lock& held);
    void wakeOne();
    void wakeAll();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class Thread {
public:
    Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    ~Thread();  // joins
    // False if none could be started.
    bool start(void (*run)(void*), void* argument);
    void join();

    struct Impl;  // the platform's

private:
    std::unique_ptr<Impl> impl_;
};

// A moment's pause in a thread that spins, waiting for another.
inline void pauseBriefly() {
#if defined(__i386__) || defined(__x86_64__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// The cores this process may run on (its affinity), at least 1.
unsigned coresAvailable();

// Threads when --threads does not say: one a core, but one on the 32-bit
// Windows build, whose threads could not be run where it is tested (Wine's
// 32-bit half under qemu-i386 runs no program of several threads).
unsigned defaultThreads();

}  // namespace kelvane
