// Reads and write failures on Windows.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "raw_io.h"

namespace kelvane {

long readSome(std::FILE* in, char* to, std::size_t size) {
    // _read returns what a pipe or the console has, up to a line.
    const unsigned most = size > 1u << 30 ? 1u << 30 : static_cast<unsigned>(size);
    const int got = ::_read(::_fileno(in), to, most);
    if (got < 0 && errno == 0) {
        errno = EIO;
    }
    return got;
}

std::int64_t bytesLeft(std::FILE* in) {
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(in)));
    LARGE_INTEGER size{};
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileSizeEx(handle, &size)) {
        return -1;
    }
    const std::int64_t at = ::_lseeki64(::_fileno(in), 0, SEEK_CUR);
    return at < 0 ? -1 : std::max<std::int64_t>(0, size.QuadPart - at);
}

bool moreWaiting(std::FILE* in) {
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(in)));
    switch (::GetFileType(handle)) {
        case FILE_TYPE_DISK:
            return true;  // a file has the rest at once
        case FILE_TYPE_PIPE: {
            DWORD available = 0;
            return ::PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) && available > 0;
        }
        default:
            return false;  // the console: answer what was typed
    }
}

bool readerWentAway(int error, std::FILE* out) {
    // The run-time names a closed pipe EINVAL, and under Wine leaves no
    // system code behind it: a failed write to a pipe is taken as its reader
    // gone; the system's code, where there is one, says so too.
    const unsigned long code = _doserrno;
    if (error == EPIPE || code == ERROR_BROKEN_PIPE || code == ERROR_NO_DATA || code == ERROR_PIPE_NOT_CONNECTED) {
        return true;
    }
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(out)));
    return error == EINVAL && ::GetFileType(handle) == FILE_TYPE_PIPE;
}

}  // namespace kelvane
