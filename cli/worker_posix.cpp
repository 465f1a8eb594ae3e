// The worker as a forked process, with the block and its lines in shared memory.
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "worker.h"

namespace kelvane {
namespace {

struct Request {
    std::uint64_t size;
    std::uint64_t firstNumber;
};

struct Reply {
    std::uint64_t linesSize;
    std::uint64_t messagesSize;
    std::uint8_t allConverted;
    std::uint8_t done;  // 0: the lines did not fit
};

bool readFull(int fd, void* data, std::size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::recv(fd, p, size, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        p += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool writeFull(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        // A peer gone is an error here, not a SIGPIPE.
        const ssize_t put = ::send(fd, p, size, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        p += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// The worker's whole life; it never returns and never touches the streams.
[[noreturn]] void serve(int parent, char* block, char* lines, std::size_t linesCapacity,
                        const Worker::Convert& convert) {
    LineBuffer converted;
    std::string messages;
    for (Request request; readFull(parent, &request, sizeof request);) {
        converted.clear();
        messages.clear();
        Reply reply{};
        reply.allConverted =
            convert(std::string_view(block, request.size), request.firstNumber, converted, messages);
        reply.done = converted.size() <= linesCapacity;
        if (reply.done) {
            std::memcpy(lines, converted.view().data(), converted.size());
            reply.linesSize = converted.size();
            reply.messagesSize = messages.size();
        }
        if (!writeFull(parent, &reply, sizeof reply) ||
            (reply.done && !writeFull(parent, messages.data(), messages.size()))) {
            break;
        }
    }
    ::_exit(0);  // no flush of stdio buffers copied from the parent, no exit handlers
}

}  // namespace

Worker::Worker(std::size_t blockCapacity, std::size_t linesCapacity)
    : blockCapacity_(blockCapacity), linesCapacity_(linesCapacity) {}

Worker::~Worker() {
    stop();
    if (shared_ != nullptr) {
        ::munmap(shared_, blockCapacity_ + linesCapacity_);
    }
}

bool Worker::available(const Convert& convert) {
    if (tried_) {
        return pid_ > 0;
    }
    tried_ = true;
    // Only pages touched are backed: the lines' bound is far above their usual size.
    void* shared = ::mmap(nullptr, blockCapacity_ + linesCapacity_, PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (shared == MAP_FAILED) {
        return false;
    }
    shared_ = static_cast<char*>(shared);
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
        stop();
        return false;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Without the parent's end, its close (or exit) ends the requests.
        ::close(ends[0]);
        serve(ends[1], shared_, shared_ + blockCapacity_, linesCapacity_, convert);
    }
    ::close(ends[1]);
    socket_ = ends[0];
    if (pid < 0) {
        stop();
        return false;
    }
    pid_ = pid;
    return true;
}

bool Worker::send(std::string_view block, std::size_t firstNumber) {
    if (pid_ <= 0 || block.size() > blockCapacity_) {
        return false;
    }
    std::memcpy(shared_, block.data(), block.size());
    sentSize_ = block.size();
    const Request request{block.size(), firstNumber};
    if (!writeFull(socket_, &request, sizeof request)) {
        stop();
        return false;
    }
    return true;
}

std::string_view Worker::sentBlock() const {
    return std::string_view(shared_, sentSize_);
}

bool Worker::receive(Result& result) {
    Reply reply;
    if (pid_ <= 0 || !readFull(socket_, &reply, sizeof reply) || reply.done == 0 ||
        reply.linesSize > linesCapacity_) {
        stop();
        return false;
    }
    result.messages.resize(reply.messagesSize);
    if (!readFull(socket_, result.messages.data(), result.messages.size())) {
        stop();
        return false;
    }
    result.lines = std::string_view(shared_ + blockCapacity_, reply.linesSize);
    result.allConverted = reply.allConverted != 0;
    return true;
}

void Worker::killForTest() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
    }
}

// The shared memory stays mapped: sentBlock() may still be read.
void Worker::stop() {
    if (socket_ >= 0) {
        ::close(socket_);
    }
    socket_ = -1;
    if (pid_ > 0) {
        // Its block's result is not wanted any more.
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
}

}  // namespace kelvane
