// --in-text over files: named files one after another, and --merge's
// records onto one timeline, with each file's own options and state.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "cli/merge_stream.h"
#include "cli/utf8.h"
#include "convert/text.h"
#include "gzip_bytes.h"
#include "run_converter.h"
#include "text/merge.h"
#include "text/records.h"
#include "time/civil.h"

namespace kelvane {
namespace {

using test::Outcome;

std::u16string utf8AsUtf16(std::string_view bytes) {
    std::u16string text;
    appendUtf8AsUtf16(bytes, text);
    return text;
}

// A file written into the test's folder; its path as an argument.
std::u16string fileOf(const std::string& name, const std::string& content) {
    const std::string path = ::testing::TempDir() + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        ADD_FAILURE() << "cannot write " << path;
        return {};
    }
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
    return utf8AsUtf16(path);
}

// The path as messages and --with-filename name it.
std::string pathOf(const std::string& name) {
    return ::testing::TempDir() + name;
}

struct File {
    std::string name, content;  // content: none for a file that is not there
    bool exists = true;
};

struct MergeCase {
    const char* what;
    std::vector<File> files;
    std::vector<std::u16string> options;  // after --in-text --dates --merge --zone UTC, before the files
    std::string in;                       // standard input, for "-"
    std::string out, err;                 // err: "@" stands for the test's folder
    int status;
};

std::string inFolder(std::string text) {
    for (std::size_t at; (at = text.find('@')) != std::string::npos;) {
        text.replace(at, 1, ::testing::TempDir());
    }
    return text;
}

const MergeCase kMergeCases[] = {
    {"ties go by the files' order",
     {{"a.log", "2027-01-04T08:00:01Z a1\n2027-01-04T08:00:02Z a2\n"},
      {"b.log", "2027-01-04T08:00:01Z b1\n2027-01-04T08:00:02Z b2\n"}},
     {},
     "",
     "2027-01-04T08:00:01Z a1\n2027-01-04T08:00:01Z b1\n2027-01-04T08:00:02Z a2\n2027-01-04T08:00:02Z b2\n",
     "",
     0},
    {"a trace goes with its record, and lines before the first date with it",
     {{"a.log", "starting\n2027-01-04T08:00:03Z a1\njava.lang.Error\n\tat X.y(X.java:1)\n"},
      {"b.log", "2027-01-04T08:00:02Z b1\n2027-01-04T08:00:04Z b2\n  more\n"}},
     {},
     "",
     "2027-01-04T08:00:02Z b1\nstarting\n2027-01-04T08:00:03Z a1\njava.lang.Error\n\tat X.y(X.java:1)\n"
     "2027-01-04T08:00:04Z b2\n  more\n",
     "",
     0},
    {"a record out of order goes out when its file reaches it",
     {{"a.log", "2027-01-04T08:00:01Z a1\n2027-01-04T08:00:05Z a2\n2027-01-04T08:00:00Z a-late\n"},
      {"b.log", "2027-01-04T08:00:02Z b1\n2027-01-04T08:00:06Z b2\n"}},
     {},
     "",
     "2027-01-04T08:00:01Z a1\n2027-01-04T08:00:02Z b1\n2027-01-04T08:00:05Z a2\n2027-01-04T08:00:00Z "
     "a-late\n"
     "2027-01-04T08:00:06Z b2\n",
     "",
     0},
    {"a file with no date goes first; an empty one gives nothing",
     {{"a.log", "2027-01-04T08:00:01Z a1\n"}, {"empty.log", ""}, {"notes.txt", "no date\nat all"}},
     {},
     "",
     "no date\nat all\n2027-01-04T08:00:01Z a1\n",
     "",
     0},
    {"a file that is not there is named, the others merged",
     {{"a.log", "2027-01-04T08:00:01Z a1\n"},
      {"gone.log", "", false},
      {"b.log", "2027-01-04T08:00:00Z b1\n"}},
     {},
     "",
     "2027-01-04T08:00:00Z b1\n2027-01-04T08:00:01Z a1\n",
     "kelvane-convert: cannot open '@gone.log': No such file or directory\n",
     1},
    {"- is standard input, named so",
     {{"a.log", "2027-01-04T08:00:01Z a1\n"}, {"-", ""}},
     {u"--with-filename"},
     "2027-01-04T07:00:00Z s1\n",
     "(standard input):2027-01-04T07:00:00Z s1\n@a.log:2027-01-04T08:00:01Z a1\n",
     "",
     0},
    {"each file in the zone placed before it, rewritten into UTC",
     {{"berlin.log", "2027-01-04 09:00:01 web\n"},
      {"-from-zone", "America/New_York"},
      {"ny.log", "2027-01-04 03:00:00 db\n2027-01-04 03:00:02 db\n"}},
     {u"--from-zone", u"Europe/Berlin"},
     "",
     "2027-01-04 08:00:00 db\n2027-01-04 08:00:01 web\n2027-01-04 08:00:02 db\n",
     "",
     0},
    {"each file its own year",
     {{"-year", "2025"},
      {"old.log", "Jan  4 08:00:00 old\n"},
      {"-year", "2024"},
      {"older.log", "Jan  4 09:00:00 older\n"}},
     {u"--from-zone", u"UTC", u"--iso"},
     "",
     "2024-01-04T09:00:00+00:00 older\n2025-01-04T08:00:00+00:00 old\n",
     "",
     0},
    {"a date --since leaves as it is still places its record",
     {{"a.log", "2027-01-04T08:00:01Z a1\n"}, {"b.log", "2027-01-04T08:00:00Z b1\n2027-01-04T08:00:03Z b2\n"}},
     {u"--iso", u"--since", u"2027-01-04T08:00:01Z"},
     "",
     "2027-01-04T08:00:00Z b1\n2027-01-04T08:00:01+00:00 a1\n2027-01-04T08:00:03+00:00 b2\n",
     "",
     0},
    {"a gzip file is read decompressed, whatever its name",
     {{"web.log.1", "@gzip 2027-01-04T08:00:02Z w1\n  trace\n"}, {"db.log", "2027-01-04T08:00:01Z d1\n"}},
     {},
     "",
     "2027-01-04T08:00:01Z d1\n2027-01-04T08:00:02Z w1\n  trace\n",
     "",
     0},
    {"a damaged gzip file gives its lines up to the damage, then is named",
     {{"cut.log.gz", "@cut 2027-01-04T08:00:02Z c1\n2027-01-04T08:00:04Z c2\n"},
      {"db.log", "2027-01-04T08:00:01Z d1\n2027-01-04T08:00:03Z d2\n"}},
     {},
     "",
     "2027-01-04T08:00:01Z d1\n2027-01-04T08:00:02Z c1\n2027-01-04T08:00:03Z d2\n2027-01-04T08:00:04Z c2\n",
     "kelvane-convert: '@cut.log.gz': read error: unexpected end of file\n",
     1},
    {"counts are instants too; a line whose date has none goes with the record before, its message naming it",
     {{"a.log", "1799222401 a1\n"},
      {"b.log", "2027-01-04T08:00:00Z b1\n2027-01-04 08:00:05 CEST b2\n2027-01-06T08:00:00Z b3\n"}},
     {u"--from-zone", u"UTC"},
     "",
     "2027-01-04T08:00:00Z b1\n2027-01-04 08:00:05 CEST b2\n2027-01-06T08:00:00Z b3\n"
     "2027-01-06T08:00:01+00:00 a1\n",
     "kelvane-convert: @b.log:2: '2027-01-04 08:00:05 CEST' names the zone CEST, which UTC (--from-zone) "
     "does not "
     "call that time\n",
     1},
};

Outcome runCase(const MergeCase& c, const std::vector<std::u16string>& extra) {
    std::vector<std::u16string> args{u"--in-text", u"--dates", u"--merge", u"--zone", u"UTC"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), extra.begin(), extra.end());
    for (const File& f : c.files) {
        if (f.name == "-") {
            args.push_back(u"-");
        } else if (f.name.starts_with("-")) {
            args.push_back(u"-" + utf8AsUtf16(f.name));  // a placed option: "--year", then its value
            args.push_back(utf8AsUtf16(f.content));
        } else if (!f.exists) {
            std::remove(pathOf(f.name).c_str());
            args.push_back(utf8AsUtf16(pathOf(f.name)));
        } else if (f.content.starts_with("@gzip ")) {
            args.push_back(fileOf(f.name, test::gzipped(f.content.substr(6))));
        } else if (f.content.starts_with("@cut ")) {
            // Its last 8 bytes (the check and the length) and a few of the data cut off.
            const std::string whole = test::gzipped(f.content.substr(5));
            args.push_back(fileOf(f.name, whole.substr(0, whole.size() - 8)));
        } else {
            args.push_back(fileOf(f.name, f.content));
        }
    }
    return test::runWith(args, c.in);
}

TEST(Merge, RecordsGoOutInTheOrderOfTheirInstants) {
    for (const MergeCase& c : kMergeCases) {
        for (const char16_t* threads : {u"1", u"4"}) {
            const Outcome run = runCase(c, {u"--threads", threads});
            EXPECT_EQ(run.out, inFolder(c.out)) << c.what << ", threads " << static_cast<char>(threads[0]);
            EXPECT_EQ(run.err, inFolder(c.err)) << c.what;
            EXPECT_EQ(run.status, c.status) << c.what;
        }
    }
}

// Without --merge, the files one after another, as cat gives them: a
// rotated yearless log keeps its years, each line named in messages.
TEST(Files, OneAfterAnotherAsOneStream) {
    const std::u16string older = fileOf("syslog.1", "Dec 31 23:59:59 host a\n");
    const std::u16string newer = fileOf("syslog", "Jan  1 00:00:01 host b\nJan  1 00:00:02 CEST host c\n");
    const Outcome run = test::runWith({u"--in-text", u"--dates", u"--zone", u"UTC", u"--from-zone", u"UTC",
                                       u"--year", u"2026", older, newer});
    EXPECT_EQ(run.out, "Dec 31 23:59:59 host a\nJan  1 00:00:01 host b\nJan  1 00:00:02 CEST host c\n");
    EXPECT_EQ(run.err,
              "kelvane-convert: " + pathOf("syslog") +
                  ":2: 'Jan  1 00:00:02 CEST' names the zone CEST, which UTC (--from-zone) does not call "
                  "that time\n");
    EXPECT_EQ(run.status, 1);
    const Outcome iso = test::runWith({u"--in-text", u"--dates", u"--iso", u"--zone", u"UTC", u"--from-zone",
                                       u"UTC", u"--year", u"2026", older, newer, u"-H"});
    EXPECT_EQ(iso.out, pathOf("syslog.1") + ":2026-12-31T23:59:59+00:00 host a\n" + pathOf("syslog") +
                           ":2027-01-01T00:00:01+00:00 host b\n" + pathOf("syslog") +
                           ":Jan  1 00:00:02 CEST host c\n");
#ifndef _WIN32
    // A message is one line: a line end or an escape in a file's name shows as '?'.
    const std::u16string odd = fileOf("odd\n\x1b[1m.log", "Jan  1 00:00:02 CEST host c\n");
    const Outcome named = test::runWith({u"--in-text", u"--dates", u"--from-zone", u"UTC", odd});
    EXPECT_EQ(named.err, "kelvane-convert: " + pathOf("odd??[1m.log") +
                             ":1: 'Jan  1 00:00:02 CEST' names the zone CEST, which UTC (--from-zone) does not call "
                             "that time\n");
#endif
    // --merge reads standard input once only: its files are read at once.
    const Outcome twice = test::runWith({u"--in-text", u"--merge", u"-", older, u"-"});
    EXPECT_EQ(twice.status, 2);
    EXPECT_EQ(twice.err.substr(0, twice.err.find('\n')),
              "kelvane-convert: --merge reads standard input ('-') once only");
    // A file that cannot be opened is named; the others are still read.
    std::remove(pathOf("missing.log").c_str());
    const Outcome missing =
        test::runWith({u"--in-text", utf8AsUtf16(pathOf("missing.log")), u"-", older}, "1799222401\n");
    EXPECT_EQ(missing.out, "2027-01-06T17:00:01+09:00\nDec 31 23:59:59 host a\n");
    EXPECT_EQ(missing.err,
              "kelvane-convert: cannot open '" + pathOf("missing.log") + "': No such file or directory\n");
    EXPECT_EQ(missing.status, 1);
}

// A long record and a file's long run of lines before any date stay
// bounded: held up to kMostHeld, then handed on.
TEST(Records, HeldBytesStayBounded) {
    RecordBuilder builder;
    RecordChunk chunk;
    const std::string undated(1000, 'x');
    std::string lines;
    std::vector<LineKey> keys;
    for (std::size_t k = 0; k < 5000; ++k) {  // 5 MB before any date
        lines += undated + "\n";
        keys.push_back({lines.size(), false, {}});
    }
    builder.add(lines, keys, chunk);
    ASSERT_EQ(chunk.records.size(), 1u);
    EXPECT_EQ(chunk.records[0].t, kBeforeAll);
    EXPECT_EQ(chunk.bytes, lines);
    // Then a date, and a trace longer than the bound: its parts, one after another.
    chunk.clear();
    lines = "2027-01-04 dated\n";
    keys = {{lines.size(), true, Instant{1799222400, 0}}};
    for (std::size_t k = 0; k < 5000; ++k) {
        lines += undated + "\n";
        keys.push_back({lines.size(), false, {}});
    }
    builder.add(lines, keys, chunk);
    builder.add("tail\n", {{5, false, {}}}, chunk);
    builder.finish(chunk);
    ASSERT_EQ(chunk.records.size(), 2u);
    EXPECT_TRUE(chunk.records[0].continues);
    EXPECT_EQ(chunk.records[0].t, (Instant{1799222400, 0}));
    EXPECT_FALSE(chunk.records[1].continues);
    EXPECT_EQ(chunk.records[1].t, (Instant{1799222400, 0}));
    EXPECT_EQ(chunk.bytes, lines + "tail\n");
}

// A file's chunks, given one at a time.
struct Chunks final : RecordSource {
    std::vector<RecordChunk> chunks;
    std::size_t next_ = 0;
    bool next(RecordChunk& chunk) override {
        if (next_ == chunks.size()) {
            chunk.clear();
            return false;
        }
        chunk = chunks[next_++];
        return true;
    }
};

std::string mergedBytes(const std::vector<RecordSource*>& sources) {
    std::string out;
    mergeRecords(sources, {.write =
                               [&](std::string_view bytes) {
                                   out.append(bytes);
                                   return true;
                               },
                           .messages = [](const std::string&) {}});
    return out;
}

// A record held past the bound whose last part ends where a block ends: the
// next block's dated line starts a record of its own, merged by its instant,
// not taken as that record's rest.
TEST(Records, ARecordInPartsEndsAtTheNextDateAfterABlockBound) {
    RecordBuilder builder;
    Chunks a, b;
    std::string trace = "2027-01-04 a1\n";
    std::vector<LineKey> keys{{trace.size(), true, Instant{10, 0}}};
    while (trace.size() <= RecordBuilder::kMostHeld) {
        trace += "\tat Frame(X.java:1)\n";
        keys.push_back({trace.size(), false, {}});
    }
    // The held bytes pass the bound by one line, or only at the next line.
    for (const bool pastByOne : {true, false}) {
        builder = RecordBuilder();
        a.chunks.assign(1, {});
        a.next_ = b.next_ = 0;
        std::vector<LineKey> first = keys;
        std::string firstLines = trace;
        if (!pastByOne) {
            firstLines.resize(keys[keys.size() - 2].end);
            first.pop_back();
        }
        builder.add(firstLines, first, a.chunks[0]);
        a.chunks.emplace_back();
        std::string rest = pastByOne ? "" : trace.substr(firstLines.size());
        std::vector<LineKey> restKeys;
        if (!pastByOne) {
            restKeys.push_back({rest.size(), false, {}});
        }
        rest += "2027-01-04 a2\n";
        restKeys.push_back({rest.size(), true, Instant{30, 0}});
        builder.add(rest, restKeys, a.chunks[1]);
        builder.finish(a.chunks[1]);
        b.chunks = {{"b1\n", {{Instant{20, 0}, 3, false}}, ""}};
        // Compared whole, shown by their ends: a diff of 4 MiB would not end.
        const std::string merged = mergedBytes({&a, &b});
        EXPECT_TRUE(merged == trace + "b1\n2027-01-04 a2\n")
            << "past by one line: " << pastByOne << ", ends in '" << merged.substr(merged.size() - 40) << "'";
    }
}

// A message comes after its line, on one stream for both: here the line with
// no result ends the first block of 64 KiB (1024 lines of 64 bytes) after its
// record's date, and that record is held on into the next block.
TEST(Merge, AMessageComesAfterItsLine) {
    std::string log;
    for (int k = 1; k <= 2048; ++k) {
        std::string line =
            k == 1024 ? "2027-01-04 08:00:05 CEST bad" : "2027-01-04T08:00:01Z a" + std::to_string(k);
        line.resize(63, ' ');
        log += line + "\n";
    }
    const std::u16string late = fileOf("late.log", log),
                         other = fileOf("other.log", "2027-01-04T08:00:02Z b1\n");
    for (const char16_t* threads : {u"1", u"4"}) {
        test::TempStream in, both;
        const int status = runConverter({u"--in-text", u"--dates", u"--merge", u"--zone", u"UTC",
                                         u"--from-zone", u"UTC", u"--threads", threads, late, other},
                                        in.get(), both.get(), both.get());
        const std::string combined = both.contents();
        const std::size_t line = combined.find("CEST bad"),
                          message = combined.find("kelvane-convert: " + pathOf("late.log") + ":1024: ");
        ASSERT_NE(message, std::string::npos) << "threads " << static_cast<char>(threads[0]);
        EXPECT_LT(line, message) << "threads " << static_cast<char>(threads[0]);
        // One line, and all the lines besides it.
        const std::string said =
            "kelvane-convert: " + pathOf("late.log") +
            ":1024: '2027-01-04 08:00:05 CEST' names the zone CEST, which UTC (--from-zone) "
            "does not call that time\n";
        EXPECT_EQ(combined.substr(message, said.size()), said);
        EXPECT_TRUE(combined.substr(0, message) + combined.substr(message + said.size()) ==
                    log + "2027-01-04T08:00:02Z b1\n");
        EXPECT_EQ(status, 1);
    }
}

// A file's thread makes chunks ahead of the merge while fewer than 16 wait
// and their bytes are fewer than a record's part: a file of long traces is
// held a part or two ahead, not 16 (64 MiB).
TEST(Merge, ChunksAheadAreBoundedByCountAndBytes) {
    constexpr std::size_t kPart = RecordBuilder::kMostHeld;
    const struct {
        std::size_t chunks, bytes;
        bool room;
    } kCases[] = {
        {0, 0, true},      {15, 15 << 16, true},  {16, 16 << 16, false}, {1, kPart - 1, true},
        {1, kPart, false}, {2, kPart + 1, false}, {15, kPart - 1, true}, {16, 0, false},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(roomAhead(c.chunks, c.bytes), c.room) << c.chunks << " chunks, " << c.bytes << " bytes";
    }
}

// A record's parts go out together, whatever the other files' instants.
TEST(Records, PartsOfARecordStayTogether) {
    Chunks a, b;
    a.chunks.push_back({"a1 part\n", {{Instant{10, 0}, 8, true}}, ""});
    a.chunks.push_back(
        {"a1 rest\na2\n", {{Instant{10, 0}, 8, false}, {Instant{30, 0}, 11, false}}, "a's message\n"});
    b.chunks.push_back({"b1\nb2\n", {{Instant{5, 0}, 3, false}, {Instant{20, 0}, 6, false}}, ""});
    std::string out, order;
    mergeRecords({&a, &b}, {.write =
                                [&](std::string_view bytes) {
                                    out.append(bytes);
                                    return true;
                                },
                            .messages = [&](const std::string& m) { order += "[" + out + "|" + m + "]"; }});
    EXPECT_EQ(out, "b1\na1 part\na1 rest\nb2\na2\n");
    // A chunk's messages come once its records are out.
    EXPECT_EQ(order, "[b1\na1 part\na1 rest\nb2\na2\n|a's message\n]");
}

}  // namespace
}  // namespace kelvane

namespace kelvane {
namespace {

// Three files long enough for threads, each in a shape and zone of its own,
// with traces and now and then a line out of order: the same bytes for
// every --threads and with one of them read from a pipe, and as a merge by
// their known instants (the earliest head each time, ties by file) gives.
TEST(Merge, EveryThreadCountGivesTheSameBytes) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    struct Rec {
        std::int64_t t;
        std::string out;
    };
    std::vector<std::vector<Rec>> expected(3);
    std::vector<std::string> logs(3);
    unsigned step = 11;
    auto next = [&] { return (step = step * 1103515245u + 12345u) >> 16; };
    for (int f = 0; f < 3; ++f) {
        std::int64_t t = 1799222400;  // 2027-01-06T08:00:00Z
        for (int k = 0; k < 40000; ++k) {
            t += next() % 3;
            const std::int64_t at = k % 97 == 0 ? t - 5 : t;  // out of order now and then
            const CivilDay u = civilFromDays(at / 86400);
            const std::int64_t s = at % 86400;
            char iso[64], line[96];
            std::snprintf(iso, sizeof iso, "%04d-%02d-%02dT%02d:%02d:%02d", static_cast<int>(u.year), u.month,
                          u.day, static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                          static_cast<int>(s % 60));
            std::string in, out;
            if (f == 0) {
                in = out = std::string(iso) + "Z web " + std::to_string(k) + "\n";
            } else if (f == 1) {
                // New York's winter: five hours behind.
                const std::int64_t wall = at - 5 * 3600;
                const CivilDay d = civilFromDays(wall / 86400);
                const std::int64_t ws = wall % 86400;
                std::snprintf(line, sizeof line, "%s %2d %02d:%02d:%02d db %d\n", kMonths[d.month - 1], d.day,
                              static_cast<int>(ws / 3600), static_cast<int>(ws / 60 % 60),
                              static_cast<int>(ws % 60), k);
                in = line;
                std::snprintf(line, sizeof line, "%s %2d %02d:%02d:%02d db %d\n", kMonths[u.month - 1], u.day,
                              static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                              static_cast<int>(s % 60), k);
                out = line;
            } else {
                in = "job " + std::to_string(at) + " done\n";
                out = "job " + std::string(iso) + "+00:00 done\n";
            }
            if (next() % 10 == 0) {
                const std::string trace = "\tat Frame" + std::to_string(k) + "\n";
                in += trace;
                out += trace;
            }
            logs[f] += in;
            expected[f].push_back({at, out});
        }
    }
    std::string merged;
    std::vector<std::size_t> heads(3, 0);
    for (;;) {
        int best = -1;
        for (int f = 0; f < 3; ++f) {
            if (heads[f] < expected[f].size() &&
                (best < 0 || expected[f][heads[f]].t < expected[best][heads[best]].t)) {
                best = f;
            }
        }
        if (best < 0) {
            break;
        }
        merged += expected[best][heads[best]++].out;
    }
    const std::u16string web = fileOf("web.log", logs[0]), db = fileOf("db.log", logs[1]);
    for (const char16_t* threads : {u"1", u"2", u"8"}) {
        const std::vector<std::u16string> args{u"--in-text",
                                               u"--dates",
                                               u"--merge",
                                               u"--zone",
                                               u"UTC",
                                               u"--threads",
                                               threads,
                                               u"--from-zone",
                                               u"UTC",
                                               web,
                                               u"--from-zone",
                                               u"America/New_York",
                                               u"--year",
                                               u"2027",
                                               db,
                                               u"--from-zone",
                                               u"UTC",
                                               u"-"};
        const Outcome run = test::runWith(args, logs[2]);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.out == merged) << "threads " << static_cast<char>(threads[0]);
#ifndef _WIN32
        const Outcome piped = test::fromPipe(logs[2], args);
        EXPECT_EQ(piped.status, 0) << piped.err;
        EXPECT_TRUE(piped.out == merged) << "a pipe, threads " << static_cast<char>(threads[0]);
#endif
    }
}

}  // namespace
}  // namespace kelvane
