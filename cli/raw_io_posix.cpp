// Reads and write failures on POSIX systems.
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "raw_io.h"

namespace kelvane {

// The flush brings a failed write out here, while errno still tells why, rather than at a later
// call.
bool writeBytes(std::FILE* out, std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
}

// Reads past stdio's buffer, as bytesLeft and moreWaiting ask the descriptor too: a stdio read of
// the same stream would put them out of step.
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

std::int64_t bytesLeft(std::FILE* in) {
    struct stat status {};
    if (::fstat(::fileno(in), &status) != 0 || !S_ISREG(status.st_mode)) {
        return -1;
    }
    const off_t at = ::lseek(::fileno(in), 0, SEEK_CUR);
    // A file cut short behind the offset gives 0, not a negative: size 100 at offset 120.
    return at < 0 ? -1 : std::max<std::int64_t>(0, status.st_size - at);
}

bool moreWaiting(std::FILE* in) {
    pollfd fd{.fd = ::fileno(in), .events = POLLIN, .revents = 0};
    // A hang-up counts as more, so that the end is read at once.
    return ::poll(&fd, 1, 0) == 1 && (fd.revents & (POLLIN | POLLHUP)) != 0;
}

bool readerWentAway(int error, std::FILE*) {
    return error == EPIPE;
}

}  // namespace kelvane
