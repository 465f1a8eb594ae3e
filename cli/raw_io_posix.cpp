// Reads and write failures on POSIX systems.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "raw_io.h"

namespace kelvane {

long readSome(std::FILE* in, char* to, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(::fileno(in), to, size);
        if (got >= 0) {
            return static_cast<long>(got);
        }
        if (errno != EINTR) {
            return -1;
        }
    }
}

bool moreWaiting(std::FILE* in) {
    pollfd fd{.fd = ::fileno(in), .events = POLLIN, .revents = 0};
    return ::poll(&fd, 1, 0) == 1 && (fd.revents & (POLLIN | POLLHUP)) != 0;
}

bool readerWentAway(int error, std::FILE*) {
    return error == EPIPE;
}

}  // namespace kelvane
