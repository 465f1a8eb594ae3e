// Blocks shared out to threads: the same bytes whatever their number, the
// pool's order and its failures, and no thread left once a run ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <vector>

#ifndef _WIN32
#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#endif

#include "cli/converter.h"
#include "cli/options.h"
#include "cli/pool.h"
#include "cli/raw_io.h"
#include "cli/stream.h"
#include "cli/threads.h"
#include "cli/utf8.h"
#include "convert/text.h"
#include "run_converter.h"

namespace kelvane {
namespace {

using test::Outcome;
using test::runWith;
using test::TempStream;

// About 0.7 MB of lines, a dozen blocks: counts of every kind, lines without a
// result, CR LF, NUL, lines longer than a block, non-UTF-8 bytes, no final LF.
std::string mixedInput() {
    const std::string texts[] = {"1225580400.814",
                                 "1225605599.999",
                                 "-0.5",
                                 "1700000000123",
                                 "2008-11-02T01:30:00.123",
                                 "2008-02-26 10:40",
                                 "ts=1700000000.5 id=42 took 35 ms",
                                 "abc",
                                 "99999999999999",
                                 "",
                                 "1225580400.8\r",
                                 std::string("12\0 34", 6),
                                 "\xFF"
                                 "42",
                                 "\xEF\xBC\x91\xEF\xBC\x92",
                                 std::string(70'000, '7') + ".5"};
    std::string input;
    std::uint32_t state = 20081226;
    for (int number = 1; number <= 30'000; ++number) {
        state = state * 1103515245u + 12345u;
        const std::size_t which =
            number % 10'000 == 0 ? std::size(texts) - 1 : (state >> 16) % (std::size(texts) - 1);
        input.append(texts[which]).push_back('\n');
    }
    input.append("1225580400.5");
    return input;
}

std::string utf16Of(const std::string& utf8) {
    std::u16string wide;
    appendUtf8AsUtf16(utf8, wide);
    std::string bytes = "\xFF\xFE";
    for (const char16_t c : wide) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

std::string differs(const std::string& got, const std::string& want) {
    return "differs at byte " +
           std::to_string(std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first -
                          got.begin()) +
           " of " + std::to_string(want.size());
}

// Each mode on one thread, then on 2, 3, 64, one a core and by default: the
// same lines, messages and status; UTF-16 input as its text in UTF-8.
TEST(Threads, TheSameBytesForEveryNumberOfThreads) {
    const std::string utf8 = mixedInput();
    const std::string utf16 = utf16Of(utf8);
    const std::vector<std::u16string> modes[] = {
        {u"--iso", u"--zone", u"America/New_York"},
        {u"--unit=ms", u"--zone", u"Europe/Dublin", u"--ceil"},
        {u"--format=%a %d %b %Y %T.%6N %Z", u"--zone", u"Pacific/Apia"},
        {u"--in-text", u"--unit=s", u"--zone", u"Asia/Manila"},
        {u"--to-seconds", u"--zone", u"America/New_York", u"--disambiguation=reject"},
        {u"--iso"},  // TZ's zone
    };
    for (const std::vector<std::u16string>& mode : modes) {
        const std::string name = test::shown(mode[0]);
        const bool inText = mode[0] == u"--in-text";
        std::vector<std::u16string> args = mode;
        args.push_back(u"--threads=1");
        const Outcome one = runWith(args, utf8);
        const Outcome oneUtf16 = runWith(args, utf16);
        EXPECT_EQ(one.status, 1) << name;
        EXPECT_NE(one.err, "") << name;  // lines without a result are named
        EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 30'001) << name;
        // In text, the bytes that are not UTF-8 are copied; UTF-16 has none.
        if (!inText) {
            EXPECT_TRUE(oneUtf16.out == one.out) << name << ": UTF-16 " << differs(oneUtf16.out, one.out);
            EXPECT_TRUE(oneUtf16.err == one.err)
                << name << ": UTF-16 messages " << differs(oneUtf16.err, one.err);
        }
        const std::string cores = std::to_string(std::min(defaultThreads(), kMostThreads));
        const std::u16string allCores = u"--threads=" + std::u16string(cores.begin(), cores.end());
        const std::u16string_view counts[] = {u"--threads=2", u"--threads=3", u"--threads=64", allCores,
                                              u"--"};
        for (const std::u16string_view threads : counts) {
            // "--": none given, and this file is too small for threads
            args.back() = threads;
            for (const bool wide : {false, true}) {
                const Outcome run = runWith(args, wide ? utf16 : utf8);
                const Outcome& want = wide ? oneUtf16 : one;
                const std::string where = name + " " + test::shown(threads) + (wide ? " UTF-16" : "");
                EXPECT_EQ(run.status, want.status) << where;
                EXPECT_TRUE(run.out == want.out) << where << ": output " << differs(run.out, want.out);
                EXPECT_TRUE(run.err == want.err) << where << ": messages " << differs(run.err, want.err);
            }
        }
    }
}

// --threads takes 1 to 64, as its value or the next argument; anything
// else is a usage error that quotes it.
TEST(Threads, ItsCountFromOneToSixtyFour) {
    struct Case {
        std::vector<std::u16string> args;
        int status;
        std::string firstErrorLine;
    };
    const Case cases[] = {
        {{u"--iso", u"--threads=1", u"5"}, 0, ""},
        {{u"--iso", u"--threads", u"64", u"5"}, 0, ""},
        {{u"--iso", u"--threads=0", u"5"}, 2, "kelvane-convert: unknown thread count '0' (1 to 64)"},
        {{u"--iso", u"--threads=65", u"5"}, 2, "kelvane-convert: unknown thread count '65' (1 to 64)"},
        {{u"--iso", u"--threads=99999999999", u"5"},
         2,
         "kelvane-convert: unknown thread count '99999999999' (1 to 64)"},
        {{u"--iso", u"--threads=", u"5"}, 2, "kelvane-convert: unknown thread count '' (1 to 64)"},
        {{u"--iso", u"--threads=+2", u"5"}, 2, "kelvane-convert: unknown thread count '+2' (1 to 64)"},
        {{u"--iso", u"--threads=2x", u"5"}, 2, "kelvane-convert: unknown thread count '2x' (1 to 64)"},
        {{u"--iso", u"--threads"}, 2, "kelvane-convert: option '--threads' needs a value"},
    };
    for (const Case& c : cases) {
        const Outcome run = runWith(c.args);
        EXPECT_EQ(run.status, c.status) << test::shown(c.args[1]);
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.firstErrorLine) << test::shown(c.args[1]);
        EXPECT_EQ(run.out, c.status == 0 ? "1970-01-01T09:00:05.000+09:00\n" : "") << test::shown(c.args[1]);
    }
}

// Without a number asked for, one thread a core, at most 64, but for a
// regular file of fewer than kThreadsFrom bytes left, converted by the
// reading thread alone; an asked number holds whatever the input.
TEST(Threads, TheReadingThreadAloneForASmallFile) {
    struct Case {
        unsigned asked, cores;
        std::int64_t bytesLeft;
        unsigned threads;
    };
    const Case cases[] = {
        {0, 8, -1, 8},  // a pipe: not known
        {0, 8, 0, 1},   // nothing left
        {0, 8, kThreadsFrom - 1, 1},
        {0, 8, kThreadsFrom, 8},
        {0, 8, kThreadsFrom + 1, 8},
        {0, 1, kThreadsFrom, 1},
        {0, 200, kThreadsFrom, 64},
        {3, 8, 10, 3},
        {1, 8, -1, 1},
        {64, 2, kThreadsFrom - 1, 64},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(threadsToUse(c.asked, c.cores, c.bytesLeft), c.threads)
            << c.asked << " asked, " << c.cores << " cores, " << c.bytesLeft << " bytes left";
    }
}

// What is left of a regular file counts from where the stream stands.
TEST(Threads, TheBytesLeftOfAFile) {
    TempStream file(std::string(1000, '7'));
    EXPECT_EQ(bytesLeft(file.get()), 1000);
    char some[300];
    ASSERT_EQ(readSome(file.get(), some, sizeof some), 300);
    EXPECT_EQ(bytesLeft(file.get()), 700);
    while (readSome(file.get(), some, sizeof some) > 0) {
    }
    EXPECT_EQ(bytesLeft(file.get()), 0);
#ifndef _WIN32
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::FILE* pipe = ::fdopen(ends[0], "rb");
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(bytesLeft(pipe), -1);
    std::fclose(pipe);
    ::close(ends[1]);
#endif
}

// The threads asked of a stream of lines: none for a file below the size,
// unless asked; one a core for a larger one. Counted by the converters made
// for them, the reading thread's aside.
TEST(Threads, StartedOnlyForAFileWorthThem) {
    const auto lines = [](std::int64_t bytes) {
        std::string text;
        while (static_cast<std::int64_t>(text.size()) < bytes) {
            text += "1700000000.5\n";
        }
        return text;
    };
    struct Case {
        std::int64_t bytes;
        unsigned asked;
        unsigned made;
    };
    const unsigned cores = std::min(defaultThreads(), kMostThreads);
    const Case cases[] = {
        {kThreadsFrom - 13, 0, 0},
        {kThreadsFrom + 13, 0, cores - 1},
        {kThreadsFrom - 13, 3, 2},
    };
    for (const Case& c : cases) {
        const std::string input = lines(c.bytes);
        TempStream in(input), out, err;
        Output output(out.get());
        unsigned made = 0;
        const Worker::Convert copy = [](std::string_view block, std::size_t, LineBuffer& into, std::string&) {
            into.line(block.substr(0, block.size() - 1));  // each block's lines as they were
            return true;
        };
        Sharing sharing;
        sharing.threads = c.asked;
        sharing.forThread = [&] {
            ++made;
            return copy;
        };
        const kelvane::Run run = convertStream(in.get(), copy, 64, output, err.get(), false, sharing);
        EXPECT_TRUE(run.allConverted);
        EXPECT_EQ(made, c.made) << input.size() << " bytes, " << c.asked << " asked";
        EXPECT_TRUE(out.contents() == input) << input.size() << " bytes, " << c.asked << " asked";
    }
}

// Each line as "number:line"; a line "bad" gets a message, and a block with
// a line "throw" fails in the thread that converts it (as out of memory would).
bool numberLines(std::string_view block, std::size_t firstNumber, LineBuffer& lines, std::string& messages,
                 bool mayThrow) {
    bool all = true;
    std::size_t number = firstNumber;
    for (std::size_t start = 0; start < block.size(); ++number) {
        std::size_t end = block.find('\n', start);
        end = end == std::string_view::npos ? block.size() : end;
        const std::string_view line = block.substr(start, end - start);
        if (line == "throw" && mayThrow) {
            throw std::bad_alloc();
        }
        lines.line(std::to_string(number) + ":" + std::string(line));
        if (line == "bad") {
            messages += "line " + std::to_string(number) + " is bad\n";
            all = false;
        }
        start = end + 1;
    }
    return all;
}

// Before and after its blocks grow, a stream through threads gives the
// lines, numbers and messages one thread gives.
TEST(Threads, TheSameBytesOnceBlocksGrow) {
    std::string input;
    for (int number = 1; input.size() < (std::size_t{6} << 20); ++number) {
        input += number % 50'000 == 0 ? "bad\n" : std::string(number % 97, 'x') + "\n";
    }
    const Worker::Convert convert = [](std::string_view block, std::size_t first, LineBuffer& lines,
                                       std::string& messages) {
        return numberLines(block, first, lines, messages, false);
    };
    std::string want, wantWhy;
    for (const unsigned threads : {1u, 4u}) {
        TempStream in(input), out, err;
        Output output(out.get());
        const Sharing sharing{threads, [&] { return convert; }, {}, std::size_t{1} << 20, {}};
        const kelvane::Run run = convertStream(in.get(), convert, 64, output, err.get(), false, sharing);
        EXPECT_FALSE(run.allConverted);
        if (threads == 1) {
            want = out.contents();
            wantWhy = err.contents();
            EXPECT_NE(wantWhy.find("line 100000 is bad"), std::string::npos);
        } else {
            EXPECT_TRUE(out.contents() == want) << differs(out.contents(), want);
            EXPECT_EQ(err.contents(), wantWhy);
        }
    }
}

// Blocks of 1 to 3,000 lines, so that threads finish out of turn: each comes
// back in the order sent, with its own lines, numbers and messages; one
// that a thread failed comes back as sent, for the caller to convert.
TEST(Pool, ResultsInTheOrderSentWhateverTheThreads) {
    const Worker::Convert own = [](std::string_view block, std::size_t first, LineBuffer& lines,
                                   std::string& messages) {
        return numberLines(block, first, lines, messages, false);
    };
    for (const std::size_t threads : {0, 1, 2, 3, 8}) {
        std::vector<Worker::Convert> converts;
        for (std::size_t k = 0; k < threads; ++k) {
            converts.push_back(
                [](std::string_view block, std::size_t first, LineBuffer& lines, std::string& messages) {
                    return numberLines(block, first, lines, messages, true);
                });
        }
        Pool pool(std::move(converts), own, 2 * threads + 2, 256);
        EXPECT_EQ(pool.threads(), threads);
        std::vector<std::string> blocks;
        std::uint32_t state = 7;
        for (int k = 0; k < 200; ++k) {
            state = state * 1103515245u + 12345u;
            std::string block;
            for (std::uint32_t n = (state >> 16) % 3000 + 1; n > 0; --n) {
                block += n == 5 && k % 7 == 0 ? "bad\n" : n == 9 && k % 11 == 0 ? "throw\n" : "x\n";
            }
            blocks.push_back(k % 13 == 0 ? block.substr(0, block.size() - 1)
                                         : block);  // some without a last LF
        }
        std::size_t sent = 0, received = 0, number = 1, expectedFirst = 1;
        auto receive = [&] {
            Pool::Slot& slot = pool.oldest();
            const std::string& block = blocks[received];
            LineBuffer lines;
            std::string messages;
            const bool all = own(block, expectedFirst, lines, messages);
            EXPECT_EQ(slot.firstNumber, expectedFirst) << threads << " threads, block " << received;
            EXPECT_EQ(slot.text(), block) << threads << " threads, block " << received;
            // Only a thread fails a block: the caller converts what it takes.
            if (!slot.converted) {
                EXPECT_NE(block.find("throw"), std::string::npos)
                    << threads << " threads, block " << received;
                EXPECT_NE(threads, 0u);
            }
            if (slot.converted) {
                EXPECT_EQ(slot.lines.view(), lines.view()) << threads << " threads, block " << received;
                EXPECT_EQ(slot.messages, messages) << threads << " threads, block " << received;
                EXPECT_EQ(slot.allConverted, all) << threads << " threads, block " << received;
            }
            expectedFirst += linesIn(block);
            pool.release();
            ++received;
        };
        while (sent < blocks.size()) {
            while (pool.full()) {
                receive();
            }
            pool.send(blocks[sent], number);
            number += linesIn(blocks[sent++]);
            while (pool.ready()) {
                receive();
            }
        }
        while (pool.outstanding() != 0) {
            receive();
        }
        EXPECT_EQ(received, blocks.size());
    }
}

// Blocks handed over stay where they were given, whole lines each, while
// the reader goes on in the buffers it is given in their place (too small
// ones, none, and ones handed back): what they held, in order, is the
// input, with a line longer than a block, no last LF, and as UTF-16.
TEST(BlockReader, HandedOverBlocksStayAndTheRestGoesOn) {
    std::string input;
    for (int k = 0; k < 20'000; ++k) {
        input += std::to_string(1'700'000'000 + k * 7919) + (k % 3 == 0 ? ".5\n" : "\n");
        if (k == 9'000) {
            input += std::string(3 * BlockReader::kBlock, '7') + "\n";
        }
    }
    input += "1700000000";
    for (const bool wide : {false, true}) {
        TempStream in(wide ? utf16Of(input) : input);
        BlockReader reader(in.get(), false, BlockReader::kBlock / 8);
        std::deque<std::pair<BlockReader::Buffer, std::string_view>> held;
        BlockReader::Buffer back;
        std::string seen;
        std::size_t blocks = 0;
        for (std::string_view block; !(block = reader.next()).empty(); ++blocks) {
            EXPECT_TRUE(reader.done() || block.back() == '\n') << wide << " block " << blocks;
            BlockReader::Buffer spare;
            if (blocks % 3 == 1) {
                spare = {std::unique_ptr<char[]>(new char[16]), 16};
            } else if (blocks % 3 == 2) {
                spare = std::move(back);
            }
            held.emplace_back(reader.handOver(std::move(spare)), block);
            // The oldest of four is written, and its buffer comes back.
            if (held.size() > 4) {
                seen += held.front().second;
                back = std::move(held.front().first);
                held.pop_front();
            }
        }
        for (const auto& [buffer, block] : held) {
            seen += block;
        }
        EXPECT_GT(blocks, 10u) << wide;
        EXPECT_EQ(reader.error(), 0) << wide;
        EXPECT_TRUE(seen == input) << wide << ": " << seen.size() << " bytes against " << input.size();
    }
}

#ifndef _WIN32
// UTF-16 from a pipe whose writer pauses: the lines read come before the
// next wait, as UTF-8 lines do. Were the reader to wait first, it would
// take the writer's next line too, which comes after five seconds.
TEST(BlockReader, UtfSixteenLinesComeBeforeTheNextWait) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string first = utf16Of("1700000000\n");
    ASSERT_EQ(::write(ends[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
    std::FILE* in = ::fdopen(ends[0], "rb");
    ASSERT_NE(in, nullptr);
    std::atomic<bool> answered{false};
    std::thread writer([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!answered && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const std::string more = std::string("\x32\0\n\0", 4);  // "2\n", the mark's order
        EXPECT_EQ(::write(ends[1], more.data(), more.size()), 4);
        ::close(ends[1]);
    });
    BlockReader reader(in);
    const std::string got(reader.next());
    answered = true;
    EXPECT_EQ(got, "1700000000\n");
    EXPECT_TRUE(reader.caughtUp());
    EXPECT_EQ(std::string(reader.next()), "2\n");
    writer.join();
    std::fclose(in);
}

std::size_t threadsOfThisProcess() {
    std::size_t count = 0;
    DIR* tasks = ::opendir("/proc/self/task");
    for (const dirent* entry; tasks != nullptr && (entry = ::readdir(tasks)) != nullptr;) {
        count += entry->d_name[0] != '.';
    }
    if (tasks != nullptr) {
        ::closedir(tasks);
    }
    return count;
}

// A run that ends, well or by a failed write half-way, has ended its threads.
TEST(Threads, NoneLeftWhenARunEnds) {
    const std::string input = mixedInput();
    const std::size_t before = threadsOfThisProcess();
    ASSERT_GE(before, 1u);
    EXPECT_EQ(runWith({u"--iso", u"--threads=4"}, input).status, 1);
    EXPECT_EQ(threadsOfThisProcess(), before);
    TempStream in(input), err;
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    std::setvbuf(full, nullptr, _IONBF, 0);
    EXPECT_EQ(runConverter({u"--iso", u"--threads=4"}, in.get(), full, err.get()), 1);
    std::fclose(full);
    // The lines' messages up to the failure, then the failure.
    const std::string messages = err.contents();
    EXPECT_TRUE(messages.ends_with("\nkelvane-convert: write error: No space left on device\n"))
        << messages.substr(messages.size() - std::min<std::size_t>(200, messages.size()));
    EXPECT_EQ(threadsOfThisProcess(), before);
}
#endif

}  // namespace
}  // namespace kelvane
