// The worker as a forked process, with the blocks and their lines in shared memory.
#include <poll.h>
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
    std::uint64_t slot;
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
[[noreturn]] void serve(int parent, char* shared, std::size_t blockCapacity, std::size_t linesCapacity,
                        const Worker::Convert& convert) {
    std::string messages;
    for (Request request; readFull(parent, &request, sizeof request);) {
        if (request.slot >= Worker::kSlots || request.size > blockCapacity) {
            break;
        }
        const char* block = shared + request.slot * blockCapacity;
        // Converted in place: no copy, and no pages of its own to fault in.
        LineBuffer converted(shared + Worker::kSlots * blockCapacity + request.slot * linesCapacity,
                             linesCapacity);
        messages.clear();
        Reply reply{};
        reply.allConverted =
            convert(std::string_view(block, request.size), request.firstNumber, converted, messages);
        reply.done = converted.inPlace();
        if (reply.done) {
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
        ::munmap(shared_, kSlots * (blockCapacity_ + linesCapacity_));
    }
}

char* Worker::blockOf(std::size_t slot) const {
    return shared_ + slot * blockCapacity_;
}
char* Worker::linesOf(std::size_t slot) const {
    return shared_ + kSlots * blockCapacity_ + slot * linesCapacity_;
}

bool Worker::available(const Convert& convert) {
    if (tried_) {
        return pid_ > 0;
    }
    tried_ = true;
    // Only pages touched are backed: the lines' bound is far above their usual size.
    void* shared = ::mmap(nullptr, kSlots * (blockCapacity_ + linesCapacity_), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (shared == MAP_FAILED) {
        return false;
    }
    shared_ = static_cast<char*>(shared);
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
        return false;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Without the parent's end, its close (or exit) ends the requests.
        ::close(ends[0]);
        serve(ends[1], shared_, blockCapacity_, linesCapacity_, convert);
    }
    ::close(ends[1]);
    if (pid < 0) {
        ::close(ends[0]);
        return false;
    }
    socket_ = ends[0];
    pid_ = pid;
    return true;
}

bool Worker::canTake(std::size_t size) const {
    return pid_ > 0 && outstanding_ < kSlots && size <= blockCapacity_;
}

bool Worker::send(std::string_view block, std::size_t firstNumber) {
    if (!canTake(block.size())) {
        return false;
    }
    const std::size_t slot = (oldest_ + outstanding_) % kSlots;
    std::memcpy(blockOf(slot), block.data(), block.size());
    const Request request{slot, block.size(), firstNumber};
    if (!writeFull(socket_, &request, sizeof request)) {
        stop();
        return false;
    }
    sentSizes_[slot] = block.size();
    sentNumbers_[slot] = firstNumber;
    ++outstanding_;
    return true;
}

bool Worker::ready() const {
    if (outstanding_ == 0) {
        return false;
    }
    if (pid_ <= 0) {
        return true;
    }
    // A reply is written whole once its lines are in place; a hang-up or an
    // error is ready too, for receive() to find.
    pollfd reply{socket_, POLLIN, 0};
    return ::poll(&reply, 1, 0) != 0;
}

bool Worker::receive(Result& result) {
    if (outstanding_ == 0) {
        return false;
    }
    const std::size_t slot = oldest_;
    oldest_ = (oldest_ + 1) % kSlots;
    --outstanding_;
    result.firstNumber = sentNumbers_[slot];
    result.lines = {};
    result.messages.clear();
    result.allConverted = true;
    result.block = {};
    Reply reply;
    if (pid_ > 0 && readFull(socket_, &reply, sizeof reply) && reply.done != 0 &&
        reply.linesSize <= linesCapacity_) {
        result.messages.resize(reply.messagesSize);
        if (readFull(socket_, result.messages.data(), result.messages.size())) {
            result.lines = std::string_view(linesOf(slot), reply.linesSize);
            result.allConverted = reply.allConverted != 0;
            return true;
        }
        result.messages.clear();
    }
    stop();
    result.block = std::string_view(blockOf(slot), sentSizes_[slot]);
    return false;
}

void Worker::killForTest() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
    }
}

// The shared memory stays mapped: blocks not received are still read from it.
void Worker::stop() {
    if (socket_ >= 0) {
        ::close(socket_);
    }
    socket_ = -1;
    if (pid_ > 0) {
        // Its results are not wanted any more.
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
}

}  // namespace kelvane
