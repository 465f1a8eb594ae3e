// A source of bytes a run reads: standard input, or a file named on the
// command line, read decompressed where it is gzip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace kelvane {

class Input {
public:
    // A stream as the platform reads it (raw_io's readSome): standard input.
    static std::unique_ptr<Input> standardInput(std::FILE* in);
    // The file `name`; null, with the system's reason in `why`, where it cannot be opened.
    static std::unique_ptr<Input> open(const std::u16string& name, std::string& why);
    virtual ~Input() = default;
    // Up to `size` bytes, as readSome gives them: 0 at the end; -1 on failure, with failure() saying why.
    virtual long readSome(char* to, std::size_t size) = 0;
    // Bytes left in a regular, uncompressed file; -1 where not known ahead.
    virtual std::int64_t bytesLeft() const = 0;
    // Whether more bytes can be read at once.
    virtual bool moreWaiting() const = 0;
    // Why the last read failed.
    virtual const std::string& failure() const = 0;
    // Whether the bytes are being decompressed.
    virtual bool compressed() const = 0;
};

}  // namespace kelvane
