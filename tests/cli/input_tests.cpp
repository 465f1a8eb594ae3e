// The bytes a run reads: files by name, standard input, gzip through zlib,
// as zcat gives them; damaged and cut streams fail after what they decoded.
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#include "cli/input.h"
#include "cli/utf8.h"
#include "gzip_bytes.h"

namespace kelvane {
namespace {

namespace fs = std::filesystem;
using test::gzipped;

// Lines that compress as log lines do, `count` of them from `from`.
std::string logLines(int from, int count) {
    std::string text;
    for (int k = from; k < from + count; ++k) {
        text.append("2024-05-0")
            .append(std::to_string(k % 9 + 1))
            .append(" host")
            .append(std::to_string(k % 7));
        text.append(" sshd[").append(std::to_string(k * 7919 % 100000)).append("]: session ");
        text.append(std::to_string(1700000000 + k * 37)).append(" opened\n");
    }
    return text;
}

struct Read {
    std::string bytes;
    long last = 0;  // the call that ended the reading: 0 or -1
    std::string failure;
};

// Everything the input gives, `size` bytes at most a call.
Read readAll(Input& input, std::size_t size) {
    Read read;
    std::vector<char> buffer(size);
    long got;
    while ((got = input.readSome(buffer.data(), size)) > 0) {
        EXPECT_LE(static_cast<std::size_t>(got), size);
        read.bytes.append(buffer.data(), static_cast<std::size_t>(got));
    }
    read.last = got;
    if (got < 0) {
        read.failure = input.failure();
        // A failure stays: the next call gives no more bytes.
        EXPECT_EQ(input.readSome(buffer.data(), size), -1);
        EXPECT_EQ(input.failure(), read.failure);
    }
    return read;
}

// A folder of the test's own, gone after it.
class InputFiles : public testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> count{0};
#ifdef _WIN32
        const int pid = _getpid();
#else
        const int pid = ::getpid();
#endif
        dir_ = fs::temp_directory_path() /
               ("kelvane-input-" + std::to_string(pid) + "-" + std::to_string(count++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    // The file `name` in the folder holding `bytes`, by its UTF-16 name.
    std::u16string write(const std::u16string& name, std::string_view bytes) const {
        const fs::path path = dir_ / fs::path(name);
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path.u16string();
    }
    std::unique_ptr<Input> open(const std::u16string& path) const {
        std::string why = "unchanged";
        std::unique_ptr<Input> input = Input::open(path, why);
        EXPECT_NE(input, nullptr) << why;
        return input;
    }
    fs::path dir_;
};

// A stream standing in for standard input, read back from the start.
std::FILE* streamOf(std::string_view bytes) {
    std::FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    return file;
}

std::string withCrcChanged(std::string gzip) {
    gzip[gzip.size() - 8] ^= 0x01;  // the trailer: CRC-32, then the length
    return gzip;
}
std::string withLengthChanged(std::string gzip) {
    gzip[gzip.size() - 1] ^= 0x01;
    return gzip;
}
// The first deflate block's type made 3, which no block has.
std::string withBadBlock(std::string gzip) {
    gzip[10] |= 0x06;
    return gzip;
}

TEST_F(InputFiles, EachFileReadsAsZcatGivesIt) {
    const std::string hello = gzipped("hello\nworld\n");
    const std::string big = logLines(0, 3000);
    struct Case {
        const char* what;
        std::string file;
        std::string expected;  // the bytes given
        bool compressed;
        const char* failure;  // after them; "" for a plain end
    } cases[] = {
        {"plain", "a line\nanother\n", "a line\nanother\n", false, ""},
        {"empty", "", "", false, ""},
        {"no last LF", "x", "x", false, ""},
        {"gzip's first byte alone", "\x1f", "\x1f", false, ""},
        {"gzip's first byte, then another", "\x1f\x8a\x08text", "\x1f\x8a\x08text", false, ""},
        {"gzip's bytes the other way round", "\x8b\x1f", "\x8b\x1f", false, ""},
        {"UTF-16 with its mark, as it is",
         std::string("\xff\xfe"
                     "a\0\n\0",
                     6),
         std::string("\xff\xfe"
                     "a\0\n\0",
                     6),
         false, ""},
        {"gzip", hello, "hello\nworld\n", true, ""},
        {"gzip of nothing", gzipped(""), "", true, ""},
        {"gzip naming its file", gzipped("named\n", "syslog.1"), "named\n", true, ""},
        {"gzip of many blocks", gzipped(big), big, true, ""},
        {"two members", gzipped("a\n") + gzipped("b\n"), "a\nb\n", true, ""},
        {"an empty member between", gzipped("a\n") + gzipped("") + gzipped("b\n"), "a\nb\n", true, ""},
        {"zeros after the last member", hello + std::string(1000, '\0'), "hello\nworld\n", true, ""},
        {"one zero", hello + std::string(1, '\0'), "hello\nworld\n", true, ""},
        {"garbage after", hello + "x", "hello\nworld\n", true, "decompression OK, trailing garbage ignored"},
        {"garbage after zeros", hello + std::string(2, '\0') + "x", "hello\nworld\n", true,
         "decompression OK, trailing garbage ignored"},
        {"a member after zeros", hello + std::string(2, '\0') + gzipped("b\n"), "hello\nworld\n", true,
         "decompression OK, trailing garbage ignored"},
        {"gzip's first byte then other",
         hello + "\x1f"
                 "a",
         "hello\nworld\n", true, "decompression OK, trailing garbage ignored"},
        {"a member cut after one byte", hello + "\x1f", "hello\nworld\n", true, "unexpected end of file"},
        {"a member cut after two bytes", hello + "\x1f\x8b", "hello\nworld\n", true,
         "unexpected end of file"},
        {"gzip's magic alone", "\x1f\x8b", "", true, "unexpected end of file"},
        {"cut in its data", gzipped(big).substr(0, 200), "", true, "unexpected end of file"},
        {"cut before its trailer", hello.substr(0, hello.size() - 8), "hello\nworld\n", true,
         "unexpected end of file"},
        {"the CRC changed", withCrcChanged(hello), "hello\nworld\n", true, "incorrect data check"},
        {"the length changed", withLengthChanged(hello), "hello\nworld\n", true, "incorrect length check"},
        {"an unknown method", hello + std::string("\x1f\x8b\x07\0\0\0\0\0\0\0", 10), "hello\nworld\n", true,
         "unknown compression method"},
        {"a damaged second member", gzipped("a\n") + withBadBlock(gzipped("b\n")), "a\n", true,
         "invalid block type"},
    };
    for (const Case& c : cases) {
        const std::u16string path = write(u"case.log", c.file);
        for (const std::size_t size :
             {std::size_t{1}, std::size_t{3}, std::size_t{4096}, std::size_t{1} << 20}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(size) + " bytes a read");
            const std::unique_ptr<Input> input = open(path);
            ASSERT_NE(input, nullptr);
            EXPECT_EQ(input->compressed(), c.compressed);
            const Read read = readAll(*input, size);
            if (std::string_view(c.what) == "cut in its data") {
                // As far as the data goes: a part of the lines.
                EXPECT_GT(read.bytes.size(), 0u);
                EXPECT_LT(read.bytes.size(), big.size());
                EXPECT_EQ(read.bytes, big.substr(0, read.bytes.size()));
            } else {
                EXPECT_EQ(read.bytes, c.expected);
            }
            EXPECT_EQ(read.last, *c.failure == '\0' ? 0 : -1);
            EXPECT_EQ(read.failure, c.failure);
        }
    }
}

// Wherever a stream is cut, every byte decoded before the cut is given, then the failure.
TEST(Input, ACutStreamGivesWhatItDecodedThenFails) {
    const std::string text = logLines(0, 40);
    const std::string gzip = gzipped(text);
    std::size_t longest = 0;
    for (std::size_t length = 2; length < gzip.size(); ++length) {
        SCOPED_TRACE("cut after " + std::to_string(length) + " of " + std::to_string(gzip.size()) + " bytes");
        std::FILE* file = streamOf(std::string_view(gzip).substr(0, length));
        const Read read = readAll(*Input::standardInput(file), 4096);
        std::fclose(file);
        EXPECT_EQ(read.bytes, text.substr(0, read.bytes.size()));
        EXPECT_GE(read.bytes.size(), longest);  // more input, never fewer bytes
        longest = read.bytes.size();
        EXPECT_EQ(read.last, -1);
        EXPECT_EQ(read.failure, "unexpected end of file");
    }
    // Cut in its trailer, all the lines were there.
    EXPECT_EQ(longest, text.size());
    std::FILE* file = streamOf(gzip);
    EXPECT_EQ(readAll(*Input::standardInput(file), 4096).bytes, text);
    std::fclose(file);
}

// A large stream of several members, read in blocks of every kind of size:
// the members' seams and the chunks read fall anywhere in them.
TEST(Input, ManyMembersReadAsOneStream) {
    std::string gzip, text;
    for (int k = 0; k < 4; ++k) {
        const std::string part = logLines(k * 20000, 20000 + k * 333);
        text += part;
        gzip += gzipped(part);
    }
    ASSERT_GT(gzip.size(), std::size_t{1} << 18);  // more than one chunk
    for (const std::size_t size :
         {std::size_t{7}, std::size_t{65536}, std::size_t{100003}, std::size_t{1} << 24}) {
        SCOPED_TRACE(std::to_string(size) + " bytes a read");
        std::FILE* file = streamOf(gzip);
        const Read read = readAll(*Input::standardInput(file), size);
        std::fclose(file);
        EXPECT_EQ(read.last, 0);
        EXPECT_EQ(read.bytes.size(), text.size());
        EXPECT_TRUE(read.bytes == text);
    }
}

TEST_F(InputFiles, APlainFileSaysHowManyBytesAreLeft) {
    const std::string text = logLines(0, 5000);
    const std::unique_ptr<Input> input = open(write(u"plain.log", text));
    ASSERT_NE(input, nullptr);
    const auto size = static_cast<std::int64_t>(text.size());
    EXPECT_EQ(input->bytesLeft(), size);  // before any read
    EXPECT_FALSE(input->compressed());
    EXPECT_EQ(input->bytesLeft(), size);
    std::vector<char> buffer(1000);
    std::int64_t taken = 0;
    for (const std::size_t want : {std::size_t{1}, std::size_t{999}, std::size_t{1000}}) {
        const long got = input->readSome(buffer.data(), want);
        ASSERT_EQ(got, static_cast<long>(want));
        taken += got;
        EXPECT_EQ(input->bytesLeft(), size - taken);
        EXPECT_TRUE(input->moreWaiting());
    }
    EXPECT_EQ(readAll(*input, 1 << 16).bytes, text.substr(static_cast<std::size_t>(taken)));
    EXPECT_EQ(input->bytesLeft(), 0);

    // gzip's length is not known ahead, before reading or after.
    const std::unique_ptr<Input> gzip = open(write(u"plain.log.gz", gzipped(text)));
    ASSERT_NE(gzip, nullptr);
    EXPECT_EQ(gzip->bytesLeft(), -1);
    EXPECT_TRUE(gzip->compressed());
    ASSERT_GT(gzip->readSome(buffer.data(), buffer.size()), 0);
    EXPECT_EQ(gzip->bytesLeft(), -1);
    EXPECT_TRUE(gzip->moreWaiting());
}

TEST_F(InputFiles, WhatCannotBeOpenedSaysWhy) {
    const fs::path folder = dir_ / "folder";
    fs::create_directories(folder);
    struct Case {
        std::u16string name;
        const char* why;
    } cases[] = {
        {(dir_ / "missing.log").u16string(), "No such file or directory"},
        {(dir_ / "missing" / "syslog").u16string(), "No such file or directory"},
        {u"", "No such file or directory"},
        {write(u"a.log", "x\n") + std::u16string(1, u'\0'), "No such file or directory"},
        {folder.u16string(), "Is a directory"},
        {dir_.u16string(), "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf16AsUtf8(c.name));
        std::string why;
        EXPECT_EQ(Input::open(c.name, why), nullptr);
        EXPECT_EQ(why, c.why);
    }
}

// A name that is not ASCII opens by its Unicode name (on Windows, whatever
// the code page), gzip or not.
TEST_F(InputFiles, AFileNamedInKoreanOpens) {
    const std::string text = logLines(0, 50);
    for (const std::u16string name : {u"호스트.log", u"호스트.log.1.gz"}) {
        const bool gzip = name.ends_with(u".gz");
        const std::u16string path = write(name, gzip ? gzipped(text) : text);
        SCOPED_TRACE(utf16AsUtf8(path));
        EXPECT_TRUE(fs::exists(dir_ / fs::path(name)));
        const std::unique_ptr<Input> input = open(path);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->compressed(), gzip);
        const Read read = readAll(*input, 1 << 16);
        EXPECT_EQ(read.bytes, text);
        EXPECT_EQ(read.last, 0);
    }
}

// Standard input through a pipe, gzip or not, read as it arrives.
struct Pipe {
    Pipe() {
        int fds[2];
#ifdef _WIN32
        EXPECT_EQ(_pipe(fds, 1 << 16, _O_BINARY), 0);
        reader = _fdopen(fds[0], "rb");
#else
        EXPECT_EQ(::pipe(fds), 0);
        reader = ::fdopen(fds[0], "rb");
#endif
        writer = fds[1];
    }
    ~Pipe() {
        close();
        std::fclose(reader);
    }
    // Fewer bytes than the pipe holds: written without a reader waiting.
    void send(std::string_view bytes) const {
#ifdef _WIN32
        EXPECT_EQ(_write(writer, bytes.data(), static_cast<unsigned>(bytes.size())),
                  static_cast<int>(bytes.size()));
#else
        EXPECT_EQ(::write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
#endif
    }
    void close() {
        if (writer >= 0) {
#ifdef _WIN32
            _close(writer);
#else
            ::close(writer);
#endif
            writer = -1;
        }
    }
    std::FILE* reader;
    int writer;
};

TEST(Input, GzipOnStandardInputIsReadAsItArrives) {
    // A writer that flushes each line, as a logger does.
    z_stream z{};
    ASSERT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    auto deflated = [&z](std::string_view text, int flush) {
        std::string out(1024, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        z.avail_in = static_cast<uInt>(text.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        EXPECT_NE(deflate(&z, flush), Z_STREAM_ERROR);
        out.resize(out.size() - z.avail_out);
        return out;
    };
    const std::string first = deflated("first line\n", Z_SYNC_FLUSH);
    const std::string rest = deflated("second line\nthird\n", Z_FINISH);
    deflateEnd(&z);

    Pipe pipe;
    const std::unique_ptr<Input> input = Input::standardInput(pipe.reader);
    EXPECT_EQ(input->bytesLeft(), -1);  // asked before any byte came: not waited for
    pipe.send(first);
    char buffer[4096];
    // The first line now, though its member goes on.
    ASSERT_EQ(input->readSome(buffer, sizeof buffer), 11);
    EXPECT_EQ(std::string_view(buffer, 11), "first line\n");
    EXPECT_TRUE(input->compressed());
    EXPECT_FALSE(input->moreWaiting());
    EXPECT_EQ(input->bytesLeft(), -1);
    // The member's end and the first byte of another: its lines now, the
    // byte kept until the next read tells what it starts.
    const std::string again = gzipped("fourth\n");
    pipe.send(rest + again.substr(0, 1));
    std::string got;
    while (got.size() < 18) {
        const long n = input->readSome(buffer, sizeof buffer);
        ASSERT_GT(n, 0);
        got.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(got, "second line\nthird\n");
    EXPECT_FALSE(input->moreWaiting());
    pipe.send(again.substr(1));
    pipe.close();
    const Read read = readAll(*input, sizeof buffer);
    EXPECT_EQ(read.bytes, "fourth\n");
    EXPECT_EQ(read.last, 0);
}

TEST(Input, PlainStandardInputIsHandedOnAsItArrives) {
    Pipe pipe;
    const std::unique_ptr<Input> input = Input::standardInput(pipe.reader);
    pipe.send("\x1f");  // gzip's first byte, then not gzip
    pipe.send("text\n");
    char buffer[4096];
    std::string got;
    while (got.size() < 6) {
        const long n = input->readSome(buffer, sizeof buffer);
        ASSERT_GT(n, 0);
        got.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(got, "\x1ftext\n");
    EXPECT_FALSE(input->compressed());
    EXPECT_FALSE(input->moreWaiting());
    EXPECT_EQ(input->bytesLeft(), -1);
    pipe.send("more\n");
    pipe.close();
    const Read read = readAll(*input, sizeof buffer);
    EXPECT_EQ(read.bytes, "more\n");
    EXPECT_EQ(read.last, 0);
}

// A failed read of the system gives its reason.
TEST_F(InputFiles, AFailedReadSaysWhy) {
    const std::u16string path = write(u"written.log", "");
    // Open for writing only: each read fails.
    std::FILE* file = std::fopen(fs::path(path).string().c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::unique_ptr<Input> input = Input::standardInput(file);
    char buffer[16];
    errno = 0;
    EXPECT_EQ(input->readSome(buffer, sizeof buffer), -1);
    EXPECT_NE(errno, 0);
    EXPECT_EQ(input->failure(), std::strerror(errno));
    EXPECT_NE(input->failure(), "");
    std::fclose(file);
}

// A damaged stream's failure leaves errno as a failed read of the system would.
TEST(Input, ADamagedStreamSetsErrno) {
    std::FILE* file = streamOf(withCrcChanged(gzipped("x\n")));
    const std::unique_ptr<Input> input = Input::standardInput(file);
    char buffer[16];
    EXPECT_EQ(input->readSome(buffer, sizeof buffer), 2);
    errno = 0;
    EXPECT_EQ(input->readSome(buffer, sizeof buffer), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(input->failure(), "incorrect data check");
    std::fclose(file);
}

}  // namespace
}  // namespace kelvane
