// What the stream takes of the platform's files: reads that return what has
// arrived, and how a write failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace kelvane {

// Up to `size` bytes of what the stream has now, waiting only while it has
// none: a terminal or a slow pipe gives each line as it comes. 0 at its end;
// -1 on failure, with errno set (never 0).
long readSome(std::FILE* in, char* to, std::size_t size);

// The bytes of a regular file after where the stream stands; -1 for any
// other stream (a pipe, a terminal), whose length is not known ahead.
std::int64_t bytesLeft(std::FILE* in);

// Whether the stream has more bytes to read at once.
bool moreWaiting(std::FILE* in);

// Whether the error of a failed write to `out` (errno, taken right after
// it) means that the reader went away.
bool readerWentAway(int error, std::FILE* out);

}  // namespace kelvane
