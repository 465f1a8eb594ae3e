// kelvane-convert's options: one table of options, read as GNU's getopt_long
// reads its options. The reading, the rules between options, --help and
// the completion scripts all come from it.
#include "options.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>
#include <string_view>

#include "time/shown.h"
#include "utf8.h"

namespace kelvane {

const char* const kTryHelp = "Try 'kelvane-convert --help' for more information.\n";

namespace {

// A value's name and what it stands for: the one list a lookup, a
// message and a completion take.
template <typename T>
struct Named {
    std::string_view name;
    T value;
};
constexpr Named<Unit> kUnits[] = {
    {"s", Unit::seconds}, {"ms", Unit::milliseconds}, {"us", Unit::microseconds}, {"ns", Unit::nanoseconds}};
constexpr Named<Precision> kPrecisions[] = {{"s", Precision::seconds},
                                            {"ms", Precision::milliseconds},
                                            {"us", Precision::microseconds},
                                            {"ns", Precision::nanoseconds}};
constexpr Named<DateOrder> kDateOrders[] = {
    {"dmy", DateOrder::dmy}, {"mdy", DateOrder::mdy}, {"ymd", DateOrder::ymd}};
constexpr Named<Disambiguation> kDisambiguations[] = {{"compatible", Disambiguation::compatible},
                                                      {"earlier", Disambiguation::earlier},
                                                      {"later", Disambiguation::later},
                                                      {"reject", Disambiguation::reject}};
constexpr Named<ZoneList> kZoneLists[] = {{"iana", ZoneList::iana}, {"windows", ZoneList::windows}};
constexpr std::string_view kIdKinds[] = {"uuid", "ulid", "objectid", "twitter", "discord", "snowflake="};
constexpr std::string_view kGenerated[] = {"complete-bash", "complete-zsh", "complete-powershell"};

template <typename T, std::size_t N>
constexpr std::array<std::string_view, N> namesOf(const Named<T> (&named)[N]) {
    std::array<std::string_view, N> names{};
    for (std::size_t k = 0; k < N; ++k) {
        names[k] = named[k].name;
    }
    return names;
}
constexpr auto kUnitNames = namesOf(kUnits);
constexpr auto kPrecisionNames = namesOf(kPrecisions);
constexpr auto kDateOrderNames = namesOf(kDateOrders);
constexpr auto kDisambiguationNames = namesOf(kDisambiguations);
constexpr auto kZoneListNames = namesOf(kZoneLists);

// "s, ms, us or ns"
std::string listed(std::span<const std::string_view> names) {
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k) {
        text.append(k == 0 ? "" : k + 1 == names.size() ? " or " : ", ").append(names[k]);
    }
    return text;
}

// The epochs' names as the messages list them: without the aliases.
std::string epochsListed() {
    std::vector<std::string> names;
    for (const std::u16string_view name : epochNames(false)) {
        names.push_back(utf16AsUtf8(name));
    }
    std::vector<std::string_view> views(names.begin(), names.end());
    return listed(views);
}

// A value of a list, or the usage error naming the list.
template <typename T, std::size_t N>
bool lookUp(std::u16string_view value, const Named<T> (&named)[N], std::string_view what, T& out,
            std::string& error) {
    const std::string text = utf16AsUtf8(value);
    for (const Named<T>& entry : named) {
        if (text == entry.name) {
            out = entry.value;
            return true;
        }
    }
    error = "unknown " + std::string(what) + " '" + shownValue(value) + "' (" + listed(namesOf(named)) + ")";
    return false;
}

// 1 to `most` in ASCII digits, nothing else.
bool readNumber(std::u16string_view value, std::uint32_t most, std::uint32_t& out) {
    std::uint32_t n = 0;
    for (const char16_t c : value) {
        if (c < u'0' || c > u'9' || (n = 10 * n + (c - u'0')) > most) {
            return false;
        }
    }
    if (value.empty() || n == 0) {
        return false;
    }
    out = n;
    return true;
}

// --date-format's words for a shape that cannot be read back.
std::string whyNoDatePattern(std::u16string_view text, const DatePatternError& why) {
    const std::string shown = "--date-format '" + shownValue(text) + "'";
    switch (why.kind) {
        case DatePatternError::Kind::empty:
            return "--date-format is empty";
        case DatePatternError::Kind::notReadBack:
            return shown + ": '" + why.directive + "' is not a directive it reads back (" +
                   std::string(DatePattern::kDirectives) + ")";
        case DatePatternError::Kind::lacksFields:
        case DatePatternError::Kind::none:
            break;
    }
    // Each field it lacks, named: an instant needs all three.
    std::string lacks;
    for (const auto& [missing, name] :
         {std::pair{why.lacksMonth, "month (%m, %b or %B)"}, std::pair{why.lacksDay, "day (%d, %e or %j)"},
          std::pair{why.lacksHour, "hour (%H or %I)"}}) {
        if (missing) {
            lacks.append(lacks.empty() ? "" : " and no ").append(name);
        }
    }
    return shown + " has no " + lacks + ": a date needs its month, day and hour to name an instant";
}

enum class Section : std::uint8_t { mode, option, hidden };
// What a value completes to, beside its fixed choices.
enum class Completes : std::uint8_t { nothing, zone };

// What one option is: its spellings, its value, its words, what it goes
// with, the mode it asks for and how it is taken.
struct OptionRow {
    std::string_view name{};     // "--zone"; empty: a row of --help alone
    char letter = 0;             // 'h' for -h
    std::string_view value{};    // "Z"; empty: a flag
    bool valueOptional = false;  // --list-zones[=KIND]: the value only after '='
    Section section = Section::option;
    std::string_view help{};   // --help's lines, split at '\n'
    std::string_view brief{};  // a completion's few words
    std::span<const std::string_view> choices{};
    Completes completes = Completes::nothing;
    bool repeats = false;  // may be given more than once, each counted
    // The options one of which it goes with, else a usage error (the words
    // after "goes with" where the names alone would not say it).
    std::array<std::string_view, 3> needs{};
    std::string_view needsWords{};
    // The options that do not go with it, and why, after "does not go with".
    std::array<std::string_view, 6> notWith{};
    std::string_view notWithWhy{};
    // The mode it asks for: the highest rank of those given wins.
    int modeRank = 0;
    Mode mode = Mode::dialogLine;
    bool (*apply)(Options&, std::u16string_view value, std::string& error) = nullptr;
};

// Request::help and the like, from an option that asks for one.
struct Asked {
    Request request = Request::convert;
    std::string generate;
};
thread_local Asked* asked = nullptr;

bool ask(Request request) {
    if (asked->request == Request::convert) {
        asked->request = request;  // the first wins; a later usage error still counts
    }
    return true;
}

constexpr OptionRow kTable[] = {
    // Modes.
    {.name = "",
     .section = Section::mode,
     .help = "the line of Kelvane's dialog, by its rules: every text\n"
             "has a line, whole seconds saturate to 32 bits, the\n"
             "milliseconds come from the nearest double"},
    {.name = "--iso",
     .section = Section::mode,
     .help = "ISO 8601 with the local offset",
     .brief = "ISO 8601 with the local offset",
     .modeRank = 2,
     .mode = Mode::iso,
     .apply = [](Options& o, std::u16string_view, std::string&) { return o.iso = true; }},
    {.name = "--format",
     .value = "FMT",
     .section = Section::mode,
     .help = "the form of GNU date's +FORMAT, in the C locale: %Y %C\n"
             "%y %G %g %m %d %e %j %u %w %U %W %V %H %I %k %l %M %S\n"
             "%p %P %a %A %b %B %h %F %T %R %D %r %c %x %X %s %N\n"
             "(%1N to %9N) %z %:z %::z %:::z %Z %n %t %%, GNU's\n"
             "flags - _ 0 + ^ # (several: the last of - _ 0 +\n"
             "counts) and a width up to 4096; --iso is\n"
             "%Y-%m-%dT%H:%M:%S.%3N%:z",
     .brief = "the form of date +FORMAT",
     .notWith = {"--iso", "--precision"},
     .notWithWhy = ", which says the form",
     .modeRank = 3,
     .mode = Mode::format,
     .apply =
         [](Options& o, std::u16string_view value, std::string& error) {
             Format format;
             if (!Format::parse(utf16AsUtf8(value), format, error)) {
                 return false;
             }
             o.format = std::move(format);
             return true;
         }},
    {.name = "--in-text",
     .section = Section::mode,
     .help = "copy each line byte for byte, each epoch count in it\n"
             "replaced by its local date and time (ISO 8601 as\n"
             "precise as the count, or --format); a count is a run\n"
             "of digits that stands alone, its unit by its length\n"
             "(10 s, 13 ms, 16 us, 19 ns) unless --unit says",
     .brief = "replace each epoch count in a line by its date and time",
     .modeRank = 4,
     .mode = Mode::inText,
     .apply = [](Options&, std::u16string_view, std::string&) { return true; }},
    {.name = "--to-seconds",
     .section = Section::mode,
     .help = "local date and time (Kelvane's line, or ISO 8601 from\n"
             "YYYY-MM-DD to YYYY-MM-DDTHH:MM:SS.fffffffff, with an\n"
             "optional Z or +HH:MM used instead of the zone), or any\n"
             "date --dates reads, or now, to seconds",
     .brief = "local date and time to seconds",
     .notWith = {"--iso", "--ceil", "--unit", "--precision", "--format", "--in-text"},
     .modeRank = 5,
     .mode = Mode::toSeconds,
     .apply = [](Options&, std::u16string_view, std::string&) { return true; }},
    {.name = "--list-zones",
     .value = "KIND",
     .valueOptional = true,
     .section = Section::mode,
     .help = "the zone names --zone takes, one a line; with\n"
             "=windows, Windows' zone keys, each with its IANA zone",
     .brief = "the zone names --zone takes",
     .choices = kZoneListNames,
     .apply =
         [](Options& o, std::u16string_view value, std::string& error) {
             return (value.empty() || lookUp(value, kZoneLists, "zone list", o.zoneList, error)) &&
                    ask(Request::listZones);
         }},
    {.name = "--show-zone",
     .section = Section::mode,
     .help = "the zone the other modes would convert in and where it\n"
             "came from, then its offset and abbreviation now",
     .brief = "the zone the other modes would convert in",
     .apply = [](Options&, std::u16string_view, std::string&) { return ask(Request::showZone); }},
    // Options.
    {.name = "--ceil",
     .help = "round up to the digits printed instead of cutting them\n"
             "(a format's finest %N, its others cut from it)",
     .brief = "round up to the digits printed instead of cutting them",
     .apply = [](Options& o, std::u16string_view, std::string&) { return o.ceil = true; }},
    {.name = "--unit",
     .value = "U",
     .help = "the number counts s (the default), ms, us or ns",
     .brief = "what the number counts",
     .choices = kUnitNames,
     .modeRank = 1,
     .mode = Mode::exactLine,
     .apply =
         [](Options& o, std::u16string_view value, std::string& error) {
             Unit unit{};
             if (!lookUp(value, kUnits, "unit", unit, error)) {
                 return false;
             }
             o.unit = unit;
             return true;
         }},
    {.name = "--epoch",
     .value = "E",
     .help = "the number counts from another epoch, exactly, in its\n"
             "unit (--unit changes it for those that count seconds):\n"
             "unix: seconds since 1970-01-01T00:00:00Z (the default);\n"
             "filetime (ldap, ntfs): 100 ns since 1601-01-01T00:00Z,\n"
             "0 and 9223372036854775807 mean never: an error;\n"
             "ticks (dotnet): 100 ns since 0001-01-01T00:00:00Z,\n"
             ".NET's UtcTicks; webkit (chrome): us since 1601;\n"
             "cocoa (apple, mac-absolute): seconds since 2001;\n"
             "hfs: seconds since 1904; ntp: seconds since 1900, era\n"
             "0 (to 2036); gps: seconds of GPS time since\n"
             "1980-01-06, less the leap seconds of tzdata's\n"
             "leap-seconds.list; excel: days of Excel's 1900 date\n"
             "system (61 is 1900-03-01; 60, its 1900-02-29, and 0\n"
             "are errors); excel1904: days since 1904-01-01; ole:\n"
             "days since 1899-12-30 (OLE Automation). The day counts\n"
             "are wall times of the zone, resolved as --to-seconds\n"
             "resolves one. With --to-seconds, the count of that\n"
             "epoch",
     .brief = "the epoch the number counts from",
     .modeRank = 1,
     .mode = Mode::exactLine,
     .apply =
         [](Options& o, std::u16string_view value, std::string& error) {
             if (!epochByName(value, o.epoch)) {
                 error = "unknown epoch '" + shownValue(value) + "' (" + epochsListed() + ")";
                 return false;
             }
             return o.epochGiven = true;
         }},
    {.name = "--id",
     .value = "KIND",
     .help = "each text is an identifier; its time: uuid (versions\n"
             "1, 6 and 7), ulid, objectid (MongoDB), twitter,\n"
             "discord, snowflake=EPOCH_MS (a Snowflake ID of a\n"
             "service whose epoch is EPOCH_MS)",
     .brief = "the identifier whose time each text is",
     .choices = kIdKinds,
     .notWith = {"--epoch", "--unit", "--in-text", "--to-seconds"},
     .notWithWhy = ", which reads the identifier's own time",
     .modeRank = 1,
     .mode = Mode::exactLine,
     .apply =
         [](Options& o, std::u16string_view value, std::string& error) {
             IdChoice choice;
             if (!idByName(value, choice)) {
                 std::string names = listed(kIdKinds);
                 names.replace(names.find("snowflake="), 10, "snowflake=EPOCH_MS");
                 error = "unknown identifier '" + shownValue(value) + "' (" + names + ")";
                 return false;
             }
             o.id = choice;
             return true;
         }},
    {.name = "--since",
     .value = "T",
     .help = "with --in-text, a count before T stays as it is, with\n"
             "no message; T is a date, or a date and time, as read\n"
             "by --to-seconds, in the zone or with its offset; a\n"
             "count at T is converted",
     .brief = "with --in-text, a count before this date stays",
     .needs = {"--in-text"},
     .apply =
         [](Options& o, std::u16string_view value, std::string&) {
             o.since.emplace(value);
             return true;
         }},
    {.name = "--until",
     .value = "T",
     .help = "with --in-text, a count at T or later stays as it is:\n"
             "T itself is out, so that the bounds 2008-01-01 and\n"
             "2009-01-01 give the year 2008",
     .brief = "with --in-text, a count at this date or later stays",
     .needs = {"--in-text"},
     .apply =
         [](Options& o, std::u16string_view value, std::string&) {
             o.until.emplace(value);
             return true;
         }},
    {.name = "--merge",
     .help = "with --in-text, the files' records in the order of\n"
             "their instants, as one timeline: a record is a line\n"
             "with a date or count and the lines after it with none\n"
             "(a stack trace); ties go by the files' order, and a\n"
             "file's own records keep theirs",
     .brief = "with --in-text, the files' records merged by their instants",
     .needs = {"--in-text"},
     .apply = [](Options& o, std::u16string_view, std::string&) { return o.merge = true; }},
    {.name = "--with-filename",
     .letter = 'H',
     .help = "with --in-text, each line after its file's name and\n"
             "':', as grep -H writes it ('(standard input)' for -)",
     .brief = "with --in-text, each line after its file's name",
     .needs = {"--in-text"},
     .apply = [](Options& o, std::u16string_view, std::string&) { return o.withFilename = true; }},
    {.name = "--dates",
     .help = "with --in-text, the dates and times written for people\n"
             "too, anywhere in a line: ISO 8601\n"
             "(2015-10-18T18:01:47Z, 2015-10-18 18:01:47,978,\n"
             "2012/03/19 10:11:59, seconds\n"
             "optional, a fraction of 1 to 9 digits, then Z, +02:00,\n"
             "+0200, +02, +2:00, +200, +2, Java's [Zone], a zone\n"
             "name, mail's (NAME) or an IANA name such as\n"
             "Europe/Paris; the basic form 20270104T081554Z),\n"
             "syslog (Jun  4 15:16:01),\n"
             "ctime and date's (Sun Dec 04 04:47:44 2005, Thu Nov  5\n"
             "12:27:13 UTC 2015), Common Log Format\n"
             "(10/Oct/2000:13:55:36 -0700), RFC 5322 (Tue, 11 Jul\n"
             "2017 16:28:13 +0200), Java's (May 18, 2018 1:20:10\n"
             "PM; Monday, January 4, 2027 8:15:54 AM) and\n"
             "JavaScript's (Mon Jan 04 2027 08:15:54 GMT+0000\n"
             "(Coordinated Universal Time)), names in English in any\n"
             "case, short or long. Each keeps its own\n"
             "shape (the weekday worked out again, an offset in its\n"
             "notation, a zone named as the zone written in, a\n"
             "padding its digits hide as the log last showed it,\n"
             "seconds added where an offset has some) unless --iso\n"
             "or --format says; --iso's precision is the date's own.\n"
             "A date alone, a time alone or an impossible date stays\n"
             "as it is",
     .brief = "with --in-text, the dates written for people too",
     .needs = {"--in-text"},
     .apply = [](Options& o, std::u16string_view, std::string&) { return o.dates = true; }},
    {.name = "--from-zone",
     .value = "Z",
     .help = "with --dates, the zone a date without an offset is read\n"
             "in: every form --zone takes (the default: the zone the\n"
             "converter takes without --zone). A zone named after\n"
             "the date (Europe/Paris, EST5EDT) is read in instead; a\n"
             "zone name the zone gives that time (EST, EDT) picks\n"
             "that offset; RFC 5322's EST ... PDT, UTC, GMT and UT\n"
             "stand for theirs; any other, or a name and an offset\n"
             "that disagree, leaves the date as it is, with a\n"
             "message. Placed among files, it applies to the files\n"
             "after it",
     .brief = "with --dates, the zone a date without an offset is read in",
     .completes = Completes::zone,
     .needs = {"--dates"},
     .needsWords = "--in-text --dates",
     .apply =
         [](Options& o, std::u16string_view value, std::string&) {
             o.fromZone = utf16AsUtf8(value);
             return true;
         }},
    {.name = "--date-format",
     .value = "FMT",
     .help = "with --dates or --to-seconds, a shape of the user's,\n"
             "tried before the others, any number of times, in the\n"
             "directives of --format: %Y %y %m %d %H %I %M %S (%-m\n"
             "%-d %-H %-I %-M %-S: 1 or 2 digits) %e %j %b %B %a %A\n"
             "%p %z %Z %N (1 to 9 digits) %%; it needs a month, a day\n"
             "and an hour",
     .brief = "with --dates or --to-seconds, a shape of date of your own",
     .repeats = true,
     .needs = {"--dates", "--to-seconds"},
     .needsWords = "--in-text --dates or --to-seconds",
     .apply =
         [](Options& o, std::u16string_view value, std::string& error) {
             DatePattern pattern;
             DatePatternError why;
             if (!DatePattern::parse(utf16AsUtf8(value), pattern, why)) {
                 error = whyNoDatePattern(value, why);
                 return false;
             }
             o.datePatterns.push_back(std::move(pattern));
             return true;
         }},
    {.name = "--date-order",
     .value = "O",
     .help = "with --dates or --to-seconds, all-numeric dates whose\n"
             "first field is no four-digit year (03/04/2017 10:11:12,\n"
             "with /, - or .; with dmy and mdy, on a 12-hour clock\n"
             "too: 3/13/2020 3:09:10 PM) are read in the order dmy,\n"
             "mdy or ymd; without it they stay as they are",
     .brief = "with --dates or --to-seconds, the order of all-numeric dates",
     .choices = kDateOrderNames,
     .needs = {"--dates", "--to-seconds"},
     .needsWords = "--in-text --dates or --to-seconds",
     .apply =
         [](Options& o, std::u16string_view value, std::string& error) {
             return lookUp(value, kDateOrders, "date order", o.dateOrder, error);
         }},
    {.name = "--year",
     .value = "Y",
     .help = "with --dates, the year of the first date written with\n"
             "none (the default: that of the last date before it\n"
             "that has one, else the year that puts it at most a day\n"
             "after now); a later one takes the year of the date\n"
             "before it, or the next where it would fall more than\n"
             "180 days before. A two-digit year is 1969 to 2068.\n"
             "Placed among files, it applies to the files after it",
     .brief = "with --dates, the year of the first date written with none",
     .needs = {"--dates"},
     .needsWords = "--in-text --dates",
     .apply =
         [](Options& o, std::u16string_view value, std::string& error) {
             std::uint32_t year = 0;
             if (value.size() > 4 || !readNumber(value, 9999, year)) {
                 error = "unknown year '" + shownValue(value) + "' (1 to 9999)";
                 return false;
             }
             o.year = static_cast<std::int32_t>(year);
             return true;
         }},
    {.name = "--precision",
     .value = "P",
     .help = "with --iso, the fraction's digits: s (none), ms (the\ndefault), us or ns",
     .brief = "the fraction digits of --iso",
     .choices = kPrecisionNames,
     .needs = {"--iso", "--in-text"},
     .apply =
         [](Options& o, std::u16string_view value, std::string& error) {
             Precision precision{};
             if (!lookUp(value, kPrecisions, "precision", precision, error)) {
                 return false;
             }
             o.precision = precision;
             return true;
         }},
    {.name = "--disambiguation",
     .value = "D",
     .help = "with --to-seconds or a day count (--epoch=excel,\n"
             "excel1904, ole), for a wall time that occurs twice or\n"
             "is skipped: compatible (the default: the earlier of\n"
             "two, a skipped one as if before the change), earlier\n"
             "(a skipped one as if after it), later (the later of\n"
             "two), reject (both are errors). With --dates, for the\n"
             "dates of the log's zone; without it there, the earlier\n"
             "of two unless it falls more than a minute before the\n"
             "last date rewritten and the later does not, and a\n"
             "skipped one as compatible takes it",
     .brief = "a wall time that occurs twice or is skipped",
     .choices = kDisambiguationNames,
     // An epoch of wall times takes it too: see the rules below the table.
     .needs = {"--to-seconds", "--dates"},
     .needsWords = "--to-seconds only (or an epoch of wall times, or --dates)",
     .apply =
         [](Options& o, std::u16string_view value, std::string& error) {
             Disambiguation d{};
             if (!lookUp(value, kDisambiguations, "disambiguation", d, error)) {
                 return false;
             }
             o.disambiguation = d;
             return true;
         }},
    {.name = "--threads",
     .value = "N",
     .help = "the zone engine's modes on N threads, 1 for the reading\n"
             "one alone (the default: one a core; one for a file with\n"
             "less than 2 MiB left, and on 32-bit Windows); the\n"
             "output is the same for every N",
     .brief = "the zone engine modes on N threads",
     .apply =
         [](Options& o, std::u16string_view value, std::string& error) {
             if (!readNumber(value, kMostThreads, o.threads)) {
                 error = "unknown thread count '" + shownValue(value) + "' (1 to " +
                         std::to_string(kMostThreads) + ")";
                 return false;
             }
             return true;
         }},
    {.name = "--zone",
     .value = "Z",
     .help = "convert in the zone Z: an IANA name (Europe/Paris, in\n"
             "any case), a link (US/Eastern), UTC, an offset\n"
             "(+09:00, -0500, +05, Z; east positive), a POSIX TZ\n"
             "string (JST-9; UTC+9 is 9 hours west, as POSIX has it)\n"
             "or a Windows zone key (\"Eastern Standard Time\",\n"
             "without case), with its whole history, on every build",
     .brief = "the zone to convert in",
     .completes = Completes::zone,
     .modeRank = 1,
     .mode = Mode::exactLine,
     .apply =
         [](Options& o, std::u16string_view value, std::string&) {
             o.zone = utf16AsUtf8(value);
             return true;
         }},
    {.name = "--help",
     .letter = 'h',
     .help = "show this help and exit",
     .brief = "show the help and exit",
     .apply = [](Options&, std::u16string_view, std::string&) { return ask(Request::help); }},
    {.name = "--version",
     .help = "show the version and the zone data's, and exit",
     .brief = "show the version and exit",
     .apply = [](Options&, std::u16string_view, std::string&) { return ask(Request::version); }},
    {.name = "--", .help = "take every later argument as a text"},
    {.name = "--generate",
     .value = "WHAT",
     .section = Section::hidden,
     .choices = kGenerated,
     .apply =
         [](Options&, std::u16string_view value, std::string& error) {
             const std::string what = utf16AsUtf8(value);
             if (std::find(std::begin(kGenerated), std::end(kGenerated), what) == std::end(kGenerated)) {
                 error = "unknown generation '" + shownValue(value) + "' (" + listed(kGenerated) + ")";
                 return false;
             }
             asked->generate = what;
             return ask(Request::generate);
         }},
};
constexpr std::size_t kRowCount = std::size(kTable);
static_assert(kRowCount <= 64, "the options given are a 64-bit set");

constexpr std::size_t indexOf(std::string_view name) {
    for (std::size_t k = 0; k < kRowCount; ++k) {
        if (kTable[k].name == name) {
            return k;
        }
    }
    return kRowCount;
}

// Every name a rule names is an option's.
constexpr bool rulesNameOptions() {
    for (std::size_t k = 0; k < kRowCount; ++k) {
        for (std::size_t n = 0; n < kTable[k].needs.size(); ++n) {
            if (!kTable[k].needs[n].empty() && indexOf(kTable[k].needs[n]) == kRowCount) {
                return false;
            }
        }
        for (std::size_t n = 0; n < kTable[k].notWith.size(); ++n) {
            if (!kTable[k].notWith[n].empty() && indexOf(kTable[k].notWith[n]) == kRowCount) {
                return false;
            }
        }
    }
    return true;
}
static_assert(rulesNameOptions());

// "--zone=Z", "-h, --help"
std::string spelled(const OptionRow& s) {
    std::string text = s.letter != 0 ? std::string("-") + s.letter + ", " : std::string();
    text.append(s.name.empty() ? "(no mode option)" : s.name);
    if (!s.value.empty()) {
        text.append(s.valueOptional ? "[=" : "=").append(s.value).append(s.valueOptional ? "]" : "");
    }
    return text;
}

constexpr std::size_t kHelpColumn = 24;

void appendRows(std::string& help, Section section) {
    for (const OptionRow& s : kTable) {
        if (s.section != section) {
            continue;
        }
        const std::string option = spelled(s);
        help.append("  ").append(option);
        std::size_t column = 2 + option.size();
        if (column + 2 > kHelpColumn) {
            help.push_back('\n');
            column = 0;
        }
        std::string_view text = s.help;
        while (!text.empty()) {
            help.append(kHelpColumn - column, ' ');
            const std::size_t end = text.find('\n');
            help.append(text.substr(0, end)).push_back('\n');
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            column = 0;
        }
    }
}

// The row an argument names: its whole name, else the one option it is
// the start of (GNU's abbreviations); the usage error otherwise.
const OptionRow* rowOf(std::string_view name, std::string& error) {
    if (name.size() == 2 && name[0] == '-' && name[1] != '-') {
        for (const OptionRow& s : kTable) {
            if (s.letter == name[1]) {
                return &s;
            }
        }
        error = "unknown option '" + std::string(name) + "'";
        return nullptr;
    }
    if (const std::size_t k = indexOf(name); k < kRowCount && !name.empty()) {
        return &kTable[k];
    }
    std::vector<const OptionRow*> starts;
    for (const OptionRow& s : kTable) {
        if (!s.name.empty() && s.name != "--" && s.section != Section::hidden && s.name.starts_with(name)) {
            starts.push_back(&s);
        }
    }
    if (starts.size() == 1) {
        return starts.front();
    }
    if (starts.empty()) {
        error = "unknown option '" + shownValue(name) + "'";
    } else {
        error = "option '" + shownValue(name) + "' is ambiguous: it starts";
        for (std::size_t k = 0; k < starts.size(); ++k) {
            error.append(k == 0 ? " " : k + 1 == starts.size() ? " and " : ", ").append(starts[k]->name);
        }
    }
    return nullptr;
}

// Whether an argument is an option: "--" and more, or "-" and a letter;
// "-5.25" is a count. On Windows "/?" asks for help, as its tools take it.
bool isOption(std::u16string_view arg) {
    return (arg.size() >= 2 && arg[0] == u'-' &&
            (arg[1] == u'-' || (arg[1] >= u'a' && arg[1] <= u'z') || (arg[1] >= u'A' && arg[1] <= u'Z')))
#ifdef _WIN32
           || arg == u"/?"
#endif
        ;
}

// The rules between the options given, in the table's words.
bool checkRules(std::uint64_t given, const Options& options, std::string& error) {
    auto has = [given](std::string_view name) { return (given >> indexOf(name) & 1) != 0; };
    for (std::size_t k = 0; k < kRowCount; ++k) {
        const OptionRow& s = kTable[k];
        if ((given >> k & 1) == 0) {
            continue;
        }
        for (const std::string_view other : s.notWith) {
            if (!other.empty() && has(other)) {
                error = std::string(other) + " does not go with " + std::string(s.name) +
                        std::string(s.notWithWhy);
                return false;
            }
        }
    }
    // --unit only where the epoch counts seconds.
    const EpochInfo& epoch = epochInfo(options.epoch);
    if (options.unit && !epoch.takesUnit) {
        error = "--unit does not go with --epoch=" + shownValue(epoch.name) + ", which has a unit of its own";
        return false;
    }
    for (std::size_t k = 0; k < kRowCount; ++k) {
        const OptionRow& s = kTable[k];
        if ((given >> k & 1) == 0 || s.needs[0].empty()) {
            continue;
        }
        const bool met = std::any_of(s.needs.begin(), s.needs.end(),
                                     [&](std::string_view n) { return !n.empty() && has(n); }) ||
                         (s.name == "--disambiguation" && epoch.wallTime);
        if (!met) {
            std::string words(s.needsWords);
            if (words.empty()) {
                for (std::size_t n = 0; n < s.needs.size() && !s.needs[n].empty(); ++n) {
                    words.append(n == 0 ? "" : " or ").append(s.needs[n]);
                }
            }
            error =
                std::string(s.name) + " goes with " + words + (s.needsWords.ends_with(")") ? "" : " only");
            return false;
        }
    }
    return true;
}

}  // namespace

std::string helpText() {
    std::string help =
        "Usage: kelvane-convert [OPTION]... [TEXT]...\n"
        "  or:  kelvane-convert --in-text [OPTION]... [FILE]...\n"
        "  or:  kelvane-convert --to-seconds [OPTION]... [TEXT]...\n"
        "  or:  kelvane-convert --list-zones[=windows]\n"
        "  or:  kelvane-convert --show-zone [--zone=Z]\n"
        "Convert counts of seconds since 1970-01-01 00:00:00 UTC, with an optional\n"
        "decimal fraction, to the local date and time, and local dates and times\n"
        "back to seconds. Each TEXT, or without any each line of standard input,\n"
        "gives exactly one line of output, in order. With --in-text, each FILE is\n"
        "read, one after another (- or none: standard input; gzip is read\n"
        "decompressed); text to rewrite comes by a pipe. Every mode but the dialog's\n"
        "line reads a count exactly (white space, an optional sign, ASCII digits\n"
        "with at most one point, white space) in the years 0001 to 9999.\n"
        "\n"
        "Modes:\n";
    appendRows(help, Section::mode);
    help.append("\nOptions:\n");
    appendRows(help, Section::option);
    help.append(
        "An option's value may follow '=' or come as the next argument: --unit ms.\n"
        "A long option may be shortened to any start no other option shares.\n"
        "Options apply to every text, wherever they stand, but for --from-zone\n"
        "and --year among files. An argument that starts with '-' and a letter,\n"
        "or with '--', is an option; -5.25 is a text.\n"
        "\n"
        "The zone is --zone, else TZ when it is set and not empty, else the\n"
        "system's: /etc/localtime on Linux; on Windows its zone key as CLDR maps\n"
        "it for the user's territory, held against Windows' own rule for this\n"
        "year (where none agrees, the run-time's local time, with a warning).\n"
        "Kelvane's line without --zone keeps the platform's local time.\n"
        "\n"
        "Exit status:\n"
        "  0  every text converted\n"
        "  1  a text with no result (an empty line and a message on standard\n"
        "     error), or a failed read or write\n"
        "  2  wrong options, or a zone (--zone or TZ) that cannot be read\n"
        "\n"
        "Examples:\n"
        "  $ TZ=JST-9 kelvane-convert --ceil 1203990000.7\n"
        "      2008- 2-26, 10:40: 0.701\n"
        "  $ kelvane-convert --zone Asia/Tokyo --iso --precision=us -- -1.5\n"
        "      1970-01-01T08:59:58.500000+09:00\n"
        "  $ kelvane-convert --zone JST-9 --format='%a %d %b %Y %T %Z' 1203990000\n"
        "      Tue 26 Feb 2008 10:40:00 JST\n"
        "  $ echo 'ts=1203990000.5 id=42' | kelvane-convert --zone UTC --in-text\n"
        "      ts=2008-02-26T01:40:00.500+00:00 id=42\n"
        "  $ echo 'Jul 14 09:30:00 EST 2008' | TZ=UTC kelvane-convert --in-text --dates\n"
        "      Jul 14 14:30:00 UTC 2008\n"
        "  $ kelvane-convert --in-text --dates --merge --zone UTC --from-zone \\\n"
        "      Europe/Berlin web.log syslog.1.gz --from-zone America/New_York db.log\n"
        "  $ kelvane-convert --zone America/New_York --to-seconds '2008-11-02 01:30'\n"
        "      1225603800\n"
        "  $ kelvane-convert --zone JST-9 --iso --epoch=filetime 133485408000000000\n"
        "      2024-01-01T09:00:00.000+09:00\n"
        "  $ kelvane-convert --zone JST-9 --iso --id=objectid 507f191e810c19729de860ea\n"
        "      2012-10-18T05:46:22.000+09:00\n"
        "\n"
#ifdef _WIN32
        // Windows has no man: the ZIP carries the manual as a page beside the program.
        "Full documentation: kelvane-convert.html, beside kelvane-convert.exe\n");
#else
        "Full documentation: man kelvane-convert\n");
#endif
    return help;
}

std::string shownValue(std::u16string_view value) {
    // Two units a character at most: the first of them hold all that is shown.
    return shownValue(utf16AsUtf8(value.substr(0, 2 * (kShownCharacters + 1))));
}

Request parseOptions(const std::vector<std::u16string>& args, Options& options, std::string& error) {
    Asked asking;
    asked = &asking;
    std::uint64_t given = 0;
    bool onlyTexts = false;
    int rank = 0;
    std::optional<std::string> firstFromZone;
    std::optional<std::int32_t> firstYear;
    auto fail = [&] {
        asked = nullptr;
        return Request::usageError;
    };
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::u16string_view arg = args[k];
        if (onlyTexts || !isOption(arg)) {
            options.texts.push_back(k);
            options.placed.push_back({options.fromZone, options.year});
            continue;
        }
        if (arg == u"--") {
            onlyTexts = true;
            continue;
        }
        const bool longName = arg.starts_with(u"--");
        const std::size_t equals = longName ? arg.find(u'=') : std::u16string_view::npos;
        const std::string name = arg == u"/?" ? std::string("-h") : utf16AsUtf8(arg.substr(0, equals));
        const OptionRow* row = rowOf(name, error);
        if (row == nullptr) {
            return fail();
        }
        std::u16string_view value;
        if (row->value.empty()) {
            if (equals != std::u16string_view::npos) {
                error = "option '" + std::string(row->name) + "' takes no value";
                return fail();
            }
        } else if (equals != std::u16string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (row->valueOptional) {
            value = {};
        } else if (k + 1 < args.size()) {
            value = args[++k];
        } else {
            error = "option '" + std::string(row->name) + "' needs a value";
            return fail();
        }
        if (!row->apply(options, value, error)) {
            return fail();
        }
        if (!firstFromZone && options.fromZone) {
            firstFromZone = options.fromZone;
        }
        if (!firstYear && options.year) {
            firstYear = options.year;
        }
        const auto index = static_cast<std::size_t>(row - kTable);
        given |= std::uint64_t{1} << index;
        if (row->modeRank > rank) {
            rank = row->modeRank;
            options.mode = row->mode;
        }
    }
    asked = nullptr;
    // Files before any --from-zone or --year take the first: given once, it applies to all.
    for (Options::Placed& placed : options.placed) {
        if (!placed.fromZone) {
            placed.fromZone = firstFromZone;
        }
        if (!placed.year) {
            placed.year = firstYear;
        }
    }
    if ((asking.request == Request::listZones || asking.request == Request::showZone) &&
        !options.texts.empty()) {
        error = std::string(asking.request == Request::listZones ? "--list-zones" : "--show-zone") +
                " takes no text, and '" + shownValue(args[options.texts.front()]) + "' is one" +
                (asking.request == Request::listZones ? " (--list-zones=windows lists Windows' keys)" : "");
        return Request::usageError;
    }
    if (asking.request != Request::convert) {
        error = asking.generate;
        return asking.request;
    }
    return checkRules(given, options, error) ? Request::convert : Request::usageError;
}

namespace {

// The options a completion offers: those of --help.
std::vector<const OptionRow*> offered() {
    std::vector<const OptionRow*> rows;
    for (const OptionRow& s : kTable) {
        if (!s.name.empty() && s.name != "--" && s.section != Section::hidden) {
            rows.push_back(&s);
        }
    }
    return rows;
}

std::string joined(std::span<const std::string_view> words, std::string_view between) {
    std::string text;
    for (std::size_t k = 0; k < words.size(); ++k) {
        text.append(k == 0 ? "" : between).append(words[k]);
    }
    return text;
}

std::vector<std::string_view> choicesOf(const OptionRow& s) {
    static const std::vector<std::string> epochs = [] {
        std::vector<std::string> names;
        for (const std::u16string_view name : epochNames(true)) {
            names.push_back(utf16AsUtf8(name));
        }
        return names;
    }();
    if (s.name == "--epoch") {
        return {epochs.begin(), epochs.end()};
    }
    return {s.choices.begin(), s.choices.end()};
}

// The mode whose words are files to read, as a completion spots it: its
// name, and the shortest start of it no other option shares, which the
// program takes for it too.
struct FilesOption {
    std::string_view name;
    std::string_view start;
};

FilesOption filesOption() {
    const std::vector<const OptionRow*> rows = offered();
    const auto found =
        std::find_if(rows.begin(), rows.end(), [](const OptionRow* s) { return s->mode == Mode::inText; });
    const std::string_view name = found == rows.end() ? std::string_view() : (*found)->name;
    for (std::size_t n = 3; n < name.size(); ++n) {
        const std::string_view start = name.substr(0, n);
        if (std::count_if(rows.begin(), rows.end(),
                          [start](const OptionRow* s) { return s->name.starts_with(start); }) == 1) {
            return {name, start};
        }
    }
    return {name, name};
}

// "--in(|-|-t|-te|-tex|-text)": each spelling of it, as a zsh pattern.
std::string zshSpellings(const FilesOption& files) {
    std::string pattern(files.start);
    pattern.append("(");
    for (std::size_t n = files.start.size(); n <= files.name.size(); ++n) {
        pattern.append(n == files.start.size() ? "" : "|")
            .append(files.name.substr(files.start.size(), n - files.start.size()));
    }
    return pattern.append(")");
}

// A brief as a description inside an _arguments word's single quotes and brackets:
// its quote closes, escapes and reopens them; a bracket is escaped.
std::string zshDescribed(std::string_view brief) {
    std::string text;
    for (const char c : brief) {
        if (c == '\'') {
            text.append("'\\''");
        } else {
            text.append(c == ']' ? "\\" : "").push_back(c);
        }
    }
    return text;
}

std::string bashScript() {
    std::string cases;
    std::vector<std::string_view> zones, free;
    for (const OptionRow* s : offered()) {
        const std::vector<std::string_view> choices = choicesOf(*s);
        if (s->completes == Completes::zone) {
            zones.push_back(s->name);
        } else if (!choices.empty() && !s->valueOptional) {
            cases.append("        ").append(s->name).append(")\n");
            cases.append("            COMPREPLY=($(compgen -W '")
                .append(joined(choices, " "))
                .append("' -- \"$cur\"))\n");
            if (std::any_of(choices.begin(), choices.end(),
                            [](std::string_view c) { return c.ends_with('='); })) {
                cases.append("            [[ ${COMPREPLY-} == *= ]] && compopt -o nospace\n");
            }
            cases.append("            return\n            ;;\n");
        } else if (!s->value.empty() && !s->valueOptional) {
            free.push_back(s->name);
        }
    }
    std::string script =
        "# bash completion for kelvane-convert                        -*- shell-script -*-\n"
        "# Made by kelvane-convert --generate=complete-bash from its own table of options.\n"
        "\n"
        "_kelvane_convert()\n"
        "{\n"
        "    local cur prev words cword split\n"
        "    _init_completion -s || return\n"
        "\n"
        "    case $prev in\n";
    script.append(cases);
    script.append("        ").append(joined(zones, " | ")).append(")\n");
    script.append(
        "            # The names of the installed tzdata, as the program reads them.\n"
        "            COMPREPLY=($(compgen -W '$(\"$1\" --list-zones 2>/dev/null)' -- \"$cur\"))\n"
        "            return\n"
        "            ;;\n");
    script.append("        ").append(joined(free, " | ")).append(")\n");
    const FilesOption files = filesOption();
    script.append(
        "            return\n"
        "            ;;\n"
        "    esac\n"
        "\n"
        "    $split && return\n"
        "\n"
        "    # With ");
    script.append(files.name)
        .append(
            " every word that is no option is a file to read, and\n"
            "    # after \"--\" every word is; without it they are texts.\n"
            "    local word files=false ended=false\n"
            "    for word in \"${words[@]:1:cword-1}\"; do\n"
            "        if [[ $word == -- ]]; then\n"
            "            ended=true\n"
            "            break\n"
            "        fi\n"
            "        [[ $word == ");
    script.append(files.start)
        .append("* && ")
        .append(files.name)
        .append(
            " == \"$word\"* ]] && files=true\n"
            "    done\n"
            "\n"
            "    if [[ $cur == -* ]] && ! $ended; then\n"
            "        # The options of --help, so that a new one completes without an edit here.\n"
            "        COMPREPLY=($(compgen -W '$(_parse_help \"$1\")' -- \"$cur\"))\n"
            "        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace\n"
            "    elif $files; then\n"
            "        _filedir\n"
            "    fi\n"
            "} &&\n");
    script.append(
        "    complete -F _kelvane_convert kelvane-convert\n"
        "\n"
        "# ex: filetype=sh\n");
    return script;
}

std::string zshScript() {
    std::string script =
        "#compdef kelvane-convert\n"
        "# zsh completion for kelvane-convert.\n"
        "# Made by kelvane-convert --generate=complete-zsh from its own table of options.\n"
        "\n"
        "_kelvane_convert_zones() {\n"
        "  local -a zones\n"
        "  # The names of the installed tzdata, as the program reads them.\n"
        "  zones=(${(f)\"$(_call_program zones ${words[1]} --list-zones 2>/dev/null)\"})\n"
        "  _multi_parts / zones\n"
        "}\n"
        "\n";
    const FilesOption files = filesOption();
    script.append("# With ")
        .append(files.name)
        .append(
            " every word that is no option is a file to read;\n"
            "# without it they are texts.\n"
            "_kelvane_convert_texts() {\n"
            "  if (( ${words[(I)");
    script.append(zshSpellings(files))
        .append(
            "]} )); then\n"
            "    _files\n"
            "  else\n"
            "    _message text\n"
            "  fi\n"
            "}\n"
            "\n"
            "_arguments -S \\\n");
    for (const OptionRow* s : offered()) {
        const std::vector<std::string_view> choices = choicesOf(*s);
        const std::string brief = zshDescribed(s->brief);
        std::string line = "  '";
        if (s->letter != 0) {
            // --help stands alone; another letter's option only excludes itself.
            line.append("(");
            if (s->name == "--help") {
                line.append("- *");
            } else {
                line.append("-").append(1, s->letter).append(" ").append(s->name);
            }
            line.append(")'{-").append(1, s->letter).append(",").append(s->name).append("}'[").append(brief);
            script.append(line).append("]' \\\n");
            continue;
        }
        if (s->name == "--version") {
            script.append("  '(- *)--version[").append(brief).append("]' \\\n");
            continue;
        }
        line.append(s->repeats ? "*" : "").append(s->name);
        if (s->value.empty() || s->valueOptional) {
            line.append("[").append(brief).append("]");
        } else {
            line.append("=[").append(brief).append("]:");
            line.append(s->completes == Completes::zone ? "zone" : s->name.substr(2)).append(":");
            if (s->completes == Completes::zone) {
                line.append("_kelvane_convert_zones");
            } else if (!choices.empty()) {
                line.append("(").append(joined(choices, " ")).append(")");
            } else {
                line.append(" ");
            }
        }
        script.append(line).append("' \\\n");
    }
    script.append("  '*:text:_kelvane_convert_texts'\n");
    return script;
}

std::string powerShellScript() {
    std::string options, values, zones;
    for (const OptionRow* s : offered()) {
        if (s->letter != 0) {
            options.append("'-").append(1, s->letter).append("', ");
        }
        options.append("'")
            .append(s->name)
            .append(s->value.empty() || s->valueOptional ? "" : "=")
            .append("', ");
        const std::vector<std::string_view> choices = choicesOf(*s);
        if (s->completes == Completes::zone) {
            zones.append(zones.empty() ? "" : ", ").append("'").append(s->name).append("'");
        } else if (!choices.empty() && !s->valueOptional) {
            values.append("    '")
                .append(s->name)
                .append("' = @('")
                .append(joined(choices, "', '"))
                .append("')\n");
        }
    }
    options.append("'--'");
    std::string script =
        "# PowerShell completion for kelvane-convert. Load it in a session, or from\n"
        "# your profile ($PROFILE), with:  . .\\kelvane-convert.ps1\n"
        "# Taken from a downloaded ZIP, it loads once unblocked: Unblock-File .\\kelvane-convert.ps1\n"
        "# It completes the options, their fixed values and the zone names the\n"
        "# program itself lists (--list-zones). Made by kelvane-convert\n"
        "# --generate=complete-powershell from its own table of options.\n"
        "\n"
        "$kelvaneConvertOptions = @(\n    ";
    script.append(options).append("\n)\n$kelvaneConvertValues = @{\n").append(values).append("}\n");
    script.append("$kelvaneConvertZoneOptions = @(").append(zones).append(")\n\n");
    script.append(
        "Register-ArgumentCompleter -Native -CommandName 'kelvane-convert', 'kelvane-convert.exe' "
        "-ScriptBlock {\n"
        "    param($wordToComplete, $commandAst, $cursorPosition)\n"
        "\n"
        "    # A word as the program gets it: a quoted one without its quotes.\n"
        "    $textOf = {\n"
        "        param($element)\n"
        "        if ($element -is [System.Management.Automation.Language.StringConstantExpressionAst]) { "
        "$element.Value }\n"
        "        else { $element.Extent.Text }\n"
        "    }\n"
        "    $elements = @($commandAst.CommandElements)\n"
        "    # The program as typed, so that a quoted path with spaces still runs.\n"
        "    $program = & $textOf $elements[0]\n"
        "\n"
        "    # Only what stands before the cursor counts: in a line edited in its\n"
        "    # middle, the word completed is the one the cursor is in, cut there.\n"
        "    $before = @()\n"
        "    $word = ''\n"
        "    foreach ($element in ($elements | Select-Object -Skip 1)) {\n"
        "        $extent = $element.Extent\n"
        "        if ($extent.EndOffset -lt $cursorPosition) {\n"
        "            $before += & $textOf $element\n"
        "        } else {\n"
        "            if ($extent.StartOffset -le $cursorPosition) {\n"
        "                $word = $extent.Text.Substring(0, $cursorPosition - $extent.StartOffset)\n"
        "            }\n"
        "            break\n"
        "        }\n"
        "    }\n"
        "    $word = $word.TrimStart([char]39, [char]34)\n");
    const FilesOption files = filesOption();
    script.append("    # With ")
        .append(files.name)
        .append(
            " every word that is no option is a file to read, and\n"
            "    # after \"--\" every word is; without it they are texts.\n"
            "    $files = $false\n"
            "    foreach ($typed in $before) {\n"
            "        if ($typed -eq '--') { break }\n"
            "        if ($typed -like '");
    script.append(files.start)
        .append("*' -and '")
        .append(files.name)
        .append(
            "'.StartsWith($typed)) { $files = $true }\n"
            "    }\n"
            "    if ($files -and $before -contains '--') {\n"
            "        return [System.Management.Automation.CompletionCompleters]::CompleteFilename($word)\n"
            "    }\n"
            "    if ($before -contains '--') { return }\n");
    script.append(
        "    # The word before the one completed: an option whose value comes next.\n"
        "    $previous = if ($before.Count -ge 1) { $before[-1] } else { '' }\n"
        "\n"
        "    $option = $null\n"
        "    $prefix = ''\n"
        "    $partial = $word\n"
        "    if ($word -match '^(--[a-z-]+)=(.*)$') {\n"
        "        $option = $Matches[1]\n"
        "        $prefix = \"$option=\"\n"
        "        $partial = $Matches[2]\n"
        "    } elseif ($previous -match '^--[a-z-]+$' -and $kelvaneConvertOptions -contains \"$previous=\") "
        "{\n"
        "        $option = $previous\n"
        "    }\n"
        "\n"
        "    $candidates = @()\n"
        "    if ($option -and $kelvaneConvertZoneOptions -contains $option) {\n"
        "        $candidates = @(& $program --list-zones 2>$null)\n"
        "    } elseif ($option -and $kelvaneConvertValues.ContainsKey($option)) {\n"
        "        $candidates = $kelvaneConvertValues[$option]\n"
        "    } elseif (-not $option -and $word.StartsWith('-')) {\n"
        "        $candidates = $kelvaneConvertOptions\n"
        "    } elseif (-not $option -and $files) {\n"
        "        return [System.Management.Automation.CompletionCompleters]::CompleteFilename($word)\n"
        "    }\n"
        "\n"
        "    $candidates | Where-Object { $_ -like \"$partial*\" } | ForEach-Object {\n"
        "        $text = \"$prefix$_\"\n"
        "        # A zone name with spaces, such as a Windows key, is quoted.\n"
        "        if ($text -match '\\s') { $text = \"'$text'\" }\n"
        "        [System.Management.Automation.CompletionResult]::new($text, $_, 'ParameterValue', $_)\n"
        "    }\n"
        "}\n");
    return script;
}

}  // namespace

std::string completionScript(std::string_view shell) {
    return shell == "bash"         ? bashScript()
           : shell == "zsh"        ? zshScript()
           : shell == "powershell" ? powerShellScript()
                                   : "";
}

}  // namespace kelvane
