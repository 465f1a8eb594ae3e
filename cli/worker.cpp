// Another thread for one piece of work at a time, on POSIX and Windows alike.
#include "worker.h"

#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <system_error>
#include <thread>
#endif

namespace kelvane {

#ifdef _WIN32
// The 32-bit build's run-time has no std::thread; the system's own thread.
struct Worker::Thread {
    HANDLE handle = nullptr;
    static DWORD WINAPI entry(void* worker) {
        static_cast<Worker*>(worker)->run();
        return 0;
    }
    bool start(Worker* worker) {
        handle = ::CreateThread(nullptr, 0, &entry, worker, 0, nullptr);
        return handle != nullptr;
    }
    void join() {
        ::WaitForSingleObject(handle, INFINITE);
        ::CloseHandle(handle);
        handle = nullptr;
    }
};

unsigned Worker::concurrency() {
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? static_cast<unsigned>(info.dwNumberOfProcessors) : 1;
}
#else
struct Worker::Thread {
    std::thread thread;
    bool start(Worker* worker) {
        try {
            thread = std::thread([worker] { worker->run(); });
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }
    void join() { thread.join(); }
};

unsigned Worker::concurrency() {
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? n : 1;
}
#endif

Worker::Worker() : thread_(std::make_unique<Thread>()) {}

Worker::~Worker() {
    if (work_) {
        thread_->join();
    }
}

bool Worker::start(std::function<void()> work) {
    work_ = std::move(work);
    thrown_ = nullptr;
    if (!thread_->start(this)) {
        work_ = nullptr;
        return false;
    }
    return true;
}

void Worker::join() {
    if (!work_) {
        return;
    }
    thread_->join();
    work_ = nullptr;
    if (thrown_) {
        std::rethrow_exception(std::exchange(thrown_, nullptr));
    }
}

// No exception may leave a thread: it goes back to join().
void Worker::run() noexcept {
    try {
        work_();
    } catch (...) {
        thrown_ = std::current_exception();
    }
}

}  // namespace kelvane
