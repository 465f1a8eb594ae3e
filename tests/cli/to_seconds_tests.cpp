// --to-seconds on every date --dates reads, and on now; --since and --until
// read the same way.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "run_converter.h"
#include "time/civil.h"

namespace kelvane {
namespace {

using test::Outcome;

std::u16string u16(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

struct Case {
    std::string zone;
    std::vector<std::u16string> more;
    std::string in;
    std::string out;     // the count, or empty
    std::string reason;  // the message's end, or empty
};

// Each case as a line of standard input and as an argument: both read alike.
void expectEach(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        std::vector<std::u16string> args{u"--to-seconds", u"--zone", u16(c.zone)};
        args.insert(args.end(), c.more.begin(), c.more.end());
        const Outcome line = test::runWith(args, c.in + "\n");
        args.push_back(u16(c.in));
        const Outcome argument = test::runWith(args);
        const std::string number = "1";  // counted among the texts, of which it is the one
        if (c.reason.empty()) {
            EXPECT_EQ(line.status, 0) << c.in << " in " << c.zone << ": " << line.err;
            EXPECT_EQ(line.out, c.out + "\n") << c.in << " in " << c.zone;
            EXPECT_EQ(line.err, "") << c.in;
            EXPECT_EQ(argument.out, c.out + "\n") << c.in << " in " << c.zone;
        } else {
            EXPECT_EQ(line.status, 1) << c.in;
            EXPECT_EQ(line.out, "\n") << c.in;
            EXPECT_EQ(line.err, "kelvane-convert: line 1: '" + c.in + "' " + c.reason + "\n");
            EXPECT_EQ(argument.err,
                      "kelvane-convert: argument " + number + ": '" + c.in + "' " + c.reason + "\n");
        }
    }
}

const std::string kNotDate = "is not a date and time";
const std::string kBerlin = "Europe/Berlin";
const std::string kNewYork = "America/New_York";

// Every shape of --dates, with and without its own offset or zone name.
// The counts are Python's zoneinfo's.
TEST(ToSeconds, ReadsEveryShapeOfDates) {
    expectEach({
        // ISO 8601 in the notations its own reader leaves to the finder.
        {kBerlin, {}, "2015-10-18 18:01:47,978", "1445184107.978", ""},
        {kBerlin, {}, "2015-10-18T18:01:47+0200", "1445184107", ""},
        {kBerlin, {}, "2015-10-18 18:01:47.5 +0200", "1445184107.5", ""},
        {"UTC", {}, "2015-10-18t18:01:47+2", "1445184107", ""},
        {"UTC",
         {},
         "2015-10-18 18:01:47 CEST",
         "",
         "names the zone CEST, which UTC (--zone) does not call that time"},
        {kBerlin, {}, "2015-10-18 18:01:47 CEST", "1445184107", ""},
        {"UTC", {}, "2015-10-18 18:01:47 Europe/Paris", "1445184107", ""},
        {"UTC", {}, "2015-10-18T18:01:47-04:00[America/New_York]", "1445205707", ""},
        {kBerlin, {}, "2012/03/19 10:11:59", "1332148319", ""},
        // syslog's with a year, and a zone after it.
        {kBerlin, {}, "Jun  4 15:16:01 2016", "1465046161", ""},
        {"UTC", {}, "Oct 18 18:01:47 2015 Asia/Tokyo", "1445158907", ""},
        // ctime, Apache's error log and date's own.
        {"UTC", {}, "Sun Dec 04 04:47:44 2005", "1133671664", ""},
        {kBerlin, {}, "Thu Nov  5 12:27:13 UTC 2015", "1446726433", ""},
        {kBerlin, {}, "Fri Sep 09 10:42:29.902022 2011", "1315557749.902022", ""},
        // Common Log Format.
        {kBerlin, {}, "10/Oct/2000:13:55:36 -0700", "971211336", ""},
        {kBerlin, {}, "10/Oct/2000:13:55:36", "971178936", ""},
        // RFC 5322: an offset, GMT, a comment, RFC 5322's own names, none.
        {kBerlin, {}, "Tue, 11 Jul 2017 16:28:13 +0200", "1499783293", ""},
        {kBerlin, {}, "11 Jul 2017 16:28 GMT", "1499790480", ""},
        {kBerlin, {}, "Tue, 11 Jul 2017 16:28:13 +0200 (CEST)", "1499783293", ""},
        {kBerlin, {}, "11 Jul 2017 16:28:13 EDT", "1499804893", ""},
        {kBerlin, {}, "Tue, 11 Jul 2017 16:28:13", "1499783293", ""},
        // After a weekday, and Java's.
        {kBerlin, {}, "Wed 2017-07-12 00:28:13", "1499812093", ""},
        {kBerlin, {}, "Wednesday,  12 Jul 2017 00:28", "1499812080", ""},
        {kBerlin, {}, "May 18, 2018 1:20:10 PM", "1526642410", ""},
        // White space around a date is no part of it.
        {kBerlin, {}, " \tTue, 11 Jul 2017 16:28:13 +0200 ", "1499783293", ""},
    });
}

TEST(ToSeconds, ADateThatIsNotTheWholeTextIsNoReading) {
    expectEach({
        {"UTC", {}, "x 2015-10-18 10:00:00", "", kNotDate},
        {"UTC", {}, "2015-10-18 10:00:00 x", "", kNotDate},
        {"UTC", {}, "[Sun Dec 04 04:47:44 2005]", "", kNotDate},
        {"UTC", {}, "2015-10-18 10:00:00 2015-10-18 11:00:00", "", kNotDate},
        // Words that only look like a zone's name are text after the date.
        {"UTC", {}, "2015-10-18 18:01:47 INFO/main", "", kNotDate},
        // What --dates never reads as a date.
        {"UTC", {}, "18:01:47", "", kNotDate},
        {"UTC", {}, "Jun 14", "", kNotDate},
        {"UTC", {}, "2015-10-18 18:01:47 est", "", kNotDate},
        {"UTC", {}, "2015-10-18 18:01:47 +25:00", "", kNotDate},
        {"UTC", {}, "03/04/2017 10:11:12", "", kNotDate},  // no --date-order
        // Today's reader's own reasons stay.
        {"UTC", {}, "2015-02-30 10:00:00", "", "is not a day of the calendar"},
        {"UTC", {}, "2015-10-18T24:00", "", "is not a time of day"},
    });
}

// The messages --dates gives for a date without an instant.
TEST(ToSeconds, ADateWithoutAnInstantSaysWhy) {
    expectEach({
        {"UTC", {}, "Mon Dec 04 04:47:44 2005", "", "names a Monday, but 2005-12-04 is a Sunday"},
        {"UTC", {}, "Sat, 3 Dec 2005 04:47:44 +0000", "1133585264", ""},
        {"UTC", {}, "Sun, 3 Dec 2005 04:47:44 +0000", "", "names a Sunday, but 2005-12-03 is a Saturday"},
        {kBerlin,
         {},
         "2017-07-12 00:28:00 +0100 CEST",
         "",
         "pairs the offset +01:00 with CEST, which is +02:00 in Europe/Berlin (--zone) then"},
        {"UTC",
         {},
         "2015-10-18T18:01:47+02:00[America/New_York]",
         "",
         "pairs the offset +02:00 with America/New_York, which is at -04:00 then"},
        {kBerlin,
         {},
         "2008-07-02 01:30:00 CET",
         "",
         "names the zone CET, which Europe/Berlin (--zone) does not call that time"},
        {"UTC",
         {},
         "2015-10-18 18:01:47 Europe/Pariss",
         "",
         "names the zone 'Europe/Pariss', which the zone database does not hold"},
    });
}

// New York's clocks went back at 2008-11-02 02:00 EDT and forward at
// 2008-03-09 02:00 EST: the wall times of the zone by --disambiguation.
TEST(ToSeconds, RepeatedAndSkippedWallTimesByDisambiguation) {
    const std::u16string earlier = u"--disambiguation=earlier", later = u"--disambiguation=later",
                         reject = u"--disambiguation=reject";
    expectEach({
        {kNewYork, {}, "Sun, 2 Nov 2008 00:59:59", "1225601999", ""},
        {kNewYork, {later}, "Sun, 2 Nov 2008 00:59:59", "1225601999", ""},
        {kNewYork, {}, "Sun, 2 Nov 2008 01:00:00", "1225602000", ""},
        {kNewYork, {earlier}, "Sun, 2 Nov 2008 01:00:00", "1225602000", ""},
        {kNewYork, {later}, "Sun, 2 Nov 2008 01:00:00", "1225605600", ""},
        {kNewYork, {later}, "Sun, 2 Nov 2008 01:59:59", "1225609199", ""},
        {kNewYork, {earlier}, "Sun, 2 Nov 2008 01:59:59", "1225605599", ""},
        {kNewYork, {earlier}, "Sun, 2 Nov 2008 02:00:00", "1225609200", ""},
        {kNewYork,
         {reject},
         "Sun, 2 Nov 2008 01:30:00",
         "",
         "occurs twice in this zone (clocks went back 1 hour); --disambiguation=earlier or later picks one"},
        // A name the zone gives the wall time picks its offset, whatever the rule.
        {kNewYork, {reject}, "Sun, 2 Nov 2008 01:30:00 EST", "1225607400", ""},
        {kNewYork, {reject}, "Sun, 2 Nov 2008 01:30:00 EDT", "1225603800", ""},
        {kNewYork, {reject}, "Sun, 9 Mar 2008 01:59:59", "1205045999", ""},
        {kNewYork, {}, "Sun, 9 Mar 2008 02:00:00", "1205046000", ""},
        {kNewYork, {}, "Sun, 9 Mar 2008 02:30:00", "1205047800", ""},
        {kNewYork, {later}, "Sun, 9 Mar 2008 02:30:00", "1205047800", ""},
        {kNewYork, {earlier}, "Sun, 9 Mar 2008 02:30:00", "1205044200", ""},
        {kNewYork,
         {reject},
         "Sun, 9 Mar 2008 02:30:00",
         "",
         "does not exist in this zone (clocks went forward 1 hour)"},
        {kNewYork, {reject}, "Sun, 9 Mar 2008 03:00:00", "1205046000", ""},
        // A date with its own offset needs no rule.
        {kNewYork, {reject}, "Sun, 9 Mar 2008 02:30:00 -0500", "1205047800", ""},
    });
}

TEST(ToSeconds, DateOrderAndDateFormat) {
    const std::u16string dmy = u"--date-order=dmy";
    expectEach({
        {"UTC", {dmy}, "03/04/2017 10:11:12", "1491214272", ""},
        {"UTC", {u"--date-order", u"mdy"}, "03/04/2017 10:11:12", "1488622272", ""},
        {"UTC", {u"--date-order=ymd"}, "17.03.04 10:11", "1488622260", ""},
        // Two-digit years are 1969 to 2068.
        {"UTC", {dmy}, "31/12/68 20:00:00", "3124209600", ""},
        {"UTC", {dmy}, "01/01/69 00:00:00", "-31536000", ""},
        {"UTC", {dmy}, "3-4-17 10:11:12 +0200", "1491207072", ""},
        {kNewYork, {u"--date-format", u"%-m/%-d/%Y %-I:%M:%S %p"}, "3/10/2024 1:59:59 AM", "1710053999", ""},
        {kNewYork, {u"--date-format=%-m/%-d/%Y %-I:%M:%S %p"}, "3/10/2024 3:00:00 AM", "1710054000", ""},
        {kNewYork,
         {u"--date-format=%-m/%-d/%Y %-I:%M:%S %p", u"--disambiguation=reject"},
         "3/10/2024 2:00:00 AM",
         "",
         "does not exist in this zone (clocks went forward 1 hour)"},
        {"UTC", {u"--date-format=%d.%m.%Y %H.%M"}, "18.10.2015 18.01", "1445191260", ""},
    });
    // Both go with --to-seconds now, and still not alone; --year and
    // --from-zone still go with --dates only.
    struct Refused {
        std::vector<std::u16string> args;
        std::string message;
    };
    const Refused refused[] = {
        {{u"--date-order=dmy", u"1"}, "--date-order goes with --in-text --dates or --to-seconds only"},
        {{u"--iso", u"--date-format=%d.%m.%Y %H.%M", u"1"},
         "--date-format goes with --in-text --dates or --to-seconds only"},
        {{u"--to-seconds", u"--year=2016", u"Jun 14 15:16:01"}, "--year goes with --in-text --dates only"},
        {{u"--to-seconds", u"--from-zone=UTC", u"--date-order=dmy", u"x"},
         "--from-zone goes with --in-text --dates only"},
        {{u"--to-seconds", u"--date-format=%H:%M", u"x"},
         "--date-format '%H:%M' has no month (%m, %b or %B) and no day (%d, %e or %j): a date needs its "
         "month, "
         "day and hour to name an instant"},
    };
    for (const Refused& r : refused) {
        const Outcome run = test::runWith(r.args);
        EXPECT_EQ(run.status, 2) << r.message;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "kelvane-convert: " + r.message);
    }
}

// A date without a year takes the year that puts it at most a day after
// now in the zone (Kiritimati is 14 hours ahead of UTC).
TEST(ToSeconds, AYearlessDateIsAtMostADayAfterNow) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (const auto& [zone, offset] :
         {std::pair{std::string("UTC"), 0}, std::pair{std::string("Pacific/Kiritimati"), 14 * 3600}}) {
        const std::int64_t now = std::time(nullptr) + offset;
        for (const std::int64_t shift :
             {std::int64_t{0}, std::int64_t{86400 - 60}, std::int64_t{86400 + 60}}) {
            const std::int64_t wall = now + shift, days = wall / 86400, second = wall % 86400;
            const CivilDay d = civilFromDays(days);
            if (d.month == 2 && d.day == 29 && shift > 86400) {
                continue;  // the year before has no February 29
            }
            char text[64];
            std::snprintf(text, sizeof text, "%s %2d %02d:%02d:%02d", kMonths[d.month - 1], d.day,
                          static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60),
                          static_cast<int>(second % 60));
            const std::int64_t year = shift > 86400 ? d.year - 1 : d.year;
            const std::int64_t expected = daysFromCivil(year, d.month, d.day) * 86400 + second - offset;
            const Outcome run = test::runWith({u"--to-seconds", u"--zone", u16(zone), u16(text)});
            EXPECT_EQ(run.out, std::to_string(expected) + "\n") << text << " in " << zone;
        }
    }
}

// now is the system's clock: bracketed by two reads of it around the run.
TEST(ToSeconds, NowIsTheClock) {
    struct NowCase {
        std::vector<std::u16string> args;
        std::int64_t less;  // the epoch's start, in Unix seconds
    };
    const NowCase cases[] = {
        {{u"--to-seconds", u"now"}, 0},
        {{u"--to-seconds", u"--zone", u"America/New_York", u" now\t"}, 0},
        {{u"--to-seconds", u"--epoch=cocoa", u"now"}, 978307200},
        {{u"--to-seconds", u"--epoch=ntp", u"--zone", u"UTC", u"now"}, -2208988800},
    };
    for (const NowCase& c : cases) {
        const std::int64_t before = std::time(nullptr);
        const Outcome run = test::runWith(c.args);
        const std::int64_t after = std::time(nullptr);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_FALSE(run.out.empty());
        EXPECT_EQ(run.out.back(), '\n');
        const std::int64_t count = std::stoll(run.out);
        EXPECT_EQ(std::to_string(count) + "\n", run.out);  // whole seconds
        EXPECT_GE(count + c.less, before);
        EXPECT_LE(count + c.less, after);
    }
    // From standard input too, each line read anew.
    const std::int64_t before = std::time(nullptr);
    const Outcome lines = test::runWith({u"--to-seconds"}, "now\nnow\n");
    const std::int64_t after = std::time(nullptr);
    const std::size_t lf = lines.out.find('\n');
    ASSERT_NE(lf, std::string::npos);
    for (const std::string& line :
         {lines.out.substr(0, lf), lines.out.substr(lf + 1, lines.out.size() - lf - 2)}) {
        EXPECT_GE(std::stoll(line), before);
        EXPECT_LE(std::stoll(line), after);
    }
    // So written only.
    expectEach({
        {"UTC", {}, "NOW", "", kNotDate},
        {"UTC", {}, "Now", "", kNotDate},
        {"UTC", {}, "now now", "", kNotDate},
        {"UTC", {}, "nowx", "", kNotDate},
    });
}

// --epoch gives a found date's count in that epoch, as it gives the same
// instant written in ISO 8601.
TEST(ToSeconds, OtherEpochsOfAFoundDate) {
    struct Pair {
        std::string zone, epoch, found, iso;
    };
    const Pair pairs[] = {
        {kBerlin, "cocoa", "2017-07-11 16:28:13,25 +0200", "2017-07-11T16:28:13.25+02:00"},
        {kBerlin, "filetime", "10/Oct/2000:13:55:36 -0700", "2000-10-10T13:55:36-07:00"},
        {kBerlin, "excel", "Tue, 11 Jul 2017 12:00:00", "2017-07-11T12:00:00"},
        // A day count of a date with its own offset is of its wall time in the zone.
        {kBerlin, "excel", "Tue, 11 Jul 2017 10:00:00 GMT", "2017-07-11T12:00:00"},
        {kBerlin, "ole", "Jul 11 10:00:00 2017 Europe/London", "2017-07-11T11:00:00"},
    };
    for (const Pair& p : pairs) {
        const std::vector<std::u16string> args{u"--to-seconds", u"--zone", u16(p.zone),
                                               u16("--epoch=" + p.epoch)};
        std::vector<std::u16string> found = args, iso = args;
        found.push_back(u16(p.found));
        iso.push_back(u16(p.iso));
        const Outcome a = test::runWith(found), b = test::runWith(iso);
        EXPECT_EQ(a.status, 0) << p.found << ": " << a.err;
        EXPECT_NE(a.out, "\n") << p.found;
        EXPECT_EQ(a.out, b.out) << p.found;
    }
    EXPECT_EQ(test::runWith({u"--to-seconds", u"--epoch=cocoa", u"1 Jan 2001 00:00:00 GMT"}).out, "0\n");
}

// --since and --until read a date as --to-seconds reads it, in the zone.
TEST(ToSeconds, BoundsReadEveryDate) {
    const std::string input = "a 1203989999 b 1203990000 c 1204070399 d 1204070400\n";
    const std::string expected =
        "a 1203989999 b 2008-02-26T01:40:00+00:00 c 2008-02-26T23:59:59+00:00 d 1204070400\n";
    for (const auto& [since, until] :
         {std::pair{u"Tue, 26 Feb 2008 01:40:00 +0000", u"Wed, 27 Feb 2008 00:00:00 GMT"},
          std::pair{u"Tue, 26 Feb 2008 10:40:00 +0900", u"Wed, 27 Feb 2008 09:00:00 +0900"},
          std::pair{u"Tue, 26 Feb 2008 01:40:00", u"2008-02-27"}}) {
        const Outcome run =
            test::runWith({u"--in-text", u"--zone", u"UTC", u"--since", since, u"--until", until}, input);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, expected) << std::string(since, since + std::char_traits<char16_t>::length(since));
    }
    // In the zone, as --to-seconds reads it, and with a --date-format of --dates.
    EXPECT_EQ(test::runWith({u"--in-text", u"--zone", u"Asia/Tokyo", u"--since", u"Feb 26 10:40:00 2008",
                             u"--until", u"27.02.2008 09.00", u"--dates", u"--date-format=%d.%m.%Y %H.%M"},
                            input)
                  .out,
              "a 1203989999 b 2008-02-26T10:40:00+09:00 c 2008-02-27T08:59:59+09:00 d 1204070400\n");
    struct Refused {
        std::u16string bound;
        std::string message;
    };
    const Refused refused[] = {
        {u"--since=Mon, 26 Feb 2008 01:40:00 +0000",
         "--since 'Mon, 26 Feb 2008 01:40:00 +0000' names a Monday, but 2008-02-26 is a Tuesday"},
        {u"--until=26 Feb 2008 01:40:00 CEST",
         "--until '26 Feb 2008 01:40:00 CEST' names the zone CEST, which UTC (--zone) does not call that "
         "time"},
        {u"--since=x 26 Feb 2008 01:40:00 +0000",
         "--since 'x 26 Feb 2008 01:40:00 +0000' is not a date and time"},
    };
    for (const Refused& r : refused) {
        const Outcome run = test::runWith({u"--in-text", u"--zone", u"UTC", r.bound}, input);
        EXPECT_EQ(run.status, 2) << r.message;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "kelvane-convert: " + r.message);
    }
}

}  // namespace
}  // namespace kelvane
