// Another thread for one piece of work at a time, on POSIX and Windows alike.
#pragma once

#include <exception>
#include <functional>
#include <memory>

namespace kelvane {

class Worker {
public:
    Worker();
    ~Worker();  // waits for work still running
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Runs `work` on another thread; false when no thread could be made
    // (the caller then does the work itself).
    bool start(std::function<void()> work);
    // Waits for the work; rethrows what it threw.
    void join();

    // How many threads the machine runs at once (1 when it does not say).
    static unsigned concurrency();

private:
    struct Thread;
    std::unique_ptr<Thread> thread_;
    std::function<void()> work_;
    std::exception_ptr thrown_;
    void run() noexcept;
};

}  // namespace kelvane
