// kelvane-convert: options, errors, argument and standard-input modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "cli/converter.h"
#include "cli/modes/dialog_line_mode.h"
#include "cli/utf8.h"
#include "convert/text.h"
#include "convert/timestamp.h"
#include "run_converter.h"

namespace kelvane {
namespace {

using test::Outcome;
using test::runWith;
using test::TempStream;

// Runs the converter in-process with chosen arguments and standard input, then compares exit
// status, standard output and standard error. For the default mode, the expected line comes from
// convertTimestampText itself, so those tests check that the command agrees with the library; the
// other modes are mostly compared with literal text. Status 0 means success, 1 a text without a
// result or a failed read or write, and 2 a usage error. Expected local times rely on TZ being
// JST-9, so a test that changes TZ must put it back for those after it. The last tests call the
// UTF-8 helpers directly.
std::string lineOf(std::u16string_view text, bool ceil = false) {
    std::string line;
    for (char16_t c : convertTimestampText(text, ceil)) {
        // The cast keeps the low byte of each UTF-16 unit, so the comparison holds as long as the
        // converted line is ASCII.
        line.push_back(static_cast<char>(c));
    }
    return line + "\n";
}

TEST(Converter, ArgumentsInOrder) {
    const Outcome run = runWith({u"1203990000.123", u"-5.25", u"-", u"abc"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, lineOf(u"1203990000.123") + lineOf(u"-5.25") + lineOf(u"") + lineOf(u"abc"));
    // The dialog's rules read "-" and "abc" as 0: said once, at the end, the status as it was.
    EXPECT_EQ(
        run.err,
        "kelvane-convert: warning: 2 arguments were no plain count (an optional sign, ASCII digits with at "
        "most one point): the dialog's line reads them by its own rules, as the dialog does ('abc' is 0); "
        "--iso reads a count exactly or says why\n");
}

// What the dialog's rules read otherwise than the exact modes, by kind, at
// each limit: a warning once a kind, with how many, the lines as they were.
TEST(Converter, TheDialogsLineWarnsOfWhatItReadsByItsRules) {
    const struct {
        std::string text;
        Loose loose;
    } cases[] = {
        {"1203990000.7", Loose::plain},
        {" -5.25 ", Loose::plain},
        {"+.5", Loose::plain},
        {"2147483647", Loose::plain},
        {"2147483648", Loose::saturated},
        {"-2147483648", Loose::plain},
        {"-2147483649", Loose::saturated},
        {"00002147483647.9", Loose::plain},
        {"99999999999", Loose::saturated},
        {"", Loose::notPlain},
        {"abc", Loose::notPlain},
        {"12abc", Loose::notPlain},
        {"1e3", Loose::notPlain},
        {"1.2.3", Loose::notPlain},
        {"-", Loose::notPlain},
        {".", Loose::notPlain},
        {"\xEF\xBC\x91", Loose::notPlain},
    };
    std::string input;
    for (const auto& c : cases) {
        EXPECT_EQ(loosenessOf(c.text), c.loose) << c.text;
        input += c.text + "\n";
    }
    const Outcome run = runWith({}, input);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'),
              static_cast<std::ptrdiff_t>(std::size(cases)));
    EXPECT_NE(run.err.find("warning: 8 lines were no plain count"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("warning: 3 lines were a count past 32 bits of seconds"), std::string::npos)
        << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
    // Nothing to say: nothing said.
    EXPECT_EQ(runWith({}, "5\n-5.25\n").err, "");
}

TEST(Converter, CeilAppliesToEveryText) {
    // The option stands between the two texts, yet the first is rounded up as well, so the
    // arguments have to be read to the end before the first text is converted.
    const Outcome run = runWith({u"1203990000.7", u"--ceil", u"1203990000.123"});
    EXPECT_EQ(run.out, lineOf(u"1203990000.7", true) + lineOf(u"1203990000.123", true));
    // Guards the sample value: if rounding up and not rounding gave the same line for it, the
    // check above would pass even with --ceil ignored.
    EXPECT_NE(lineOf(u"1203990000.7", true), lineOf(u"1203990000.7", false));
}

TEST(Converter, DoubleDashEndsOptions) {
    const Outcome run = runWith({u"--", u"--ceil", u"--help", u"7"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, lineOf(u"--ceil") + lineOf(u"--help") + lineOf(u"7"));
}

TEST(Converter, HelpAndVersion) {
    const Outcome help = runWith({u"--help"}, "5\n");
    EXPECT_EQ(help.status, 0);
    // GNU's form, which help2man reads: usage lines, then 80 columns at most.
    EXPECT_EQ(help.out.rfind("Usage: kelvane-convert [OPTION]... [TEXT]...\n"
                             "  or:  kelvane-convert --in-text [OPTION]... [FILE]...\n",
                             0),
              0u)
        << help.out;
    std::size_t lineStart = 0;
    for (std::size_t end; (end = help.out.find('\n', lineStart)) != std::string::npos; lineStart = end + 1) {
        EXPECT_LE(end - lineStart, 79u) << help.out.substr(lineStart, end - lineStart);
    }
    EXPECT_EQ(runWith({u"-h"}).out, help.out);
    // Every option is described.
    for (const char* option :
         {"--ceil",        "--iso",        "--precision=", "--unit=",   "--to-seconds", "--disambiguation=",
          "--zone=",       "--list-zones", "--show-zone",  "--format=", "--in-text",    "--epoch=",
          "--id=",         "--since=",     "--until=",     "--dates",   "--from-zone=", "--date-format=",
          "--date-order=", "--year=",      "-h, --help",   "--version"}) {
        EXPECT_NE(help.out.find(std::string("\n  ") + option), std::string::npos) << option;
    }
    const Outcome version = runWith({u"5", u"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("kelvane-convert 0.1.0\nCopyright (C) ", 0), 0u) << version.out;
    EXPECT_NE(version.out.find("\n\ntzdata 20"), std::string::npos) << version.out;
}

TEST(Converter, VersionStatesTheLicenceOfTheLicenseFile) {
    std::ifstream file(std::string(KELVANE_SOURCE_DIR) + "/LICENSE", std::ios::binary);
    ASSERT_TRUE(file);
    std::string licence((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(licence.rfind("MIT License\n", 0), 0u) << licence;
    const std::size_t at = licence.find("\nCopyright (c) ");
    ASSERT_NE(at, std::string::npos) << licence;
    const std::string holder = licence.substr(at + 15, licence.find('\n', at + 1) - at - 15);

    // GNU's lines, in GNU's order, the holder and years as the file has them.
    const Outcome version = runWith({u"--version"});
    EXPECT_EQ(version.status, 0);
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = version.out.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.push_back(version.out.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 7u) << version.out;
    EXPECT_EQ(lines[0], "kelvane-convert 0.1.0");
    EXPECT_EQ(lines[1], "Copyright (C) " + holder);
    EXPECT_EQ(lines[2].rfind("License MIT: ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "This is free software: you are free to change and redistribute it.");
    EXPECT_EQ(lines[4], "There is NO WARRANTY, to the extent permitted by law.");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6].rfind("tzdata ", 0), 0u) << lines[6];
}

TEST(Converter, HelpPointsToTheManualOfItsPlatform) {
    const std::string help = runWith({u"--help"}).out;
#ifdef _WIN32
    const std::string pointer = "\nFull documentation: kelvane-convert.html, beside kelvane-convert.exe\n";
#else
    const std::string pointer = "\nFull documentation: man kelvane-convert\n";
#endif
    ASSERT_GE(help.size(), pointer.size());
    EXPECT_EQ(help.substr(help.size() - pointer.size()), pointer) << help;
    EXPECT_EQ(help.find("Full documentation"), help.rfind("Full documentation"));
}

// A usage error is one line, then where to look, in every mode: the
// default one too, where a mistaken option once passed as a text.
TEST(Converter, UnknownOptionsFailWithNothingOnStandardOutput) {
    const struct {
        std::u16string option;
        std::string message;
    } cases[] = {
        {u"--cell", "unknown option '--cell'"},
        {u"--CEIL", "unknown option '--CEIL'"},
        {u"---", "unknown option '---'"},
        {u"--ceil=1", "option '--ceil' takes no value"},
        {u"-v", "unknown option '-v'"},
        {u"-V", "unknown option '-V'"},
        {u"-hx", "unknown option '-hx'"},
        {u"--d",
         "option '--d' is ambiguous: it starts --dates, --date-format, --date-order and --disambiguation"},
        {u"--zon", "option '--zone' needs a value"},
    };
    for (const auto& c : cases) {
        for (const std::vector<std::u16string>& args :
             {std::vector<std::u16string>{u"5", c.option},
              std::vector<std::u16string>{u"--iso", u"6", c.option}}) {
            const Outcome run = runWith(args);
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "kelvane-convert: " + c.message +
                                   "\nTry 'kelvane-convert --help' for more information.\n")
                << test::narrow(c.option);
        }
    }
    // A long option's start names it where only it starts so; a count stays a count.
    EXPECT_EQ(runWith({u"--zo", u"UTC", u"--is", u"0"}).out, "1970-01-01T00:00:00.000+00:00\n");
    EXPECT_EQ(runWith({u"--zone=UTC", u"--iso", u"-5.25", u"-.5"}).out,
              "1969-12-31T23:59:54.750+00:00\n1969-12-31T23:59:59.500+00:00\n");
}

TEST(Converter, StandardInputLinesSplitAtLineFeedOnly) {
    struct Case {
        std::string_view input;
        std::string expected;
    };
    // A line feed ends a line and does not open another: "1\n2\n" and "1\n2" both give two lines,
    // and empty input gives none. A carriage return stays in the text. The last case passes its
    // length because it holds NULs; 9 bytes leave off the final line feed, so its second line is a
    // NUL and a 9, which reads as empty.
    const Case cases[] = {
        {"", ""},
        {"\n", lineOf(u"")},
        {"1\n2\n", lineOf(u"1") + lineOf(u"2")},
        {"1\n2", lineOf(u"1") + lineOf(u"2")},
        {"1\r\n2\r3\n", lineOf(u"1\r") + lineOf(u"2\r3")},
        {"\n\n-5.25\n", lineOf(u"") + lineOf(u"") + lineOf(u"-5.25")},
        {std::string_view("12\0 34\n\0"
                          "9\n",
                          9),
         lineOf(u"12") + lineOf(u"")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runWith({}, c.input).out, c.expected) << '"' << c.input << '"';
    }
    // Options without any text still mean standard input, and so does a bare -- in the next check.
    EXPECT_EQ(runWith({u"--ceil"}, "1203990000.7").out, lineOf(u"1203990000.7", true));
    EXPECT_EQ(runWith({u"--"}, "8\n").out, lineOf(u"8"));
}

// The literals are broken after an escape because \x takes in all the hex digits that follow:
// "\x8042" would be one escape too large for a char, not the byte 0x80 and the text 42.
TEST(Converter, InputIsUtf8) {
    // U+3000 is white space, U+FF11 a fullwidth one; a bad byte is U+FFFD.
    EXPECT_EQ(runWith({},
                      "\xE3\x80\x80"
                      "42\n")
                  .out,
              lineOf(u"42"));
    // These bytes are the fullwidth digits U+FF11 and U+FF12, which the default mode reads as 12.
    EXPECT_EQ(runWith({}, "\xEF\xBC\x91\xEF\xBC\x92\n").out, lineOf(u"12"));
    EXPECT_EQ(runWith({},
                      "\xFF"
                      "42\n")
                  .out,
              lineOf(u"\uFFFD"
                     "42"));
    // The same input also equals the line for 0: the replacement character in front keeps the 42
    // behind it from being read as a number.
    EXPECT_EQ(runWith({},
                      "\xFF"
                      "42\n")
                  .out,
              lineOf(u"0"));
}

TEST(Converter, TenMegabyteLine) {
    // The ten million zeros do not change the value, so the expected line is that of the short
    // number. The 7 after it shows that reading goes on correctly behind a line this long.
    std::string big = "1203990000.5" + std::string(10'000'000, '0') + "\n7\n";
    const Outcome run = runWith({}, big);
    EXPECT_EQ(run.out, lineOf(u"1203990000.5") + lineOf(u"7"));
}

// Input read in many pieces, lines across their ends: every line's output
// and message in input order, with its own number, as the same texts give
// one at a time.
TEST(Converter, LongInputKeepsOrderAndLineNumbers) {
    const std::string texts[] = {"1225580400.814",
                                 "1225605599.999",
                                 "-0.5",
                                 "-5.25",
                                 "\xEF\xBC\x91\xEF\xBC\x92",
                                 "\xFF"
                                 "42",
                                 "",
                                 "  2147483647.0005  ",
                                 "1e3",
                                 "abc",
                                 "1225580400.8",
                                 std::string(300'000, '7') + ".5"};
    for (const bool iso : {false, true}) {
        std::vector<std::u16string> options;
        if (iso) {
            options.push_back(u"--iso");
        }
        // Each text alone, as an argument: its line and message.
        std::vector<Outcome> alone;
        for (const std::string& text : texts) {
            std::vector<std::u16string> args = options;
            args.emplace_back();
            appendUtf8AsUtf16(text, args.back());
            alone.push_back(runWith(args));
        }
        std::string input, out, err;
        LooseCounts loose;
        std::uint32_t state = 20081226;
        constexpr int kLines = 400'000;  // about 6 MB
        for (int number = 1; number <= kLines; ++number) {
            state = state * 1103515245u + 12345u;
            // The long text now and then, the rest at random.
            const std::size_t which =
                number % 100'000 == 0 ? std::size(texts) - 1 : (state >> 16) % (std::size(texts) - 1);
            input.append(texts[which]);
            if (number < kLines) {
                input.push_back('\n');  // the last line has none
            }
            out.append(alone[which].out);
            // The dialog's line warns at the end, once a kind: counted here.
            loose.count(texts[which]);
            if (const std::string& message = alone[which].err; !message.empty() && !iso) {
                ASSERT_EQ(message.rfind("kelvane-convert: warning: 1 argument was", 0), 0u) << message;
            } else if (!message.empty()) {
                const std::string prefix = "kelvane-convert: argument 1";  // counted among the texts
                ASSERT_EQ(message.substr(0, prefix.size()), prefix);
                err.append("kelvane-convert: line ").append(std::to_string(number));
                err.append(message.substr(prefix.size()));
            }
        }
        if (!iso) {
            err = loose.warnings("line");
            ASSERT_NE(loose.notPlain * loose.saturated, 0u);
        }
        const Outcome run = runWith(options, input);
        EXPECT_EQ(run.status, iso ? 1 : 0) << "iso " << iso;
        EXPECT_TRUE(run.out == out)
            << "iso " << iso << ": output differs at byte "
            << std::mismatch(run.out.begin(), run.out.end(), out.begin(), out.end()).first - run.out.begin();
        EXPECT_TRUE(run.err == err)
            << "iso " << iso << ": messages differ at byte "
            << std::mismatch(run.err.begin(), run.err.end(), err.begin(), err.end()).first - run.err.begin();
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), kLines);
    }
}

TEST(Converter, IsoAndUnitsWithCeil) {
    // Options apply to every text, wherever they stand.
    const Outcome run = runWith(
        {u"--iso", u"1203990000700", u"--ceil", u"--unit=ms", u"1203990000999.5", u"1203990000123.4"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(
        run.out,
        "2008-02-26T10:40:00.700+09:00\n2008-02-26T10:40:01.000+09:00\n2008-02-26T10:40:00.124+09:00\n");
    EXPECT_EQ(run.err, "");
    // The default line, in smaller units.
    EXPECT_EQ(runWith({u"--unit=us", u"1203990000700000"}).out, lineOf(u"1203990000.7"));
    EXPECT_EQ(runWith({u"--unit=s", u"1203990000.7"}).out, lineOf(u"1203990000.7"));
}

// Lines of one second share the start of their line: each keeps its own
// milliseconds, and a line without a result or of another year between
// them changes nothing.
TEST(Converter, UnitLinesSharingASecond) {
    const Outcome run =
        runWith({u"--unit=ms", u"--zone=UTC"},
                "1005\n1999\nx\n1000\n-62135596800000\n-62135596799999\n253402300799999\n1005\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "1970- 1- 1,  0: 0: 1.  5\n1970- 1- 1,  0: 0: 1.999\n\n1970- 1- 1,  0: 0: 1.  0\n"
              "   1- 1- 1,  0: 0: 0.  0\n   1- 1- 1,  0: 0: 0.  1\n9999-12-31, 23:59:59.999\n"
              "1970- 1- 1,  0: 0: 1.  5\n");
}

TEST(Converter, EveryLineGivesOneLineAndAFailureIsNamed) {
    const Outcome run = runWith({u"--to-seconds"},
                                "2008-02-26T10:40:00.7\n"
                                "hello\n"
                                "2008- 2-26, 10:40: 0.  5\n"
                                "\n"
                                "2008-02-30\n"
                                "0000-12-31T23:59:59Z\n"
                                "1970-01-01T09:00:00.25+09:00");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "1203990000.7\n\n1203990000.005\n\n\n\n0.25\n");
    EXPECT_EQ(run.err,
              "kelvane-convert: line 2: 'hello' is not a date and time\n"
              "kelvane-convert: line 4: '' is not a date and time\n"
              "kelvane-convert: line 5: '2008-02-30' is not a day of the calendar\n"
              "kelvane-convert: line 6: '0000-12-31T23:59:59Z' is outside the years 0001..9999\n");

    // A line like the last but for its fraction is no more a date than it.
    const Outcome same = runWith({u"--to-seconds"},
                                 "2008-02-30T10:40:00.5\n2008-02-30T10:40:00.7\n"
                                 "2008-02-26T10:40:00.5\n2008-02-26T10:40:00.75\n");
    EXPECT_EQ(same.out, "\n\n1203990000.5\n1203990000.75\n");
    EXPECT_EQ(same.err,
              "kelvane-convert: line 1: '2008-02-30T10:40:00.5' is not a day of the calendar\n"
              "kelvane-convert: line 2: '2008-02-30T10:40:00.7' is not a day of the calendar\n");

    const Outcome iso = runWith({u"--iso", u"5", u"12abc", u"99999999999999", u"6"});
    EXPECT_EQ(iso.status, 1);
    EXPECT_EQ(iso.out, "1970-01-01T09:00:05.000+09:00\n\n\n1970-01-01T09:00:06.000+09:00\n");
    EXPECT_EQ(iso.err,
              "kelvane-convert: argument 2: '12abc' is not a number of seconds\n"
              "kelvane-convert: argument 3: '99999999999999' is outside the years 0001..9999\n");

    // The default line has no failures.
    EXPECT_EQ(runWith({}, "-5.25\nabc\n").status, 0);
}

TEST(Converter, MessagesShowTheTextAsGivenWithoutControlsAndCut) {
    const Outcome run =
        runWith({u"--to-seconds"}, " \x1b[31mred\x07\t\n" + std::string(100, 'x') + "\nabc \r\n");
    EXPECT_EQ(run.err,
              "kelvane-convert: line 1: ' ?[31mred?"
              "?' is not a date and time\n"
              "kelvane-convert: line 2: '" +
                  std::string(60, 'x') +
                  "...' is not a date and time\n"
                  "kelvane-convert: line 3: 'abc ' is not a date and time\n");
    EXPECT_EQ(runWith({u"--to-seconds", u"\u65E5\u672C"}).err,
              "kelvane-convert: argument 1: '\xE6\x97\xA5\xE6\x9C\xAC' is not a date and time\n");
}

TEST(Converter, ConflictingOptionsAreUsageErrors) {
    const std::vector<std::vector<std::u16string>> cases = {
        {u"--to-seconds", u"--iso"},
        {u"--iso", u"--to-seconds"},
        {u"--to-seconds", u"--ceil"},
        {u"--unit=s", u"--to-seconds"},
        {u"--unit=min"},
        {u"--unit="},
        {u"--unit"},
        {u"--disambiguation=latest", u"--to-seconds"},
        {u"--disambiguation=earlier"},
        {u"--iso", u"--disambiguation=reject"},
        {u"--precision=ms"},
        {u"--iso", u"--precision=min"},
        {u"--iso", u"--precision"},
        {u"--to-seconds", u"--precision=s"},
        {u"--to-seconds", u"--disambiguation"},
        {u"--since=2008-01-01"},
        {u"--iso", u"--until=2008-01-01"},
        {u"--to-seconds", u"--since=2008-01-01"},
        {u"--format=%s", u"--until", u"2008-01-01"},
    };
    for (const auto& args : cases) {
        const Outcome run = runWith(args, "2008-02-26\n");
        std::string shownArgs;
        for (const auto& a : args) shownArgs += test::narrow(a) + " ";
        EXPECT_EQ(run.status, 2) << shownArgs;
        EXPECT_EQ(run.out, "") << shownArgs;
        EXPECT_EQ(run.err.rfind("kelvane-convert: ", 0), 0u) << shownArgs << run.err;
        EXPECT_NE(run.err.find("\nTry 'kelvane-convert --help' for more information.\n"), std::string::npos)
            << shownArgs << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << shownArgs << run.err;
    }
    EXPECT_EQ(runWith({u"--to-seconds", u"--disambiguation=later", u"2008-02-26"}).status, 0);
    const std::string alone = runWith({u"--until=2008-01-01", u"5"}).err;
    EXPECT_EQ(alone.substr(0, alone.find('\n')), "kelvane-convert: --until goes with --in-text only");
    EXPECT_EQ(runWith({u"--in-text", u"--since=2008-01-01", u"--until=2009-01-01"}, "1203990000\n").status, 0);
}

// Every mode but the dialog's line reads a count exactly, or not at all:
// the cases a script would otherwise take a wrong answer from.
TEST(Converter, ScriptModesReadTheExactInstantOrFail) {
    struct Case {
        std::vector<std::u16string> args;
        std::string out;
        std::string err;  // after "kelvane-convert: argument N: "
    };
    const Case cases[] = {
        {{u"--iso", u"abc"}, "", "'abc' is not a number of seconds"},
        {{u"--iso", u""}, "", "'' is not a number of seconds"},
        {{u"--iso", u"1,5"}, "", "'1,5' is not a number of seconds"},
        {{u"--iso", u" 12abc"}, "", "' 12abc' is not a number of seconds"},
        {{u"--iso", u"1e3"}, "", "'1e3' is not a number of seconds"},
        {{u"--iso", u"\uFF11"}, "", "'\xEF\xBC\x91' is not a number of seconds"},
        {{u"--iso", std::u16string(u"5\0", 2)}, "", "'5?' is not a number of seconds"},
        {{u"--unit", u"ms", u"x"}, "", "'x' is not a number of milliseconds"},
        {{u"--unit=us", u"--iso", u"x"}, "", "'x' is not a number of microseconds"},
        {{u"--iso", u"--unit=ns", u"x"}, "", "'x' is not a number of nanoseconds"},
        {{u"--iso", u"99999999999999999999"}, "", "'99999999999999999999' is outside the years 0001..9999"},
        {{u"--iso", u"4102444800"}, "2100-01-01T09:00:00.000+09:00", ""},
        {{u"--iso", u"--", u"-1"}, "1970-01-01T08:59:59.000+09:00", ""},
        {{u"--iso", u"--", u"-1.5"}, "1970-01-01T08:59:58.500+09:00", ""},
        {{u"--iso", u"--", u"-1.0005"}, "1970-01-01T08:59:58.999+09:00", ""},
        {{u"--iso", u"--ceil", u"--", u"-1.0005"}, "1970-01-01T08:59:59.000+09:00", ""},
        {{u"--unit=ms", u"--iso", u"1700000000123"}, "2023-11-15T07:13:20.123+09:00", ""},
        {{u"--unit", u"ms", u"1700000000123"}, "2023-11-15,  7:13:20.123", ""},
        {{u"--unit=s", u"--ceil", u"1203990000.9999"}, "2008- 2-26, 10:40: 1.  0", ""},
        // Precisions, both forms of the option.
        {{u"--iso", u"--precision=s", u"1700000000.999"}, "2023-11-15T07:13:20+09:00", ""},
        {{u"--iso", u"--precision", u"us", u"1700000000.1234567"}, "2023-11-15T07:13:20.123456+09:00", ""},
        {{u"--iso", u"--precision=ns", u".5"}, "1970-01-01T09:00:00.500000000+09:00", ""},
        {{u"--iso", u"--precision=ms", u"--ceil", u"1700000000.1231"}, "2023-11-15T07:13:20.124+09:00", ""},
        {{u"--iso", u"--precision=s", u"--ceil", u"1700000000.001"}, "2023-11-15T07:13:21+09:00", ""},
        {{u"--iso", u"--precision=ms", u"--ceil", u"5."}, "1970-01-01T09:00:05.000+09:00", ""},
    };
    for (const Case& c : cases) {
        std::string shownArgs;
        for (const auto& a : c.args) shownArgs += test::narrow(a) + " ";
        const Outcome run = runWith(c.args);
        EXPECT_EQ(run.status, c.err.empty() ? 0 : 1) << shownArgs;
        EXPECT_EQ(run.out, c.out + "\n") << shownArgs;
        const std::string prefix = "kelvane-convert: argument 1: ";  // each case's one text
        EXPECT_EQ(run.err, c.err.empty() ? "" : prefix + c.err + "\n") << shownArgs;
    }
#ifdef _WIN32
    // Without TZ or --zone, Windows' own zone (under Wine, the host's JST-9
    // as Windows' Tokyo key) through the engine: before 1970 and after 3000 too.
    ASSERT_EQ(_putenv("TZ="), 0);
    const Outcome system = runWith({u"--iso", u"--", u"-1", u"32535216000"});
    const Outcome shown = runWith({u"--show-zone"});
    ASSERT_EQ(_putenv("TZ=JST-9"), 0);
    EXPECT_EQ(system.status, 0) << system.err;
    EXPECT_EQ(system.out, "1970-01-01T08:59:59.000+09:00\n3001-01-01T09:00:00.000+09:00\n");
    EXPECT_EQ(system.err, "");
    EXPECT_NE(shown.out.find(" (the system's zone, Windows key \""), std::string::npos) << shown.out;
#endif
    // The dialog's line keeps the dialog's rules for the same texts.
    EXPECT_EQ(runWith({u"abc", u"1e3", u"99999999999999999999"}).out,
              lineOf(u"abc") + lineOf(u"1e3") + lineOf(u"99999999999999999999"));
    EXPECT_EQ(runWith({u"abc"}).status, 0);
}

// --show-zone names the zone the script modes take and where it came from;
// --zone also takes Windows' zone keys, in any case (TZ=JST-9 here).
TEST(Converter, ShowZoneAndWindowsZoneNames) {
    struct Case {
        std::vector<std::u16string> args;
        std::string out;
    };
    const Case cases[] = {
        {{u"--show-zone"}, "JST-9 (TZ, a POSIX rule)\nnow +09:00 JST\n"},
        {{u"--show-zone", u"--zone", u"Asia/Kathmandu"}, "Asia/Kathmandu (--zone)\nnow +05:45 +0545\n"},
        // The offset as --iso writes it, seconds and all.
        {{u"--show-zone", u"--zone", u"EST5:00:30"},
         "EST5:00:30 (--zone, a POSIX rule)\nnow -05:00:30 EST\n"},
        {{u"--zone=:Asia/Tokyo", u"--show-zone"}, ":Asia/Tokyo (--zone)\nnow +09:00 JST\n"},
        // A POSIX rule first: UTC+12 is twelve hours behind, as TZ has it
        // (with a warning that says so: tests/cli/zone_names_tests.cpp).
        {{u"--show-zone", u"--zone", u"UTC+12"}, "UTC+12 (--zone, a POSIX rule)\nnow -12:00 UTC\n"},
        {{u"--show-zone", u"--zone", u"india STANDARD time"},
         "Asia/Calcutta (--zone, Windows key \"India Standard Time\")\nnow +05:30 IST\n"},
        {{u"--show-zone", u"--zone", u"Coordinated Universal Time"}, ""},
        {{u"--zone", u"Eastern Standard Time", u"--iso", u"1111320000", u"1120000000"},
         "2005-03-20T07:00:00.000-05:00\n2005-06-28T19:06:40.000-04:00\n"},
        {{u"--zone", u"tokyo standard time", u"--iso", u"--", u"-1"}, "1970-01-01T08:59:59.000+09:00\n"},
        // CLDR 48's zone for the key on every build, whatever Windows holds for it.
        {{u"--zone", u"Central Asia Standard Time", u"--iso", u"552096000", u"1781000000"},
         "1987-07-01T07:00:00.000+07:00\n2026-06-09T16:13:20.000+06:00\n"},
        {{u"--zone", u"Mountain Standard Time (Mexico)", u"--iso", u"1781000000"},
         "2026-06-09T03:13:20.000-07:00\n"},
        {{u"--zone", u"Eastern Standard Tim", u"--iso", u"0"}, ""},
        {{u"--zone", u"Eastern Standard Timez", u"--iso", u"0"}, ""},
        {{u"--zone", u"Eastern  Standard Time", u"--iso", u"0"}, ""},
    };
    for (const Case& c : cases) {
        std::string shownArgs;
        for (const auto& a : c.args) shownArgs += test::narrow(a) + " ";
        const Outcome run = runWith(c.args);
        EXPECT_EQ(run.out, c.out) << shownArgs;
        if (c.out.empty()) {
            // An unknown name stays the usage error it was.
            EXPECT_EQ(run.status, 2) << shownArgs;
            EXPECT_NE(run.err.find("unknown zone '"), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.status, 0) << shownArgs;
            // UTC+12 warns that POSIX reads it as twelve hours west.
            EXPECT_EQ(run.err.rfind("kelvane-convert: warning: zone 'UTC+12' is 12 hours west", 0) == 0,
                      shownArgs.find("UTC+12") != std::string::npos)
                << shownArgs << run.err;
            if (shownArgs.find("UTC+12") == std::string::npos) {
                EXPECT_EQ(run.err, "") << shownArgs;
            }
        }
    }
}

#ifndef _WIN32
// Linux names the system's zone by /etc/localtime's link into the zone files.
TEST(Converter, ShowZoneNamesLinuxsOwnZone) {
    char link[4096] = {};
    const ssize_t size = readlink("/etc/localtime", link, sizeof link - 1);
    const std::string target(link, size > 0 ? static_cast<std::size_t>(size) : 0);
    const std::string::size_type inFiles = target.find("/zoneinfo/");
    ASSERT_EQ(unsetenv("TZ"), 0);
    const Outcome run = runWith({u"--show-zone"});
    ASSERT_EQ(setenv("TZ", "JST-9", 1), 0);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string first = run.out.substr(0, run.out.find('\n'));
    if (inFiles != std::string::npos) {
        EXPECT_EQ(first, target.substr(inFiles + 10) + " (the system's zone, /etc/localtime)");
    } else {
        EXPECT_TRUE(first == "the file /etc/localtime (the system's zone)" ||
                    first == "UTC (the system's zone: there is no /etc/localtime)")
            << first;
    }
}
#endif

// Standard input as Windows tools write it: a UTF-8 mark, or UTF-16 of
// either order behind its mark, read as the same text in UTF-8.
TEST(Converter, ByteOrderMarksAreReadNotConverted) {
    auto utf16 = [](std::u16string_view text, bool little) {
        std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        for (char16_t c : text) {
            const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
            bytes.push_back(little ? low : high);
            bytes.push_back(little ? high : low);
        }
        return bytes;
    };
    struct Case {
        std::vector<std::u16string> args;
        std::string input;
        std::string out;
    };
    const std::u16string lines = u"2008-02-26T10:40\r\n\u3000\uFF12008-02-26\n\U0001F600\n";
    const Case cases[] = {
        {{u"--to-seconds"},
         "\xEF\xBB\xBF"
         "2008-02-26T10:40\n",
         "1203990000\n"},
        {{},
         "\xEF\xBB\xBF"
         "5\n",
         lineOf(u"5")},
        {{}, "\xEF\xBB\xBF", ""},
        {{}, "\xEF\xBB", lineOf(u"\uFFFD")},
        // Only at the very start.
        {{},
         "5\n\xEF\xBB\xBF"
         "6\n",
         lineOf(u"5") + lineOf(u"\uFEFF"
                               "6")},
        {{u"--to-seconds"}, utf16(lines, true), "1203990000\n\n\n"},
        {{u"--to-seconds"}, utf16(lines, false), "1203990000\n\n\n"},
        {{u"--iso"}, utf16(u"5\n6", true), "1970-01-01T09:00:05.000+09:00\n1970-01-01T09:00:06.000+09:00\n"},
        // Half a unit at the end, a lone surrogate: U+FFFD, as in UTF-8.
        {{}, utf16(u"5\n", true) + "7", lineOf(u"5") + lineOf(u"\uFFFD")},
        {{}, utf16(u"\xD800\n", false), lineOf(u"\uFFFD")},
    };
    for (const Case& c : cases) {
        const Outcome run = runWith(c.args, c.input);
        EXPECT_EQ(run.out, c.out) << test::shown(test::widen(c.input));
    }
    // The messages show the UTF-16 text as UTF-8.
    EXPECT_EQ(runWith({u"--to-seconds"}, utf16(lines, true)).err,
              "kelvane-convert: line 2: '\xE3\x80\x80\xEF\xBC\x92"
              "008-02-26' is not a date and time\n"
              "kelvane-convert: line 3: '\xF0\x9F\x98\x80' is not a date and time\n");
}

// A NUL ends what the dialog's line reads; in the script modes it is part
// of the text, which then has no result.
TEST(Converter, NulIsPartOfAScriptModesText) {
    const std::string input(
        "2008-02-26\0xyz\n\0"
        "2008-02-26\n",
        26);
    const Outcome seconds = runWith({u"--to-seconds"}, input);
    EXPECT_EQ(seconds.status, 1);
    EXPECT_EQ(seconds.out, "\n\n");
    EXPECT_EQ(seconds.err,
              "kelvane-convert: line 1: '2008-02-26?xyz' is not a date and time\n"
              "kelvane-convert: line 2: '?2008-02-26' is not a date and time\n");
    const Outcome iso = runWith({u"--iso"}, std::string("5\0\n", 3));
    EXPECT_EQ(iso.out, "\n");
    EXPECT_EQ(iso.err, "kelvane-convert: line 1: '5?' is not a number of seconds\n");
    EXPECT_EQ(runWith({}, std::string("5\0x\n", 4)).out, lineOf(u"5"));
}

TEST(Converter, OptionValuesAreQuotedAsGiven) {
    struct Case {
        std::u16string arg;
        std::string message;
    };
    const Case cases[] = {
        {u"--unit=ms ", "unknown unit 'ms '"},
        {u"--unit= ms", "unknown unit ' ms'"},
        {u"--precision=\tus", "unknown precision '?us'"},
        {u"--disambiguation=Later", "unknown disambiguation 'Later'"},
        {u"--ceil ", "unknown option '--ceil '"},
    };
    for (const Case& c : cases) {
        const Outcome run = runWith({u"--iso", c.arg, u"5"});
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')).rfind("kelvane-convert: " + c.message, 0), 0u)
            << run.err;
    }
}

// TZ set for one run, as it was afterwards.
class ScopedTz {
public:
    explicit ScopedTz(const std::string& value) {
        const char* was = std::getenv("TZ");
        // Copies the value into a string of its own, because the pointer from getenv may no longer
        // be valid once the variable is changed.
        was_ = was != nullptr ? std::optional<std::string>(was) : std::nullopt;
        set(value);
    }
    ~ScopedTz() { set(was_.value_or("")); }

private:
    static void set(const std::string& value) {
#ifdef _WIN32
        _putenv(("TZ=" + value).c_str());
#else
        // The 1 tells setenv to overwrite. With 0 the TZ that is already set would stay, and the
        // case would run in the wrong zone.
        setenv("TZ", value.c_str(), 1);
#endif
    }
    std::optional<std::string> was_;
};

// Every value a message quotes, from an option, TZ, a format, a line or a
// count: control characters (C0, DEL, C1) as "?", so that no terminal takes
// one as a command, and 60 characters at most, then "...".
TEST(Converter, MessagesQuoteEveryValueWithoutControlsAndCutAt60) {
    const std::u16string x60(60, u'x'), x59(59, u'x');
    const std::string shown60(60, 'x');
    // Windows keeps a variable's value under 32,767 characters.
#ifdef _WIN32
    const std::string longTz(30'000, 'A');
#else
    const std::string longTz(60'000, 'A');
#endif
    struct Case {
        std::vector<std::u16string> args;
        std::string tz;  // empty: JST-9, the suite's
        std::string input;
        std::string message;  // the first line on standard error
    };
    const Case cases[] = {
        {{u"--zone=\x1b[31m", u"--iso", u"5"},
         "",
         "",
         "unknown zone '?[31m' (kelvane-convert --list-zones lists them)"},
        {{u"--iso", u"5"},
         "A\x1b[31m",
         "",
         "TZ 'A?[31m' is neither a zone kelvane-convert knows nor a POSIX TZ string (--zone NAME sets one; "
         "kelvane-convert --list-zones lists them)"},
        {{u"--iso", u"5"},
         longTz,
         "",
         "TZ '" + longTz.substr(0, 60) +
             "...' is neither a zone kelvane-convert knows nor a POSIX TZ string "
             "(--zone NAME sets one; kelvane-convert --list-zones lists them)"},
        {{u"--format=%\x1b"}, "", "", "unknown directive '%?' in the format"},
        {{u"--format=%\u009B"}, "", "", "unknown directive '%?' in the format"},
        {{u"--format=%\u00E9"}, "", "", "unknown directive '%\xC3\xA9' in the format"},
        {{u"--unit=\u0085"}, "", "", "unknown unit '?' (s, ms, us or ns)"},
        {{u"--unit=a\u009B"
          u"31m\u00A0"},
         "",
         "",
         "unknown unit 'a?31m\xC2\xA0' (s, ms, us or ns)"},
        {{u"--unit=\x7F\x1f"},
         "",
         "",
         "unknown unit '?"
         "?' (s, ms, us or ns)"},
        {{u"--unit=" + std::u16string(1000, u'x')},
         "",
         "",
         "unknown unit '" + shown60 + "...' (s, ms, us or ns)"},
        // 60 characters are shown whole, 61 cut; one outside the BMP is one character.
        {{u"--unit=" + x60}, "", "", "unknown unit '" + shown60 + "' (s, ms, us or ns)"},
        {{u"--unit=" + x60 + u"y"}, "", "", "unknown unit '" + shown60 + "...' (s, ms, us or ns)"},
        {{u"--unit=" + x59 + u"\U0001F600"},
         "",
         "",
         "unknown unit '" + shown60.substr(1) + "\xF0\x9F\x98\x80' (s, ms, us or ns)"},
        {{u"--unit=" + x59 + u"\U0001F600" + u"y"},
         "",
         "",
         "unknown unit '" + shown60.substr(1) + "\xF0\x9F\x98\x80...' (s, ms, us or ns)"},
        {{u"--\x1b[2J"}, "", "", "unknown option '--?[2J'"},
        {{u"--in-text", u"--since=\x1b[31m"}, "", "", "--since '?[31m' is not a date and time"},
        {{u"--in-text", u"--unit=s"},
         "",
         std::string(100'000, '9') + "\n",
         "line 1: '" + std::string(60, '9') + "...' is outside the years 0001..9999"},
        {{u"--to-seconds"},
         "",
         "\xC2\x9B"
         "31m \xC2\x85 \xE2\x80\xA8 \xFF\n",
         "line 1: '?31m ? \xE2\x80\xA8 \xEF\xBF\xBD' is not a date and time"},
        {{u"--to-seconds"},
         "",
         std::string(60, 'x') + "\r\n" + std::string(61, 'x') + "\n",
         "line 1: '" + shown60 + "' is not a date and time"},
    };
    for (const Case& c : cases) {
        Outcome run;
        {
            ScopedTz tz(c.tz.empty() ? "JST-9" : c.tz);
            run = runWith(c.args, c.input);
        }
        EXPECT_NE(run.status, 0) << c.message;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "kelvane-convert: " + c.message);
    }
    // A long line's message is cut from the first 60 characters too.
    EXPECT_EQ(runWith({u"--to-seconds"}, std::string(61, 'x') + "\n").err,
              "kelvane-convert: line 1: '" + shown60 + "...' is not a date and time\n");
}

// A stream of the wrong direction fails every transfer, on every system.
std::FILE* wrongWay(const char* mode) {
    const std::string path = testing::TempDir() + "kelvane-wrong-way";
    // Creates the file first, because mode "rb" opens only a file that exists. The stream returned
    // at the end belongs to the caller, who closes it.
    std::FILE* make = std::fopen(path.c_str(), "wb");
    std::fclose(make);
    return std::fopen(path.c_str(), mode);
}

TEST(Converter, AFailedWriteIsAnErrorWithTheSystemsReason) {
    for (const std::vector<std::u16string>& args :
         {std::vector<std::u16string>{}, {u"--help"}, {u"--version"}, {u"--iso", u"5"}}) {
        TempStream in("1\n2\n"), err;
        std::FILE* out = wrongWay("rb");
        ASSERT_NE(out, nullptr);
        const int status = runConverter(args, in.get(), out, err.get());
        std::fclose(out);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err.contents(),
                  std::string("kelvane-convert: write error: ") + std::strerror(EBADF) + "\n");
    }
#ifndef _WIN32
    TempStream noInput, err2;
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(runConverter({u"--iso", u"1"}, noInput.get(), full, err2.get()), 1);
    std::fclose(full);
    EXPECT_EQ(err2.contents(), "kelvane-convert: write error: No space left on device\n");
#endif
}

TEST(Converter, AFailedReadIsAnErrorWithTheSystemsReason) {
    TempStream out, err;
    std::FILE* in = wrongWay("wb");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(runConverter({}, in, out.get(), err.get()), 1);
    std::fclose(in);
#ifdef _WIN32
    // msvcrt gives no reason for it.
    EXPECT_EQ(err.contents().rfind("kelvane-convert: read error: ", 0), 0u) << err.contents();
#else
    EXPECT_EQ(err.contents(), std::string("kelvane-convert: read error: ") + std::strerror(EBADF) + "\n");

    TempStream out2, err2;
    // On Linux a directory can be opened for reading, and the error comes with the first read.
    // This tests a failure that a check of the open alone would miss.
    std::FILE* folder = std::fopen("/", "rb");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(runConverter({}, folder, out2.get(), err2.get()), 1);
    std::fclose(folder);
    // The failed read must not be taken for an empty line, which would have written output.
    EXPECT_EQ(out2.contents(), "");
    EXPECT_EQ(err2.contents(), "kelvane-convert: read error: Is a directory\n");
#endif
}

// Every length around the word size, with one byte of 0x80 or more at each
// place (also where the last word overlaps the one before): only those fail.
// The same zone names and the same words for those refused on every build.
TEST(Converter, ZoneNamesAndTheirRefusals) {
    struct Case {
        const char16_t* zone;
        const char* message;
    };
    const Case cases[] = {
        {u"posixrules", "kelvane-convert: unknown zone 'posixrules'"},
        {u"localtime", "kelvane-convert: unknown zone 'localtime'"},
        {u"posix/Europe/Paris", "kelvane-convert: unknown zone 'posix/Europe/Paris'"},
        {u"right/Europe/Pariss", "kelvane-convert: unknown zone 'right/Europe/Pariss'"},
        {u"EST5EDT,", "kelvane-convert: unknown zone 'EST5EDT,'"},
        {u"right/UTC",
         "kelvane-convert: zone 'right/UTC' counts leap seconds (a right/ zone), which "
         "kelvane-convert does not read\n"},
    };
    for (const Case& c : cases) {
        const Outcome run = runWith({u"--zone", c.zone, u"--iso", u"0"});
        EXPECT_EQ(run.status, 2) << test::narrow(c.zone);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
    }
    const Outcome utc = runWith({u"--zone", u"UTC", u"--iso", u"0"});
    EXPECT_EQ(utc.status, 0);
    EXPECT_EQ(utc.out, "1970-01-01T00:00:00.000+00:00\n");
}

// A line's answer is the same alone, after the others and before them.
TEST(Converter, RuleAnswersDoNotDependOnTheLinesBefore) {
    const std::vector<std::string> instants = {"1704063600", "1704074399", "1704078000", "1688000000",
                                               "1735613999", "1735614000", "1735696799", "1735696800"};
    for (const char16_t* rule :
         {u"AAA3BBB,0/0,365/25", u"AAA3BBB,365/0,0/0", u"CRAZY5SHORT,M12.5.0/50,0/2"}) {
        std::string alone, forward, backward;
        for (const std::string& t : instants) {
            alone += runWith({u"--zone", rule, u"--format=%FT%T%:z %Z"}, t + "\n").out;
            forward += t + "\n";
            backward.insert(0, t + "\n");
        }
        EXPECT_EQ(runWith({u"--zone", rule, u"--format=%FT%T%:z %Z"}, forward).out, alone)
            << test::narrow(rule);
        std::string reversed;
        const std::string back = runWith({u"--zone", rule, u"--format=%FT%T%:z %Z"}, backward).out;
        for (std::size_t end = back.size(); end > 0;) {
            const std::size_t begin = back.rfind('\n', end - 2) + 1;  // npos + 1 is 0
            reversed += back.substr(begin, end - begin);
            end = begin;
        }
        EXPECT_EQ(reversed, alone) << test::narrow(rule);
    }
}

TEST(Utf8, IsAsciiSeesEveryByte) {
    // Lengths from 0 to 20 cover texts shorter than eight bytes, whole multiples of eight and
    // those with a remainder. The high byte moves through each place and is the only one in the
    // text, so a skipped place cannot be hidden by another.
    for (std::size_t length = 0; length <= 20; ++length) {
        const std::string plain(length, 'x');
        EXPECT_TRUE(isAscii(plain)) << "length " << length;
        for (std::size_t at = 0; at < length; ++at) {
            // 0x80 and 0xFF are the lowest and highest bytes outside ASCII.
            for (const char high : {'\x80', '\xFF'}) {
                std::string text = plain;
                text[at] = high;
                EXPECT_FALSE(isAscii(text)) << "length " << length << ", at " << at;
            }
        }
    }
    // NUL, control characters and 0x7F are ASCII too. The length of 4 is needed because the text
    // holds a NUL.
    EXPECT_TRUE(isAscii(std::string_view("\x7F\0\n\x01", 4)));
}

TEST(Utf8, MaximalSubpartsBecomeOneReplacementEach) {
    struct Case {
        std::string_view bytes;
        std::u16string expected;
    };
    // A start that could still have become a character counts once, so E3 80 gives one replacement
    // and the 5 behind it is kept. In E0 80 AF the second byte may not follow E0, so each of the
    // three bytes is replaced on its own. The same holds for encoded surrogates and for values
    // past U+10FFFF.
    const Case cases[] = {
        {"abc", u"abc"},
        {"\xC3\xA9", u"\u00E9"},
        {"\xE3\x80\x80", u"\u3000"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},
        {"\xC1\xBF", u"\uFFFD\uFFFD"},
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xF5\x80", u"\uFFFD\uFFFD"},
        {"\xE3\x80", u"\uFFFD"},
        {"\xE3\x80"
         "5",
         u"\uFFFD"
         "5"},
        {"\xF0\x9F\x98", u"\uFFFD"},
        {"\x80\xBF", u"\uFFFD\uFFFD"},
        {"\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xFF", u"\uFFFD"},
        {std::string_view("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const auto& c : cases) {
        std::u16string out;
        appendUtf8AsUtf16(c.bytes, out);
        EXPECT_EQ(out, c.expected) << '"' << c.bytes << '"';
    }
}

// Where a write may end so that the next one completes its last character:
// only a well-formed start of a sequence is held back.
TEST(Utf8, ACharacterCutAtTheEndIsHeldBack) {
    struct Case {
        std::string_view bytes;
        std::size_t complete;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"a\xC3", 1},
        {"a\xC3\xA9", 3},
        {"\xED\x95", 0},      // the first two of 한
        {"\xED\x95\x9C", 3},  // 한 whole
        {"\xF0\x9F\x98", 0},  // three of four
        {"\xF0\x9F", 0},
        {"\xF0", 0},
        {"\xE0\x80", 2},  // overlong: no sequence to wait for
        {"\xED\xA0", 2},  // a surrogate
        {"\xF4\x90", 2},  // past U+10FFFF
        {"\xC0", 1},
        {"\xFF", 1},
        {"\x80", 1},
        {"\x80\x80\x80", 3},
        {"x\xF0\x9F\x98\x80", 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8CompleteLength(c.bytes), c.complete) << c.bytes.size() << " bytes";
    }
    // Any text cut anywhere, the held bytes put before the rest: the same
    // UTF-16 as the whole, as a console writer that holds them gets.
    const std::string text = "1970\xEB\x85\x84 01\xEC\x9B\x94 \xF0\x9F\x98\x80 \xFF\xE3\x80 x";
    std::u16string whole;
    appendUtf8AsUtf16(text, whole);
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        const std::string_view first = std::string_view(text).substr(0, cut);
        const std::size_t complete = utf8CompleteLength(first);
        std::u16string got;
        appendUtf8AsUtf16(first.substr(0, complete), got);
        appendUtf8AsUtf16(std::string(first.substr(complete)) + text.substr(cut), got);
        EXPECT_EQ(got, whole) << "cut at " << cut;
    }
}

// A TZ the engine cannot read, which the run-time's local time may take as
// UTC: the dialog's line as it is, with a warning; one it reads, none.
TEST(Converter, TheDialogsLineWarnsOfATzNoZoneReads) {
    {
        const ScopedTz tz("Foo/Bar");
        const Outcome run = runWith({u"5"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err.rfind("kelvane-convert: warning: TZ 'Foo/Bar' is no zone kelvane-convert reads", 0),
                  0u)
            << run.err;
    }
    // The run-time reads TZ once a process: a TZ it reads otherwise than the
    // engine is held in tests/cli/check_program_io.py, each in a process of its own.
    // POSIX's sign, as --iso warns of it.
    const ScopedTz tz("UTC+9");
    EXPECT_NE(runWith({u"5"}).err.find("warning: zone 'UTC+9' is 9 hours west of UTC"), std::string::npos);
}

// --list-zones and --show-zone take no text: "--list-zones windows" is no
// way to ask for the Windows list, which a silent IANA list would hide.
TEST(Converter, ListsTakeNoText) {
    const Outcome list = runWith({u"--list-zones", u"windows"});
    EXPECT_EQ(list.status, 2);
    EXPECT_EQ(list.err.rfind("kelvane-convert: --list-zones takes no text, and 'windows' is one", 0), 0u)
        << list.err;
    EXPECT_EQ(runWith({u"--show-zone", u"5"}).status, 2);
    const Outcome windows = runWith({u"--list-zones=windows"});
    EXPECT_EQ(windows.status, 0);
    EXPECT_NE(windows.out.find("\nTokyo Standard Time\tAsia/Tokyo\n"), std::string::npos);
    // A key that is a POSIX rule too says how --zone reads it.
    EXPECT_NE(
        windows.out.find("\nUTC+12\tEtc/GMT-12\t(--zone reads 'UTC+12' as a POSIX rule; write Etc/GMT-12)\n"),
        std::string::npos);
}

}  // namespace
}  // namespace kelvane
