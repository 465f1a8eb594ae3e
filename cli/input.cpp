// Standard input or a named file, handed on as it is or through zlib's inflate.
#include "input.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "raw_io.h"

namespace kelvane {
namespace {

// Compressed bytes read at a time. Here 16 KiB to 256 KiB all inflate 330 MB
// of log lines (96 MB of gzip) in 0.87 to 0.92 s, zcat in 1.67 s; the
// larger ones a little faster.
constexpr std::size_t kChunk = std::size_t{1} << 17;
// The most one call writes: zlib counts in unsigned int, readSome in long.
constexpr std::size_t kMostOut = std::size_t{1} << 30;
constexpr unsigned char kMagic0 = 0x1f, kMagic1 = 0x8b;

class Source final : public Input {
public:
    // `decompress`: gzip is read decompressed; else every stream as it is.
    Source(std::FILE* file, bool owned, bool decompress = true)
        : file_(file), owned_(owned), chunk_(new char[kChunk]) {
        if (!decompress) {
            kind_ = Kind::plain;
        }
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    ~Source() override {
        if (kind_ == Kind::gzip) {
            ::inflateEnd(&z_);
        }
        if (owned_) {
            std::fclose(file_);
        }
    }

    long readSome(char* to, std::size_t size) override {
        if (!tell()) {
            return -1;
        }
        return kind_ == Kind::gzip ? readGzip(to, size) : readPlain(to, size);
    }

    std::int64_t bytesLeft() const override {
        // A pipe's first bytes are not waited for: its length is unknown anyway.
        if (kelvane::bytesLeft(file_) < 0 || !tell() || kind_ == Kind::gzip) {
            return -1;
        }
        const std::int64_t left = kelvane::bytesLeft(file_);
        return left < 0 ? -1 : left + static_cast<std::int64_t>(end_ - at_);
    }

    bool moreWaiting() const override {
        if (kind_ == Kind::plain) {
            return at_ < end_ || kelvane::moreWaiting(file_);
        }
        // The next call answers without a read: with what inflate holds (it
        // stops with input left only when the room is full or a member
        // ends), or with the end or the failure.
        if (kind_ == Kind::gzip && (failed_ || rawEnded_ || full_ || !wantsInput())) {
            return true;
        }
        return kelvane::moreWaiting(file_);
    }

    const std::string& failure() const override { return failure_; }

    bool compressed() const override { return tell() && kind_ == Kind::gzip; }

private:
    enum class Kind { unknown, plain, gzip };
    // Within the gzip stream: in a member; after one (another, zeros to the
    // end, or garbage); in the zeros after the last.
    enum class Phase { member, between, zeros };

    // The first bytes read, enough to tell gzip from the rest; false where
    // the read failed before any came. Const: asked of by bytesLeft() and
    // compressed() too, the bytes kept for the reads.
    bool tell() const {
        if (kind_ != Kind::unknown) {
            return true;
        }
        std::size_t have = 0;
        for (;;) {
            const long got = kelvane::readSome(file_, chunk_.get() + have, kChunk - have);
            if (got < 0) {
                if (have == 0) {
                    failure_ = std::strerror(errno);
                    return false;
                }
                break;  // the byte read stays; the next read fails again
            }
            have += static_cast<std::size_t>(got);
            if (got == 0 || have >= 2 || static_cast<unsigned char>(chunk_[0]) != kMagic0) {
                break;
            }
        }
        if (have >= 2 && static_cast<unsigned char>(chunk_[0]) == kMagic0 &&
            static_cast<unsigned char>(chunk_[1]) == kMagic1) {
            z_ = {};
            // gzip only, with the largest window.
            if (::inflateInit2(&z_, 16 + MAX_WBITS) != Z_OK) {
                failure_ = "out of memory";
                errno = ENOMEM;
                return false;
            }
            z_.next_in = reinterpret_cast<Bytef*>(chunk_.get());
            z_.avail_in = static_cast<uInt>(have);
            kind_ = Kind::gzip;
        } else {
            at_ = 0;
            end_ = have;
            kind_ = Kind::plain;
        }
        return true;
    }

    long readPlain(char* to, std::size_t size) {
        if (at_ < end_) {
            const std::size_t n = std::min({size, end_ - at_, kMostOut});
            std::memcpy(to, chunk_.get() + at_, n);
            at_ += n;
            return static_cast<long>(n);
        }
        const long got = kelvane::readSome(file_, to, size);
        if (got < 0) {
            failure_ = std::strerror(errno);
        }
        return got;
    }

    // Fails with `why` now, or, with bytes decoded, at the next call.
    long fail(std::string why, int error, std::size_t produced) {
        failure_ = std::move(why);
        error_ = error;
        failed_ = true;
        if (produced > 0) {
            return static_cast<long>(produced);
        }
        errno = error_;
        return -1;
    }

    // More compressed bytes after those not yet taken, which go to the
    // front; false on a failed read, with errno set. rawEnded_ at the end.
    bool fill() {
        std::memmove(chunk_.get(), z_.next_in, z_.avail_in);
        const long got = kelvane::readSome(file_, chunk_.get() + z_.avail_in, kChunk - z_.avail_in);
        if (got < 0) {
            return false;
        }
        rawEnded_ = got == 0;
        z_.next_in = reinterpret_cast<Bytef*>(chunk_.get());
        z_.avail_in += static_cast<uInt>(got);
        return true;
    }

    // Whether the compressed bytes at hand are not enough to go on: none,
    // or the first of the two that tell another member, which two reads may split.
    bool wantsInput() const {
        return z_.avail_in == 0 || (phase_ == Phase::between && z_.avail_in == 1 && z_.next_in[0] == kMagic0);
    }

    long readGzip(char* to, std::size_t size) {
        if (failed_) {
            errno = error_;
            return -1;
        }
        const std::size_t room = std::min(size, kMostOut);
        z_.next_out = reinterpret_cast<Bytef*>(to);
        z_.avail_out = static_cast<uInt>(room);
        full_ = false;
        for (;;) {
            const std::size_t produced = room - z_.avail_out;
            if (z_.avail_out == 0) {
                full_ = true;
                return static_cast<long>(produced);
            }
            if (wantsInput() && !rawEnded_) {
                // What was decoded goes first: the next read may wait.
                if (produced > 0) {
                    return static_cast<long>(produced);
                }
                if (!fill()) {
                    return fail(std::strerror(errno), errno, 0);
                }
                continue;
            }
            switch (phase_) {
                case Phase::member: {
                    if (z_.avail_in == 0) {
                        return fail("unexpected end of file", EIO, produced);
                    }
                    const int result = ::inflate(&z_, Z_NO_FLUSH);
                    if (result == Z_STREAM_END) {
                        phase_ = Phase::between;
                    } else if (result == Z_MEM_ERROR) {
                        return fail("out of memory", ENOMEM, room - z_.avail_out);
                    } else if (result != Z_OK && result != Z_BUF_ERROR) {
                        return fail(z_.msg != nullptr ? z_.msg : "invalid compressed data", EIO,
                                    room - z_.avail_out);
                    }
                    break;
                }
                case Phase::between:
                    if (z_.avail_in == 0) {
                        return static_cast<long>(produced);  // the end
                    }
                    if (z_.avail_in >= 2 && z_.next_in[0] == kMagic0 && z_.next_in[1] == kMagic1) {
                        ::inflateReset(&z_);
                        phase_ = Phase::member;
                    } else if (z_.next_in[0] == kMagic0 && z_.avail_in == 1) {
                        return fail("unexpected end of file", EIO,
                                    produced);  // a member cut after its first byte
                    } else {
                        phase_ = Phase::zeros;
                    }
                    break;
                case Phase::zeros: {
                    Bytef* const end = z_.next_in + z_.avail_in;
                    if (std::find_if(z_.next_in, end, [](Bytef b) { return b != 0; }) != end) {
                        z_.avail_in = 0;
                        return fail("decompression OK, trailing garbage ignored", EIO, produced);
                    }
                    z_.next_in = end;
                    z_.avail_in = 0;
                    if (rawEnded_) {
                        return static_cast<long>(produced);  // the end
                    }
                    break;
                }
            }
        }
    }

    std::FILE* file_;
    bool owned_;
    // The compressed bytes read, or the first bytes of a plain stream.
    std::unique_ptr<char[]> chunk_;
    mutable Kind kind_ = Kind::unknown;
    mutable std::size_t at_ = 0, end_ = 0;  // of a plain stream's first bytes, not yet handed on
    mutable z_stream z_{};
    mutable std::string failure_;
    Phase phase_ = Phase::member;
    bool rawEnded_ = false;
    bool full_ = false;  // the last call filled its room: inflate may hold more
    bool failed_ = false;
    int error_ = 0;
};

}  // namespace

Input::~Input() = default;

std::unique_ptr<Input> Input::standardInput(std::FILE* in) {
    return std::make_unique<Source>(in, false);
}

std::unique_ptr<Input> Input::asItIs(std::FILE* in) {
    return std::make_unique<Source>(in, false, false);
}

std::unique_ptr<Input> Input::open(const std::u16string& name, std::string& why) {
    int error = 0;
    std::FILE* file = openFile(name, error);
    if (file == nullptr) {
        why = std::strerror(error);
        return nullptr;
    }
    return std::make_unique<Source>(file, true);
}

}  // namespace kelvane
