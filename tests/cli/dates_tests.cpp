// --in-text --dates: date-times written for people, found in lines of text,
// read in the log's zone and written in another, each in its own shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>

#include <thread>
#endif

#include "cli/modes/date_rewriter.h"
#include "convert/text.h"
#include "run_converter.h"
#include "text/dates.h"
#include "time/civil.h"

namespace kelvane {
namespace {

using test::Outcome;

// Each line of `input` through --in-text --dates into UTC.
Outcome dates(std::string_view input, std::vector<std::u16string> more = {}) {
    // The four common arguments come first and the caller's are appended, so a test adds only what
    // differs, such as --from-zone, --iso or --threads. The zone written in is fixed to UTC here;
    // tests that write in another zone call test::runWith or expectRuns instead. The input goes
    // through as given, so callers supply their own newlines.
    std::vector<std::u16string> args{u"--in-text", u"--dates", u"--zone", u"UTC"};
    args.insert(args.end(), more.begin(), more.end());
    return test::runWith(args, input);
}

// One line of log text and what it must become, both without the final newline, which expectEach
// adds. A line that must stay as it is has the same text twice.
struct Case {
    std::string in, out;
};

// Each case is a run of its own, so a year or a padding one case shows cannot help the next.
// Status 0 is asked of unchanged lines too: text that is simply no date is not an error. Cases
// that expect a message and status 1 therefore do not belong here; the weekday test below and
// expectRuns check those.
void expectEach(const std::vector<Case>& cases, const std::vector<std::u16string>& args) {
    for (const Case& c : cases) {
        const Outcome run = dates(c.in + "\n", args);
        EXPECT_EQ(run.out, c.out + "\n") << c.in;
        EXPECT_EQ(run.status, 0) << c.in << ": " << run.err;
    }
}

// Berlin is +02:00 in July, +01:00 in December.
const std::vector<std::u16string> kBerlin{u"--from-zone", u"Europe/Berlin", u"--year", u"2016"};

// Limits come in pairs, the last value read and the first one refused: 23:59:59 becomes 21:59:59
// while 24:00:00 stays, July 31 is read and July 32 is not, and February 29 counts in 2016 but not
// in 2015. A refused date is left whole and silently, with status 0. The fraction keeps its mark
// and its digits, and both date separators have to be the same, so 2012/03-19 is text.
TEST(Dates, IsoShapesAndTheirLimits) {
    expectEach(
        {
            {"2016-07-01 12:00:00", "2016-07-01 10:00:00"},
            {"at 2016-07-01T12:00 done", "at 2016-07-01T10:00 done"},
            {"2016-07-01 12:00:00.5", "2016-07-01 10:00:00.5"},
            {"2016-07-01 12:00:00,123456789", "2016-07-01 10:00:00,123456789"},
            {"2016-07-01 12:00:00.1234567890",
             "2016-07-01 12:00:00.1234567890"},  // ten digits: a longer number
            {"2016-07-01 23:59:59", "2016-07-01 21:59:59"},
            {"2016-07-01 24:00:00", "2016-07-01 24:00:00"},
            {"2016-07-01 12:60:00", "2016-07-01 12:60:00"},
            {"2016-07-01 12:00:60", "2016-07-01 12:00:60"},
            {"2016-07-31 12:00:00", "2016-07-31 10:00:00"},
            {"2016-07-32 12:00:00", "2016-07-32 12:00:00"},
            {"2016-02-29 12:00:00", "2016-02-29 11:00:00"},
            {"2015-02-29 12:00:00", "2015-02-29 12:00:00"},
            {"2015-02-30 10:00:00", "2015-02-30 10:00:00"},
            {"2016-12-01 12:00:00", "2016-12-01 11:00:00"},
            {"2016-13-01 12:00:00", "2016-13-01 12:00:00"},
            {"2016-00-01 12:00:00", "2016-00-01 12:00:00"},
            {"0001-01-01 12:00:00", "0001-01-01 11:06:32"},  // Berlin's mean time, +00:53:28
            {"0000-01-01 12:00:00", "0000-01-01 12:00:00"},
            {"9999-12-31 12:00:00", "9999-12-31 11:00:00"},
            {"2012/03/19 10:11:59", "2012/03/19 09:11:59"},
            {"2012/03-19 10:11:59", "2012/03-19 10:11:59"},
        },
        kBerlin);
}

// The offset a date carries wins over Berlin, and the result is written in the same notation:
// 12:00 at +0530 is 06:30 UTC and ends in +0000 without a colon, 12:00 at -03:30 is 15:30 and ends
// in +00:00 with one. A name is replaced by the name of the zone written in, so GMT becomes UTC
// although the time does not move. A word that names no zone, like INFO, stays as text and the
// date is read in Berlin's time.
TEST(Dates, OwnOffsetsAndZoneNamesKeepTheirNotation) {
    expectEach(
        {
            {"2016-07-01T12:00:00Z", "2016-07-01T12:00:00Z"},
            {"2016-07-01T12:00:00z", "2016-07-01T12:00:00z"},
            {"2016-07-01T12:00:00+02", "2016-07-01T10:00:00+00"},
            {"2016-07-01T12:00:00+0530", "2016-07-01T06:30:00+0000"},
            {"2016-07-01T12:00:00-03:30", "2016-07-01T15:30:00+00:00"},
            {"2016-07-01T12:00:00-03", "2016-07-01T15:00:00+00"},
            {"2016-07-01 12:00:00 -0700", "2016-07-01 19:00:00 +0000"},
            {"2016-07-01 12:00:00 UTC", "2016-07-01 12:00:00 UTC"},
            {"2016-07-01 12:00:00 GMT", "2016-07-01 12:00:00 UTC"},
            {"2016-07-01 12:00:00 CEST", "2016-07-01 10:00:00 UTC"},   // the zone's own name then
            {"2016-07-01 12:00:00 PDT", "2016-07-01 19:00:00 UTC"},    // RFC 5322's
            {"2016-07-01 12:00:00 INFO", "2016-07-01 10:00:00 INFO"},  // no zone's name
        },
        kBerlin);
    // Into a zone with an offset: Z becomes one; a name, the zone's.
    const Outcome tokyo = test::runWith({u"--in-text", u"--dates", u"--zone", u"Asia/Tokyo"},
                                        "2016-07-01T12:00:00Z\nThu Nov  5 12:27:13 UTC 2015\n");
    // Nine hours on from 12:00 is 21:00, and Z, which can only say UTC, has to turn into +09:00.
    // In the second line the name sits between time and year and is replaced in place, so JST
    // comes before 2015, and the day keeps its padding of two spaces.
    EXPECT_EQ(tokyo.out, "2016-07-01T21:00:00+09:00\nThu Nov  5 21:27:13 JST 2015\n");
    // An offset of hours alone gains its minutes as the date writes its time: with a colon.
    const Outcome india =
        test::runWith({u"--in-text", u"--dates", u"--zone", u"Asia/Kolkata"}, "2016-07-01T12:00:00+02\n");
    // 12:00 at +02 is 10:00 UTC and 15:30 in Kolkata. Writing +05 in the two digits the input had
    // would name another instant by half an hour, so the offset has to grow to +05:30.
    EXPECT_EQ(india.out, "2016-07-01T15:30:00+05:30\n");
}

// In July Berlin's own name is CEST, so CET names an offset Berlin is not using at that moment,
// and IST is no name Berlin gives either. Instead of guessing, the converter keeps both dates as
// they are and reports each with its line number. The first line shows that an ordinary date of
// the same log is still converted.
TEST(Dates, ANameTheZoneDoesNotGiveThenStaysWithAMessage) {
    const Outcome run =
        dates("ok 2016-07-01 12:00:00\n2016-07-01 12:00:00 CET x\n2016-07-01 12:00:00 IST\n", kBerlin);
    // One date that cannot be settled does not stop the run: the other lines come out as usual and
    // the troubled ones unchanged, byte for byte.
    EXPECT_EQ(run.out, "ok 2016-07-01 10:00:00\n2016-07-01 12:00:00 CET x\n2016-07-01 12:00:00 IST\n");
    // Status 1 goes with output that is whole but holds dates left with a message. It differs from
    // the 2 of UsageErrors, where nothing is written at all.
    EXPECT_EQ(run.status, 1);
    // The message quotes the date together with its zone name and says which zone was asked, so
    // that a user can see why that line stayed.
    EXPECT_NE(run.err.find("line 2: '2016-07-01 12:00:00 CET' names the zone CET, which Europe/Berlin"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("line 3: '2016-07-01 12:00:00 IST'"), std::string::npos) << run.err;
}

// Each shape has to come back in its own form: letter case, padding, separators, 12-hour clock and
// weekday. When the day changes, everything that depends on it changes too: JUN 1 01:00 less two
// hours is MAY 31 23:00, still in capitals, and Wednesday becomes Tuesday. Dates without a year
// take 2016 from kBerlin. Where one date runs into the next, as in "Dec 31 20:00:00 2015-11-02
// 01:15:05", 2015 belongs to the second date and not to the first, and both are converted.
TEST(Dates, OtherShapes) {
    expectEach(
        {
            {"Jun 14 15:16:01 host sshd[1]: x", "Jun 14 13:16:01 host sshd[1]: x"},
            {"Jun  4 15:16:01 host", "Jun  4 13:16:01 host"},
            {"Jun 4 15:16:01 host", "Jun 4 13:16:01 host"},
            {"jun 04 15:16:01.250 host", "jun 04 13:16:01.250 host"},
            {"JUN  1 01:00:00 host", "MAY 31 23:00:00 host"},
            {"Jun  9 23:00:00", "Jun  9 21:00:00"},
            {"Jun 10 01:00:00", "Jun  9 23:00:00"},  // its padding, " 9", from %e's
            {"JUNE 4 15:16:01", "JUNE 4 15:16:01"},
            {"Junk 4 15:16:01", "Junk 4 15:16:01"},
            {"[Sun Dec 04 04:47:44 2005] [error]", "[Sun Dec 04 03:47:44 2005] [error]"},
            {"[Sun Dec  4 00:47:44 2005]", "[Sat Dec  3 23:47:44 2005]"},
            {"Thu Nov  5 12:27:13 UTC 2015", "Thu Nov  5 12:27:13 UTC 2015"},
            {"Thu Nov  5 12:27:13 CET 2015", "Thu Nov  5 11:27:13 UTC 2015"},
            {"Sat Jan  1 00:30:00 2000", "Fri Dec 31 23:30:00 1999"},
            {"1.2.3.4 - - [10/Oct/2000:13:55:36 -0700] \"GET /\"",
             "1.2.3.4 - - [10/Oct/2000:20:55:36 +0000] \"GET /\""},
            {"[10/Oct/2000:13:55:36]", "[10/Oct/2000:11:55:36]"},
            {"[10/Oct/2000:13:55:36 CEST]", "[10/Oct/2000:11:55:36 UTC]"},
            {"2016-07-01 12:00:00 ChST1", "2016-07-01 10:00:00 ChST1"},  // a word, not the name
            {"Date: Tue, 11 Jul 2017 16:28:13 +0200", "Date: Tue, 11 Jul 2017 14:28:13 +0000"},
            {"Date: Wed, 12 Jul 2017 01:28:13 +0200", "Date: Tue, 11 Jul 2017 23:28:13 +0000"},
            {"11 Jul 2017 16:28:13 +0200", "11 Jul 2017 14:28:13 +0000"},
            {"Sat, 1 Jul 2017 16:28 GMT", "Sat, 1 Jul 2017 16:28 UTC"},
            {"SAT,1 Jul 2017 23:28 +0100", "SAT,1 Jul 2017 22:28 +0000"},
            {"Sat,  1 Jul 2017 00:28 +0100", "Fri,  30 Jun 2017 23:28 +0000"},
            {"May 18, 2018 1:20:10 PM", "May 18, 2018 11:20:10 AM"},
            {"May 18, 2018 12:20:10 AM", "May 17, 2018 10:20:10 PM"},
            {"May 18, 2018 12:20:10 PM", "May 18, 2018 10:20:10 AM"},
            {"May 18, 2018 11:59:59 pm", "May 18, 2018 9:59:59 pm"},
            {"May 18, 2018 13:20:10 PM", "May 18, 2018 13:20:10 PM"},
            {"May 18, 2018 0:20:10 AM", "May 18, 2018 0:20:10 AM"},
            // Offsets and names after the other shapes, and what must not be left behind.
            {"Jun 14 15:16:01 +0100 host", "Jun 14 14:16:01 +0000 host"},
            {"Dec  5 20:00:00 2005 +0100", "Dec  5 19:00:00 2005 +0000"},
            {"May 18, 2018 1:20:10 PM CEST", "May 18, 2018 11:20:10 AM UTC"},
            {"Sat, 31 Dec 05 20:00:00 +0100", "Sat, 31 Dec 05 19:00:00 +0000"},
            {"2019-04-07 01:45:00 +11", "2019-04-06 14:45:00 +00"},
            {"2024-06-14 15:16:01.123 +0900 JST", "2024-06-14 06:16:01.123 +0000 UTC"},
            {"2005-12-05 20:00:00 utc", "2005-12-05 20:00:00 UTC"},
            {"[Fri Sep 09 10:42:29.902022 2011]", "[Fri Sep 09 08:42:29.902022 2011]"},
            {"Sunday Dec 04 20:47:44 2005", "Sunday Dec 04 19:47:44 2005"},
            {"Monday, 05 Dec 2005 00:47:44 +0100", "Sunday, 04 Dec 2005 23:47:44 +0000"},
            {"Dec 31 20:00:00 2015-11-02 01:15:05 x", "Dec 31 19:00:00 2015-11-02 00:15:05 x"},
            {"2016-07-01 12:00:00+02:00 -12 items", "2016-07-01 10:00:00+00:00 -12 items"},
            {"2016-07-01 12:00:00 -1 retry", "2016-07-01 13:00:00 +0 retry"},  // an offset of one digit
            // A weekday before a date is the date's, however far back its name starts.
            {"Wednesday, 12 Jul 2017 00:28:13 +0100", "Tuesday, 11 Jul 2017 23:28:13 +0000"},
            {"Wednesday,    12 Jul 2017 00:28:13 +0100", "Tuesday,    11 Jul 2017 23:28:13 +0000"},
            {"Wednesday, 12 Jul 17 00:28:13 +0100", "Tuesday, 11 Jul 17 23:28:13 +0000"},
            {"on Wed 2017-07-12 00:28:13", "on Tue 2017-07-11 22:28:13"},
            {"WED,2017-07-12 00:28:13", "TUE,2017-07-11 22:28:13"},
            {"Wedding 2017-07-12 00:28:13", "Wedding 2017-07-11 22:28:13"},
            {"xWed 2017-07-12 00:28:13", "xWed 2017-07-11 22:28:13"},
            {"Wed: 2017-07-12 00:28:13", "Wed: 2017-07-11 22:28:13"},
        },
        kBerlin);
}

// A date has to stand alone: a letter, a sign or a further number touching it makes the whole of
// it text, and a letter outside ASCII, like é, counts as a letter. When what follows cannot be an
// offset, such as +25:00 or +02:60, the whole date stays; reading it without the offset would give
// a wrong instant. A time without a day, or a day without a time, names no instant and is left
// too. All of these are silent, with status 0.
TEST(Dates, NeverDates) {
    expectEach(
        {
            {"took 01:07:37 delay=00:00:01", "took 01:07:37 delay=00:00:01"},
            {"6.1.7601.23505 10.10.34.11:3888", "6.1.7601.23505 10.10.34.11:3888"},
            {"on 2016-07-01 only", "on 2016-07-01 only"},
            {"x2016-07-01 12:00:00", "x2016-07-01 12:00:00"},
            {"2016-07-01 12:00:00x", "2016-07-01 12:00:00x"},
            {"-2016-07-01 12:00:00", "-2016-07-01 12:00:00"},
            {"2016-07-01 12:00:00:5", "2016-07-01 12:00:00:5"},
            {"é2016-07-01 12:00:00", "é2016-07-01 12:00:00"},
            {"03/04/2017 10:11:12", "03/04/2017 10:11:12"},  // no order given
            {"2015-01-01T10:00:00+25:00", "2015-01-01T10:00:00+25:00"},
            {"2015-01-01T10:00:00+02:60", "2015-01-01T10:00:00+02:60"},
            {"2015-01-01 10:00:00 +25:00", "2015-01-01 10:00:00 +25:00"},
            {"Oct 26 15:53:14 +02:60 2016", "Oct 26 15:53:14 +02:60 2016"},
            {"10/Oct/2000:13:55:36 -2500", "10/Oct/2000:13:55:36 -2500"},
            {"2018-05-18 01:20:10 PM", "2018-05-18 01:20:10 PM"},  // a 12-hour time in a 24-hour shape
            {"2005-12-05 20:00:00 est", "2005-12-05 20:00:00 est"},
            {"2005-12-05 20:00:00 chst", "2005-12-05 20:00:00 chst"},
            {"2005-12-05 20:00:00 UTC+1", "2005-12-05 20:00:00 UTC+1"},
            {"Feb 29 10:00:00 2015", "Feb 29 10:00:00 2015"},
        },
        kBerlin);
}

// A weekday that contradicts its date means that one of the two is wrong, and the converter cannot
// tell which, so it writes neither and says so. That differs from a day like February 30, which
// makes the text no date and goes without a message. The weekday is checked both inside a shape
// and when it merely stands before an ISO date; the second case quotes "Fri, " as part of the
// date.
TEST(Dates, WeekdayThatDisagreesStaysWithAMessage) {
    const struct {
        std::string line, message;
    } cases[] = {
        {"Mon Dec  4 04:47:44 2005", "'Mon Dec  4 04:47:44 2005' names a Monday, but 2005-12-04 is a Sunday"},
        {"at Fri, 2005-12-04 04:47:44",
         "'Fri, 2005-12-04 04:47:44' names a Friday, but 2005-12-04 is a Sunday"},
    };
    for (const auto& c : cases) {
        const Outcome run = dates(c.line + "\n", kBerlin);
        EXPECT_EQ(run.out, c.line + "\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("line 1: " + c.message), std::string::npos) << run.err;
    }
}

// In an all-numeric date the order alone decides which number is the month. Two-digit years stand
// for 1969 to 2068, so 69 is 1969 and 68 is 2068. Crossing from 2000 back into 1999 works, as 99
// still reads back as 1999.
TEST(Dates, TwoDigitYearsAndDateOrders) {
    // The order is kept as the wide text --date-order takes, and the two lines as in Case, without
    // their newline.
    struct OrderCase {
        std::u16string order;
        std::string in, out;
    };
    // The first two rows read the same bytes in both orders, and Berlin's clock shows which
    // reading was used: on 3 April it is at +02:00, giving 08:11:12, and on 4 March still at
    // +01:00, giving 09:11:12. The rows with day 32 or month 13 fit no calendar date in their
    // order and stay.
    const OrderCase cases[] = {
        {u"dmy", "03/04/2017 10:11:12", "03/04/2017 08:11:12"},  // 3 April
        {u"mdy", "03/04/2017 10:11:12", "03/04/2017 09:11:12"},  // 4 March
        {u"dmy", "3.4.17 10:11:12", "3.4.17 08:11:12"},
        {u"dmy", "01-01-69 00:30:00", "31-12-68 23:30:00"},  // 1969 into 1968: no two-digit year of it
        {u"mdy", "01-01-00 00:30:00", "12-31-99 23:30:00"},  // 2000 into 1999
        {u"ymd", "17/06/09 20:10:40", "17/06/09 18:10:40"},
        {u"ymd", "68/12/31 23:30:00", "68/12/31 22:30:00"},  // 2068
        {u"ymd", "69/01/01 00:30:00", "68/12/31 23:30:00"},  // 1969 into 1968: see below
        {u"dmy", "32/01/2017 10:11:12", "32/01/2017 10:11:12"},
        {u"mdy", "13/01/2017 10:11:12", "13/01/2017 10:11:12"},
    };
    for (const OrderCase& c : cases) {
        const Outcome run = dates(c.in + "\n", {u"--from-zone", u"Europe/Berlin", u"--date-order", c.order});
        // Half past midnight on 1 January 1969 in Berlin is 23:30 UTC on 31 December 1968. Written
        // as 68 it would read back as 2068, a century off, so the converter refuses. The `out` of
        // these two rows is not compared; the branch expects the input back instead and then goes
        // on to the next row.
        if (c.in.starts_with("01-01-69") || c.in.starts_with("69/")) {
            // 1968 is outside 1969..2068: the date stays, with a message.
            EXPECT_EQ(run.out, c.in + "\n") << c.in;
            EXPECT_NE(run.err.find("falls in 1968, which its two-digit year cannot hold"), std::string::npos)
                << run.err;
            continue;
        }
        EXPECT_EQ(run.out, c.out + "\n") << c.in;
        EXPECT_EQ(run.status, 0) << run.err;
    }
}

// A line whose date starts with the same bytes as the last line's is read
// as if alone, whatever follows them.
TEST(Dates, LinesThatStartTheirDatesAlikeAreEachReadWhole) {
    // Neighbours share the front of their date and differ later on: a second of 61, a fraction, an
    // offset, a year after the time, no seconds, AM or PM or neither. A finder that kept its
    // result from the last line on the strength of the shared bytes would give the wrong date, or
    // a wrong end of it, for the next.
    const std::string lines[] = {
        "Jun 14 15:16:01 2015 a",    "Jun 14 15:16:61 2015 b",
        "Jun 14 15:16:02.5 c",       "Jun 14 15:16 d",
        "Jun 14 15:16:03 +0100 e",   "Jun 14 15:17:03 2015 f",
        "2016-07-01 12:00:00 g",     "2016-07-01 12:00 h",
        "2016-07-01 12:99:00 i",     "2016-07-01 12:00:00Z j",
        "2016-07-01 12:00:00,12 k",  "2016-07-01T12:00:00 l",
        "11 Jul 2017 16:28:13 m",    "11 Jul 2017 16:28 +0200 n",
        "11 Jul 2017 16:2 o",        "May 18, 2018 1:20:10 PM p",
        "May 18, 2018 1:20:10 AM q", "May 18, 2018 1:20:10 r",
    };
    // The same lines are converted twice, once all in one run and once each in a run of its own,
    // and the outputs are joined in the same order. The year 2015 in the first line may pass to
    // later lines in the joint run only, but these shapes write no year, and Berlin is at +02:00
    // in June of either year, so nothing of it shows.
    std::string together, alone;
    for (const std::string& line : lines) {
        together += line + "\n";
        alone += dates(line + "\n", kBerlin).out;
    }
    // Whatever a run remembers from line to line may save work but must not show in the bytes.
    EXPECT_EQ(dates(together, kBerlin).out, alone);
    // Guards the comparison above: if no line were read as a date, both sides would equal the
    // input and the test would pass without having tried anything.
    EXPECT_NE(alone, together);  // most lines were rewritten
}

// A --date-format is tried before the built-in shapes and written back through the same
// directives. The directives keep their widths: %d wants two digits, so 1.1.2017 is no date for
// it, while %-d takes one. A day of the year works as well as a month and a day: day 366 of 2016
// is December 31, at +01:00.
TEST(Dates, TheUsersShapesComeFirst) {
    struct FormatCase {
        // The pattern as --date-format takes it, then one line of a log in that form and the line
        // it must become.
        std::u16string format;
        std::string in, out;
    };
    // The last row shows the precedence in its hour. Read as year, day, month, 2016-01-07 is 1
    // July, when Berlin is at +02:00, and 12:00 becomes 10:00. The built-in ISO shape would read 7
    // January, at +01:00, and give 11:00.
    const FormatCase cases[] = {
        {u"%y%m%d %H%M%S", "081109 203615 148 INFO dfs", "081109 193615 148 INFO dfs"},
        {u"%Y-%m-%d-%H.%M.%S.%N", "- 2005-06-03-15.42.50.675872 R02", "- 2005-06-03-13.42.50.675872 R02"},
        {u"%Y%m%d-%H:%M:%S:%N", "20171223-22:15:29:606|Step", "20171223-21:15:29:606|Step"},
        {u"%m-%d %H:%M:%S.%N", "03-17 16:13:38.811  1702", "03-17 15:13:38.811  1702"},
        {u"%d.%m.%Y %-H:%M", "1.1.2017 9:05", "1.1.2017 9:05"},  // %d is two digits
        {u"%-d.%-m.%Y %-H:%M", "1.1.2017 9:05", "1.1.2017 8:05"},
        {u"%Y %j %H:%M:%S", "2016 366 23:30:00", "2016 366 22:30:00"},
        {u"%A %d %B %Y %I:%M %p %Z", "Friday 01 July 2016 12:00 PM CEST", "Friday 01 July 2016 10:00 AM UTC"},
        {u"%Y-%m-%dT%H:%M:%S%z", "2016-07-01T12:00:00+0100", "2016-07-01T11:00:00+0000"},
        // Before the built-in shape it overlaps: the user's reading of the same bytes.
        {u"%Y-%d-%m %H:%M:%S", "2016-01-07 12:00:00", "2016-01-07 10:00:00"},
    };
    for (const FormatCase& c : cases) {
        // The year 2017 is given to every row but is needed only by the pattern without a year,
        // %m-%d, whose March 17 is then at +01:00. Patterns that read a year ignore it, as the
        // rows of 2005, 2008 and 2016 show.
        const Outcome run = dates(
            c.in + "\n", {u"--from-zone", u"Europe/Berlin", u"--year", u"2017", u"--date-format", c.format});
        EXPECT_EQ(run.out, c.out + "\n") << c.in;
        EXPECT_EQ(run.status, 0) << run.err;
    }
}

// Options are checked before any input is converted: each case has to end with status 2 and empty
// output. A pattern needs a month, a day and an hour, since without them it names no instant, and
// the message lists what it lacks together with the directives that would supply it.
TEST(Dates, UsageErrors) {
    struct UsageCase {
        // These are the complete arguments, without the common ones dates() would add, because
        // several rows test what happens when --in-text or --dates is absent.
        std::vector<std::u16string> args;
        std::string message;
    };
    // Two of the rows are about which complaint wins: "%H %Q" has neither month nor day, yet the
    // message names the unknown %Q, as a user has to correct that first. A lone % at the end of a
    // pattern is reported like an unknown directive. Both ends of the range of years, 0 and 10000,
    // are refused.
    const UsageCase cases[] = {
        {{u"--dates"}, "--dates goes with --in-text only"},
        {{u"--iso", u"--dates"}, "--dates goes with --in-text only"},
        {{u"--in-text", u"--year", u"2016"}, "--year goes with --in-text --dates only"},
        {{u"--in-text", u"--from-zone", u"UTC"}, "--from-zone goes with --in-text --dates only"},
        {{u"--in-text", u"--dates", u"--year", u"0"}, "unknown year '0' (1 to 9999)"},
        {{u"--in-text", u"--dates", u"--year", u"10000"}, "unknown year '10000'"},
        {{u"--in-text", u"--dates", u"--date-order", u"ydm"}, "unknown date order 'ydm' (dmy, mdy or ymd)"},
        {{u"--in-text", u"--dates", u"--date-format", u"%Y-%m-%d"}, "has no hour (%H or %I)"},
        {{u"--in-text", u"--dates", u"--date-format", u"%H:%M %d"}, "has no month"},
        {{u"--in-text", u"--dates", u"--date-format", u"%d %H:%M"},
         "--date-format '%d %H:%M' has no month (%m, %b or %B): a date needs its month, day and hour to name "
         "an "
         "instant"},
        {{u"--in-text", u"--dates", u"--date-format", u"%H:%M"},
         "has no month (%m, %b or %B) and no day (%d, %e or %j): a date needs"},
        {{u"--in-text", u"--dates", u"--date-format", u"%H %Q"}, "'%Q' is not a directive it reads back"},
        {{u"--in-text", u"--dates", u"--date-format", u"%m %d %H %"}, "'%' is not a directive it reads back"},
        {{u"--in-text", u"--dates", u"--date-format", u"%-Y %m %d %H"}, "'%-Y' is not a directive"},
        {{u"--in-text", u"--dates", u"--from-zone", u"Nowhere/Else"}, "Nowhere/Else"},
    };
    for (const UsageCase& c : cases) {
        // The input is one line without a date. Had the run got as far as converting, "x" would be
        // in the output, and the check for empty output would catch it.
        const Outcome run = test::runWith(c.args, "x\n");
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.out, "");
        // Messages are matched as a part of the error text, so a row may give only the piece that
        // matters to it, as the one for an unknown zone does with just the zone's name.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// Every built-in shape, under every date order, is read in the table's
// directives and has a month, a day and an hour; a shape that is not is refused.
TEST(Dates, EveryBuiltInShapeParses) {
    // The set of built-in shapes depends on the date order, so each order is checked, none
    // included. A shape added for one order alone is thereby covered without a change here.
    for (const DateOrder order : {DateOrder::none, DateOrder::dmy, DateOrder::mdy, DateOrder::ymd}) {
        const std::vector<std::string> shapes = DatePattern::builtInShapes(order);
        // An empty or shortened list would let the loop below pass without checking anything. It
        // is an ASSERT, so the test stops here and does not go on with a list that means nothing.
        ASSERT_GE(shapes.size(), 7u);
        for (const std::string& text : shapes) {
            DatePattern pattern;
            DatePatternError error;
            // The streamed text names the directive or the field at fault, so that a broken shape
            // can be found from the failure alone. The same pattern and error are used again for
            // the second parse below.
            EXPECT_TRUE(DatePattern::parseBuiltIn(text, pattern, error))
                << text << ": " << error.directive << (error.lacksMonth ? " no month" : "")
                << (error.lacksDay ? " no day" : "") << (error.lacksHour ? " no hour" : "");
            // Its own directives are none of the user's.
            EXPECT_FALSE(DatePattern::parse(text, pattern, error)) << text;
        }
        // builtIn() has to give one parsed pattern for each text of builtInShapes(). A smaller
        // number would mean that a shape was dropped on the way without a word.
        EXPECT_EQ(DatePattern::builtIn(order).size(), shapes.size());
    }
    // A shape fails for one of two reasons, and the kind tells them apart: notReadBack for a
    // directive or a group that cannot be read, lacksFields for a readable shape that names no
    // instant. The last row holds %Q, which --date-format refuses above, yet the reason expected
    // here is the absent day.
    const struct {
        std::string text;
        DatePatternError::Kind kind;
    } refused[] = {
        {"%b %e %H:%M%[:%S", DatePatternError::Kind::notReadBack},  // a group left open
        {"%b %e %H:%M%]", DatePatternError::Kind::notReadBack},
        {"%b %e %H:%M%{.,", DatePatternError::Kind::notReadBack},
        {"%b %e %H:%M %W", DatePatternError::Kind::notReadBack},
        {"%b %H:%M %Q", DatePatternError::Kind::lacksFields},
    };
    // Pattern and error are made anew for each row, so that the kind compared is the one this
    // parse set and not what an earlier row left.
    for (const auto& r : refused) {
        DatePattern pattern;
        DatePatternError error;
        EXPECT_FALSE(DatePattern::parseBuiltIn(r.text, pattern, error)) << r.text;
        EXPECT_EQ(error.kind, r.kind) << r.text;
    }
}

// With --iso the fraction is written in groups of three digits, the fewest that hold what the date
// had: none stays none, .5 becomes .500, four digits become six and seven become nine. The plain
// count 1467367200 at the end is the same instant, 10:00:00 UTC, and shows that --dates does not
// keep counts from being converted on the same line.
TEST(Dates, IsoAndFormatTakeTheDatesPrecision) {
    const std::string in =
        "a 2016-07-01 12:00:00 b 2016-07-01 12:00:00.5 c 2016-07-01 12:00:00.1234 d "
        "2016-07-01 12:00:00.1234567 e 1467367200\n";
    // Each date is taken by itself, so one line can come out with four different precisions. The
    // letters between the dates have to survive untouched.
    EXPECT_EQ(
        dates(in, {u"--from-zone", u"Europe/Berlin", u"--iso"}).out,
        "a 2016-07-01T10:00:00+00:00 b 2016-07-01T10:00:00.500+00:00 c 2016-07-01T10:00:00.123400+00:00 d "
        "2016-07-01T10:00:00.123456700+00:00 e 2016-07-01T10:00:00+00:00\n");
    // With --precision the length is the same for all: three digits are added where there were
    // none, and the longer fractions come down to .123.
    EXPECT_EQ(
        dates(in, {u"--from-zone", u"Europe/Berlin", u"--iso", u"--precision", u"ms"}).out,
        "a 2016-07-01T10:00:00.000+00:00 b 2016-07-01T10:00:00.500+00:00 c 2016-07-01T10:00:00.123+00:00 d "
        "2016-07-01T10:00:00.123+00:00 e 2016-07-01T10:00:00.000+00:00\n");
    // A format without a fraction drops it: five spellings of 12:00:00 in Berlin, with and without
    // one, all give the same whole second.
    EXPECT_EQ(dates(in, {u"--from-zone", u"Europe/Berlin", u"--format", u"%s"}).out,
              "a 1467367200 b 1467367200 c 1467367200 d 1467367200 e 1467367200\n");
}

// --since includes its bound and --until excludes its own, so midnight of 1 July is converted and
// midnight of 1 August is not, while the last second of July still is. A date outside keeps its
// own spelling, down to the space and the Z, and does not count as an error.
TEST(Dates, BoundsLeaveDatesOutsideAsTheyAre) {
    const Outcome run =
        dates("2016-06-30 23:59:59Z 2016-07-01 00:00:00Z 2016-07-31 23:59:59Z 2016-08-01 00:00:00Z\n",
              {u"--since", u"2016-07-01", u"--until", u"2016-08-01", u"--iso"});
    EXPECT_EQ(run.out,
              "2016-06-30 23:59:59Z 2016-07-01T00:00:00+00:00 2016-07-31T23:59:59+00:00 "
              "2016-08-01 00:00:00Z\n");
    EXPECT_EQ(run.status, 0);
}

// The year of a yearless date follows from the date before it: a date more than 180 days back is
// taken as the next year's. After December 31 of 2015, January 1 would be 364 days back, so it is
// 2016, and February 29 then exists because 2016 is a leap year. The same February 29 on its own
// with --year 2015 is no date.
TEST(Dates, YearsOfDatesWithoutOne) {
    // December into January, and February 29 once the year has turned.
    EXPECT_EQ(dates("Dec 31 23:59:59 a\nJan  1 00:00:01 b\nFeb 29 12:00:00 c\n",
                    {u"--from-zone", u"UTC", u"--year", u"2015", u"--iso"})
                  .out,
              "2015-12-31T23:59:59+00:00 a\n2016-01-01T00:00:01+00:00 b\n2016-02-29T12:00:00+00:00 c\n");
    // A common year has no February 29: not a date.
    EXPECT_EQ(dates("Feb 29 12:00:00 c\n", {u"--from-zone", u"UTC", u"--year", u"2015", u"--iso"}).out,
              "Feb 29 12:00:00 c\n");
    // 180 days back stays in the year, 180 days and a second back is the next.
    EXPECT_EQ(
        dates("Jul  1 00:00:00\nJan  2 00:00:00\n", {u"--from-zone", u"UTC", u"--year", u"2015", u"--iso"})
            .out,
        "2015-07-01T00:00:00+00:00\n2015-01-02T00:00:00+00:00\n");
    // From January 2 to July 1 of 2015 is 180 days exactly, which the case before accepts as going
    // back within the year. One second more on the first line passes the limit and moves January 2
    // into 2016.
    EXPECT_EQ(
        dates("Jul  1 00:00:01\nJan  2 00:00:00\n", {u"--from-zone", u"UTC", u"--year", u"2015", u"--iso"})
            .out,
        "2015-07-01T00:00:01+00:00\n2016-01-02T00:00:00+00:00\n");
    // Without --year: the year that puts the first at most a day after now.
    const std::int64_t now = std::time(nullptr);
    // Now, a minute short of a day ahead, and a minute over it. The minute on either side leaves
    // room for the time that passes between reading the clock here and the converter reading it,
    // as a tighter margin could flip the expected year on a slow machine.
    for (const std::int64_t shift : {std::int64_t{0}, std::int64_t{86400 - 60}, std::int64_t{86400 + 60}}) {
        const std::int64_t t = now + shift, days = t / 86400;
        // Both the line and the expected date come from the same day count in UTC, the zone the
        // run reads and writes in, so the machine's own zone plays no part.
        const CivilDay d = civilFromDays(days);
        const std::int64_t second = t % 86400;
        char line[64], expected[64];
        static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        // Written as syslog does, with the day padded by a space to two columns. The line carries
        // no year, which is what the run has to work out.
        std::snprintf(line, sizeof line, "%s %2d %02d:%02d:%02d\n", kMonths[d.month - 1], d.day,
                      static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60),
                      static_cast<int>(second % 60));
        // Only the third shift is more than a day after now. A log is not expected to hold such a
        // date, so it has to be taken as the year before.
        const std::int64_t year = shift > 86400 ? d.year - 1 : d.year;
        std::snprintf(expected, sizeof expected, "%04d-%02d-%02d\n", static_cast<int>(year), d.month, d.day);
        if (d.month == 2 && d.day == 29 && shift > 86400) {
            continue;  // the year before has no February 29
        }
        EXPECT_EQ(dates(line, {u"--from-zone", u"UTC", u"--format", u"%F"}).out, expected) << line;
    }
}

// New York's clocks went back at 2008-11-02 02:00 EDT; Lord Howe's half an
// hour at 2008-04-06 02:00.
TEST(Dates, RepeatedWallTimesFollowTheLog) {
    // The zone is kept narrow, so it can stand in a plain string, and is widened when the
    // arguments are built. `more` holds the options of that case alone, and `in` and `out` hold
    // whole lines with their newlines, as one case may need several lines in a row.
    struct FoldCase {
        std::string zone;
        std::vector<std::u16string> more;
        std::string in, out;
    };
    // In the first case 01:59:59 EDT is 05:59:59 UTC. 01:00:01 then lies almost an hour back, so
    // it is taken as the second pass, in EST, at 06:00:01. In the second case the step to
    // 01:29:00.500 is 59.9 seconds back and stays in EDT, while the next one is 60.5 seconds back
    // and crosses. Lord Howe goes from +11:00 to +10:30: 01:45 is 14:45 UTC, and 01:35 after it is
    // 15:05.
    const FoldCase cases[] = {
        {"America/New_York",
         {},
         "Nov  2 01:59:59 a\nNov  2 01:00:01 b\nNov  2 01:30:00.500 c\nNov  2 01:30:00.400 d\nNov  2 "
         "02:00:00 e\n",
         "Nov  2 05:59:59 a\nNov  2 06:00:01 b\nNov  2 06:30:00.500 c\nNov  2 06:30:00.400 d\nNov  2 "
         "07:00:00 e\n"},
        // Jitter of a few milliseconds stays on its side; a minute back and more crosses.
        {"America/New_York",
         {},
         "Nov  2 01:30:00.500 a\nNov  2 01:30:00.400 b\nNov  2 01:29:00.500 c\nNov  2 01:28:00.000 d\n",
         "Nov  2 05:30:00.500 a\nNov  2 05:30:00.400 b\nNov  2 05:29:00.500 c\nNov  2 06:28:00.000 d\n"},
        {"America/New_York", {u"--disambiguation", u"later"}, "Nov  2 01:30:00 a\n", "Nov  2 06:30:00 a\n"},
        {"America/New_York",
         {u"--disambiguation", u"earlier"},
         "Nov  2 01:59:00 a\nNov  2 01:10:00 b\n",
         "Nov  2 05:59:00 a\nNov  2 05:10:00 b\n"},
        // EST and EDT settle it whatever came before.
        {"America/New_York",
         {},
         "2008-11-02 01:59:00 EDT a\n2008-11-02 01:50:00 EDT b\n",
         "2008-11-02 05:59:00 UTC a\n2008-11-02 05:50:00 UTC b\n"},
        {"America/New_York", {}, "2008-11-02 01:10:00 EST a\n", "2008-11-02 06:10:00 UTC a\n"},
        // A skipped wall time as compatible takes it.
        {"America/New_York", {}, "Mar  9 02:30:00 a\n", "Mar  9 07:30:00 a\n"},
        {"Australia/Lord_Howe",
         {},
         "Apr  6 01:45:00 a\nApr  6 01:35:00 b\nApr  6 01:59:00 c\n",
         "Apr  5 14:45:00 a\nApr  5 15:05:00 b\nApr  5 15:29:00 c\n"},
    };
    for (const FoldCase& c : cases) {
        // Copying char by char into char16_t is right only for ASCII, which the zone names are.
        // The year 2008 has to match the years of the clock changes, since most of the lines carry
        // none.
        std::vector<std::u16string> args{u"--from-zone", std::u16string(c.zone.begin(), c.zone.end()),
                                         u"--year", u"2008"};
        args.insert(args.end(), c.more.begin(), c.more.end());
        const Outcome run = dates(c.in, args);
        EXPECT_EQ(run.out, c.out) << c.in;
        EXPECT_EQ(run.status, 0) << run.err;
    }
    // With reject a repeated time is not settled either way: its line stays and is reported. The
    // next day's 01:30 occurs once, so it is converted as usual, at -05:00 to 06:30, and the run
    // ends with status 1 for the first line alone.
    const Outcome rejected =
        dates("Nov  2 01:30:00 a\nNov  3 01:30:00 b\n",
              {u"--from-zone", u"America/New_York", u"--year", u"2008", u"--disambiguation", u"reject"});
    EXPECT_EQ(rejected.out, "Nov  2 01:30:00 a\nNov  3 06:30:00 b\n");
    EXPECT_EQ(rejected.status, 1);
    EXPECT_NE(rejected.err.find("line 1: 'Nov  2 01:30:00' occurs twice"), std::string::npos) << rejected.err;
}

// Logs whose lines carry both a count and the system's own stamp (Los
// Angeles time): the two agree once both are in UTC. The pairs are Python's.
TEST(Dates, CountsAndStampsOfOneLineAgree) {
    // One instant in four spellings: the count of seconds, the syslog stamp and the dotted stamp
    // in Los Angeles time, and the same in UTC. The count needs no zone, so it checks the reading
    // of the other two.
    struct Pair {
        long long count;
        const char *syslog, *bluegene, *utc;
    };
    // In November and on New Year's Eve Los Angeles is eight hours behind, so 12:01:01 is 20:01:01
    // UTC. The order matters: the syslog stamps have no year, and January 1 gets 2006 only because
    // December 31 of 2005 stands before it.
    const Pair pairs[] = {
        {1131566461, "Nov 9 12:01:01", "2005-11-09-12.01.01.000000", "2005-11-09 20:01:01"},
        {1131584399, "Nov 9 16:59:59", "2005-11-09-16.59.59.000000", "2005-11-10 00:59:59"},
        {1136102399, "Dec 31 23:59:59", "2005-12-31-23.59.59.000000", "2006-01-01 07:59:59"},
        {1136102405, "Jan 1 00:00:05", "2006-01-01-00.00.05.000000", "2006-01-01 08:00:05"},
    };
    std::string thunderbird, bluegene, expected;
    for (const Pair& p : pairs) {
        // The day 2005.11.09 has no time and must stay text. If it were converted, it would be
        // taken for one of the line's first two times, and the comparison would fail.
        thunderbird += "- " + std::to_string(p.count) + " 2005.11.09 dn228 " + p.syslog +
                       " dn228/dn228 crond(pam_unix)[2915]: session closed\n";
        bluegene += "- " + std::to_string(p.count) + " 2005.06.03 R02-M1-N0-C:J12-U11 " + p.bluegene +
                    " R02-M1-N0-C:J12-U11 RAS KERNEL INFO\n";
        expected += std::string(p.utc) + "|" + p.utc + "\n";
    }
    // Picks two times out of each converted line by the angle brackets of the format below. The
    // second '<' is looked for after the first '>'. If a line has only one bracketed time, b is
    // npos and b + 1 wraps to 0, so the start of the line is compared instead, which does not
    // match.
    auto both = [](const std::string& out) {
        // The first two times of each line: the count's, then the stamp's.
        std::string pairsOut;
        for (std::size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos;
             start = end + 1) {
            const std::string line = out.substr(start, end - start);
            // 19 is the length of "2005-11-09 20:01:01", so only what stands between the brackets
            // is taken.
            const std::size_t a = line.find('<'), b = line.find('<', line.find('>') + 1);
            pairsOut += line.substr(a + 1, 19) + "|" + line.substr(b + 1, 19) + "\n";
        }
        return pairsOut;
    };
    // The brackets in the format are there for both() to find. A pair agrees when the two texts
    // between them are the same, and `expected` holds the UTC time twice for that reason.
    const std::vector<std::u16string> args{
        u"--from-zone", u"America/Los_Angeles", u"--year", u"2005", u"--format", u"<%F %T>"};
    EXPECT_EQ(both(dates(thunderbird, args).out), expected);
    // The dotted stamps are read through a pattern of the user's. It is added to a copy, so the
    // other arguments are the same for both logs.
    std::vector<std::u16string> blue = args;
    blue.insert(blue.end(), {u"--date-format", u"%Y-%m-%d-%H.%M.%S.%N"});
    EXPECT_EQ(both(dates(bluegene, blue).out), expected);
}

// A log long enough for threads, written in New York's time from instants
// known here (EDT until 2008-11-02 06:00 UTC, EST after, to March), through
// the repeated hour and the new year, with a little jitter back now and
// then, the repeated hour and the year at several places against the
// blocks: each line comes back as its instant, the same for every thread
// count, and a line at a time.
TEST(Dates, EveryThreadCountGivesTheSameBytes) {
    // Indexed by month less one. The names are written out here, so the log does not depend on the
    // locale of the machine, as strftime's would.
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    constexpr std::int64_t kBack = 1225605600;  // 2008-11-02T06:00:00Z
    // The shift moves the start by 1000 seconds, so the repeated hour and the new year fall at
    // other bytes of the log and so at other places against the blocks. It also moves the cuts
    // between the rotated files below.
    for (const int shift : {0, 1000}) {
        // The log and the expected output are built side by side from the same instants, so what
        // is right does not come from the converter itself.
        std::string log, expected;
        // A second a line or two through the repeated hour, so that many blocks start in it.
        std::int64_t t = civilSeconds(2008, 11, 2, 4, 30, 0) + shift;
        // The seed is fixed, so every run of the test makes the same log and a failure can be
        // repeated.
        unsigned step = 7;
        for (int k = 0; k < 110000; ++k) {
            // A linear congruential step; unsigned arithmetic wraps by the language's rules, so
            // the sequence is the same wherever unsigned has 32 bits. The lines below take the
            // upper bits, as the lowest ones of such a generator repeat quickly.
            step = step * 1103515245u + 12345u;
            // Up to the end of the second pass of the hour, at kBack + 3600, a line is 0 to 2
            // seconds after the last; from there on 0 to 150, which carries 110000 lines past the
            // new year. Every 50th line goes 3 seconds back, far less than the minute at which a
            // step back in the repeated hour is taken as a crossing.
            t += static_cast<std::int64_t>(step >> 16) % (t < kBack + 3600 ? 3 : 151) - (k % 50 == 0 ? 3 : 0);
            const int millis = static_cast<int>(step >> 8) % 1000;
            // New York is four hours behind UTC before kBack and five from then on. The choice is
            // made on the instant, not on the wall time, because 01:30 occurs on both sides: 05:30
            // UTC and 06:30 UTC both give it.
            const std::int64_t wall = t - (t < kBack ? 4 : 5) * 3600;
            // The log line gets the wall's day and the expected line the UTC day, and the two
            // differ in the last hours of each New York day. The instants are long after 1970, so
            // dividing and taking the remainder need no care for negative numbers.
            const CivilDay d = civilFromDays(wall / 86400), u = civilFromDays(t / 86400);
            const std::int64_t ws = wall % 86400, us = t % 86400;
            char line[96], iso[64];
            // Neither a year nor a zone is written: both have to be worked out from the order of
            // the lines. The number of the line at its end makes lines that are lost, doubled or
            // out of order show up.
            std::snprintf(line, sizeof line, "%s %2d %02d:%02d:%02d.%03d host app[%d]: event\n",
                          kMonths[d.month - 1], d.day, static_cast<int>(ws / 3600),
                          static_cast<int>(ws / 60 % 60), static_cast<int>(ws % 60), millis, k);
            std::snprintf(iso, sizeof iso, "%04d-%02d-%02dT%02d:%02d:%02d.%03d+00:00 host app[%d]: event\n",
                          static_cast<int>(u.year), u.month, u.day, static_cast<int>(us / 3600),
                          static_cast<int>(us / 60 % 60), static_cast<int>(us % 60), millis, k);
            log += line;
            expected += iso;
        }
        // Without a date in 2009 the year's turn would not be tested at all, so the test stops if
        // a change to the steps above makes the log too short.
        ASSERT_NE(expected.find("2009-01-01T"), std::string::npos);
        const std::vector<std::u16string> base{u"--from-zone", u"America/New_York", u"--year", u"2008",
                                               u"--iso"};
        // One thread is the plain case, and the others must give the same bytes. 64 is more than
        // many machines have cores, which puts the pieces under yet another timing.
        for (const char16_t* threads : {u"1", u"2", u"3", u"8", u"64"}) {
            std::vector<std::u16string> a = base;
            a.insert(a.end(), {u"--threads", threads});
            const Outcome run = dates(log, a);
            EXPECT_EQ(run.status, 0) << run.err;
            // EXPECT_TRUE on the comparison, not EXPECT_EQ, which would print both texts of
            // several megabytes on a failure. The note shows the first digit of the thread count
            // only, so 64 appears as 6.
            EXPECT_TRUE(run.out == expected)
                << "threads " << static_cast<char>(threads[0]) << ", shift " << shift;
        }
#ifndef _WIN32
        // From a pipe, in pieces of any size, so that blocks end where the
        // reads do: the same bytes, with the default threads and with 8.
        for (const char16_t* threads : {u"8", static_cast<const char16_t*>(nullptr)}) {
            // A null pointer here means no --threads at all, so that the converter chooses. The
            // cast gives both elements of the list the same type; with a bare nullptr the loop's
            // type could not be deduced. The arguments are spelled out because dates() hands its
            // input over through runWith and not through a pipe.
            std::vector<std::u16string> a{u"--in-text", u"--dates", u"--zone", u"UTC"};
            a.insert(a.end(), base.begin(), base.end());
            if (threads != nullptr) {
                a.insert(a.end(), {u"--threads", threads});
            }
            const Outcome run = test::fromPipe(log, a);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(run.out == expected) << "a pipe, shift " << shift;
        }
#endif
        // Rotated into three files, read one after another: the years and
        // repeated hours go on from one to the next, with threads or not.
        std::vector<std::u16string> files;
        // Cuts the log into three files near its thirds. `start` is carried from one round to the
        // next, so the pieces join without a gap or an overlap.
        for (std::size_t k = 0, start = 0; k < 3; ++k) {
            // The cut is placed just after a newline, so that no line is split between two files.
            // The last piece takes all that is left.
            const std::size_t end =
                k == 2 ? log.size() : log.find('\n', (k + 1) * log.size() / 3 + shift) + 1;
            // Numbered as rotated logs are, the oldest with the highest number: the first piece
            // becomes rotated.2 and the last rotated.0. The list keeps them in order of time, and
            // that is the order they have to be read in. The second shift writes over the same
            // names.
            const std::string path = ::testing::TempDir() + "rotated." + std::to_string(2 - k);
            // Binary mode keeps the bytes as they are; text mode on Windows would turn each
            // newline into two bytes.
            std::FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(log.data() + start, 1, end - start, f);
            std::fclose(f);
            files.push_back(test::widen(path));
            start = end;
        }
        // The expected output is the one for the undivided log. A run that started each file
        // afresh would take 2008 again for a file that begins in 2009, or lose its side of the
        // repeated hour.
        for (const char16_t* threads : {u"1", u"8"}) {
            std::vector<std::u16string> a{u"--in-text", u"--dates", u"--zone", u"UTC", u"--threads", threads};
            a.insert(a.end(), base.begin(), base.end());
            a.insert(a.end(), files.begin(), files.end());
            const Outcome rotated = test::runWith(a);
            EXPECT_EQ(rotated.status, 0) << rotated.err;
            EXPECT_TRUE(rotated.out == expected) << "rotated, threads " << static_cast<char>(threads[0]);
        }
    }
}

// Lines through --in-text --dates with their own options: each line's output, and its message where it stays.
struct RunCase {
    // `in` may hold several lines joined by newlines, which are then read in one run, so what one
    // line shows can serve the next. Only the last newline is left out.
    std::string in, out, message;  // message: empty for none, the status then 0
};

// Stricter than expectEach: where no message is expected, the error output has to be empty as
// well. The zone written in is not set here, so callers pass --zone themselves. Each case is its
// own run, so nothing is carried from one to another.
void expectRuns(const std::vector<std::u16string>& args, const std::vector<RunCase>& cases) {
    // The two options come first and the caller's follow; the joined list is built once, as it is
    // the same for every case.
    std::vector<std::u16string> all{u"--in-text", u"--dates"};
    all.insert(all.end(), args.begin(), args.end());
    for (const RunCase& c : cases) {
        const Outcome run = test::runWith(all, c.in + "\n");
        EXPECT_EQ(run.out, c.out + "\n") << c.in;
        // A message means that a date stayed and the status is 1. It is looked for as a part of
        // the error output, so a case may give just the words that matter to it.
        if (c.message.empty()) {
            EXPECT_EQ(run.status, 0) << c.in << ": " << run.err;
            EXPECT_EQ(run.err, "") << c.in;
        } else {
            EXPECT_EQ(run.status, 1) << c.in;
            EXPECT_NE(run.err.find(c.message), std::string::npos) << c.in << ": " << run.err;
        }
    }
}

// Monrovia was -00:44:30 until 1972-01-07 00:44:30 UTC; Amsterdam +01:19:32
// in the summer of 1937 until June 30, then +01:20.
TEST(Dates, SecondsAnOffsetHasAreWrittenWhereTheShapeHoldsThem) {
    // 12:00 UTC less 00:44:30 is 11:15:30, so a shape without seconds gains them where the exact
    // time needs them. The offset may gain its seconds only in the notation with colons, as
    // -00:44:30; in +0000 there is no place for them, and the date stays with a message. 00:44 and
    // 00:45 on 1972-01-07 lie on the two sides of the change, and the later one needs no seconds.
    expectRuns(
        {u"--from-zone", u"UTC", u"--zone", u"Africa/Monrovia"},
        {
            {"1971-06-01 12:00 x", "1971-06-01 11:15:30 x", ""},
            {"1972-01-07 00:44 x", "1972-01-06 23:59:30 x", ""},
            {"1972-01-07 00:45 x", "1972-01-07 00:45 x", ""},
            {"1971-06-01T12:00+00:00", "1971-06-01T11:15:30-00:44:30", ""},
            {"1971-06-01T12:00Z", "1971-06-01T11:15:30-00:44:30", ""},
            {"1971-06-01 12:00 GMT", "1971-06-01 11:15:30 MMT", ""},
            {"1 Jun 1971 12:00 +0000", "1 Jun 1971 12:00 +0000",
             "'1 Jun 1971 12:00 +0000' falls at the offset -00:44:30, whose seconds its offset's notation "
             "cannot hold"},
            {"Tue, 1 Jun 1971 12:00:00 +0000", "Tue, 1 Jun 1971 12:00:00 +0000", "-00:44:30"},
            {"1971-06-01T12:00+0000", "1971-06-01T12:00+0000", "-00:44:30"},
        });
    // The other direction: 23:59 local time is 44:30 behind UTC, so it falls at 00:43:30 on the
    // next day. After the change the offset is zero, and the shape stays without seconds.
    expectRuns({u"--from-zone", u"Africa/Monrovia", u"--zone", u"UTC"},
               {
                   {"1972-01-06 23:59 x", "1972-01-07 00:43:30 x", ""},
                   {"1972-01-07 00:45 x", "1972-01-07 00:45 x", ""},
               });
    // The same seconds on both sides: none to write.
    expectRuns({u"--from-zone", u"Africa/Monrovia", u"--zone", u"Africa/Monrovia"},
               {{"1971-06-01 12:00 x", "1971-06-01 12:00 x", ""}});
    // 12:00 less 1:19:32 is 10:40:28, which needs the seconds; a month later, less 1:20, it is
    // 10:40 exactly and they are left out. So the seconds depend on each date's own offset and not
    // on the zone as such.
    expectRuns({u"--from-zone", u"Europe/Amsterdam", u"--zone", u"UTC"},
               {
                   {"1937-06-01 12:00", "1937-06-01 10:40:28", ""},
                   {"1937-07-01 12:00", "1937-07-01 10:40", ""},
               });
    // A shape of the user's without seconds, or without minutes, cannot show them.
    expectRuns({u"--from-zone", u"UTC", u"--zone", u"Africa/Monrovia", u"--date-format", u"%d.%m.%Y %H:%M"},
               {{"01.06.1971 12:00", "01.06.1971 12:00",
                 "'01.06.1971 12:00' falls at 11:15:30, which its shape cannot show"}});
    // Kolkata is five and a half hours ahead, so 12h falls at 17:30, which hours alone cannot say.
    // Writing 17h would move the instant by half an hour, so the date stays. The second case looks
    // for the time in the message.
    expectRuns({u"--from-zone", u"UTC", u"--zone", u"Asia/Kolkata", u"--date-format", u"%Y-%m-%d %Hh"},
               {{"2016-07-01 12h", "2016-07-01 12h",
                 "'2016-07-01 12h' falls at 17:30:00, which its shape cannot show"},
                {"2016-07-01 12h", "2016-07-01 12h", "17:30:00"}});
    // The same pattern does well with a zone a whole number of hours away: 12h becomes 21h with
    // nothing lost.
    expectRuns({u"--from-zone", u"UTC", u"--zone", u"Asia/Tokyo", u"--date-format", u"%Y-%m-%d %Hh"},
               {{"2016-07-01 12h", "2016-07-01 21h", ""}});
}

// An offset in each notation, attached and after a space, and its limits.
TEST(Dates, OffsetsOfEveryNotationAreRead) {
    // The result repeats the notation it found, down to the number of digits: -7:00 gives +0:00,
    // and -5 gives +0. Three digits are one for the hour and two for the minutes, so +530 is 5:30
    // and +053 is 53 minutes, which makes 10:00 into 09:07. Hours go up to 23 and minutes up to
    // 59; beyond that, or with five digits, the whole date stays.
    expectRuns({u"--from-zone", u"Europe/Berlin", u"--zone", u"UTC"},
               {
                   {"10/Oct/2000:13:55:36 -7:00", "10/Oct/2000:20:55:36 +0:00", ""},
                   {"2017-07-12 10:00:00 +5:30", "2017-07-12 04:30:00 +0:00", ""},
                   {"Tue, 11 Jul 2017 16:28:13 -5", "Tue, 11 Jul 2017 21:28:13 +0", ""},
                   {"2017-07-12T10:00:00+5:30", "2017-07-12T04:30:00+0:00", ""},
                   {"2017-07-12T10:00:00-5", "2017-07-12T15:00:00+0", ""},
                   {"2017-07-12 10:00:00 +530", "2017-07-12 04:30:00 +000", ""},
                   {"2017-07-12 10:00:00 +053", "2017-07-12 09:07:00 +000", ""},
                   {"2017-07-12 10:00:00 -0", "2017-07-12 10:00:00 +0", ""},
                   {"2017-07-12 10:00:00 +23:59", "2017-07-11 10:01:00 +00:00", ""},
                   {"2017-07-12 10:00:00 +24:00", "2017-07-12 10:00:00 +24:00", ""},
                   {"2017-07-12 10:00:00 +2400", "2017-07-12 10:00:00 +2400", ""},
                   {"2017-07-12 10:00:00 +9:59", "2017-07-12 00:01:00 +0:00", ""},
                   {"2017-07-12 10:00:00 +9:60", "2017-07-12 10:00:00 +9:60", ""},
                   {"2017-07-12 10:00:00 +959", "2017-07-12 00:01:00 +000", ""},
                   {"2017-07-12 10:00:00 +960", "2017-07-12 10:00:00 +960", ""},
                   {"2017-07-12 10:00:00 +12345", "2017-07-12 10:00:00 +12345", ""},
                   {"2017-07-12T10:00:00+9:60", "2017-07-12T10:00:00+9:60", ""},
               });
    // Into an offset of two digits and minutes: the one-digit hour stays unpadded where it can.
    expectRuns({u"--from-zone", u"UTC", u"--zone", u"Asia/Kolkata"},
               {
                   {"2017-07-12 10:00:00 +0", "2017-07-12 15:30:00 +5:30", ""},
                   {"2017-07-12 10:00:00 +000", "2017-07-12 15:30:00 +530", ""},
               });
    // A one-digit hour cannot hold 12, so the offset is widened to two digits: 10:00 UTC is 22:00
    // in Auckland in July.
    expectRuns({u"--from-zone", u"UTC", u"--zone", u"Pacific/Auckland"},
               {{"2017-07-12 10:00:00 +0", "2017-07-12 22:00:00 +12", ""}});
}

// Zones named after a date: read in, and written as the zone written in.
TEST(Dates, ZonesNamedAfterADateAreItsOwn) {
    // A zone after the date wins over --from-zone: 18:01:47 in Paris is 16:01:47 UTC and 01:01:47
    // the next day in Tokyo. The name is then replaced, as it would be false beside the new time.
    // Words such as INFO/main are not taken for zones, and those dates are read in New York's
    // time. A name that looks like a zone but cannot be read keeps the date from being converted,
    // and so does an offset the named zone does not have at that moment.
    expectRuns(
        {u"--from-zone", u"America/New_York", u"--zone", u"Asia/Tokyo", u"--year", u"2015"},
        {
            {"2015-10-18 18:01:47 Europe/Paris", "2015-10-19 01:01:47 Asia/Tokyo", ""},
            {"2015-10-18 18:01:47 America/Argentina/Buenos_Aires x", "2015-10-19 06:01:47 Asia/Tokyo x", ""},
            {"2015-10-18 18:01:47 EST5EDT", "2015-10-19 07:01:47 Asia/Tokyo", ""},
            {"2015-10-18 18:01:47 CET-1CEST,M3.5.0,M10.5.0/3.", "2015-10-19 01:01:47 Asia/Tokyo.", ""},
            {"Oct 18 18:01:47 Europe/Paris host", "Oct 19 01:01:47 Asia/Tokyo host", ""},
            {"2015-10-18T18:01:47-04:00[America/New_York]", "2015-10-19T07:01:47+09:00[Asia/Tokyo]", ""},
            {"2015-10-18T22:01:47Z[UTC] x", "2015-10-19T07:01:47+09:00[Asia/Tokyo] x", ""},
            {"Sun, 18 Oct 2015 18:01:47 -0400 (EDT)", "Mon, 19 Oct 2015 07:01:47 +0900 (JST)", ""},
            {"Sun, 18 Oct 2015 18:01:47 -0400 (comment)", "Mon, 19 Oct 2015 07:01:47 +0900 (comment)", ""},
            {"Sun, 18 Oct 2015 18:01:47 -0400 (America/New_York)",
             "Mon, 19 Oct 2015 07:01:47 +0900 (Asia/Tokyo)", ""},
            {"Sun, 18 Oct 2015 18:01:47 -0700 (America/New_York)",
             "Sun, 18 Oct 2015 18:01:47 -0700 (America/New_York)",
             "pairs the offset -07:00 with America/New_York, which is at -04:00 then"},
            {"Sun, 18 Oct 2015 18:01:47 -0500 (est)", "Sun, 18 Oct 2015 18:01:47 -0500 (est)", ""},
            // Not zones: text after the date, as before.
            {"2015-10-18 18:01:47 INFO/main", "2015-10-19 07:01:47 INFO/main", ""},
            {"2015-10-18 18:01:47 Europe", "2015-10-19 07:01:47 Europe", ""},
            {"2015-10-18T18:01:47-04:00[main] x", "2015-10-19T07:01:47+09:00[main] x", ""},
            // Names that cannot be read: the date stays.
            {"2015-10-18 18:01:47 UTC+1", "2015-10-18 18:01:47 UTC+1", ""},
            {"Sun, 18 Oct 2015 18:01:47 -0400 (XYZT)", "Sun, 18 Oct 2015 18:01:47 -0400 (XYZT)", ""},
            {"2015-10-18 18:01:47 Europe/Pariss", "2015-10-18 18:01:47 Europe/Pariss",
             "'2015-10-18 18:01:47 Europe/Pariss' names the zone 'Europe/Pariss', which the zone database "
             "does not hold"},
            {"2015-10-18T18:01:47-05:00[America/New_York]", "2015-10-18T18:01:47-05:00[America/New_York]",
             "pairs the offset -05:00 with America/New_York, which is at -04:00 then"},
        });
    // With --iso the whole date is replaced, and the zone's name is a part of it, so nothing of
    // Europe/Paris is left before the x.
    expectRuns({u"--from-zone", u"America/New_York", u"--zone", u"Asia/Tokyo", u"--iso"},
               {{"2015-10-18 18:01:47 Europe/Paris x", "2015-10-19T01:01:47+09:00 x", ""}});
    // Written in a zone with no name to write: the date stays.
    expectRuns({u"--from-zone", u"America/New_York", u"--zone", u"JST-9"},
               {{"2015-10-18 18:01:47 Europe/Paris", "2015-10-18 18:01:47 Europe/Paris",
                 "names its zone, and JST-9 (--zone, a POSIX rule) has no name to write in its place"},
                {"2015-10-18 18:01:47 x", "2015-10-19 07:01:47 x", ""}});
}

// An offset beside a name the zone, or RFC 5322, gives another offset then.
TEST(Dates, AnOffsetAndANameThatDisagreeLeaveTheDate) {
    // Two statements about the offset have to agree. CEST in Berlin is +02:00, so +0100 beside it
    // leaves open which one is right, and the date stays. EST is checked against the -05:00 that
    // RFC 5322 gives it. JST is a name neither of them gives, so there is nothing to hold +0900
    // against, and the offset decides alone.
    expectRuns(
        {u"--from-zone", u"Europe/Berlin", u"--zone", u"UTC"},
        {
            {"2017-07-12 00:28:00 +0100 CEST", "2017-07-12 00:28:00 +0100 CEST",
             "'2017-07-12 00:28:00 +0100 CEST' pairs the offset +01:00 with CEST, which is +02:00 in "
             "Europe/Berlin (--from-zone) then"},
            {"2017-07-12 00:28:00 +0200 CEST", "2017-07-11 22:28:00 +0000 UTC", ""},
            {"2017-12-12 00:28:00 +0100 CET", "2017-12-11 23:28:00 +0000 UTC", ""},
            {"2017-07-12 00:28:00 +0000 EST", "2017-07-12 00:28:00 +0000 EST",
             "pairs the offset +00:00 with EST, which is -05:00"},
            {"2017-07-12 00:28:00 -0500 EST", "2017-07-12 05:28:00 +0000 UTC", ""},
            {"2017-07-12 00:28:00 +0900 JST", "2017-07-11 15:28:00 +0000 UTC", ""},  // not Berlin's: Go's
            {"Tue, 11 Jul 2017 16:28:13 +0100 (CEST)", "Tue, 11 Jul 2017 16:28:13 +0100 (CEST)",
             "pairs the offset +01:00 with CEST"},
            {"Tue, 11 Jul 2017 16:28:13 +0200 (CEST)", "Tue, 11 Jul 2017 14:28:13 +0000 (UTC)", ""},
        });
}

// A log may mix lines with and without a year, and the nearest dated line before is a better
// source than the clock or --year. The first case needs no --year at all: June 14 takes 2024 from
// the line above it. The next line carries its own offset, and 22:16:03.250 at +09:00 is
// 13:16:03.250 UTC.
TEST(Dates, AYearlessDateTakesTheYearOfTheLastDateWithOne) {
    // The README's mixed log, without --year.
    expectRuns(
        {u"--from-zone", u"W. Europe Standard Time", u"--zone", u"UTC", u"--iso"},
        {{"2024-06-14 15:16:01, Info CBS start\nJun 14 15:16:02 web1 sshd[812]: login\n"
          "2024-06-14T22:16:03.250+09:00 app1 done",
          "2024-06-14T13:16:01+00:00, Info CBS start\n2024-06-14T13:16:02+00:00 web1 sshd[812]: login\n"
          "2024-06-14T13:16:03.250+00:00 app1 done",
          ""}});
    // After 2023-12-31 a January 1 would be 364 days back, so it is 2024. The December 31 that
    // follows lies ahead of it, and dates ahead stay in the same year: only going far back moves
    // the year on.
    expectRuns({u"--from-zone", u"UTC", u"--zone", u"UTC", u"--format", u"%F"},
               {
                   // Then the 180-day rule, from the dated one.
                   {"2023-12-31 23:59:00 a\nJan  1 00:00:30 b\nDec 31 00:00:00 c",
                    "2023-12-31 a\n2024-01-01 b\n2024-12-31 c", ""},
                   {"Wed, 05 Jun 2019 10:00:00 +0000 a\nJun  6 10:00:00 b", "2019-06-05 a\n2019-06-06 b", ""},
               });
    // --year gives the first date without one; the dated ones then go on.
    expectRuns({u"--from-zone", u"UTC", u"--zone", u"UTC", u"--format", u"%F", u"--year", u"2020"},
               {
                   {"Jun 14 10:00:00 a\n2024-06-14 10:00:00 b\nJun 15 10:00:00 c",
                    "2020-06-14 a\n2024-06-14 b\n2024-06-15 c", ""},
                   {"2024-06-14 10:00:00 b\nJun 15 10:00:00 c\nJun 16 10:00:00 d",
                    "2024-06-14 b\n2020-06-15 c\n2020-06-16 d", ""},
               });
}

// What the last date gave is taken again for the next only where it still
// holds: its year within its day, its offset within its hour, its local
// day in the zone written in. Each log takes it, then leaves it, line by line.
TEST(Dates, WhatTheLastDateGaveHoldsForTheNextOnlyWhereItStillDoes) {
    // A yearless date of the last one's day, then one of the next day, of
    // another year, of a February 29 that year has not.
    expectRuns({u"--from-zone", u"UTC", u"--zone", u"UTC", u"--iso"},
               {{"2016-12-31 23:59:58 a Dec 31 23:59:58\nDec 31 23:59:59 b\nJan  1 00:00:00 c\n"
                 "Jan  1 00:00:01 d\nFeb 29 00:00:00 e\nJan  1 00:00:02 f\n"
                 "2016-02-29 12:00:00 g Feb 29 12:00:01",
                 "2016-12-31T23:59:58+00:00 a 2016-12-31T23:59:58+00:00\n2016-12-31T23:59:59+00:00 b\n"
                 "2017-01-01T00:00:00+00:00 c\n2017-01-01T00:00:01+00:00 d\nFeb 29 00:00:00 e\n"
                 "2017-01-01T00:00:02+00:00 f\n2016-02-29T12:00:00+00:00 g 2016-02-29T12:00:01+00:00",
                 ""}});
    // New York's wall times around its gap of 2016-03-13 and its fold of
    // 2016-11-06: the hour after, back an hour, two on, back into the fold.
    expectRuns({u"--from-zone", u"America/New_York", u"--zone", u"UTC", u"--iso"},
               {{"2016-03-13 01:59:58 a\n2016-03-13 01:59:59 b\n2016-03-13 03:00:00 c\n"
                 "2016-03-13 03:00:01 d\n2016-03-13 01:59:59 e\n2016-11-06 00:59:59 f\n"
                 "2016-11-06 02:00:00 g\n2016-11-06 02:00:01 h\n2016-11-06 01:00:00 i",
                 "2016-03-13T06:59:58+00:00 a\n2016-03-13T06:59:59+00:00 b\n2016-03-13T07:00:00+00:00 c\n"
                 "2016-03-13T07:00:01+00:00 d\n2016-03-13T06:59:59+00:00 e\n2016-11-06T04:59:59+00:00 f\n"
                 "2016-11-06T07:00:00+00:00 g\n2016-11-06T07:00:01+00:00 h\n2016-11-06T05:00:00+00:00 i",
                 ""}});
    // Berlin's local days in their own shape: across midnight, the clock
    // changes of 2016-03-27 and 2016-10-30 within a day, back a day, a year.
    expectRuns({u"--from-zone", u"UTC", u"--zone", u"Europe/Berlin"},
               {{"2016-03-26T22:59:59Z a\n2016-03-26T23:00:00Z b\n2016-03-27T00:59:59Z c\n"
                 "2016-03-27T01:00:00Z d\n2016-03-27T21:59:59Z e\n2016-03-27T22:00:00Z f\n"
                 "2016-03-26T23:00:00Z g\n2016-10-30T00:59:59Z h\n2016-10-30T01:00:00Z i\n"
                 "2016-12-31T22:59:59Z j\n2016-12-31T23:00:00Z k",
                 "2016-03-26T23:59:59+01:00 a\n2016-03-27T00:00:00+01:00 b\n2016-03-27T01:59:59+01:00 c\n"
                 "2016-03-27T03:00:00+02:00 d\n2016-03-27T23:59:59+02:00 e\n2016-03-28T00:00:00+02:00 f\n"
                 "2016-03-27T00:00:00+01:00 g\n2016-10-30T02:59:59+02:00 h\n2016-10-30T02:00:00+01:00 i\n"
                 "2016-12-31T23:59:59+01:00 j\n2017-01-01T00:00:00+01:00 k",
                 ""},
                {"Sat, 26 Mar 2016 22:59:59 +0000 a\nSat, 26 Mar 2016 23:00:00 +0000 b",
                 "Sat, 26 Mar 2016 23:59:59 +0100 a\nSun, 27 Mar 2016 00:00:00 +0100 b", ""}});
}

// A day of two digits hides how the log pads: "10" looks the same with a zero, a space or nothing.
// When the conversion turns it into 9, the padding comes from the last date that showed one, and
// from the shape's own habit if there was none.
TEST(Dates, AHiddenPaddingIsTheOneTheLogShowed) {
    // In the case with "Dec 04" and then "Dec  5" the later line counts, so the 9 is padded with a
    // space. In the last two cases the hour is judged apart from the day: "May 9" and "1:20:10"
    // show no padding, and both results go without.
    expectRuns({u"--from-zone", u"Europe/Berlin", u"--zone", u"UTC"},
               {
                   {"[Sun Dec 04 04:47:44 2005] a\n[Sat Dec 10 00:47:44 2005] b",
                    "[Sun Dec 04 03:47:44 2005] a\n[Fri Dec 09 23:47:44 2005] b", ""},
                   // None shown yet: as the shape pads.
                   {"[Sat Dec 10 00:47:44 2005] b", "[Fri Dec  9 23:47:44 2005] b", ""},
                   // Syslog's dates and Apache's pad apart, though one shape reads both.
                   {"[Sun Dec 04 04:47:44 2005] a\nDec 10 00:47:44 b",
                    "[Sun Dec 04 03:47:44 2005] a\nDec  9 23:47:44 b", ""},
                   {"Dec 04 04:47:44 a\nDec 10 00:47:44 b", "Dec 04 03:47:44 a\nDec 09 23:47:44 b", ""},
                   {"Dec 04 04:47:44 a\nDec  5 04:47:44 b\nDec 10 00:47:44 c",
                    "Dec 04 03:47:44 a\nDec  5 03:47:44 b\nDec  9 23:47:44 c", ""},
                   // The day and the 12-hour clock's hour each their own.
                   {"May 09, 2018 01:20:10 PM a\nMay 10, 2018 11:20:10 AM b",
                    "May 09, 2018 11:20:10 AM a\nMay 10, 2018 09:20:10 AM b", ""},
                   {"May 9, 2018 1:20:10 PM a\nMay 10, 2018 01:20:10 AM b",
                    "May 9, 2018 11:20:10 AM a\nMay 9, 2018 11:20:10 PM b", ""},
               });
}

// A yearless February 29 just after a dated line that ends a block's first
// piece: its year held against the true state like any other's.
TEST(Dates, AYearlessLeapDayIsTheSameForEveryThreadCount) {
    // The 16373 letters and their newline put the dated line at byte 16374 and the leap day right
    // behind it. That position is what is being tested, so the length must not be changed
    // casually. The 2.8 million bytes of filler hold no date and make the input long enough to be
    // shared between threads.
    const std::string log = std::string(16373, 'y') + "\n2016-06-17 14:32:41\nFeb 29 00:00:00 x\n" + [] {
        std::string filler;
        for (int k = 0; k < 400000; ++k) {
            filler += "filler\n";
        }
        return filler;
    }();
    // The same inputs six times over, because the order in which threads finish can differ from
    // run to run, and a mistake that depends on it may not show at the first try.
    for (int run = 0; run < 6; ++run) {
        for (const char16_t* threads : {u"1", u"2", u"8"}) {
            const Outcome out = test::runWith({u"--in-text", u"--dates", u"--from-zone", u"UTC", u"--zone",
                                               u"Etc/GMT-6", u"--threads", threads},
                                              log);
            // Finds where the third line begins, after the second newline, and compares its 18
            // bytes only, as the filler is of no interest. Etc/GMT-6 is six hours ahead of UTC,
            // its sign being the reverse of the usual, so midnight becomes 06:00. In a year that
            // is not a leap year the date would have stayed unconverted.
            const std::size_t third = out.out.find('\n', out.out.find('\n') + 1) + 1;
            ASSERT_EQ(out.out.substr(third, 18), "Feb 29 06:00:00 x\n") << static_cast<char>(threads[0]);
        }
    }
}

// A log through a new year and a day's padding at every place against the
// blocks: syslog's days padded with a space, Apache's with a zero, the
// years only from the dated lines. Each comes back as its instant, the same
// for every thread count, from a file and from a pipe.
TEST(Dates, YearsAndPaddingAreTheSameForEveryThreadCount) {
    // Written out so that the log is the same in every locale; the index is the month less one.
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Sunday comes first, to match the number weekdayOf gives for a day.
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // One input and two expected outputs, for dates in their own shapes and for --iso, all made in
    // the same loop, so the three have the same lines in the same order.
    std::string log, shaped, iso;
    // A week before the new year, so that blocks begin on both sides of it, and early enough for
    // the log to go on past January 10, where the padding gets hidden.
    std::int64_t t = civilSeconds(2015, 12, 25, 0, 0, 0);
    unsigned step = 11;
    for (int k = 0; k < 60000; ++k) {
        step = step * 1103515245u + 12345u;
        // 20 to 52 seconds from line to line, always forward, so 60000 lines cover roughly 25
        // days. There is no jitter here; the test before this one has it.
        t += 20 + static_cast<std::int64_t>(step >> 16) % 33;
        const CivilDay u = civilFromDays(t / 86400);
        // New York: EST all the while.
        const std::int64_t wall = t - 5 * 3600;
        const CivilDay w = civilFromDays(wall / 86400);
        // The second of the day on either side. UTC goes into the log and New York's time into the
        // expected output, the reverse of the test with the repeated hour.
        const int us = static_cast<int>(t % 86400), ws = static_cast<int>(wall % 86400);
        char in[128], out[128], at[64];
        // The same instant in ISO form, used by the dated lines in both outputs and by all lines
        // under --iso. The offset can be a constant, since New York does not leave EST in this
        // stretch of winter.
        std::snprintf(at, sizeof at, "%04d-%02d-%02dT%02d:%02d:%02d-05:00", static_cast<int>(w.year), w.month,
                      w.day, ws / 3600, ws / 60 % 60, ws % 60);
        // The first line, with k at 0, is one of these, so no yearless line comes before a year is
        // known; that matters, as no --year is passed. Where k fits both this test and the next,
        // this one wins, and the --iso line below has to choose in the same order.
        if (k % 500 == 0) {
            std::snprintf(in, sizeof in, "%04d-%02d-%02dT%02d:%02d:%02dZ sync %d\n", static_cast<int>(u.year),
                          u.month, u.day, us / 3600, us / 60 % 60, us % 60, k);
            std::snprintf(out, sizeof out, "%s sync %d\n", at, k);
        } else if (k % 97 == 5) {
            // Apache's form, with weekday, year and a day padded with a zero. The weekday is taken
            // from the same day as the date, since one that disagreed would keep the line from
            // being converted.
            std::snprintf(in, sizeof in, "[%s %s %02d %02d:%02d:%02d %04d] [error] %d\n",
                          kDays[weekdayOf(u.year, u.month, u.day)], kMonths[u.month - 1], u.day, us / 3600,
                          us / 60 % 60, us % 60, static_cast<int>(u.year), k);
            std::snprintf(out, sizeof out, "[%s %s %02d %02d:%02d:%02d %04d] [error] %d\n",
                          kDays[weekdayOf(w.year, w.month, w.day)], kMonths[w.month - 1], w.day, ws / 3600,
                          ws / 60 % 60, ws % 60, static_cast<int>(w.year), k);
        } else {
            // Syslog's form, without a year and with the day padded by a space. Most lines are of
            // this kind, so nearly every block starts with dates whose year it has to learn from
            // elsewhere.
            std::snprintf(in, sizeof in, "%s %2d %02d:%02d:%02d host app[%d]\n", kMonths[u.month - 1], u.day,
                          us / 3600, us / 60 % 60, us % 60, k);
            std::snprintf(out, sizeof out, "%s %2d %02d:%02d:%02d host app[%d]\n", kMonths[w.month - 1],
                          w.day, ws / 3600, ws / 60 % 60, ws % 60, k);
        }
        log += in;
        shaped += out;
        // --iso: every date as its instant.
        std::snprintf(out, sizeof out,
                      k % 500 == 0  ? "%s sync %d\n"
                      : k % 97 == 5 ? "[%s] [error] %d\n"
                                    : "%s host app[%d]\n",
                      at, k);
        iso += out;
    }
    // Makes sure that the log reaches the days that matter. The early hours of January 10 in UTC
    // are still January 9 in New York, so a padding has to be chosen there.
    ASSERT_NE(shaped.find("Jan 09 "), std::string::npos);  // Apache's, hidden in "Jan 10"
    ASSERT_NE(shaped.find("Jan  9 "), std::string::npos);
    const std::vector<std::u16string> from{u"--from-zone", u"UTC", u"--zone", u"America/New_York"};
    // --iso writes no padding, so it tests the years alone; the dates in their own shapes test the
    // padding too.
    for (const bool asIso : {false, true}) {
        std::vector<std::u16string> base = from;
        if (asIso) {
            base.push_back(u"--iso");
        }
        // A reference, so that the text of several megabytes is not copied.
        const std::string& expected = asIso ? iso : shaped;
        for (const char16_t* threads : {u"1", u"2", u"3", u"8"}) {
            std::vector<std::u16string> a{u"--in-text", u"--dates"};
            a.insert(a.end(), base.begin(), base.end());
            a.insert(a.end(), {u"--threads", threads});
            const Outcome run = test::runWith(a, log);
            EXPECT_EQ(run.status, 0) << run.err;
            // Compared as one truth value, so that a failure prints the thread count and not two
            // whole logs.
            EXPECT_TRUE(run.out == expected)
                << "threads " << static_cast<char>(threads[0]) << ", iso " << asIso;
        }
#ifndef _WIN32
        // Through a pipe the reads come in pieces, so the blocks can end elsewhere than in the
        // runs above. Null again stands for no --threads argument.
        for (const char16_t* threads : {u"8", static_cast<const char16_t*>(nullptr)}) {
            std::vector<std::u16string> a{u"--in-text", u"--dates"};
            a.insert(a.end(), base.begin(), base.end());
            if (threads != nullptr) {
                a.insert(a.end(), {u"--threads", threads});
            }
            const Outcome run = test::fromPipe(log, a);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(run.out == expected) << "a pipe, iso " << asIso;
        }
#endif
    }
}

// A block converted from a state that turns out wrong is found out.
TEST(Dates, ABlockFromAWrongGuessIsConvertedAgain) {
    // Drives DateCarry by hand, without threads, in the order a run might happen to take: record()
    // says what a block started from and ended with, settle() asks whether that start holds
    // against the blocks settled before it. The first argument is the year of a yearless date when
    // nothing came before, as --year gives it.
    DateCarry carry(2015, 0);
    // Only the state guessed is of interest here, so the generation that guess() also fills in is
    // dropped.
    auto guessed = [&carry] {
        std::uint64_t generation = 0;
        return carry.guess(generation);
    };
    // A template for the yearless dates below: January 2, 03:00. Its year is set before each use
    // to the one the block would have given it, right or wrong.
    FoundDate january;
    january.month = 1;
    january.day = 2;
    january.hour = 3;
    // Block 1 ends in December 2015; block 2 was converted before that was
    // known, so its January took the year of --year.
    DateCarry::Block first;
    // The block saw a date without a year and ended on December 31 of 2015. That end is what the
    // next block ought to have started from.
    first.sawYear = first.sawYearless = true;
    first.end.yearless = YearlessDate{2015, civilSeconds(2015, 12, 31, 23, 0, 0)};
    FoundDate december = january;
    december.month = 12;
    december.year = 2015;
    first.firstYearless = december;
    // The keys 1, 100, 200 and 300 grow in the order the blocks stand in the log, and the blocks
    // are settled in that order below.
    carry.record(1, first);
    DateCarry::Block second;
    // This block was converted from the starting state, so its January is 2015, and its end, which
    // carries that year on, is wrong with it.
    second.sawYear = second.sawYearless = true;
    january.year = 2015;
    second.firstYearless = january;
    second.end.yearless = YearlessDate{2015, civilSeconds(2015, 1, 2, 3, 0, 0)};
    carry.record(100, second);
    // Nothing came before block 1, so the year from the constructor is the right one and its start
    // holds.
    EXPECT_TRUE(carry.settle(1));
    // With December 31 of 2015 behind it, January 2 of 2015 would be more than 180 days back and
    // therefore has to be 2016. The block was converted with 2015, so the answer is no, and its
    // lines have to be converted again.
    EXPECT_FALSE(carry.settle(100));
    // A block that fails must not pass its end on; otherwise the second try would start from the
    // same mistake.
    EXPECT_EQ(guessed().yearless->year, 2015);  // the state of block 1's end, for the second try
    // Converted again from it, it holds.
    january.year = 2016;
    second.firstYearless = january;
    second.end.yearless = YearlessDate{2016, civilSeconds(2016, 1, 2, 3, 0, 0)};
    // Recorded under the same key, the new result takes the place of the one that failed.
    carry.record(100, second);
    EXPECT_TRUE(carry.settle(100));
    // Once settled, the block's end is the state for what follows, now with 2016.
    EXPECT_EQ(guessed().yearless->year, 2016);
    // A repeated hour judged on a last date that was not the last.
    DateCarry::Block third;
    // The two instants are 3600 seconds apart, the two readings of one repeated wall time, and
    // false stands for the earlier having been taken. No block so far has reported a rewritten
    // date, so there is no last instant to speak against the earlier one, and it holds.
    third.folds.push_back({{1000, 0}, {4600, 0}, false});
    // Together with the end below, this tells the carry that the block rewrote a date and which
    // instant was the last, 4600.
    third.sawRewrite = true;
    third.end.last = Instant{4600, 0};
    carry.record(200, third);
    EXPECT_TRUE(carry.settle(200));
    DateCarry::Block fourth;
    // The same fold as in the third block, but now the last instant is 4600. Reading it as 1000
    // would be a step of an hour back, so the earlier choice no longer holds. Only the state
    // before the block differs between the two.
    fourth.folds.push_back({{1000, 0}, {4600, 0}, false});  // with 4600 before, the later is right
    carry.record(300, fourth);
    // Shows that settle() looks at folds as well as years: this block has no yearless date at all.
    EXPECT_FALSE(carry.settle(300));
}

// Minutes and seconds of one or two digits (loghub's HealthApp): written
// as GNU date writes %-M and %-S, unpadded, unless the log showed a zero.
TEST(Dates, MinutesAndSecondsOfOneOrTwoDigits) {
    // %-M and %-S read one or two digits, and %N takes the fraction after a colon as it would
    // after a dot. The hour stays at two digits, so only minutes and seconds vary.
    const std::u16string health = u"%Y%m%d-%H:%-M:%-S:%N";
    // 22:35 UTC plus 5:30 is 04:05. With no minute below ten seen before, it is written as 5; once
    // the log has shown 05, as 05. Three digits, 60 or nothing between the colons make the whole
    // text no date.
    expectRuns(
        {u"--from-zone", u"UTC", u"--zone", u"Asia/Kolkata", u"--date-format", health},
        {
            {"20171223-22:16:0:119|Step_LSC|30002312|onStandStepChanged 3579",
             "20171224-03:46:0:119|Step_LSC|30002312|onStandStepChanged 3579", ""},
            {"20171223-22:5:29:606|x", "20171224-03:35:29:606|x", ""},
            {"20171223-22:35:0:1|x", "20171224-04:5:0:1|x", ""},  // none shown: as GNU date's %-M
            {"20171223-22:05:0:1|x\n20171223-22:35:0:1|y", "20171224-03:35:0:1|x\n20171224-04:05:0:1|y", ""},
            {"20171223-22:29:59:1|x", "20171224-03:59:59:1|x", ""},
            {"20171223-22:59:59:1|x", "20171224-04:29:59:1|x", ""},
            {"20171223-22:60:0:1|x", "20171223-22:60:0:1|x", ""},
            {"20171223-22:5:60:1|x", "20171223-22:5:60:1|x", ""},
            {"20171223-22:123:0:1|x", "20171223-22:123:0:1|x", ""},
            {"20171223-22:5::1|x", "20171223-22:5::1|x", ""},
        });
    // ISO always has two digits, whatever the log's padding was: 7:5:9 becomes 07:05:09, and the
    // three digits after the last colon become the fraction.
    expectRuns({u"--from-zone", u"UTC", u"--zone", u"Asia/Tokyo", u"--date-format", health, u"--iso"},
               {{"20171223-22:5:9:606|x", "2017-12-24T07:05:09.606+09:00|x", ""}});
    // Seconds change with an offset that has some: Monrovia's -00:44:30.
    expectRuns(
        {u"--from-zone", u"UTC", u"--zone", u"Africa/Monrovia", u"--date-format", health},
        {
            {"19710601-12:00:35:1|x", "19710601-11:16:5:1|x", ""},
            {"19710601-12:00:04:1|x\n19710601-12:00:35:1|y", "19710601-11:15:34:1|x\n19710601-11:16:05:1|y",
             ""},
            {"19710601-12:0:4:1|x\n19710601-12:00:35:1|y", "19710601-11:15:34:1|x\n19710601-11:16:5:1|y", ""},
        });
}

// ISO 8601's basic form, with its offset, found by its 'T' as the others
// are by their colon. Expected values from Python's zoneinfo.
TEST(Dates, IsoBasicForm) {
    // Without colons the digits could be any number, so the form is strict: eight digits, a
    // capital T, six digits, and an offset that may not be left out. Z becomes +0900 without a
    // colon, like the rest of the date. -05 stays at two digits: 08:15:54 there is 13:15:54 UTC
    // and 22:15:54 at +09. A letter, a digit or a sign that touches it makes it a part of
    // something else, such as a file's name.
    expectRuns({u"--from-zone", u"UTC", u"--zone", u"Asia/Tokyo"},
               {
                   {"20270104T081554Z", "20270104T171554+0900", ""},
                   {"at 20270104T081554.250Z done", "at 20270104T171554.250+0900 done", ""},
                   {"20270104T081554,5Z", "20270104T171554,5+0900", ""},
                   {"20261231T150000Z", "20270101T000000+0900", ""},  // into the new year
                   {"20261231T145959Z", "20261231T235959+0900", ""},
                   {"20270104T081554+0100", "20270104T161554+0900", ""},
                   {"20270104T081554-05", "20270104T221554+09", ""},
                   {"id=20270104T081554Z;", "id=20270104T171554+0900;", ""},
                   {"20261231T230000Z 20270104T081554Z", "20270101T080000+0900 20270104T171554+0900", ""},
                   {"2026-12-31 23:00:00 20270104T081554Z", "2027-01-01 08:00:00 20270104T171554+0900", ""},
                   {"20280229T120000Z", "20280229T210000+0900", ""},
                   {"20271231T235959Z", "20280101T085959+0900", ""},
                   // Limits, and what does not stand alone.
                   {"20270229T120000Z", "20270229T120000Z", ""},
                   {"20270132T081554Z", "20270132T081554Z", ""},
                   {"20271301T081554Z", "20271301T081554Z", ""},
                   {"20270104T241554Z", "20270104T241554Z", ""},
                   {"20270104T086054Z", "20270104T086054Z", ""},
                   {"20270104T081560Z", "20270104T081560Z", ""},
                   {"20270104T081554.1234567890Z", "20270104T081554.1234567890Z", ""},
                   {"20270104T081554+2400", "20270104T081554+2400", ""},
                   {"20270104T081554", "20270104T081554", ""},  // no offset: no date
                   {"20270104t081554z", "20270104t081554z", ""},
                   {"x20270104T081554Z", "x20270104T081554Z", ""},
                   {"120270104T081554Z", "120270104T081554Z", ""},
                   {"-20270104T081554Z", "-20270104T081554Z", ""},
                   {"2027014T081554Z", "2027014T081554Z", ""},
                   {"20270104T0815541Z", "20270104T0815541Z", ""},
                   {"20270104T81554Z", "20270104T81554Z", ""},
                   {"20270104T081554Zx", "20270104T081554Zx", ""},
                   {"20270104T081554Z.5", "20270104T081554Z.5", ""},
                   {"backup-20270104T081554Z.tar", "backup-20270104T081554Z.tar", ""},
               });
    // At 07:00 UTC on 14 March 2027 New York's clocks go from 02:00 to 03:00. One second earlier
    // it is 01:59:59 at -0500, and then 03:00:00 at -0400, so time and offset have to change
    // together.
    expectRuns({u"--from-zone", u"UTC", u"--zone", u"America/New_York"},
               {
                   {"20270101T030000Z", "20261231T220000-0500", ""},
                   {"20270314T065959Z", "20270314T015959-0500", ""},  // summer time begins
                   {"20270314T070000Z", "20270314T030000-0400", ""},
               });
    // Z stays Z when UTC is written, while an offset in digits stays in digits, as +0000.
    expectRuns(
        {u"--from-zone", u"UTC", u"--zone", u"UTC"},
        {{"20270104T091554+0100", "20270104T081554+0000", ""}, {"20270104T081554Z", "20270104T081554Z", ""}});
    // --iso writes the extended form with its separators, even for a date that had none, and keeps
    // the fraction's three digits.
    expectRuns({u"--from-zone", u"UTC", u"--zone", u"Asia/Tokyo", u"--iso"},
               {{"20270104T081554.250Z x", "2027-01-04T17:15:54.250+09:00 x", ""}});
    // Z in a date without colons, the user's too, takes none.
    expectRuns({u"--from-zone", u"UTC", u"--zone", u"Asia/Kolkata", u"--date-format", u"%Y%m%d %H%M%S%z"},
               {{"20160701 120000Z", "20160701 173000+0530", ""},
                {"20160701 120000+02", "20160701 153000+0530", ""}});
    // An offset with seconds has no place in +hhmm: the date stays.
    expectRuns({u"--from-zone", u"UTC", u"--zone", u"Africa/Monrovia"},
               {{"19710104T081554Z", "19710104T081554Z",
                 "'19710104T081554Z' falls at the offset -00:44:30, whose seconds its offset's notation "
                 "cannot hold"}});
}

// Months by their long names, kept long in the case they had: Java's shape
// and PowerShell's Get-Date (en-US), and mail's with its day first.
// Expected values from Python's zoneinfo.
TEST(Dates, LongMonthNames) {
    // The written month has the length and the case of the one read: JANUARY 31 becomes FEBRUARY
    // 1. On the 12-hour clock 3:00 AM plus nine hours is 12:00 PM, and 3:00 PM plus nine is 12:00
    // AM of the next day. May is the same long or short, so when it turns into June the length
    // comes from a weekday beside it, then from earlier dates of that shape, and is short if
    // neither tells.
    expectRuns(
        {u"--from-zone", u"UTC", u"--zone", u"Asia/Tokyo"},
        {
            {"January 4, 2027 8:15:54 AM", "January 4, 2027 5:15:54 PM", ""},
            {"January 4, 2027 2:59:59 AM", "January 4, 2027 11:59:59 AM", ""},
            {"January 4, 2027 3:00:00 AM", "January 4, 2027 12:00:00 PM", ""},  // noon
            {"January 4, 2027 11:59:59 PM", "January 5, 2027 8:59:59 AM", ""},
            {"December 31, 2026 3:00:00 PM", "January 1, 2027 12:00:00 AM", ""},  // midnight, a new year
            {"JANUARY 31, 2027 11:00:00 PM", "FEBRUARY 1, 2027 8:00:00 AM", ""},
            {"january 31, 2027 11:00:00 pm", "february 1, 2027 8:00:00 am", ""},
            {"September 30, 2027 12:00:00 PM", "September 30, 2027 9:00:00 PM", ""},
            {"Sep 30, 2027 12:00:00 Pm", "Sep 30, 2027 9:00:00 Pm", ""},
            {"Monday, January 4, 2027 8:15:54 AM", "Monday, January 4, 2027 5:15:54 PM", ""},
            {"\"Monday, January 4, 2027 11:59:59 PM\"", "\"Tuesday, January 5, 2027 8:59:59 AM\"", ""},
            {"4 January 2027 08:15:54", "4 January 2027 17:15:54", ""},
            {"31 January 2027 20:00:00 +0000", "1 February 2027 05:00:00 +0900", ""},
            {"Sunday, 31 January 2027 20:00", "Monday, 1 February 2027 05:00", ""},
            // May shows neither length: its weekday's, else the last of its shape's, else short.
            {"May 31, 2027 11:00:00 PM", "Jun 1, 2027 8:00:00 AM", ""},
            {"April 30, 2027 11:00:00 PM\nMay 31, 2027 11:00:00 PM",
             "May 1, 2027 8:00:00 AM\nJune 1, 2027 8:00:00 AM", ""},
            {"Apr 30, 2027 11:00:00 PM\nMay 31, 2027 11:00:00 PM",
             "May 1, 2027 8:00:00 AM\nJun 1, 2027 8:00:00 AM", ""},
            {"Monday, May 31, 2027 11:00:00 PM", "Tuesday, June 1, 2027 8:00:00 AM", ""},
            {"Mon, 31 May 2027 23:00:00 +0000", "Tue, 1 Jun 2027 08:00:00 +0900", ""},
            {"31 May 2027 23:00:00", "1 Jun 2027 08:00:00", ""},
            // Limits, and names that are none.
            {"January 31, 2027 12:59:59 PM", "January 31, 2027 9:59:59 PM", ""},
            {"January 4, 2027 12:00:00 AM", "January 4, 2027 9:00:00 AM", ""},  // midnight
            {"January 32, 2027 8:15:54 AM", "January 32, 2027 8:15:54 AM", ""},
            {"February 29, 2027 8:15:54 AM", "February 29, 2027 8:15:54 AM", ""},
            {"January 4, 2027 13:15:54 PM", "January 4, 2027 13:15:54 PM", ""},
            {"January 4, 2027 0:15:54 AM", "January 4, 2027 0:15:54 AM", ""},
            {"January 4, 2027 8:60:54 AM", "January 4, 2027 8:60:54 AM", ""},
            {"32 January 2027 08:15:54", "32 January 2027 08:15:54", ""},
            {"4 January 2027 24:00:00", "4 January 2027 24:00:00", ""},
            {"Januar 4, 2027 8:15:54 AM", "Januar 4, 2027 8:15:54 AM", ""},
            {"Januarys 4, 2027 8:15:54 AM", "Januarys 4, 2027 8:15:54 AM", ""},
            {"Sept 30, 2027 12:00:00 PM", "Sept 30, 2027 12:00:00 PM", ""},
            {"4 Janvier 2027 08:15:54", "4 Janvier 2027 08:15:54", ""},
            {"Tuesday, January 4, 2027 8:15:54 AM", "Tuesday, January 4, 2027 8:15:54 AM",
             "names a Tuesday, but 2027-01-04 is a Monday"},
        });
    // Going back over the same limits: 3:00 AM less five hours is 10:00 PM of the year before, and
    // 5:00 PM becomes noon, which is 12:00 PM and not 0:00. On 14 March New York is already at
    // -04:00, so 07:00 is 03:00.
    expectRuns({u"--from-zone", u"UTC", u"--zone", u"America/New_York"},
               {
                   {"January 1, 2027 3:00:00 AM", "December 31, 2026 10:00:00 PM", ""},
                   {"Monday, January 4, 2027 4:59:59 PM", "Monday, January 4, 2027 11:59:59 AM", ""},
                   {"Monday, January 4, 2027 5:00:00 PM", "Monday, January 4, 2027 12:00:00 PM", ""},
                   {"14 March 2027 07:00:00", "14 March 2027 03:00:00", ""},
               });
    // The whole date is replaced, its weekday and long month name included, so both spellings come
    // out alike.
    expectRuns({u"--from-zone", u"UTC", u"--zone", u"Asia/Tokyo", u"--iso"},
               {{"Monday, January 4, 2027 8:15:54 AM", "2027-01-04T17:15:54+09:00", ""},
                {"4 January 2027 08:15:54", "2027-01-04T17:15:54+09:00", ""}});
}

// JavaScript's Date.toString(): GMT and the offset, then the zone's long
// name, which stays only where it still holds: the new zone's where one is
// known, else JavaScript's own name for a zone it has none for. Dates,
// times and offsets as node's Date.toString() writes them.
TEST(Dates, JavaScriptsToString) {
    // The ending of a date in UTC, put after many of the inputs below and after the expected lines
    // that are written in UTC.
    const std::string utc = " GMT+0000 (Coordinated Universal Time)";
    // A name in parentheses is replaced only if it is a zone's; "(retry 2)" or "(pid abc)" after
    // the same date is kept. For Tokyo, (GMT+09:00) is written and no name is made up. A name
    // whose offset is known has to agree with the digits before it: Coordinated Universal Time
    // beside +0900 leaves the date alone. The shape is exact, so a day of one digit, or UTC in the
    // place of GMT, does not match.
    expectRuns(
        {u"--from-zone", u"UTC", u"--zone", u"Asia/Tokyo"},
        {
            {"Mon Jan 04 2027 08:15:54" + utc, "Mon Jan 04 2027 17:15:54 GMT+0900 (GMT+09:00)", ""},
            {"Sun Jan 03 2027 23:15:54" + utc, "Mon Jan 04 2027 08:15:54 GMT+0900 (GMT+09:00)", ""},
            {"Thu Dec 31 2026 15:00:00" + utc, "Fri Jan 01 2027 00:00:00 GMT+0900 (GMT+09:00)", ""},
            {"at Mon Jan 04 2027 08:15:54 GMT+0000 x", "at Mon Jan 04 2027 17:15:54 GMT+0900 x", ""},
            {"Jan 04 2027 08:15:54 GMT+0000", "Jan 04 2027 17:15:54 GMT+0900", ""},
            {"Mon Jan 04 2027 09:15:54 GMT+0100 (Mitteleuropäische Normalzeit) x",
             "Mon Jan 04 2027 17:15:54 GMT+0900 (GMT+09:00) x", ""},
            {"Mon Jan 04 2027 17:15:54 GMT+0900 (GMT+09:00)", "Mon Jan 04 2027 17:15:54 GMT+0900 (GMT+09:00)",
             ""},
            // A note in parentheses is no name: text after the date, kept.
            {"Mon Jan 04 2027 08:15:54 GMT+0000 (retry 2)", "Mon Jan 04 2027 17:15:54 GMT+0900 (retry 2)",
             ""},
            {"Mon Jan 04 2027 08:15:54 GMT+0000 (pid abc)", "Mon Jan 04 2027 17:15:54 GMT+0900 (pid abc)",
             ""},
            {"Mon Jan 04 2027 08:15:54 GMT+0000 (Worker 3)", "Mon Jan 04 2027 17:15:54 GMT+0900 (Worker 3)",
             ""},
            // Names that stand for an offset, and an offset they do not agree with.
            {"Mon Jan 04 2027 17:15:54 GMT+0900 (Coordinated Universal Time)",
             "Mon Jan 04 2027 17:15:54 GMT+0900 (Coordinated Universal Time)",
             "pairs the offset +09:00 with Coordinated Universal Time, which is +00:00"},
            {"Mon Jan 04 2027 17:15:54 GMT+0900 (GMT+08:00)", "Mon Jan 04 2027 17:15:54 GMT+0900 (GMT+08:00)",
             "pairs the offset +09:00 with GMT+08:00, which is +08:00"},
            {"Tue Jan 04 2027 08:15:54" + utc, "Tue Jan 04 2027 08:15:54" + utc,
             "names a Tuesday, but 2027-01-04 is a Monday"},
            // Limits, and what is not its shape.
            {"Sun Jan 31 2027 23:59:59" + utc, "Mon Feb 01 2027 08:59:59 GMT+0900 (GMT+09:00)", ""},
            {"Mon Jan 32 2027 08:15:54" + utc, "Mon Jan 32 2027 08:15:54" + utc, ""},
            {"Mon Jan 4 2027 08:15:54" + utc, "Mon Jan 4 2027 08:15:54" + utc, ""},
            {"Mon Jan 04 2027 24:00:00" + utc, "Mon Jan 04 2027 24:00:00" + utc, ""},
            {"Mon Jan 04 2027 08:60:00" + utc, "Mon Jan 04 2027 08:60:00" + utc, ""},
            {"Mon Jan 04 2027 08:15:54 GMT+2400", "Mon Jan 04 2027 08:15:54 GMT+2400", ""},
            {"Mon Jan 04 2027 08:15:54 UTC+0000", "Mon Jan 04 2027 08:15:54 UTC+0000", ""},
            {"Mon Jan 04 2027 08:15:54 GMT0000", "Mon Jan 04 2027 08:15:54 GMT0000", ""},
        });
    // Japan Standard Time agrees with +0900, so the date is read: 17:15:54 there is 08:15:54 UTC,
    // and the name written is UTC's own.
    expectRuns(
        {u"--from-zone", u"UTC", u"--zone", u"UTC"},
        {{"Mon Jan 04 2027 17:15:54 GMT+0900 (Japan Standard Time)", "Mon Jan 04 2027 08:15:54" + utc, ""}});
    // London in winter has the offset of UTC but its own name, so the name follows the zone and
    // not the offset alone. In summer, at +0100, that name would be false, and the offset stands
    // in its place.
    expectRuns(
        {u"--from-zone", u"UTC", u"--zone", u"Europe/London"},
        {
            {"Mon Jan 04 2027 08:15:54" + utc, "Mon Jan 04 2027 08:15:54 GMT+0000 (Greenwich Mean Time)", ""},
            {"Sun Jul 04 2027 08:15:54" + utc, "Sun Jul 04 2027 09:15:54 GMT+0100 (GMT+01:00)", ""},
        });
    // Before and after the change of 14 March 2027 the digits and the text in parentheses have to
    // move together, from -05:00 to -04:00.
    expectRuns({u"--from-zone", u"UTC", u"--zone", u"America/New_York"},
               {
                   {"Mon Jan 04 2027 08:15:54" + utc, "Mon Jan 04 2027 03:15:54 GMT-0500 (GMT-05:00)", ""},
                   {"Sun Mar 14 2027 06:59:59" + utc, "Sun Mar 14 2027 01:59:59 GMT-0500 (GMT-05:00)", ""},
                   {"Sun Mar 14 2027 07:00:00" + utc, "Sun Mar 14 2027 03:00:00 GMT-0400 (GMT-04:00)", ""},
               });
    // Half an hour in the offset shows in both spellings, +0530 and (GMT+05:30): 08:15:54 becomes
    // 13:45:54.
    expectRuns({u"--from-zone", u"UTC", u"--zone", u"Asia/Kolkata"},
               {{"Mon Jan 04 2027 08:15:54" + utc, "Mon Jan 04 2027 13:45:54 GMT+0530 (GMT+05:30)", ""}});
    // The name in parentheses belongs to the date, so --iso takes it out along with the rest, and
    // only the x is left.
    expectRuns({u"--from-zone", u"UTC", u"--zone", u"Asia/Tokyo", u"--iso"},
               {{"Mon Jan 04 2027 08:15:54" + utc + " x", "2027-01-04T17:15:54+09:00 x", ""}});
}

// All-numeric dates on a 12-hour clock, under --date-order only: Export-Csv
// of Get-EventLog, and Windows' patch logs with their offset right after
// PM. 12 AM is midnight, 12 PM noon. Expected values from Python's zoneinfo.
TEST(Dates, NumericDatesOnATwelveHourClock) {
    // Without --date-order these dates are not read at all, so it is a part of the arguments of
    // all the runs here that expect a month first.
    const std::vector<std::u16string> mdy{u"--from-zone", u"UTC", u"--date-order", u"mdy"};
    // Takes the caller's options by value and puts the common ones before them, so `mdy` itself is
    // not changed from one use to the next.
    auto with = [&](std::vector<std::u16string> more) {
        more.insert(more.begin(), mdy.begin(), mdy.end());
        return more;
    };
    // 3:09:10 PM is 15:09:10, and nine hours more is 00:09:10 on the next day, written 12:09:10
    // AM. An hour of 12 is allowed, but 0 and 13 are not. With -0600 right after PM, 2:07:27 PM is
    // 20:07:27 UTC and 5:07:27 AM of the 16th in Tokyo. The hour 10 hides its padding, so 7 is
    // written as 07 only where an earlier line showed a zero.
    expectRuns(with({u"--zone", u"Asia/Tokyo"}),
               {
                   {"\"Information\",\"3/13/2020 3:09:10 PM\",\"Service Control Manager\"",
                    "\"Information\",\"3/14/2020 12:09:10 AM\",\"Service Control Manager\"", ""},
                   {"3/13/2020 2:59:59 AM", "3/13/2020 11:59:59 AM", ""},
                   {"3/13/2020 3:00:00 AM", "3/13/2020 12:00:00 PM", ""},
                   {"12/31/2020 12:30:00 AM", "12/31/2020 9:30:00 AM", ""},
                   {"12/31/2020 11:30:00 PM", "1/1/2021 8:30:00 AM", ""},
                   {"1/1/2021 12:00:00 PM", "1/1/2021 9:00:00 PM", ""},
                   {"3/31/2020 11:59:59 PM", "4/1/2020 8:59:59 AM", ""},
                   {"3/13/20 3:09:10 PM", "3/14/20 12:09:10 AM", ""},
                   {"3/13/2020 3:09 PM", "3/14/2020 12:09 AM", ""},
                   {"7/15/2021 2:07:27 PM-0600 Installing update",
                    "7/16/2021 5:07:27 AM+0900 Installing update", ""},
                   // The hour's padding, hidden in 10, as the log showed it.
                   {"3/13/2020 03:09:10 AM\n3/13/2020 10:09:10 PM",
                    "3/13/2020 12:09:10 PM\n3/14/2020 07:09:10 AM", ""},
                   {"3/13/2020 3:09:10 AM\n3/13/2020 10:09:10 PM",
                    "3/13/2020 12:09:10 PM\n3/14/2020 7:09:10 AM", ""},
                   // Limits.
                   {"3/13/2020 12:59:59 PM", "3/13/2020 9:59:59 PM", ""},
                   {"3/13/2020 13:09:10 PM", "3/13/2020 13:09:10 PM", ""},
                   {"3/13/2020 0:09:10 AM", "3/13/2020 0:09:10 AM", ""},
                   {"3/13/2020 3:60:10 PM", "3/13/2020 3:60:10 PM", ""},
                   {"3/13/2020 3:09:60 PM", "3/13/2020 3:09:60 PM", ""},
                   {"3/32/2020 3:09:10 PM", "3/32/2020 3:09:10 PM", ""},
                   {"13/13/2020 3:09:10 PM", "13/13/2020 3:09:10 PM", ""},
                   {"2/29/2021 3:09:10 PM", "2/29/2021 3:09:10 PM", ""},
                   {"3/13/2020 3:09:10 XM", "3/13/2020 3:09:10 XM", ""},
                   {"3/13/2020 3:09:10 PMT", "3/13/2020 3:09:10 PMT", ""},
               });
    // The offset is rewritten where it stands, right after PM and without a space.
    expectRuns(with({u"--zone", u"UTC"}), {{"7/15/2021 2:07:27 PM-0600", "7/15/2021 8:07:27 PM+0000", ""}});
    // New York's change on 8 March 2020: 7:00 AM UTC is 3:00 AM, as the hour from 2:00 is skipped.
    // 5:00 AM on 1 January is midnight there and is written 12:00:00 AM.
    expectRuns(with({u"--zone", u"America/New_York"}),
               {
                   {"3/8/2020 6:59:59 AM", "3/8/2020 1:59:59 AM", ""},  // summer time begins
                   {"3/8/2020 7:00:00 AM", "3/8/2020 3:00:00 AM", ""},
                   {"1/1/2021 4:59:59 AM", "12/31/2020 11:59:59 PM", ""},
                   {"1/1/2021 5:00:00 AM", "1/1/2021 12:00:00 AM", ""},
               });
    // AM and PM are gone from the output, so the hour has to be the 24-hour one: 12:09:10 AM is
    // written as 00:09:10.
    expectRuns(with({u"--zone", u"Asia/Tokyo", u"--iso"}),
               {{"3/13/2020 3:09:10 PM", "2020-03-14T00:09:10+09:00", ""},
                {"7/15/2021 2:07:27 PM-0600", "2021-07-16T05:07:27+09:00", ""}});
    // With the day first, 3/13/2020 has no month 13 and stays; it is not tried the other way
    // round. The order holds for slashes, dots and dashes alike, and day, month and year all move
    // on at New Year's Eve.
    expectRuns({u"--from-zone", u"UTC", u"--date-order", u"dmy", u"--zone", u"Asia/Tokyo"},
               {
                   {"13/3/2020 3:09:10 PM", "14/3/2020 12:09:10 AM", ""},
                   {"31.12.2020 11:30:00 PM", "1.1.2021 8:30:00 AM", ""},
                   {"31-12-20 11:30:00 PM", "1-1-21 8:30:00 AM", ""},  // its padding hidden: none
                   {"3/13/2020 3:09:10 PM", "3/13/2020 3:09:10 PM", ""},
               });
    // Without an order, none is read.
    expectRuns({u"--from-zone", u"UTC", u"--zone", u"Asia/Tokyo"},
               {{"3/13/2020 3:09:10 PM", "3/13/2020 3:09:10 PM", ""}});
}

// --to-seconds reads each of the shapes above as --dates does.
TEST(Dates, ToSecondsReadsTheSameShapes) {
    // `more` carries the option some shapes depend on, the date order or the user's pattern; the
    // others are read without one.
    const struct {
        std::string in;
        std::vector<std::u16string> more;
        std::string out;
    } cases[] = {
        {"20270104T081554Z", {}, "1799050554"},
        {"20270104T171554.250+0900", {}, "1799050554.250"},
        {"Mon Jan 04 2027 17:15:54 GMT+0900 (Japan Standard Time)", {}, "1799050554"},
        {"Monday, January 4, 2027 8:15:54 AM", {}, "1799050554"},
        {"4 January 2027 08:15:54", {}, "1799050554"},
        {"3/13/2020 3:09:10 PM", {u"--date-order", u"mdy"}, "1584112150"},
        {"20171223-22:16:0:119", {u"--date-format", u"%Y%m%d-%H:%M:%-S:%N"}, "1514067360.119"},
    };
    // Several rows spell the same instant, 08:15:54 UTC on 4 January 2027, and have to give the
    // same 1799050554, whether they carry an offset or are read in UTC. A fraction is kept with
    // the digits it had: .250 stays .250.
    for (const auto& c : cases) {
        std::vector<std::u16string> args{u"--to-seconds", u"--zone", u"UTC"};
        args.insert(args.end(), c.more.begin(), c.more.end());
        const Outcome run = test::runWith(args, c.in + "\n");
        EXPECT_EQ(run.out, c.out + "\n") << c.in << ": " << run.err;
        EXPECT_EQ(run.status, 0) << c.in;
    }
}

// Everything a finder read of a date, to compare two readings.
std::string describe(const FoundDate& d) {
    // Every value is written into one string, so that two readings can be compared at once and a
    // failure shows where they part. A field added to FoundDate has to be added here too, or the
    // comparison below will not notice it.
    std::string s = std::to_string(d.begin) + "-" + std::to_string(d.end) + " " + std::to_string(d.year) +
                    "/" + std::to_string(d.month) + "/" + std::to_string(d.day) + " " +
                    std::to_string(d.hour) + ":" + std::to_string(d.minute) + ":" + std::to_string(d.second) +
                    "." + std::to_string(d.nanoseconds) + "/" + std::to_string(d.fractionDigits);
    // Values such as the offset are written even when their flag is off, so a value left over from
    // an earlier date is found as well.
    s.append(" wd").append(std::to_string(d.weekday)).append(" yd").append(std::to_string(d.yearDay));
    s.append(d.hasAmPm ? (d.pm ? " pm" : " am") : "").append(d.hasOffset ? " off" : "");
    s.append(std::to_string(d.offset)).append(" [").append(d.zoneName).append("][").append(d.zoneId);
    s.append("][").append(d.zoneLongName).append("] ").append(d.secondsMayFollow ? "s" : "");
    s.append(d.flexibleNumbers ? "f" : "").append(std::to_string(d.shape)).append(" ");
    s.append(std::to_string(d.kinds));
    // Only the first fieldCount entries belong to this date. What lies after them may differ
    // between two finders without meaning anything, so it is not written.
    for (std::size_t f = 0; f < d.fieldCount; ++f) {
        const DateField& x = d.fields[f];
        s.append(" ").append(std::to_string(static_cast<int>(x.kind))).append(",");
        s.append(std::to_string(static_cast<int>(x.style))).append(",").append(std::to_string(x.begin));
        s.append(",")
            .append(std::to_string(x.end))
            .append(x.longName ? "L" : "")
            .append(x.learned ? "l" : "");
        // The padding flags decide how a rewritten day or hour looks, so two readings with the
        // same numbers can still differ here.
        s.append(x.unpadded ? "u" : "").append(x.padHidden ? "h" : "");
    }
    return s;
}

// Every date of a line, as `finder` reads them.
std::string allDates(const DateFinder& finder, std::string_view line) {
    // An empty string means that the line has no date, which the last checks of the test below
    // rely on. The same FoundDate is used for each call, so what one date filled in must not show
    // in the next.
    std::string s;
    FoundDate d;
    // Each search goes on from the end of the last date. The loop comes to its end only because
    // next() gives an end beyond the place it started from.
    for (std::size_t from = 0; from < line.size() && finder.next(line, from, d); from = d.end) {
        s.append(describe(d)).append("; ");
    }
    return s;
}

// A finder that read the line before reads each line as a new one does:
// lines alike but for their seconds, their fraction's digits or length,
// what follows the date (a zone's name, an offset, a word, the line's
// end), or where the date stands.
TEST(Dates, AFinderReadsEachLineAsIfItWereItsFirst) {
    // Each inner list is a log of one kind, its lines alike up to the point where one of them
    // breaks the pattern: a second of 61, a letter for a digit, a longer fraction, a zone's name
    // in place of a word. The line after such a break is often an ordinary one again, which shows
    // whether the finder recovered.
    const std::vector<std::vector<std::string>> runs = {
        {"Jun 14 15:16:01 host a",  "Jun 14 15:16:02 host b",  "Jun 14 15:16:61 host c",
         "Jun 14 15:16:59 host d",  "Jun 14 15:16:5x host e",  "Jun 14 15:16:1; host e",
         "Jun 14 15:16:/1 host e",  "Jun 14 15:16:03 hosts",   "Jun 14 15:16:04 EST x",
         "Jun 14 15:16:05 ESX x",   "Jun 14 15:16:06 est x",   "Jun 14 15:16:07 UTC+1 x",
         "Jun 14 15:16:08 2015 x",  "Jun 14 15:16:09",         "Jun 14 15:16:10 ",
         "Jun 14 15:16:11 h",       "Jun 14 15:16:12:5 h",     "Jun 14 15:16:13.5 host",
         "Jun 14 15:16:14.55 host", "Jun 14 15:16:15.5 host",  "Jun 14 15:16:16.5.1 h",
         "Jun 14 15:16:17 PM x",    "Jun 14 15:16:18 +0100 x", "Jun 14 15:16:19 +01:30 x",
         "Jun 14 15:16:19 +01:3x"},
        {"2027-01-04T08:15:54.123456Z host app[123]: m", "2027-01-04T08:15:55.123457Z host app[123]: m",
         "2027-01-04T08:15:56.1234Z host app[123]: m", "2027-01-04T08:15:56.12:4Z host app[123]: m",
         "2027-01-04T08:15:57.1234567890Z host app[123]: m", "2027-01-04T08:15:58.123456Z Host app[123]: m",
         "2027-01-04T08:15:59.123456Z EST app[123]: m", "2027-01-04T08:15:59.123456Z",
         "2027-01-04T08:15:59.123456", "2027-01-04T08:15:59.123456+01:00 m",
         "2027-01-04T08:15:59.123456 Europe/Paris m", "2027-01-04T08:15:59.123456 EST5EDT m",
         "2027-01-04T08:15:59.123456 EST5EDX m", "2027-01-04T08:15:59.123456 [UTC] m",
         "2027-01-04T08:15:59.123456 (CET) m", "2027-01-04T08:15:59.123456 (CEX) m"},
        {"2017-07-12 00:28:13,123 INFO  [main] c.e.Handler - at Jul 12 00:28:13 host1 x",
         "2017-07-12 00:28:14,124 ERROR [main] c.e.Handler - at Jul 12 00:28:14 host1 x",
         "2017-07-12 00:28:15,125 INFO  [main] c.e.Handler - at Jul 12 00:28:15 host2 x",
         "2017-07-12 00:28:16,126 EST   [main] c.e.Handler - at Jul 12 00:28:16 host2 x",
         "2017-07-12 00:28:17,127 INFO  [main] c.e.Handler - at Jul 12 00:28:17 HST x",
         "x 2017-07-12 00:28:18,128 INFO  [main]", "2017-07-12 00:28:19,129 INFO  [main] Jul 12 00:28:19"},
        {"Mon Jan 04 2027 08:15:54 GMT+0000 (Coordinated Universal Time) (retry 2)",
         "Mon Jan 04 2027 08:15:55 GMT+0000 (Coordinated Universal Time) (retry 3)",
         "Mon Jan 04 2027 08:15:56 GMT+0000 (retry 3)",
         "Mon Jan 04 2027 08:15:57 GMT+0000 (Japan Standard Time)", "January 4, 2027 8:15:54 AM x",
         "January 4, 2027 8:15:55 PM x", "January 4, 2027 8:15:56 am x", "4 January 2027 08:15:54 x",
         "4 January 2027 08:15:55 CET x", "20270104T081554Z x", "20270104T081555.25Z x",
         "20270104T081556+0100 x", "1/4/2027 8:15:54 PM x", "1/4/2027 8:15:55 PM-0600 x",
         "[04/Jan/2027:08:15:54 -0500] \"GET\"", "[04/Jan/2027:08:15:55 -0500] \"GET\""},
    };
    // The numeric dates in the last list, such as 1/4/2027, are read only when an order is given,
    // so both settings are needed to cover them.
    for (const DateOrder order : {DateOrder::none, DateOrder::mdy}) {
        // Kept through all the lists of one order, so it also meets the change from one kind of
        // log to the next. The fresh finder made for each line has nothing to remember and serves
        // as the measure.
        DateFinder warm({}, order);
        for (const std::vector<std::string>& run : runs) {
            for (const std::string& line : run) {
                const DateFinder fresh({}, order);
                EXPECT_EQ(allDates(warm, line), allDates(fresh, line)) << line;
            }
        }
        // The same lines once more, each after any other.
        for (const std::vector<std::string>& run : runs) {
            // Backwards, each line has another one before it than on the first pass, and the
            // finder has by now seen every shape.
            for (auto a = run.rbegin(); a != run.rend(); ++a) {
                const DateFinder fresh({}, order);
                EXPECT_EQ(allDates(warm, *a), allDates(fresh, *a)) << *a;
            }
        }
    }
    // A shape of the user's, its seconds unpadded: no digit is any other there.
    std::vector<DatePattern> own(1);
    // A pattern of the user's is tried before the built-in ones, so it needs finders of its own,
    // made with the same list.
    DatePatternError error;
    // An ASSERT, because with a pattern that was not parsed the comparisons below would say
    // nothing about it.
    ASSERT_TRUE(DatePattern::parse("%Y%m%d-%H:%M:%-S:%N", own[0], error));
    const DateFinder warm(own, DateOrder::none);
    // The seconds change between one digit and two, so the colon after them moves: a finder cannot
    // compare these lines by position alone. The value 1 after 10 would show a digit left over
    // from the line before.
    for (const std::string line : {"20171223-22:16:0:119 a", "20171223-22:16:10:119 a",
                                   "20171223-22:16:1:11 a", "20171223-22:16:09:1 a"}) {
        const DateFinder fresh(own, DateOrder::none);
        EXPECT_EQ(allDates(warm, line), allDates(fresh, line)) << line;
    }
    // Not all of it compares nothing: the lines have dates.
    const DateFinder fresh({}, DateOrder::none);
    // Two empty descriptions are equal as well, so this makes sure that the first line does have a
    // date. The line after it shows the opposite: a second of 61 gives none.
    EXPECT_NE(allDates(fresh, runs[0][0]), "");
    EXPECT_EQ(allDates(fresh, "Jun 14 15:16:61 host"), "");
}

}  // namespace
}  // namespace kelvane
