// What the stream takes of the platform's files: reads that return what has
// arrived, and how a write failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace kelvane {

// The file `name` opened for reading as bytes (on Windows by its UTF-16
// name, elsewhere by its UTF-8 bytes); null with `error` set (an errno
// value) where it cannot be opened. A folder is refused with EISDIR.
std::FILE* openFile(const std::u16string& name, int& error);

// Up to `size` bytes of what the stream has now, waiting only while it has
// none: a terminal or a slow pipe gives each line as it comes. 0 at its end;
// -1 on failure, with errno set (never 0). On Windows a console is read as
// UTF-16 (ReadConsoleW) and handed on as UTF-8; Ctrl+Z at a line's start
// ends it.
long readSome(std::FILE* in, char* to, std::size_t size);

// The bytes of a regular file after where the stream stands; -1 for any
// other stream (a pipe, a terminal), whose length is not known ahead.
std::int64_t bytesLeft(std::FILE* in);

// Whether the stream has more bytes to read at once.
bool moreWaiting(std::FILE* in);

// Writes all of `bytes` to `out` and flushes it; false on failure, with
// errno set. On Windows a console gets the text as UTF-16 (WriteConsoleW),
// a character cut between two writes kept whole and a byte that is not
// UTF-8 shown as U+FFFD; a file, a pipe or NUL gets the bytes as they are.
bool writeBytes(std::FILE* out, std::string_view bytes);

// Whether the error of a failed write to `out` (errno, taken right after
// it) means that the reader went away.
bool readerWentAway(int error, std::FILE* out);

}  // namespace kelvane
