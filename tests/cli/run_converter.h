// Test helper: kelvane-convert run in this process on temporary streams.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/converter.h"

#ifndef _WIN32
#include <unistd.h>

#include <algorithm>
#include <thread>
#endif

namespace kelvane::test {

// A temporary file standing in for a stream, read back whole.
class TempStream {
public:
    explicit TempStream(std::string_view content = {}) : file_(std::tmpfile()) {
        std::fwrite(content.data(), 1, content.size(), file_);
        // Lets reading start at the first byte; C also requires a repositioning or flush between
        // writing a stream and reading it.
        std::rewind(file_);
    }
    // A copy would share the FILE*, and both destructors would close it.
    TempStream(const TempStream&) = delete;
    TempStream& operator=(const TempStream&) = delete;
    ~TempStream() { std::fclose(file_); }
    std::FILE* get() const { return file_; }
    // Starts from the first byte on each call, so it can be repeated; leaves the position at the
    // end.
    std::string contents() const {
        std::fflush(file_);
        std::rewind(file_);
        std::string all;
        char buffer[4096];
        // Appending by count keeps NUL bytes: 5,000 bytes come as 4,096, then 904, then 0 ends the
        // loop.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) {
            all.append(buffer, n);
        }
        return all;
    }

private:
    std::FILE* file_;
};

struct Outcome {
    // 0 when all converted, 1 for lines without a result or a failed write, 2 for a usage error.
    int status;
    std::string out;
    std::string err;
};

inline Outcome runWith(std::vector<std::u16string> args, std::string_view input = {}) {
    TempStream in(input), out, err;
    const int status = runConverter(args, in.get(), out.get(), err.get());
    return {status, out.contents(), err.contents()};
}

#ifndef _WIN32
// `input` through a pipe written in pieces of any size, so that blocks end
// where the reads do: what comes out, with the status.
inline Outcome fromPipe(const std::string& input, const std::vector<std::u16string>& args) {
    Outcome run{};
    int ends[2];
    if (::pipe(ends) != 0) {
        run.status = -1;
        return run;
    }
    std::thread writer([&] {
        std::size_t at = 0, piece = 1;
        while (at < input.size()) {
            piece = piece * 7 % 100003 + 1;
            const ssize_t wrote = ::write(ends[1], input.data() + at, std::min(piece, input.size() - at));
            if (wrote <= 0) {
                break;
            }
            at += static_cast<std::size_t>(wrote);
        }
        ::close(ends[1]);
    });
    std::FILE* in = ::fdopen(ends[0], "rb");
    TempStream out, err;
    run.status = in != nullptr ? runConverter(args, in, out.get(), err.get()) : -1;
    writer.join();
    if (in != nullptr) {
        std::fclose(in);
    }
    run.out = out.contents();
    run.err = err.contents();
    return run;
}
#endif

}  // namespace kelvane::test
