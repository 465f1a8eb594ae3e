// The second process that converts blocks of lines: results, numbers, and
// every way it can fail, after which the caller converts the block itself.
#include <gtest/gtest.h>

#include <string>

#ifndef _WIN32
#include <chrono>
#include <thread>
#endif

#include "cli/worker.h"

namespace kelvane {
namespace {

// Each line as "number:line"; a line "bad" also gets a message and makes
// the block fail.
bool numberLines(std::string_view block, std::size_t firstNumber, LineBuffer& lines, std::string& messages) {
    bool all = true;
    std::size_t number = firstNumber;
    for (std::size_t start = 0; start < block.size(); ++number) {
        std::size_t end = block.find('\n', start);
        end = end == std::string_view::npos ? block.size() : end;
        const std::string_view line = block.substr(start, end - start);
        lines.line(std::to_string(number) + ":" + std::string(line));
        if (line == "bad") {
            messages += "line " + std::to_string(number) + " is bad\n";
            all = false;
        }
        start = end + 1;
    }
    return all;
}

#ifdef _WIN32
TEST(Worker, NoneWhereThereIsNoFork) {
    Worker worker(64, 1024);
    EXPECT_FALSE(worker.available(numberLines));
    EXPECT_FALSE(worker.canTake(2));
    EXPECT_FALSE(worker.send("1\n", 1));
}
#else
struct Expected {
    std::string_view block;
    std::size_t first;
    std::string_view lines, messages;
    bool all;
};

void expectResult(Worker& worker, const Expected& c) {
    Worker::Result result;
    ASSERT_TRUE(worker.receive(result)) << "block \"" << c.block << "\"";
    EXPECT_EQ(result.firstNumber, c.first) << "block \"" << c.block << "\"";
    EXPECT_EQ(result.lines, c.lines) << "block \"" << c.block << "\"";
    EXPECT_EQ(result.messages, c.messages) << "block \"" << c.block << "\"";
    EXPECT_EQ(result.allConverted, c.all) << "block \"" << c.block << "\"";
}

TEST(Worker, ConvertsBlocksInTurnWithTheirNumbersAndMessages) {
    Worker worker(64, 1024);
    ASSERT_TRUE(worker.available(numberLines));
    const Expected cases[] = {
        {"a\nb\n", 1, "1:a\n2:b\n", "", true},
        {"c\nbad\nd", 3, "3:c\n4:bad\n5:d\n", "line 4 is bad\n", false},
        {"", 6, "", "", true},
        {std::string_view("\n\n\0\n", 4), 6, std::string_view("6:\n7:\n8:\0\n", 10), "", true},
        {"e\n", 9, "9:e\n", "", true},
    };
    // One at a time, then two at a time: the second slot's results do not
    // overwrite the first's.
    for (const Expected& c : cases) {
        ASSERT_TRUE(worker.send(c.block, c.first)) << "block \"" << c.block << "\"";
        expectResult(worker, c);
    }
    for (std::size_t k = 0; k + 1 < std::size(cases); ++k) {
        ASSERT_TRUE(worker.send(cases[k].block, cases[k].first));
        ASSERT_TRUE(worker.send(cases[k + 1].block, cases[k + 1].first));
        EXPECT_EQ(worker.outstanding(), 2u);
        EXPECT_FALSE(worker.canTake(0));  // both slots taken
        expectResult(worker, cases[k]);
        expectResult(worker, cases[k + 1]);
    }
    EXPECT_EQ(worker.outstanding(), 0u);
    EXPECT_TRUE(worker.available(numberLines));
}

TEST(Worker, TakesBlocksUpToItsCapacity) {
    Worker worker(8, 1024);
    ASSERT_TRUE(worker.available(numberLines));
    EXPECT_FALSE(worker.canTake(9));
    EXPECT_FALSE(worker.send("1\n2\n3\n45\n", 1));  // 9 bytes
    EXPECT_TRUE(worker.canTake(8));
    ASSERT_TRUE(worker.send("1\n2\n3\n4\n", 1));  // 8 bytes
    expectResult(worker, {"1\n2\n3\n4\n", 1, "1:1\n2:2\n3:3\n4:4\n", "", true});
}

// ready() tells, without waiting, when receive() would not wait: with
// nothing sent it is false; once a reply is in, or the worker has died, true.
TEST(Worker, ReadyWhenAReplyIsInOrTheWorkerIsGone) {
    Worker worker(64, 1024);
    ASSERT_TRUE(worker.available(numberLines));
    EXPECT_FALSE(worker.ready());
    ASSERT_TRUE(worker.send("a\n", 1));
    while (!worker.ready()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // until the worker has replied
    }
    expectResult(worker, {"a\n", 1, "1:a\n", "", true});
    EXPECT_FALSE(worker.ready());

    ASSERT_TRUE(worker.send("b\n", 2));
    worker.killForTest();
    while (!worker.ready()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a reply, or the hang-up
    }
    Worker::Result result;
    if (worker.receive(result)) {
        EXPECT_EQ(result.lines, "2:b\n");  // it replied before it was killed
    } else {
        EXPECT_EQ(result.block, "b\n");
    }
    EXPECT_FALSE(worker.ready());
}

// Each failure hands every block not yet received back, in order, and
// leaves no worker.
TEST(Worker, AfterAFailureEachBlockComesBackAndTheWorkerIsGone) {
    for (const bool kill : {true, false}) {
        // A worker that died, or lines longer than the worker may hand back
        // ("1:x\n2:y\n3:z\n" is 12 bytes).
        Worker worker(64, kill ? 1024 : 8);
        ASSERT_TRUE(worker.available(numberLines));
        if (kill) {
            worker.killForTest();
        }
        const std::string_view blocks[] = {"x\ny\nz\n", "u\nv\nw\n"};
        std::size_t sent = 0;
        for (const std::string_view block : blocks) {
            sent += worker.send(block, 10 * (sent + 1));  // may see the dead worker already
        }
        EXPECT_EQ(worker.outstanding(), sent) << "kill " << kill;
        for (std::size_t k = 0; k < sent; ++k) {
            Worker::Result result;
            EXPECT_FALSE(worker.receive(result)) << "kill " << kill;
            EXPECT_EQ(result.block, blocks[k]) << "kill " << kill;
            EXPECT_EQ(result.firstNumber, 10 * (k + 1)) << "kill " << kill;
        }
        EXPECT_TRUE(kill || sent == 2);
        Worker::Result result;
        EXPECT_FALSE(worker.receive(result)) << "kill " << kill;
        EXPECT_FALSE(worker.available(numberLines)) << "kill " << kill;
        EXPECT_FALSE(worker.send(blocks[0], 1)) << "kill " << kill;
    }
}
#endif

}  // namespace
}  // namespace kelvane
