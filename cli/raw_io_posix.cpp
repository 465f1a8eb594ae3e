// Reads and write failures on POSIX systems.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "raw_io.h"
#include "utf8.h"

namespace kelvane {

bool writeBytes(std::FILE* out, std::string_view bytes) {
    // Flushed at once, so that a failure the buffer would hide shows in this call's errno.
    return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
}

std::FILE* openFile(const std::u16string& name, int& error) {
    // A NUL would end the name early: no file has it.
    if (name.find(u'\0') != std::u16string::npos) {
        error = ENOENT;
        return nullptr;
    }
    const std::string path = utf16AsUtf8(name);
    int fd;
    // Not inherited by the second process; a FIFO's open waits for its writer.
    while ((fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    struct stat status {};
    // open() accepts a folder for reading, so only its status tells it from a file.
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(fd);
        error = EISDIR;
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        // Saved before close(), which may change errno; once fdopen succeeds, the stream owns the
        // descriptor.
        error = errno;
        ::close(fd);
    }
    return file;
}

long readSome(std::FILE* in, char* to, std::size_t size) {
    for (;;) {
        // Goes past stdio's buffer, since fread would wait until `size` bytes had come.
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
    // The descriptor's offset counts, matching readSome's unbuffered reads; a file cut to 100
    // bytes while at 120 gives 0, not -20.
    return at < 0 ? -1 : std::max<std::int64_t>(0, status.st_size - at);
}

bool moreWaiting(std::FILE* in) {
    pollfd fd{.fd = ::fileno(in), .events = POLLIN, .revents = 0};
    // A zero timeout never waits; a hang-up counts too, as the read then returns at once.
    return ::poll(&fd, 1, 0) == 1 && (fd.revents & (POLLIN | POLLHUP)) != 0;
}

bool readerWentAway(int error, std::FILE*) {
    // Seen only where SIGPIPE is ignored, blocked or handled; by default the signal ends the
    // process first.
    return error == EPIPE;
}

}  // namespace kelvane
