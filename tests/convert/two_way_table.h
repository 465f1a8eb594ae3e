// Cases of both directions by zone: ISO 8601 lines of seconds texts, and the
// seconds of local dates and times. A zone's rows run in the process whose
// TZ names it.
#pragma once

#include <cstdint>
#include <string_view>

#include "time/instant.h"
#include "convert/timestamp.h"
#include "time/wall_time.h"

namespace kelvane::test {

// Holds constant rows for two conversions, seconds text to ISO 8601 line and date text back to
// seconds, each with its own row type and table. A row gives the input, the choices made for it
// and the exact text expected; an empty expected text means that the conversion must refuse.
// Members at the end have defaults for the common case, so plain rows stop early. The short
// constants spell enum values inside the rows and must be declared before the table that uses
// them. The directions meet: in JST-9, 1203990000.7 and 2008-02-26T10:40:00.7 name the same
// instant.
struct IsoCase {
    // The value of TZ under which the row holds. In the POSIX form the sign counts westward, so
    // "JST-9" lies nine hours east and prints +09:00, while "EST5EDT" is five hours west in
    // winter. The same text gives different lines by zone: "0" is 09:00 on 1 January 1970 in
    // JST-9, but 19:00 on the day before in EST5EDT.
    std::string_view zone;
    // Read more strictly than by parseWholeSeconds and parseRealSeconds: apart from space around
    // it, the whole text must be a plain decimal number. " +5.\r" passes, but "1e3", " 12abc" and
    // fullwidth digits have no ISO form, where the lenient readings would still return the leading
    // part or zero.
    std::u16string_view text;
    // Decides what becomes of digits finer than the precision: false cuts toward the past, true
    // rounds toward the future. For -1.0005 that gives 08:59:58.999 or 08:59:59.000 in JST-9. The
    // decimal is used exactly, so .7 stays .700 both ways, although the double nearest
    // 1203990000.7 rounds up to 701 milliseconds.
    bool ceil;
    // What one step of the number stands for; it shifts the decimal point before anything is
    // rounded. As milliseconds, 1700000000.5 is 1700000.0005 seconds, and the half millisecond is
    // cut off in the expected line.
    Unit unit;
    // Besides texts that are no number, this covers instants whose local year leaves 0001 to 9999.
    // The limit moves with the offset: the first refused second is 253402268400 in JST-9 and
    // 253402300800 in UTC0, 32400 seconds or nine hours apart. Rounding up can cross it as well,
    // as the row ending in .9999999991 shows.
    std::string_view iso;  // empty: no ISO form
    // Before 1970 or after 3000: the Windows run-time's zone has no answer.
    bool beyondWindows = false;
    // Number of decimals in the line, none for seconds. As it comes last, a row that sets it must
    // also write out beyondWindows, hence the bare false in some rows. With 1700000000123456789
    // nanoseconds, cutting to milliseconds gives :20.123, while rounding up to seconds gives :21
    // with no fraction.
    Precision precision = Precision::milliseconds;
};

// Constants at namespace scope are internal to each source that includes this header, while the
// inline tables are one object for the whole program.
constexpr Unit s = Unit::seconds, ms = Unit::milliseconds, us = Unit::microseconds, ns = Unit::nanoseconds;
constexpr bool beyond = true;
// Milliseconds have no short name because they are the default of the member.
constexpr Precision inSeconds = Precision::seconds, inMicroseconds = Precision::microseconds,
                    inNanoseconds = Precision::nanoseconds;

// clang-format off
inline constexpr IsoCase kIsoCases[] = {
    {"JST-9", u"1203990000.7", false, s, "2008-02-26T10:40:00.700+09:00"},
    // Exact: .7 is 700 ms whichever way it is rounded.
    {"JST-9", u"1203990000.7", true, s, "2008-02-26T10:40:00.700+09:00"},
    {"JST-9", u"1203990000.7001", true, s, "2008-02-26T10:40:00.701+09:00"},
    {"JST-9", u"1203990000.123", false, s, "2008-02-26T10:40:00.123+09:00"},
    {"JST-9", u"1203990000.05", false, s, "2008-02-26T10:40:00.050+09:00"},
    {"JST-9", u"1203990000.9999", false, s, "2008-02-26T10:40:00.999+09:00"},
    // Rounded up past .999: the next second.
    {"JST-9", u"1203990000.9999", true, s, "2008-02-26T10:40:01.000+09:00"},
    {"JST-9", u"2147483647.9991", true, s, "2038-01-19T12:14:08.000+09:00"},
    {"JST-9", u"0", false, s, "1970-01-01T09:00:00.000+09:00"},
    {"JST-9", u" +5.\r", false, s, "1970-01-01T09:00:05.000+09:00"},
    {"JST-9", u"\u00A0.5\u3000", false, s, "1970-01-01T09:00:00.500+09:00"},
    {"JST-9", u"99999999999", false, s, "5138-11-16T18:46:39.000+09:00", beyond},
    // Before 1970, cut toward the past; rounded up toward the future.
    {"JST-9", u"-0.0001", false, s, "1970-01-01T08:59:59.999+09:00", beyond},
    {"JST-9", u"-0.0001", true, s, "1970-01-01T09:00:00.000+09:00"},
    {"JST-9", u"-1", false, s, "1970-01-01T08:59:59.000+09:00", beyond},
    {"JST-9", u"-5.25", false, s, "1970-01-01T08:59:54.750+09:00", beyond},
    {"JST-9", u"-1.0005", false, s, "1970-01-01T08:59:58.999+09:00", beyond},
    {"JST-9", u"-1.0005", true, s, "1970-01-01T08:59:59.000+09:00", beyond},
    // The years 0001 to 9999 of local time, ±1.
    {"JST-9", u"-62135629200", false, s, "0001-01-01T00:00:00.000+09:00", beyond},
    {"JST-9", u"-62135629201", false, s, "", beyond},
    {"JST-9", u"253402268399.999999999", false, s, "9999-12-31T23:59:59.999999999+09:00", beyond, inNanoseconds},
    {"JST-9", u"253402268399.9999999991", true, s, "", beyond, inNanoseconds},
    {"JST-9", u"253402268400", false, s, "", beyond},
    // No number.
    {"JST-9", u"", false, s, ""},
    {"JST-9", u"abc", false, s, ""},
    {"JST-9", u"1,5", false, s, ""},
    {"JST-9", u" 12abc", false, s, ""},
    {"JST-9", u"1e3", false, s, ""},
    {"JST-9", u".", false, s, ""},
    {"JST-9", u"--1", false, s, ""},
    {"JST-9", u"1.2.3", false, s, ""},
    {"JST-9", u"\uFF11\uFF12\uFF13.5", false, s, ""},
    {"JST-9", u"1e400", false, s, ""},
    {"JST-9", u"99999999999999999999", false, s, ""},
    // Units move the point exactly.
    {"JST-9", u"1700000000123", false, ms, "2023-11-15T07:13:20.123+09:00"},
    {"JST-9", u"1700000000999", true, ms, "2023-11-15T07:13:20.999+09:00"},
    {"JST-9", u"1700000000123456", false, us, "2023-11-15T07:13:20.123+09:00"},
    {"JST-9", u"1700000000123456", false, us, "2023-11-15T07:13:20.123456+09:00", false, inMicroseconds},
    {"JST-9", u"1700000000123456789", false, ns, "2023-11-15T07:13:20.123+09:00"},
    {"JST-9", u"1700000000123456789", false, ns, "2023-11-15T07:13:20.123456789+09:00", false, inNanoseconds},
    {"JST-9", u"1700000000123456789", true, ns, "2023-11-15T07:13:21+09:00", false, inSeconds},
    {"JST-9", u"1700000000.5", false, ms, "1970-01-21T01:13:20.000+09:00"},
    {"JST-9", u"2147483647999", false, ms, "2038-01-19T12:14:07.999+09:00"},
    {"JST-9", u"-999", false, ms, "1970-01-01T08:59:59.001+09:00", beyond},
    {"JST-9", u"-1500", false, ms, "1970-01-01T08:59:58.500+09:00", beyond},
    {"JST-9", u"253402268399999999999", false, ns, "9999-12-31T23:59:59.999+09:00", beyond},
    {"JST-9", u"253402268400000000000", false, ns, "", beyond},
    {"UTC0", u"1203990000.5", false, s, "2008-02-26T01:40:00.500+00:00"},
    {"UTC0", u"0", false, s, "1970-01-01T00:00:00.000+00:00"},
    {"UTC0", u"4102444800", false, s, "2100-01-01T00:00:00.000+00:00"},
    {"UTC0", u"32535215999.999", false, s, "3000-12-31T23:59:59.999+00:00"},
    {"UTC0", u"32535216000", false, s, "3001-01-01T00:00:00.000+00:00", beyond},
    {"UTC0", u"-0.001", false, s, "1969-12-31T23:59:59.999+00:00", beyond},
    {"UTC0", u"-62135596800", false, s, "0001-01-01T00:00:00+00:00", beyond, inSeconds},
    {"UTC0", u"-62135596801", false, s, "", beyond},
    {"UTC0", u"253402300799.999999999", false, s, "9999-12-31T23:59:59.999999999+00:00", beyond, inNanoseconds},
    {"UTC0", u"253402300800", false, s, "", beyond},
    {"EST5EDT", u"1205045999.5", false, s, "2008-03-09T01:59:59.500-05:00"},
    {"EST5EDT", u"1205046000", false, s, "2008-03-09T03:00:00.000-04:00"},
    {"EST5EDT", u"1225605599", false, s, "2008-11-02T01:59:59.000-04:00"},
    {"EST5EDT", u"1225605600", false, s, "2008-11-02T01:00:00.000-05:00"},
    {"EST5EDT", u"0", false, s, "1969-12-31T19:00:00.000-05:00"},
    {"Australia/Lord_Howe", u"1207407599", false, s, "2008-04-06T01:59:59.000+11:00"},
    {"Australia/Lord_Howe", u"1207407600", false, s, "2008-04-06T01:30:00.000+10:30"},
    {"America/New_York", u"1203990000.7", false, s, "2008-02-25T20:40:00.700-05:00"},
    {"America/New_York", u"1216123200", false, s, "2008-07-15T08:00:00.000-04:00"},
    {"Europe/London", u"1224982799", false, s, "2008-10-26T01:59:59.000+01:00"},
    {"Europe/London", u"1224982800", false, s, "2008-10-26T01:00:00.000+00:00"},
    {"Europe/Dublin", u"1214910000", false, s, "2008-07-01T12:00:00.000+01:00"},
    {"Europe/Dublin", u"1224982800", false, s, "2008-10-26T01:00:00.000+00:00"},
    {"Pacific/Apia", u"1325239199", false, s, "2011-12-29T23:59:59.000-10:00"},
    {"Pacific/Apia", u"1325239200", false, s, "2011-12-31T00:00:00.000+14:00"},
    {"America/Sao_Paulo", u"1541300399", false, s, "2018-11-03T23:59:59.000-03:00"},
    {"America/Sao_Paulo", u"1541300400", false, s, "2018-11-04T01:00:00.000-02:00"},
    {"Africa/Monrovia", u"0", false, s, "1969-12-31T23:15:30.000-00:44:30"},
    {"Africa/Monrovia", u"63593069", false, s, "1972-01-06T23:59:59.000-00:44:30"},
    {"Africa/Monrovia", u"63593070", false, s, "1972-01-07T00:44:30.000+00:00"},
};
// clang-format on

struct ToSecondsCase {
    // Matters for texts without an offset. A row whose text ends in Z or in an offset gives the
    // same seconds under any zone, so 2008-02-25T20:40:00-05:00 is 1203990000 even in a JST-9 row.
    std::string_view zone;
    // Either a line as formatConversionResult lays it out or an ISO 8601 date with or without a
    // time. The digits after the point mean different things: in the result line they count
    // milliseconds, so ".  5" is .005 and "7.1000" carries into the next second, while in ISO text
    // ".7" is a decimal fraction. A date alone means midnight: 2008-02-26 is 38400 seconds, or
    // 10:40 hours, before the 10:40 row.
    std::u16string_view text;
    // Takes effect when clocks change. A repeated time has two answers: 01:30 on 2008-11-02 in
    // EST5EDT is 1225603800 or 1225607400. A skipped one, 02:30 on 2008-03-09, is moved by the
    // gap's length: the later answer 1205047800 is 03:30 summer time, the earlier 1205044200 is
    // 01:30 winter time. Compatible picks the earlier answer of a repeated time and the later of a
    // skipped one.
    Disambiguation disambiguation;
    // Compared as text, because the number of decimals is part of the result: .7 stays .7 and .700
    // stays .700. Before 1970 the sign covers the entire decimal, so a quarter second past
    // 23:59:59 on 1969-12-31 in UTC is -0.75, not -1.25.
    std::string_view seconds;  // empty: the failure below
    // Stays none wherever seconds are given, even if the time was skipped or repeated and a choice
    // resolved it. Those two failures appear in rows with reject; outOfRange concerns the year and
    // comes up whatever the disambiguation.
    WallTimeFailure failure = WallTimeFailure::none;
    // In seconds, and set also when the conversion succeeds, so a resolved time can still be told
    // from a plain one. The lengths aren't all an hour: 1800 at Lord Howe, 2670 for Monrovia's 44
    // min 30 s, and 86400 for the day Apia left out. The edges are exact: 01:59:59 and 03:00
    // around the EST5EDT gap have 0.
    std::int32_t change = 0;  // > 0 a gap's length, < 0 a fold's
    // Where the Windows run-time's zone has no answer: no seconds, this failure.
    WallTimeFailure onWindows = WallTimeFailure::none;
};

// Reject fails only for skipped or repeated times; other rows use it to show that a time just
// outside a change is unique, such as 00:59:59 and 02:00 around the repeated hour of 2008-11-02.
constexpr auto compatible = Disambiguation::compatible, earlier = Disambiguation::earlier,
               later = Disambiguation::later, reject = Disambiguation::reject;
// The two Cover values stand in the onWindows column alone. They mark local times before
// 1970-01-01T00:00:00Z or from second 32535216000 on; texts with an offset of their own carry no
// such mark, as no zone is looked up for them. The short none fills the failure column in rows
// that go on to name a Windows failure.
constexpr auto skipped = WallTimeFailure::skipped, repeated = WallTimeFailure::repeated,
               outOfRange = WallTimeFailure::outOfRange, none = WallTimeFailure::none,
               beforeCover = WallTimeFailure::beforeCover, afterCover = WallTimeFailure::afterCover;

// clang-format off
inline constexpr ToSecondsCase kToSecondsCases[] = {
    // The result line goes back, milliseconds as three digits.
    {"JST-9", u"2008- 2-26, 10:40: 0.700", compatible, "1203990000.700"},
    {"JST-9", u"2008- 2-26, 10:40: 0.  5", compatible, "1203990000.005"},
    {"JST-9", u"2008- 2-26, 10:40: 0. 49", compatible, "1203990000.049"},
    {"JST-9", u"1970- 1- 1,  9: 0: 0.  0", compatible, "0.000"},
    {"JST-9", u"2038- 1-19, 12:14: 7.999", compatible, "2147483647.999"},
    {"JST-9", u"2038- 1-19, 12:14: 7.1000", compatible, "2147483648.000"},
    {"JST-9", u" \t2008- 2-26, 10:40: 0.700\r", compatible, "1203990000.700"},
    // ISO 8601, the fraction as written.
    {"JST-9", u"2008-02-26", compatible, "1203951600"},
    {"JST-9", u"2008-02-26T10:40", compatible, "1203990000"},
    {"JST-9", u"2008-02-26 10:40:00", compatible, "1203990000"},
    {"JST-9", u"2008-02-26T10:40:00.7", compatible, "1203990000.7"},
    {"JST-9", u"2008-02-26T10:40:00.700", compatible, "1203990000.700"},
    {"JST-9", u"2008-02-26T10:40:00.123456789", compatible, "1203990000.123456789"},
    {"JST-9", u"2008-02-29T00:00", compatible, "1204210800"},
    {"JST-9", u"2000-02-29", compatible, "951750000"},
    {"JST-9", u"  2008-02-26T10:40  ", compatible, "1203990000"},
    // An offset of its own: the zone is not asked.
    {"JST-9", u"1970-01-01T09:00:00.25+09:00", compatible, "0.25"},
    {"JST-9", u"2008-02-26T01:40:00Z", compatible, "1203990000"},
    {"JST-9", u"2008-02-26t01:40:00z", compatible, "1203990000"},
    {"JST-9", u"2008-02-25T20:40:00-05:00", compatible, "1203990000"},
    {"JST-9", u"2008-02-26T14:10:00.5+12:30", compatible, "1203990000.5"},
    {"JST-9", u"1970-01-01T00:00:00Z", compatible, "0"},
    {"JST-9", u"3000-12-31T23:59:59.999999999Z", compatible, "32535215999.999999999"},
    // Before 1970: the exact decimal.
    {"JST-9", u"1969-12-31T23:59:59.25Z", compatible, "-0.75"},
    {"JST-9", u"1969-12-31T23:59:59.000Z", compatible, "-1.000"},
    {"JST-9", u"1969-12-31T23:59:58.999999999Z", compatible, "-1.000000001"},
    {"JST-9", u"1970-01-01T08:59:59.9", compatible, "-0.1", none, 0, beforeCover},
    {"JST-9", u"1970-01-01T09:00:00", compatible, "0"},
    // The years 0001 to 9999, ±1 second.
    {"JST-9", u"0001-01-01T00:00:00Z", compatible, "-62135596800"},
    {"JST-9", u"0001-01-01T09:00:00+09:00", compatible, "-62135596800"},
    {"JST-9", u"0001-01-01T00:00", compatible, "-62135629200", none, 0, beforeCover},
    {"JST-9", u"0000-12-31T23:59:59Z", compatible, "", outOfRange},
    {"JST-9", u"0000-01-01", compatible, "", outOfRange},
    {"JST-9", u"9999-12-31T23:59:59.999999999Z", compatible, "253402300799.999999999"},
    {"JST-9", u"9999-12-31T23:59:59", compatible, "253402268399", none, 0, afterCover},
    {"JST-9", u"3001-01-01T08:59:59", compatible, "32535215999"},
    {"JST-9", u"3001-01-01T09:00:00", compatible, "32535216000", none, 0, afterCover},
    {"JST-9", u"3001-01-01T00:00:00Z", compatible, "32535216000"},
    {"UTC0", u"2008-02-26T01:40:00.7", reject, "1203990000.7"},

    // US Eastern, the rules both run-time libraries know from 2007 on.
    {"EST5EDT", u"2008-01-15T07:00", compatible, "1200398400"},
    {"EST5EDT", u"2008-11-02 01:30", compatible, "1225603800", WallTimeFailure::none, -3600},
    {"EST5EDT", u"2008-11-02 01:30", earlier, "1225603800", WallTimeFailure::none, -3600},
    {"EST5EDT", u"2008-11-02 01:30", later, "1225607400", WallTimeFailure::none, -3600},
    {"EST5EDT", u"2008-11-02 01:30", reject, "", repeated, -3600},
    {"EST5EDT", u"2008-11-02 00:59:59", reject, "1225601999"},
    {"EST5EDT", u"2008-11-02 02:00", reject, "1225609200"},
    {"EST5EDT", u"2008-03-09T02:30", compatible, "1205047800", WallTimeFailure::none, 3600},
    {"EST5EDT", u"2008-03-09T02:30", earlier, "1205044200", WallTimeFailure::none, 3600},
    {"EST5EDT", u"2008-03-09T02:30", later, "1205047800", WallTimeFailure::none, 3600},
    {"EST5EDT", u"2008-03-09T02:30", reject, "", skipped, 3600},
    {"EST5EDT", u"2008-03-09T01:59:59", reject, "1205045999"},
    {"EST5EDT", u"2008-03-09T03:00", reject, "1205046000"},
    {"EST5EDT", u"2008- 2-26, 10:40: 0.700", compatible, "1204040400.700"},
    // The ends of the range, where the zone is asked a day beyond it.
    {"EST5EDT", u"1969-12-31T19:00:00", compatible, "0"},
    {"EST5EDT", u"1969-12-31T18:59:59", compatible, "-1", none, 0, beforeCover},
    {"EST5EDT", u"3000-12-31T18:59:59.5", compatible, "32535215999.5"},
    {"EST5EDT", u"3000-12-31T19:00:00", compatible, "32535216000", none, 0, afterCover},
    {"America/New_York", u"2008-11-02 01:30", earlier, "1225603800", WallTimeFailure::none, -3600},
    {"America/New_York", u"2008-11-02 01:30", later, "1225607400", WallTimeFailure::none, -3600},
    {"America/New_York", u"2008-03-09T02:30", compatible, "1205047800", WallTimeFailure::none, 3600},
    {"America/New_York", u"2008-03-09T02:30", earlier, "1205044200", WallTimeFailure::none, 3600},
    {"America/New_York", u"2008-07-15T08:00:00.5", compatible, "1216123200.5"},
    {"Europe/London", u"2008-10-26T01:30", compatible, "1224981000", WallTimeFailure::none, -3600},
    {"Europe/London", u"2008-10-26T01:30", later, "1224984600", WallTimeFailure::none, -3600},
    {"Europe/London", u"1972-10-29T02:30", later, "89173800", WallTimeFailure::none, -3600},
    {"Europe/London", u"2008-03-30T01:30", reject, "", skipped, 3600},
    // Thirty-minute changes.
    {"Australia/Lord_Howe", u"2008-04-06T01:45", earlier, "1207406700", WallTimeFailure::none, -1800},
    {"Australia/Lord_Howe", u"2008-04-06T01:45", later, "1207408500", WallTimeFailure::none, -1800},
    {"Australia/Lord_Howe", u"2008-04-06T01:45", reject, "", repeated, -1800},
    {"Australia/Lord_Howe", u"2008-10-05T02:15", compatible, "1223135100", WallTimeFailure::none, 1800},
    {"Australia/Lord_Howe", u"2008-10-05T02:15", earlier, "1223133300", WallTimeFailure::none, 1800},
    {"Australia/Lord_Howe", u"2008-10-05T02:15", reject, "", skipped, 1800},
    // A skipped calendar day.
    {"Pacific/Apia", u"2011-12-30T12:00:00", compatible, "1325282400", WallTimeFailure::none, 86400},
    {"Pacific/Apia", u"2011-12-30T12:00:00", later, "1325282400", WallTimeFailure::none, 86400},
    {"Pacific/Apia", u"2011-12-30T12:00:00", earlier, "1325196000", WallTimeFailure::none, 86400},
    {"Pacific/Apia", u"2011-12-30T12:00:00", reject, "", skipped, 86400},
    {"Pacific/Apia", u"2011-12-30", compatible, "1325239200", WallTimeFailure::none, 86400},
    {"Pacific/Apia", u"2011-12-29T23:59:59", reject, "1325239199"},
    {"Pacific/Apia", u"2011-12-31T00:00", reject, "1325239200"},
    // Changes at midnight: a date alone falls in the gap.
    {"America/Sao_Paulo", u"2018-11-04", compatible, "1541300400", WallTimeFailure::none, 3600},
    {"America/Sao_Paulo", u"2018-11-04", earlier, "1541296800", WallTimeFailure::none, 3600},
    {"America/Sao_Paulo", u"2018-11-04", reject, "", skipped, 3600},
    {"America/Sao_Paulo", u"2019-02-16T23:30", earlier, "1550367000", WallTimeFailure::none, -3600},
    {"America/Sao_Paulo", u"2019-02-16T23:30", later, "1550370600", WallTimeFailure::none, -3600},
    // Summer is the zone's standard time and winter a negative saving.
    {"Europe/Dublin", u"2008-10-26T01:30", earlier, "1224981000", WallTimeFailure::none, -3600},
    {"Europe/Dublin", u"2008-10-26T01:30", later, "1224984600", WallTimeFailure::none, -3600},
    {"Europe/Dublin", u"2008-03-30T01:30", compatible, "1206840600", WallTimeFailure::none, 3600},
    {"Europe/Dublin", u"2008-03-30T01:30", earlier, "1206837000", WallTimeFailure::none, 3600},
    {"Europe/Dublin", u"2008-07-01T12:00", reject, "1214910000"},
    // An offset with seconds, as --iso writes it, and a gap of 44 min 30 s.
    {"Africa/Monrovia", u"1972-01-06T23:59:59-00:44:30", reject, "63593069"},
    {"Africa/Monrovia", u"1972-01-06T23:59:59", reject, "63593069"},
    {"Africa/Monrovia", u"1972-01-07T00:30", compatible, "63594870", WallTimeFailure::none, 2670},
    {"Africa/Monrovia", u"1972-01-07T00:30", reject, "", skipped, 2670},
    {"Africa/Monrovia", u"1972-01-07T00:44:30", reject, "63593070"},
};
// clang-format on

}  // namespace kelvane::test
