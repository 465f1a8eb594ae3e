// Zone names as people type them: IANA names in any case, ISO 8601 offsets,
// the nearest names for an unknown one, the warning for UTC+N, and the list
// of Windows' keys (TZ=JST-9 here, the suite's).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "cli/utf8.h"
#include "cli/zone_choice.h"
#include "convert/text.h"
#include "run_converter.h"
#include "time/zone/time_zone.h"
#include "time/zone/windows_zone.h"
#include "time/zone/zone_files.h"

namespace kelvane {
namespace {

using test::Outcome;
using test::runWith;

// Sets TZ in this process's environment. Callers put JST-9 back right after their runs and before
// they check the results, so a failed check can't leave another zone set for the tests that
// follow. An ASSERT in here ends only this helper, not the test that called it.
void setTz(const std::string& value) {
#ifdef _WIN32
    // _putenv takes name and value as one string, and an empty value would remove TZ rather than
    // set it to nothing.
    ASSERT_EQ(_putenv(("TZ=" + value).c_str()), 0);
#else
    // The last argument makes setenv replace a value already there; with 0 the first TZ would
    // stay, and the call would still return 0.
    ASSERT_EQ(setenv("TZ", value.c_str(), 1), 0);
#endif
}

// The arguments on one line, each followed by a space, so that a failure inside a table loop shows
// which command line it came from.
std::string argsOf(const std::vector<std::u16string>& args) {
    std::string shown;
    for (const auto& a : args) shown += test::narrow(a) + " ";
    return shown;
}

// Starts with a line break, so a search for it matches only where the hint begins a line of its
// own, after the message.
const std::string kUsage = "\nTry 'kelvane-convert --help' for more information.\n";

// One run and what it must print. No status is given, because expectRuns derives it from err: 0
// when err is empty or a warning, 2 for any other message. A new case with some other status would
// not fit this table.
struct Case {
    std::vector<std::u16string> args;
    std::string out;
    std::string err = {};  // the first line on standard error; empty for none
};

// Runs one case and checks standard output, standard error and the status. Every check is an
// EXPECT, so one wrong case doesn't keep a caller's loop from reaching the next.
void expectRuns(const Case& c) {
    const Outcome run = runWith(c.args);
    const std::string shown = argsOf(c.args);
    EXPECT_EQ(run.out, c.out) << shown;
    if (c.err.empty()) {
        EXPECT_EQ(run.status, 0) << shown;
        EXPECT_EQ(run.err, "") << shown;
    } else {
        // With no line break in the output, find gives npos and substr then takes the whole text,
        // so a message without its line end is still compared.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.err) << shown;
        // This prefix alone separates the two kinds of message: a warning leaves the conversion to
        // go on with status 0, while an error stops it with status 2 and the usage hint.
        const bool warning = c.err.starts_with("kelvane-convert: warning: ");
        EXPECT_EQ(run.status, warning ? 0 : 2) << shown;
        if (!warning) {
            // A usage error, with the usage after it.
            EXPECT_NE(run.err.find(kUsage), std::string::npos) << shown;
        } else {
            // Once.
            EXPECT_EQ(run.err, c.err + "\n") << shown;
        }
    }
}

// An IANA name in any case is tzdata's one where one zone has it, shown
// as tzdata spells it.
TEST(ZoneNames, IanaNamesInAnyCase) {
    // The zones shown with "now" have the same offset all year, so these lines hold on whatever
    // day the tests run. Zones with summer time are asked about second 0 instead, which falls in
    // winter: Paris is then at +01:00 and est5edt at -0500.
    const Case cases[] = {
        {{u"--zone", u"europe/paris", u"--iso", u"0"}, "1970-01-01T01:00:00.000+01:00\n"},
        {{u"--zone", u"EUROPE/PARIS", u"--iso", u"0"}, "1970-01-01T01:00:00.000+01:00\n"},
        {{u"--show-zone", u"--zone", u"asia/TOKYO"}, "Asia/Tokyo (--zone)\nnow +09:00 JST\n"},
        {{u"--show-zone", u"--zone", u"america/argentina/buenos_aires"},
         "America/Argentina/Buenos_Aires (--zone)\nnow -03:00 -03\n"},
        // The database's UTC, no longer Windows' key "UTC".
        {{u"--show-zone", u"--zone", u"utc"}, "UTC (--zone)\nnow +00:00 UTC\n"},
        {{u"--show-zone", u"--zone", u"etc/gmt-9"}, "Etc/GMT-9 (--zone)\nnow +09:00 +09\n"},
        // A POSIX rule first, as before: est5edt is the rule, not EST5EDT's file.
        {{u"--show-zone", u"--zone", u"jst-9"}, "jst-9 (--zone, a POSIX rule)\nnow +09:00 jst\n"},
        {{u"--zone", u"est5edt", u"--format=%z %Z", u"0"}, "-0500 est\n"},
        // Windows' keys as before, in any case.
        {{u"--show-zone", u"--zone", u"tokyo STANDARD time"},
         "Asia/Tokyo (--zone, Windows key \"Tokyo Standard Time\")\nnow +09:00 JST\n"},
        // Never the system's second copies.
        {{u"--zone", u"POSIX/Europe/Paris", u"--iso", u"0"},
         "",
         "kelvane-convert: unknown zone 'POSIX/Europe/Paris' (kelvane-convert --list-zones lists them)"},
        {{u"--zone", u"Posixrules", u"--iso", u"0"},
         "",
         "kelvane-convert: unknown zone 'Posixrules' (kelvane-convert --list-zones lists them)"},
    };
    for (const Case& c : cases) {
        expectRuns(c);
    }
    // The name a date carries is tzdata's spelling too.
    const Outcome dates =
        runWith({u"--in-text", u"--dates", u"--from-zone", u"UTC", u"--zone", u"asia/tokyo"},
                "at 2024-01-01 00:00:00 Europe/Paris ok\n");
    // The zone name in the text wins over --from-zone: midnight in Paris in January is 23:00 UTC
    // the day before, which is 08:00 in Tokyo. Read as UTC it would have come out as 09:00. The
    // name is replaced too, in tzdata's spelling and not as typed after --zone.
    EXPECT_EQ(dates.out, "at 2024-01-01 08:00:00 Asia/Tokyo ok\n");
    EXPECT_EQ(dates.err, "");
    // And TZ's.
    setTz("asia/kolkata");
    // The run has to sit between the two setTz calls, as it names no --zone and so takes its zone
    // from TZ.
    const Outcome tz = runWith({u"--show-zone"});
    setTz("JST-9");
    EXPECT_EQ(tz.out, "Asia/Kolkata (TZ)\nnow +05:30 IST\n");
    EXPECT_EQ(tz.err, "");
}

#ifndef _WIN32
// Names that differ only in case: an error naming them, unless typed as
// tzdata spells one.
TEST(ZoneNames, SeveralZonesWithoutCase) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("kelvane-zones-" + std::to_string(::getpid()));
    // Foo and FOO have to be two directories, so this test needs a temporary directory on a file
    // system that tells case apart. Where case is ignored, the two names would be one directory
    // and the second zone file would overwrite the first.
    fs::create_directories(dir / "Foo");
    fs::create_directories(dir / "FOO");
    std::string paris;
    // Both zones are read before TZDIR is set, since the new directory holds neither Europe/Paris
    // nor Asia/Tokyo.
    ASSERT_TRUE(zone::readZone("Europe/Paris", paris));
    std::string tokyo;
    ASSERT_TRUE(zone::readZone("Asia/Tokyo", tokyo));
    // The two files hold different zones, so the offset in the output tells which one was read.
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the first run.
    std::ofstream(dir / "Foo" / "Bar", std::ios::binary) << paris;
    std::ofstream(dir / "FOO" / "bar", std::ios::binary) << tokyo;
    std::ofstream(dir / "Only", std::ios::binary) << tokyo;
    ASSERT_EQ(setenv("TZDIR", dir.c_str(), 1), 0);
    // Matches both files without case and neither one exactly, which is the ambiguous case; the
    // next two runs spell one of them exactly and must not be refused.
    const Outcome several = runWith({u"--zone", u"foo/bar", u"--iso", u"0"});
    const Outcome first = runWith({u"--zone", u"Foo/Bar", u"--iso", u"0"});
    const Outcome second = runWith({u"--zone", u"FOO/bar", u"--iso", u"0"});
    // Just one file has this name without case, so the wrong case is no obstacle here.
    const Outcome only = runWith({u"--zone", u"ONLY", u"--iso", u"0"});
    setTz("foo/BAR");
    const Outcome tz = runWith({u"--iso", u"0"});
    setTz("JST-9");
    // TZDIR has to go before later tests run, because the directory it names is deleted next.
    ASSERT_EQ(unsetenv("TZDIR"), 0);
    fs::remove_all(dir);
    EXPECT_EQ(several.status, 2);
    EXPECT_EQ(several.out, "");
    // The names come in byte order, where "FOO" precedes "Foo" because a capital O sorts before a
    // small one. A directory listing promises no order of its own, so this text also pins that the
    // names are sorted.
    EXPECT_EQ(
        several.err.substr(0, several.err.find('\n')),
        "kelvane-convert: zone 'foo/bar' is several zones' name without case (FOO/bar, Foo/Bar): write it "
        "as tzdata spells it");
    // Second 0 is 01:00 in Paris and 09:00 in Tokyo, so each exact spelling is seen to reach its
    // own file.
    EXPECT_EQ(first.out, "1970-01-01T01:00:00.000+01:00\n");
    EXPECT_EQ(second.out, "1970-01-01T09:00:00.000+09:00\n");
    EXPECT_EQ(only.out, "1970-01-01T09:00:00.000+09:00\n");
    EXPECT_EQ(tz.status, 2);
    EXPECT_EQ(
        tz.err.substr(0, tz.err.find('\n')),
        "kelvane-convert: TZ 'foo/BAR' is several zones' name without case (FOO/bar, Foo/Bar): write it as "
        "tzdata spells it (--zone NAME sets one; kelvane-convert --list-zones lists them)");
}
#endif

// ISO 8601's offsets, east positive, each limit and one past it.
TEST(ZoneNames, FixedOffsets) {
    // Values are given both as a separate argument and after "=", so "-0500" on its own must be
    // taken as --zone's value although it starts like an option. A zero offset loses its minus
    // sign: -00:00 shows as +00:00 and -00 as +00. The abbreviation has two digits for whole hours
    // and four otherwise, so +09:00 gives +09 and +05:45 gives +0545.
    const Case cases[] = {
        {{u"--zone", u"+09:00", u"--iso", u"0"}, "1970-01-01T09:00:00.000+09:00\n"},
        {{u"--zone", u"+0900", u"--iso", u"0"}, "1970-01-01T09:00:00.000+09:00\n"},
        {{u"--zone", u"+09", u"--iso", u"0"}, "1970-01-01T09:00:00.000+09:00\n"},
        {{u"--zone", u"-0500", u"--iso", u"0"}, "1969-12-31T19:00:00.000-05:00\n"},
        {{u"--zone", u"-05:30", u"--iso", u"0"}, "1969-12-31T18:30:00.000-05:30\n"},
        {{u"--zone=+23:59", u"--iso", u"0"}, "1970-01-01T23:59:00.000+23:59\n"},
        {{u"--zone=-23:59", u"--iso", u"0"}, "1969-12-31T00:01:00.000-23:59\n"},
        {{u"--zone=+2359", u"--iso", u"0"}, "1970-01-01T23:59:00.000+23:59\n"},
        {{u"--zone=-23", u"--iso", u"0"}, "1969-12-31T01:00:00.000-23:00\n"},
        {{u"--zone=+00:01", u"--iso", u"0"}, "1970-01-01T00:01:00.000+00:01\n"},
        {{u"--zone=+00:00", u"--iso", u"0"}, "1970-01-01T00:00:00.000+00:00\n"},
        {{u"--zone=-00:00", u"--iso", u"0"}, "1970-01-01T00:00:00.000+00:00\n"},
        {{u"--zone=Z", u"--iso", u"0"}, "1970-01-01T00:00:00.000+00:00\n"},
        {{u"--zone=z", u"--iso", u"0"}, "1970-01-01T00:00:00.000+00:00\n"},
        // The abbreviation as tzdata's Etc zones (and GNU date's <+09>-9) write one.
        {{u"--zone", u"+09:00", u"--format=%z %Z", u"0"}, "+0900 +09\n"},
        {{u"--zone", u"-05:30", u"--format=%z %Z", u"0"}, "-0530 -0530\n"},
        {{u"--zone", u"+05:45", u"--format=%z %Z", u"0"}, "+0545 +0545\n"},
        {{u"--zone", u"-00", u"--format=%z %Z", u"0"}, "+0000 +00\n"},
        {{u"--zone", u"Z", u"--format=%z %Z", u"0"}, "+0000 UTC\n"},
        {{u"--show-zone", u"--zone", u"+09:00"}, "+09:00 (--zone, a fixed offset)\nnow +09:00 +09\n"},
        {{u"--show-zone", u"--zone", u"-0530"}, "-05:30 (--zone, a fixed offset)\nnow -05:30 -0530\n"},
        {{u"--show-zone", u"--zone", u"z"}, "Z (--zone, a fixed offset)\nnow +00:00 UTC\n"},
        {{u"--to-seconds", u"--zone", u"+09:00", u"1970-01-01T09:00:00"}, "0\n"},
    };
    for (const Case& c : cases) {
        expectRuns(c);
    }
    // Starts with the quote that closes the typed name, so that the same text can follow both
    // "zone '" here and "TZ '" further down.
    const std::string refused =
        "' is no offset ISO 8601 writes: +hh:mm, +hhmm or +hh (- west of UTC), hours 00 to 23, minutes 00 to "
        "59";
    // In each of these a digit follows the sign, which is enough for the text to count as an
    // attempted offset and get the message about offsets. They fail by an hour of 24, a minute of
    // 60, a wrong number of digits, a part for seconds or a letter at the end.
    for (const char16_t* text : {u"+24:00", u"-24:00", u"+24", u"+2400", u"+23:60", u"-2360", u"+09:0",
                                 u"+090", u"+09:000", u"+09:00:00", u"+9", u"-9:00", u"+09h"}) {
        expectRuns(Case{
            {u"--zone", text, u"--iso", u"0"}, "", "kelvane-convert: zone '" + test::narrow(text) + refused});
    }
    // Not offsets: no sign, or letters after it.
    for (const char16_t* text : {u"09:00", u"Z0", u"ZZ", u"+", u"-", u"+a", u"+-09"}) {
        const Outcome run = runWith({u"--zone", text, u"--iso", u"0"});
        EXPECT_EQ(run.status, 2) << test::narrow(text);
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for a prefix. It stops at the parenthesis because nearest names may follow there, and
        // they differ from case to case.
        EXPECT_EQ(run.err.rfind("kelvane-convert: unknown zone '" + test::narrow(text) + "' (", 0), 0u)
            << run.err;
    }
    // From TZ and --from-zone too.
    setTz("+05:30");
    const Outcome tz = runWith({u"--show-zone"});
    setTz("-24");
    // A TZ that can't be used ends the run with an error, and the message adds how to set a zone
    // another way.
    const Outcome tzRefused = runWith({u"--iso", u"0"});
    setTz("JST-9");
    EXPECT_EQ(tz.out, "+05:30 (TZ, a fixed offset)\nnow +05:30 +0530\n");
    EXPECT_EQ(tzRefused.err.substr(0, tzRefused.err.find('\n')),
              "kelvane-convert: TZ '-24" + refused +
                  " (--zone NAME sets one; kelvane-convert --list-zones lists them)");
    const Outcome from =
        runWith({u"--in-text", u"--dates", u"--from-zone", u"+09:00", u"--zone", u"UTC", u"--iso"},
                "at 2024-01-01 09:00:00 ok\n");
    // 09:00 at nine hours east of UTC is midnight UTC on the same day.
    EXPECT_EQ(from.out, "at 2024-01-01T00:00:00+00:00 ok\n");
    EXPECT_EQ(from.err, "");
}

// Checks fixedOffset by itself, then loads the rule it returns into a TimeZone and looks up an
// instant. That round trip matters because the sign turns over on the way: ISO 8601 counts east as
// positive and a POSIX rule counts west, so +09:00 has to become <+09>-9:00 and still come out as
// 32400 seconds east.
TEST(ZoneNames, FixedOffsetsDirectly) {
    struct Direct {
        const char* text;
        // Seconds east of UTC, negative to the west.
        std::int32_t seconds;
        // The one form every accepted spelling is shown in: +hh:mm with the colon and both parts,
        // or a capital Z.
        const char* shown;
        // The same offset as a POSIX TZ string, with its sign reversed. The angle brackets are
        // needed because POSIX allows digits and signs in an abbreviation only inside them.
        const char* rule;
    };
    // For +05:30 the seconds are 5 * 3600 + 30 * 60 = 19800, and for -23:59 they are -(23 * 3600 +
    // 59 * 60) = -86340. Z keeps a rule of its own, UTC0, so its abbreviation is UTC where +00 has
    // +00.
    const Direct cases[] = {
        {"+09:00", 32400, "+09:00", "<+09>-9:00"},
        {"-0500", -18000, "-05:00", "<-05>5:00"},
        {"+05:30", 19800, "+05:30", "<+0530>-5:30"},
        {"-00:30", -1800, "-00:30", "<-0030>0:30"},
        {"+00", 0, "+00:00", "<+00>0:00"},
        {"-00", 0, "+00:00", "<+00>0:00"},
        {"Z", 0, "Z", "UTC0"},
        {"z", 0, "Z", "UTC0"},
        {"+23:59", 86340, "+23:59", "<+2359>-23:59"},
        {"-23:59", -86340, "-23:59", "<-2359>23:59"},
    };
    for (const Direct& c : cases) {
        // Starts at 1, a value no case expects, so the cases whose offset is 0 fail if the
        // function returns true without writing it.
        std::int32_t seconds = 1;
        std::string shown, rule;
        ASSERT_TRUE(fixedOffset(c.text, seconds, shown, rule)) << c.text;
        EXPECT_EQ(seconds, c.seconds) << c.text;
        EXPECT_EQ(shown, c.shown) << c.text;
        EXPECT_EQ(rule, c.rule) << c.text;
        zone::TimeZone zone;
        ASSERT_TRUE(zone.loadRule(rule)) << rule;
        // A rule without summer time has one offset for every instant, so looking up second 0 is
        // enough.
        EXPECT_EQ(zone.lookup(0).offset, c.seconds) << c.text;
    }
    // Spaces on either side are refused, not trimmed. The last text is split into two literals
    // because a hex escape takes in every hex digit after it: joined, the 0 and 9 of "09:00" would
    // become part of \x8B.
    for (const char* text : {"", "+", "+2", "+24", "+24:00", "+23:60", "+0960", "09:00", "+09:00 ", " +09:00",
                             "Zulu", "+09:0", "+09-00",
                             "\xEF\xBC\x8B"
                             "09:00"}) {
        std::int32_t seconds = 0;
        std::string shown, rule;
        EXPECT_FALSE(fixedOffset(text, seconds, shown, rule)) << text;
    }
}

// UTC+9 stays POSIX's (nine hours west), with a warning that says so and
// how to write the other direction; once, also where two options take it.
TEST(ZoneNames, PosixSignWarning) {
    // Begins with the prefix expectRuns looks for, so cases built on it expect status 0, converted
    // output and no usage hint.
    const std::string w = "kelvane-convert: warning: zone '";
    // The advice keeps the typed letters and turns the sign, so gmt-05:30 leads to gmt+05:30. An
    // Etc zone is added only where tzdata has one for the opposite direction, which rules out
    // offsets with minutes. Cases without err must stay silent: an offset of zero, a zone from the
    // database, another abbreviation, a second name after the offset, or an offset with seconds.
    const Case cases[] = {
        {{u"--zone", u"UTC+9", u"--iso", u"0"},
         "1969-12-31T15:00:00.000-09:00\n",
         w + "UTC+9' is 9 hours west of UTC (-09:00), as POSIX signs offsets; for 9 hours east write +09:00 "
             "or "
             "UTC-9 (Etc/GMT-9)"},
        {{u"--zone", u"UTC-9", u"--iso", u"0"},
         "1970-01-01T09:00:00.000+09:00\n",
         w + "UTC-9' is 9 hours east of UTC (+09:00), as POSIX signs offsets; for 9 hours west write -09:00 "
             "or "
             "UTC+9 (Etc/GMT+9)"},
        {{u"--zone", u"GMT+1", u"--iso", u"0"},
         "1969-12-31T23:00:00.000-01:00\n",
         w + "GMT+1' is 1 hour west of UTC (-01:00), as POSIX signs offsets; for 1 hour east write +01:00 or "
             "GMT-1 (Etc/GMT-1)"},
        {{u"--zone", u"gmt-05:30", u"--iso", u"0"},
         "1970-01-01T05:30:00.000+05:30\n",
         w + "gmt-05:30' is 5 hours 30 minutes east of UTC (+05:30), as POSIX signs offsets; for 5 hours 30 "
             "minutes west write -05:30 or gmt+05:30"},
        {{u"--zone", u"UTC+0:45", u"--iso", u"0"},
         "1969-12-31T23:15:00.000-00:45\n",
         w + "UTC+0:45' is 45 minutes west of UTC (-00:45), as POSIX signs offsets; for 45 minutes east "
             "write "
             "+00:45 or UTC-0:45"},
        // Etc/GMT-14 is tzdata's easternmost; there is no Etc/GMT+14.
        {{u"--zone", u"UTC-14", u"--iso", u"0"},
         "1970-01-01T14:00:00.000+14:00\n",
         w + "UTC-14' is 14 hours east of UTC (+14:00), as POSIX signs offsets; for 14 hours west write "
             "-14:00 or "
             "UTC+14"},
        {{u"--zone", u"UTC+12", u"--show-zone"},
         "UTC+12 (--zone, a POSIX rule)\nnow -12:00 UTC\n",
         w + "UTC+12' is 12 hours west of UTC (-12:00), as POSIX signs offsets; for 12 hours east write "
             "+12:00 or "
             "UTC-12 (Etc/GMT-12)"},
        // No sign to mistake, or not that name.
        {{u"--zone", u"UTC+0", u"--iso", u"0"}, "1970-01-01T00:00:00.000+00:00\n"},
        {{u"--zone", u"GMT-00:00", u"--iso", u"0"}, "1970-01-01T00:00:00.000+00:00\n"},
        {{u"--zone", u"UTC0", u"--iso", u"0"}, "1970-01-01T00:00:00.000+00:00\n"},
        {{u"--zone", u"Etc/GMT-9", u"--iso", u"0"}, "1970-01-01T09:00:00.000+09:00\n"},
        {{u"--zone", u"JST-9", u"--iso", u"0"}, "1970-01-01T09:00:00.000+09:00\n"},
        {{u"--zone", u"UTC+9UTC", u"--iso", u"0"}, "1969-12-31T15:00:00.000-09:00\n"},
        {{u"--zone", u"UTC+9:00:30", u"--iso", u"0"}, "1969-12-31T14:59:30.000-09:00:30\n"},
    };
    for (const Case& c : cases) {
        expectRuns(c);
    }
    // From TZ, once, though --dates takes it twice.
    setTz("UTC+9");
    // With neither --zone nor --from-zone given, TZ serves both to read the date and to write it,
    // so the time stays 09:00 and only the offset is added.
    const Outcome tz = runWith({u"--in-text", u"--dates", u"--iso"}, "at 2024-01-01 09:00:00 ok\n");
    setTz("JST-9");
    EXPECT_EQ(tz.out, "at 2024-01-01T09:00:00-09:00 ok\n");
    // Compared in full, with the line end, so a second copy of the warning would fail here.
    EXPECT_EQ(tz.err, w + "UTC+9' is 9 hours west of UTC (-09:00), as POSIX signs offsets; for 9 hours east "
                          "write +09:00 or UTC-9 (Etc/GMT-9)\n");
    const Outcome both =
        runWith({u"--in-text", u"--dates", u"--from-zone", u"UTC+9", u"--zone", u"UTC+9", u"--iso"},
                "at 2024-01-01 09:00:00 ok\n");
    EXPECT_EQ(both.out, "at 2024-01-01T09:00:00-09:00 ok\n");
    // Counting line ends counts warnings, as each is one line. The same zone given to two options
    // must be reported once.
    EXPECT_EQ(std::count(both.err.begin(), both.err.end(), '\n'), 1) << both.err;
    // Two different ones: each.
    const Outcome two =
        runWith({u"--in-text", u"--dates", u"--from-zone", u"UTC+9", u"--zone", u"UTC-9", u"--iso"},
                "at 2024-01-01 09:00:00 ok\n");
    // 09:00 at nine hours west is 18:00 UTC, which is 03:00 the next day at nine hours east.
    EXPECT_EQ(two.out, "at 2024-01-02T03:00:00+09:00 ok\n");
    // The two names differ, so the check for repeats must not swallow the second warning.
    EXPECT_EQ(std::count(two.err.begin(), two.err.end(), '\n'), 2) << two.err;
}

// An unknown name's message names the nearest ones, as the function finds them.
TEST(ZoneNames, NearestNames) {
    // Has no opening parenthesis, because it follows either "(" directly or the list of nearest
    // names and a semicolon.
    const std::string tail = "kelvane-convert --list-zones lists them)";
    // PST shows both the order and the limit: EST, HST and MST are each one replaced letter away,
    // so the tie is settled by name. The cases without suggestions pin that "nearest:" is then
    // left out altogether and not printed with an empty list.
    const Case cases[] = {
        {{u"--zone", u"Europe/Pari", u"--iso", u"0"},
         "",
         "kelvane-convert: unknown zone 'Europe/Pari' (nearest: Europe/Paris; " + tail},
        {{u"--zone", u"Europe/Pariss", u"--iso", u"0"},
         "",
         "kelvane-convert: unknown zone 'Europe/Pariss' (nearest: Europe/Paris; " + tail},
        // Two letters swapped are one edit.
        {{u"--zone", u"Amercia/New_York", u"--iso", u"0"},
         "",
         "kelvane-convert: unknown zone 'Amercia/New_York' (nearest: America/New_York; " + tail},
        // A city alone, and a space for "_".
        {{u"--zone", u"paris", u"--iso", u"0"},
         "",
         "kelvane-convert: unknown zone 'paris' (nearest: Europe/Paris; " + tail},
        {{u"--zone", u"new york", u"--iso", u"0"},
         "",
         "kelvane-convert: unknown zone 'new york' (nearest: America/New_York; " + tail},
        // Windows' keys, from --zone.
        {{u"--zone", u"Eastern Standard Tim", u"--iso", u"0"},
         "",
         "kelvane-convert: unknown zone 'Eastern Standard Tim' (nearest: Eastern Standard Time; " + tail},
        // At most three, nearest first, then by name.
        {{u"--zone", u"PST", u"--iso", u"0"},
         "",
         "kelvane-convert: unknown zone 'PST' (nearest: EST, HST, MST; " + tail},
        // None near: the message as it was.
        {{u"--zone", u"Coordinated Universal Time", u"--iso", u"0"},
         "",
         "kelvane-convert: unknown zone 'Coordinated Universal Time' (" + tail},
        {{u"--zone", u"Mars/Olympus_Mons", u"--iso", u"0"},
         "",
         "kelvane-convert: unknown zone 'Mars/Olympus_Mons' (" + tail},
    };
    for (const Case& c : cases) {
        expectRuns(c);
    }
    // TZ: the IANA names only, as TZ takes no Windows key.
    setTz("Europe/Pari");
    // Both values are tried before TZ is put back, and neither run names a --zone, which would
    // take the place of TZ.
    const Outcome tz = runWith({u"--iso", u"0"});
    setTz("Eastern Standard Tim");
    const Outcome tzKey = runWith({u"--iso", u"0"});
    setTz("JST-9");
    EXPECT_EQ(
        tz.err.substr(0, tz.err.find('\n')),
        "kelvane-convert: TZ 'Europe/Pari' is neither a zone kelvane-convert knows nor a POSIX TZ string "
        "(nearest: Europe/Paris; --zone NAME sets one; kelvane-convert --list-zones lists them)");
    // One letter short of a Windows key, as in the table above, but the message offers nothing:
    // suggesting a key that TZ then refuses would mislead.
    EXPECT_EQ(
        tzKey.err.substr(0, tzKey.err.find('\n')),
        "kelvane-convert: TZ 'Eastern Standard Tim' is neither a zone kelvane-convert knows nor a POSIX TZ "
        "string (--zone NAME sets one; kelvane-convert --list-zones lists them)");
}

// The threshold: a quarter of the typed name's length, 1 to 3 edits, each
// limit and one past it.
TEST(ZoneNames, NearestThreshold) {
    // A plain search from the front, because the names come ordered by distance and not by name,
    // which a binary search would need.
    const auto has = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    struct Near {
        const char* typed;
        const char* name;
        // Whether name must be among the results for typed. False says nothing about other names,
        // which may well be returned.
        bool near;
    };
    // Edits are letters added, dropped or replaced. "Europe/Pa123" has 12 characters, so 12 / 4 =
    // 3 edits are allowed, and turning 123 into "ris" takes just 3; "Europe/P1234" needs 4. "ES"
    // would get 2 / 4 = 0, which is raised to 1. "America/Argentina/Buenos_A" has 26 characters
    // and would get 6, but the cap of 3 keeps out a name 4 letters away.
    const Near cases[] = {
        // 12 characters: 3 edits.
        {"Europe/Pa123", "Europe/Paris", true},
        {"Europe/P1234", "Europe/Paris", false},
        // 11: 2 edits.
        {"Europe/Pa1i", "Europe/Paris", true},
        {"Europe/P12i", "Europe/Paris", false},
        // 9 and 8: 2 edits; 7: 1.
        {"Asia/Tky1", "Asia/Tokyo", true},
        {"Asia/Tk1", "Asia/Tokyo", false},
        {"Asia/To", "Asia/Tokyo", false},
        {"Asia/T1kyo", "Asia/Tokyo", true},
        // 4 to 7 characters: 1 edit; 3 and fewer: 1, and fewer than its length.
        {"Cubaa", "Cuba", true},
        {"Cubaaa", "Cuba", false},
        {"ESTT", "EST", true},
        {"ES", "EST", true},
        {"E", "EST", false},
        // Long names: never more than 3.
        {"America/Argentina/Buenos_Air", "America/Argentina/Buenos_Aires", true},
        {"America/Argentina/Buenos_Ai", "America/Argentina/Buenos_Aires", true},
        {"America/Argentina/Buenos_A", "America/Argentina/Buenos_Aires", false},
        // Without case; a path is not matched by its last part.
        {"EUROPE/PARI", "Europe/Paris", true},
        {"Asia/Paris", "Europe/Paris", false},
        {"PARIS", "Europe/Paris", true},
    };
    for (const Near& c : cases) {
        // Windows' keys are searched as well, so they compete for the three places. A case marked
        // near therefore needs its name to be among the three best, not merely within the limit.
        const std::vector<std::string> names = nearestZoneNames(c.typed, true);
        EXPECT_LE(names.size(), 3u) << c.typed;
        EXPECT_EQ(has(names, c.name), c.near) << c.typed;
    }
    // Windows' keys only when asked for.
    EXPECT_TRUE(has(nearestZoneNames("Tokyo Standard Tim", true), "Tokyo Standard Time"));
    // The typed text of the check before it, so the flag alone makes the difference.
    EXPECT_FALSE(has(nearestZoneNames("Tokyo Standard Tim", false), "Tokyo Standard Time"));
    // Nearest first.
    const std::vector<std::string> gmt = nearestZoneNames("Etc/GMT+1x", false);
    // An empty list would make the exact comparison below fail as well; stopping here keeps the
    // report to one failure.
    ASSERT_FALSE(gmt.empty());
    EXPECT_EQ(gmt.size(), 3u);
    // Four names are one edit away: Etc/GMT+1 by dropping the x, and +10, +11 and +12 by replacing
    // it. In order of name +12 comes last, and the limit of three cuts it off.
    EXPECT_EQ(gmt, (std::vector<std::string>{"Etc/GMT+1", "Etc/GMT+10", "Etc/GMT+11"}));
}

// Windows' keys with their zones: the text --list-zones=windows will print.
TEST(ZoneNames, WindowsKeyList) {
    // Each line is a key, a tab and its zone, with a second tab and a note on some. The loop takes
    // the lines apart and checks each one against the functions that look up zones, so the list
    // can't drift away from what --zone accepts.
    const std::string text = windowsKeyList();
    ASSERT_FALSE(text.empty());
    // The loop relies on this. Without a final line break, find would return npos for the last
    // line, end + 1 would wrap to 0, and the loop would start again from the top without end.
    ASSERT_EQ(text.back(), '\n');
    std::vector<std::string> keys;
    std::size_t lines = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lines;
        const std::size_t tab = line.find('\t');
        // Must stop the test, as the positions below are computed from tab.
        ASSERT_NE(tab, std::string::npos) << line;
        // A third column only for a key --zone reads as a POSIX rule.
        const std::size_t note = line.find('\t', tab + 1);
        std::string key = line.substr(0, tab);
        // For "UTC+12\tEtc/GMT-12\t(...": tab is 6 and note is 17, so the zone has 17 - 6 - 1 = 10
        // characters. Without a note it runs to the end of the line.
        const std::string zoneName = line.substr(tab + 1, note == std::string::npos ? std::string::npos : note - tab - 1);
        zone::TimeZone asRule;
        std::string ruleBytes;
        // The note has to be there exactly when the database has no zone of that name and the key
        // parses as a POSIX rule, because a zone file is preferred to a rule here. UTC is in the
        // database and gets no note; UTC+12 is not, and gets one.
        EXPECT_EQ(note != std::string::npos, !zone::readZone(key, ruleBytes) && asRule.loadRule(key)) << line;
        keys.push_back(key);
        // The zone --zone takes the key as.
        zone::TimeZone zone;
        std::string iana;
        ASSERT_TRUE(zone::zoneOfWindowsKey(key, "001", nullptr, zone, iana)) << line;
        // The key was passed as a variable that the lookup can rewrite in Windows' spelling. It
        // must come back unchanged, which shows that the list already spells it that way.
        EXPECT_EQ(key, line.substr(0, tab)) << "Windows' own spelling: " << line;
        EXPECT_EQ(iana, zoneName) << line;
        // The bytes themselves don't matter; reading them shows that the database really has the
        // zone the list names.
        std::string bytes;
        EXPECT_TRUE(zone::readZone(zoneName, bytes)) << line;
    }
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // Looks at neighbours only, which finds every duplicate because the line above has checked
    // that the keys are sorted.
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
    // Every key CLDR knows, where the database has its zones (all of them here).
    EXPECT_EQ(lines, zone::windowsKeys().size());
    // A lower bound, so that the list and the table it is compared with can't both shrink and
    // still agree.
    EXPECT_GT(lines, 130u);
    for (const char* line :
         {"Eastern Standard Time\tAmerica/New_York\n", "India Standard Time\tAsia/Calcutta\n",
          "Tokyo Standard Time\tAsia/Tokyo\n", "UTC\tEtc/UTC\n",
          "UTC+12\tEtc/GMT-12\t(--zone reads 'UTC+12' as a POSIX rule; write Etc/GMT-12)\n",
          "Central Asia Standard Time\tAsia/Bishkek\n",
          "Mountain Standard Time (Mexico)\tAmerica/Mazatlan\n"}) {
        // The line break put in front makes the match start at the beginning of a line, so a key
        // that merely ends in the same words doesn't count. The one at the end rules out an extra
        // note, as for UTC. The very first line of the list has no break before it and could not
        // be found this way.
        EXPECT_NE(text.find(std::string("\n") + line), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace kelvane
