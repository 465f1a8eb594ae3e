// Where a run's bytes come from: standard input or a file named on the
// command line, read through zlib where it is gzip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace kelvane {

// A source of bytes a run reads: standard input, or a file named on the
// command line, read decompressed where it is gzip.
//
// gzip is told by its first two bytes (0x1f 0x8b), never by the name; those
// bytes are read at the first call that needs them (readSome, compressed(),
// bytesLeft() of a regular file), which on a pipe or a terminal may wait for
// them. Members one after another read as one stream, as zcat gives them.
// After the last member, zero bytes to the end are ignored, as zcat ignores
// them; any other bytes are not handed on, and the read after the last
// decoded byte fails with "decompression OK, trailing garbage ignored",
// zcat's own warning (which exits 2: the run fails too).
class Input {
public:
    // Standard input, as the stream reads it today (readSome of raw_io.h, console on Windows and all).
    static std::unique_ptr<Input> standardInput(std::FILE* in);
    // A stream read as it is, gzip or not: the modes that take texts, not files.
    static std::unique_ptr<Input> asItIs(std::FILE* in);
    // The file `name` (UTF-16: on Windows opened by its Unicode name, so
    // that `호스트.log` opens, shared with writers; elsewhere its UTF-8
    // bytes); null, with the system's reason in `why` (as strerror words it:
    // "No such file or directory"), where it cannot be opened; a folder is
    // refused the same way ("Is a directory"). "-" is a file of that name.
    static std::unique_ptr<Input> open(const std::u16string& name, std::string& why);
    virtual ~Input();
    // Up to `size` bytes, as raw_io's readSome gives them: waits only while none
    // have arrived; 0 at the end; -1 on failure, with failure() saying why
    // and errno set (EIO for a damaged stream). A damaged or cut stream
    // first gives every byte decoded before the damage.
    virtual long readSome(char* to, std::size_t size) = 0;
    // Bytes left in a regular, uncompressed file; -1 where not known ahead (a pipe, gzip).
    virtual std::int64_t bytesLeft() const = 0;
    // Whether more bytes can be read at once (raw_io's moreWaiting).
    virtual bool moreWaiting() const = 0;
    // Why the last read failed: the system's reason, or the decompressor's
    // ("unexpected end of file" for a cut stream, zlib's words for a damaged
    // one: "incorrect data check", "invalid block type"...).
    virtual const std::string& failure() const = 0;
    // Whether the bytes are being decompressed.
    virtual bool compressed() const = 0;
};

}  // namespace kelvane
