// Reads and write failures on Windows.
#include <io.h>
#include <share.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "raw_io.h"
#include "utf8.h"

namespace kelvane {
namespace {

HANDLE handleOf(std::FILE* stream) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
}

// A console, not NUL (a character device too) nor a file or a pipe.
bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_CHAR &&
           ::GetConsoleMode(handle, &mode) != 0;
}

// What a console stream holds between calls: the bytes of a character cut
// at the end of a write, the UTF-8 of what was read and not yet handed on,
// and a high surrogate read without its low one. Standard output and error
// are written, and standard input read, by one thread each.
struct ConsoleStream {
    int known = -1;  // -1 not asked yet, else 0 or 1
    std::string pending;
    char16_t high = 0;
};
ConsoleStream& streamOf(std::FILE* stream) {
    static ConsoleStream streams[3];
    const int n = ::_fileno(stream);
    static ConsoleStream other;
    ConsoleStream& s = n >= 0 && n < 3 ? streams[n] : other;
    if (s.known < 0 || &s == &other) {
        s.known = isConsole(handleOf(stream)) ? 1 : 0;
    }
    return s;
}

bool writeConsole(HANDLE handle, ConsoleStream& s, std::string_view bytes) {
    s.pending.append(bytes);
    const std::size_t complete = utf8CompleteLength(s.pending);
    std::u16string text;
    appendUtf8AsUtf16(std::string_view(s.pending).substr(0, complete), text);
    s.pending.erase(0, complete);
    // Pieces of at most 16 Ki units, never between the halves of a pair.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t n = std::min<std::size_t>(text.size() - at, 1 << 14);
        if (at + n < text.size() && text[at + n - 1] >= 0xD800 && text[at + n - 1] <= 0xDBFF) {
            --n;
        }
        DWORD written = 0;
        if (!::WriteConsoleW(handle, text.data() + at, static_cast<DWORD>(n), &written, nullptr) ||
            written == 0) {
            errno = EIO;
            return false;
        }
        at += written;
    }
    return true;
}

long readConsole(HANDLE handle, ConsoleStream& s, char* to, std::size_t size) {
    while (s.pending.empty()) {
        // At most a third of the room in units: each becomes 3 bytes at most.
        wchar_t units[4096];
        const DWORD most = static_cast<DWORD>(std::min<std::size_t>(std::size(units), size / 3 + 1));
        DWORD got = 0;
        if (!::ReadConsoleW(handle, units, most, &got, nullptr)) {
            errno = EIO;
            return -1;
        }
        if (got == 0) {
            return 0;
        }
        std::u16string text;
        if (s.high != 0) {
            text.push_back(s.high);
            s.high = 0;
        }
        text.append(reinterpret_cast<const char16_t*>(units), got);
        // Ctrl+Z at the start of a line ends the input, as Windows' tools have it.
        if (text[0] == u'\x1A') {
            return 0;
        }
        if (text.back() >= 0xD800 && text.back() <= 0xDBFF) {
            s.high = text.back();
            text.pop_back();
        }
        s.pending = utf16AsUtf8(text);
    }
    const std::size_t n = std::min(size, s.pending.size());
    std::copy_n(s.pending.data(), n, to);
    s.pending.erase(0, n);
    return static_cast<long>(n);
}

}  // namespace

bool writeBytes(std::FILE* out, std::string_view bytes) {
    ConsoleStream& s = streamOf(out);
    if (s.known == 1) {
        return std::fflush(out) == 0 && writeConsole(handleOf(out), s, bytes);
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
}

std::FILE* openFile(const std::u16string& name, int& error) {
    if (name.empty() || name.find(u'\0') != std::u16string::npos) {
        error = ENOENT;
        return nullptr;
    }
    const auto* wide = reinterpret_cast<const wchar_t*>(name.c_str());
    // The run-time refuses a folder as EACCES: say what it is.
    const DWORD attributes = ::GetFileAttributesW(wide);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = EISDIR;
        return nullptr;
    }
    // Shared with writers: a log is read while it is written.
    errno = 0;
    std::FILE* file = ::_wfsopen(wide, L"rb", _SH_DENYNO);
    if (file == nullptr) {
        error = errno != 0 ? errno : EIO;
    }
    return file;
}

long readSome(std::FILE* in, char* to, std::size_t size) {
    if (ConsoleStream& s = streamOf(in); s.known == 1) {
        return readConsole(handleOf(in), s, to, size);
    }
    // _read returns what a pipe has, up to what is there.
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
    if (error == EPIPE || code == ERROR_BROKEN_PIPE || code == ERROR_NO_DATA ||
        code == ERROR_PIPE_NOT_CONNECTED) {
        return true;
    }
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(out)));
    return error == EINVAL && ::GetFileType(handle) == FILE_TYPE_PIPE;
}

}  // namespace kelvane
