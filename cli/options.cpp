// kelvane-convert's options: one table, read as GNU tools read theirs.
#include "options.h"

#include <iterator>
#include <string_view>

#include "time/format.h"
#include "utf8.h"

namespace kelvane {

const char* const kUsage =
    "usage: kelvane-convert [--ceil] [TEXT ...]\n"
    "       kelvane-convert [--iso [--precision=s|ms|us|ns] | --format=FMT] [--ceil] [--unit=s|ms|us|ns] [--zone=Z] [TEXT ...]\n"
    "       kelvane-convert --in-text [--iso [--precision=P] | --format=FMT] [--unit=U | --epoch=E] [--zone=Z] [--since=T] [--until=T] [TEXT ...]\n"
    "       kelvane-convert --in-text --dates [--from-zone=Z] [--date-format=FMT ...] [--date-order=dmy|mdy|ymd] [--year=Y] [--disambiguation=D] [...]\n"
    "       kelvane-convert [--iso [--precision=P] | --format=FMT] [--ceil] [--epoch=E [--unit=U] | --id=KIND] [--zone=Z] [TEXT ...]\n"
    "       kelvane-convert --to-seconds [--disambiguation=compatible|earlier|later|reject] [--epoch=E] [--zone=Z] [TEXT ...]\n"
    "       kelvane-convert --list-zones | --show-zone [--zone=Z]\n";

namespace {

// One row per option: its spellings, then its description, lines split at
// '\n'. A row too wide for the column starts its description on a line of
// its own, as GNU's tools do.
struct HelpRow {
    const char* option;
    const char* text;
};
constexpr HelpRow kModeRows[] = {
    {"(no mode option)",
     "the line of Kelvane's dialog, by its rules: every text\n"
     "has a line, whole seconds saturate to 32 bits, the\n"
     "milliseconds come from the nearest double"},
    {"--iso", "ISO 8601 with the local offset"},
    {"--format=FMT",
     "the form of GNU date's +FORMAT, in the C locale: %Y %C\n"
     "%y %G %g %m %d %e %j %u %w %U %W %V %H %I %k %l %M %S\n"
     "%p %P %a %A %b %B %h %F %T %R %D %r %c %x %X %s %N\n"
     "(%1N to %9N) %z %:z %::z %:::z %Z %n %t %%, GNU's\n"
     "flags - _ 0 + ^ # (several: the last of - _ 0 +\n"
     "counts) and a width up to 4096; --iso is\n"
     "%Y-%m-%dT%H:%M:%S.%3N%:z"},
    {"--in-text",
     "copy each line byte for byte, each epoch count in it\n"
     "replaced by its local date and time (ISO 8601 as\n"
     "precise as the count, or --format); a count is a run\n"
     "of digits that stands alone, its unit by its length\n"
     "(10 s, 13 ms, 16 us, 19 ns) unless --unit says"},
    {"--to-seconds",
     "local date and time (Kelvane's line, or ISO 8601 from\n"
     "YYYY-MM-DD to YYYY-MM-DDTHH:MM:SS.fffffffff, with an\n"
     "optional Z or +HH:MM used instead of the zone), or any\n"
     "date --dates reads, or now, to seconds"},
    {"--list-zones", "the zone names --zone takes, one a line"},
    {"--show-zone",
     "the zone the other modes would convert in and where it\n"
     "came from, then its offset and abbreviation now"},
};
constexpr HelpRow kOptionRows[] = {
    {"--ceil", "round up to the digits printed instead of cutting them\n"
                "(a format's finest %N, its others cut from it)"},
    {"--unit=U", "the number counts s (the default), ms, us or ns"},
    {"--epoch=E",
     "the number counts from another epoch, exactly, in its\n"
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
     "epoch"},
    {"--id=KIND",
     "each text is an identifier; its time: uuid (versions\n"
     "1, 6 and 7), ulid, objectid (MongoDB), twitter,\n"
     "discord, snowflake=EPOCH_MS (a Snowflake ID of a\n"
     "service whose epoch is EPOCH_MS)"},
    {"--since=T",
     "with --in-text, a count before T stays as it is, with\n"
     "no message; T is a date, or a date and time, as read\n"
     "by --to-seconds, in the zone or with its offset. T\n"
     "itself is in"},
    {"--until=T",
     "with --in-text, a count at T or later stays as it is:\n"
     "T itself is out, so that the bounds 2008-01-01 and\n"
     "2009-01-01 give the year 2008"},
    {"--dates",
     "with --in-text, the dates and times written for people\n"
     "too, anywhere in a line: ISO 8601\n"
     "(2015-10-18T18:01:47Z, 2015-10-18 18:01:47,978,\n"
     "2012/03/19 10:11:59, seconds\n"
     "optional, a fraction of 1 to 9 digits, then Z, +02:00,\n"
     "+0200, +02, +2:00, +200, +2, Java's [Zone], a zone\n"
     "name, mail's (NAME) or an IANA name such as\n"
     "Europe/Paris), syslog (Jun  4 15:16:01),\n"
     "ctime and date's (Sun Dec 04 04:47:44 2005, Thu Nov  5\n"
     "12:27:13 UTC 2015), Common Log Format\n"
     "(10/Oct/2000:13:55:36 -0700), RFC 5322 (Tue, 11 Jul\n"
     "2017 16:28:13 +0200) and Java's (May 18, 2018 1:20:10\n"
     "PM), names in English in any case. Each keeps its own\n"
     "shape (the weekday worked out again, an offset in its\n"
     "notation, a zone named as the zone written in, a\n"
     "padding its digits hide as the log last showed it,\n"
     "seconds added where an offset has some) unless --iso\n"
     "or --format says; --iso's precision is the date's own.\n"
     "A date alone, a time alone or an impossible date stays\n"
     "as it is"},
    {"--from-zone=Z",
     "with --dates, the zone a date without an offset is read\n"
     "in: every form --zone takes (the default: the zone the\n"
     "converter takes without --zone). A zone named after\n"
     "the date (Europe/Paris, EST5EDT) is read in instead; a\n"
     "zone name the zone gives that time (EST, EDT) picks\n"
     "that offset; RFC 5322's EST ... PDT, UTC, GMT and UT\n"
     "stand for theirs; any other, or a name and an offset\n"
     "that disagree, leaves the date as it is, with a message"},
    {"--date-format=FMT",
     "with --dates or --to-seconds, a shape of the user's,\n"
     "tried before the others, any number of times, in the\n"
     "directives of --format: %Y %y %m %d %H %I %M %S (%-m\n"
     "%-d %-H %-I: 1 or 2 digits) %e %j %b %B %a %A %p %z %Z\n"
     "%N (1 to 9 digits) %%; it needs a month, a day and an\n"
     "hour"},
    {"--date-order=O",
     "with --dates or --to-seconds, all-numeric dates whose\n"
     "first field is no four-digit year (03/04/2017 10:11:12,\n"
     "with /, - or .) are read in the order dmy, mdy or ymd;\n"
     "without it they stay as they are"},
    {"--year=Y",
     "with --dates, the year of the first date written with\n"
     "none (the default: that of the last date before it\n"
     "that has one, else the year that puts it at most a day\n"
     "after now); a later one takes the year of the date\n"
     "before it, or the next where it would fall more than\n"
     "180 days before. A two-digit year is 1969 to 2068"},
    {"--precision=P", "with --iso, the fraction's digits: s (none), ms (the\ndefault), us or ns"},
    {"--disambiguation=D",
     "with --to-seconds or a day count (--epoch=excel,\n"
     "excel1904, ole), for a wall time that occurs twice or\n"
     "is skipped: compatible (the default: the earlier of\n"
     "two, a skipped one as if before the change), earlier\n"
     "(a skipped one as if after it), later (the later of\n"
     "two), reject (both are errors). With --dates, for the\n"
     "dates of the log's zone; without it there, the earlier\n"
     "of two unless it falls more than a minute before the\n"
     "last date rewritten and the later does not, and a\n"
     "skipped one as compatible takes it"},
    {"--threads=N",
     "the zone engine's modes on N threads, 1 for the reading\n"
     "one alone (the default: one a core; one for a file with\n"
     "less than 2 MiB left, and on 32-bit Windows); the\n"
     "output is the same for every N"},
    {"--zone=Z",
     "convert in the zone Z: an IANA name (Europe/Paris), a\n"
     "link (US/Eastern), UTC, a POSIX TZ string (JST-9) or a\n"
     "Windows zone key (\"Eastern Standard Time\", without\n"
     "case), with its whole history, on every build"},
    {"-h, --help", "show this help and exit"},
    {"--version", "show the version and the zone data's, and exit"},
    {"--", "take every later argument as a text"},
};
constexpr std::size_t kHelpColumn = 24;

void appendRows(std::string& help, const HelpRow* rows, std::size_t count) {
    for (std::size_t r = 0; r < count; ++r) {
        const std::string_view option = rows[r].option;
        help.append("  ").append(option);
        std::size_t column = 2 + option.size();
        if (column + 2 > kHelpColumn) {
            help.push_back('\n');
            column = 0;
        }
        std::string_view text = rows[r].text;
        while (!text.empty()) {
            help.append(kHelpColumn - column, ' ');
            const std::size_t end = text.find('\n');
            help.append(text.substr(0, end)).push_back('\n');
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            column = 0;
        }
    }
}

}  // namespace

std::string helpText() {
    std::string help =
        "Usage: kelvane-convert [OPTION]... [TEXT]...\n"
        "  or:  kelvane-convert --in-text [OPTION]... [TEXT]...\n"
        "  or:  kelvane-convert --to-seconds [OPTION]... [TEXT]...\n"
        "  or:  kelvane-convert --list-zones\n"
        "  or:  kelvane-convert --show-zone [--zone=Z]\n"
        "Convert counts of seconds since 1970-01-01 00:00:00 UTC, with an optional\n"
        "decimal fraction, to the local date and time, and local dates and times\n"
        "back to seconds. Each TEXT, or without any each line of standard input,\n"
        "gives exactly one line of output, in order. Every mode but the dialog's\n"
        "line reads a count exactly (white space, an optional sign, ASCII digits\n"
        "with at most one point, white space) in the years 0001 to 9999.\n"
        "\n"
        "Modes:\n";
    appendRows(help, kModeRows, std::size(kModeRows));
    help.append("\nOptions:\n");
    appendRows(help, kOptionRows, std::size(kOptionRows));
    help.append(
        "An option's value may follow '=' or come as the next argument: --unit ms.\n"
        "Options apply to every text, wherever they stand.\n"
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
        "  $ kelvane-convert --zone UTC --in-text 'ts=1203990000.5 id=42'\n"
        "      ts=2008-02-26T01:40:00.500+00:00 id=42\n"
        "  $ kelvane-convert --in-text --dates --zone UTC 'Jul 14 09:30:00 EST 2008'\n"
        "      Jul 14 14:30:00 UTC 2008\n"
        "  $ kelvane-convert --zone America/New_York --to-seconds '2008-11-02 01:30'\n"
        "      1225603800\n"
        "  $ kelvane-convert --zone JST-9 --iso --epoch=filetime 133485408000000000\n"
        "      2024-01-01T09:00:00.000+09:00\n"
        "  $ kelvane-convert --zone JST-9 --iso --id=objectid 507f191e810c19729de860ea\n"
        "      2012-10-18T05:46:22.000+09:00\n"
        "\n"
        "Full documentation: man kelvane-convert\n");
    return help;
}

namespace {

template <typename T>
struct Named {
    std::u16string_view name;
    T value;
};
constexpr Named<Unit> kUnits[] = {
    {u"s", Unit::seconds}, {u"ms", Unit::milliseconds}, {u"us", Unit::microseconds}, {u"ns", Unit::nanoseconds}};
constexpr Named<Precision> kPrecisions[] = {{u"s", Precision::seconds},
                                            {u"ms", Precision::milliseconds},
                                            {u"us", Precision::microseconds},
                                            {u"ns", Precision::nanoseconds}};
constexpr Named<DateOrder> kDateOrders[] = {
    {u"dmy", DateOrder::dmy}, {u"mdy", DateOrder::mdy}, {u"ymd", DateOrder::ymd}};
constexpr Named<Disambiguation> kDisambiguations[] = {{u"compatible", Disambiguation::compatible},
                                                      {u"earlier", Disambiguation::earlier},
                                                      {u"later", Disambiguation::later},
                                                      {u"reject", Disambiguation::reject}};

template <typename T, std::size_t N>
bool lookUp(std::u16string_view name, const Named<T> (&names)[N], T& value) {
    for (const Named<T>& entry : names) {
        if (name == entry.name) {
            value = entry.value;
            return true;
        }
    }
    return false;
}

enum class Option {
    ceil,
    iso,
    toSeconds,
    unit,
    precision,
    disambiguation,
    zone,
    listZones,
    showZone,
    format,
    inText,
    epoch,
    id,
    since,
    until,
    threads,
    dates,
    fromZone,
    dateFormat,
    dateOrder,
    year,
    help,
    version
};

struct Spelling {
    std::u16string_view name;
    Option option;
    bool takesValue;
};
constexpr Spelling kOptions[] = {
    {u"--ceil", Option::ceil, false},
    {u"--iso", Option::iso, false},
    {u"--to-seconds", Option::toSeconds, false},
    {u"--unit", Option::unit, true},
    {u"--precision", Option::precision, true},
    {u"--disambiguation", Option::disambiguation, true},
    {u"--zone", Option::zone, true},
    {u"--list-zones", Option::listZones, false},
    {u"--show-zone", Option::showZone, false},
    {u"--format", Option::format, true},
    {u"--in-text", Option::inText, false},
    {u"--epoch", Option::epoch, true},
    {u"--id", Option::id, true},
    {u"--since", Option::since, true},
    {u"--until", Option::until, true},
    {u"--threads", Option::threads, true},
    {u"--dates", Option::dates, false},
    {u"--from-zone", Option::fromZone, true},
    {u"--date-format", Option::dateFormat, true},
    {u"--date-order", Option::dateOrder, true},
    {u"--year", Option::year, true},
    {u"--help", Option::help, false},
    {u"-h", Option::help, false},
    {u"--version", Option::version, false},
};

// 1 to kMostThreads in ASCII digits, nothing else.
bool readThreads(std::u16string_view value, unsigned& threads) {
    unsigned n = 0;
    for (const char16_t c : value) {
        if (c < u'0' || c > u'9' || (n = 10 * n + (c - u'0')) > kMostThreads) {
            return false;
        }
    }
    if (value.empty() || n == 0) {
        return false;
    }
    threads = n;
    return true;
}

// 1 to 9999 in one to four ASCII digits.
bool readYear(std::u16string_view value, std::int32_t& year) {
    std::int32_t n = 0;
    for (const char16_t c : value) {
        if (c < u'0' || c > u'9') {
            return false;
        }
        n = 10 * n + (c - u'0');
    }
    if (value.empty() || value.size() > 4 || n == 0) {
        return false;
    }
    year = n;
    return true;
}

}  // namespace

std::string shownValue(std::u16string_view value) {
    // Two units a character at most: the first of them hold all that is shown.
    return shownValue(utf16AsUtf8(value.substr(0, 2 * (kShownCharacters + 1))));
}

Request parseOptions(const std::vector<std::u16string>& args, Options& options, std::string& error) {
    bool onlyTexts = false, iso = false, toSeconds = false, inText = false;
    bool unitGiven = false, precisionGiven = false, disambiguationGiven = false, epochGiven = false;
    Request request = Request::convert;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::u16string_view arg = args[k];
        // "-5.25" is a text; "--" and "-h" start options.
        if (onlyTexts || !(arg.starts_with(u"--") || arg == u"-h")) {
            options.texts.push_back(k);
            continue;
        }
        if (arg == u"--") {
            onlyTexts = true;
            continue;
        }
        const std::size_t equals = arg.find(u'=');
        const std::u16string_view name = arg.substr(0, equals);
        const Spelling* spelling = nullptr;
        for (const Spelling& s : kOptions) {
            if (s.name == name && (s.takesValue || equals == std::u16string_view::npos)) {
                spelling = &s;
            }
        }
        if (spelling == nullptr) {
            error = "unknown option '" + shownValue(arg) + "'";
            return Request::usageError;
        }
        std::u16string_view value;
        if (spelling->takesValue) {
            if (equals != std::u16string_view::npos) {
                value = arg.substr(equals + 1);
            } else if (k + 1 < args.size()) {
                value = args[++k];
            } else {
                error = "option '" + shownValue(name) + "' needs a value";
                return Request::usageError;
            }
        }
        switch (spelling->option) {
            case Option::ceil:
                options.ceil = true;
                break;
            case Option::iso:
                iso = true;
                break;
            case Option::toSeconds:
                toSeconds = true;
                break;
            case Option::unit:
                if (!lookUp(value, kUnits, options.unit)) {
                    error = "unknown unit '" + shownValue(value) + "' (s, ms, us or ns)";
                    return Request::usageError;
                }
                unitGiven = true;
                break;
            case Option::precision:
                if (!lookUp(value, kPrecisions, options.precision)) {
                    error = "unknown precision '" + shownValue(value) + "' (s, ms, us or ns)";
                    return Request::usageError;
                }
                precisionGiven = true;
                break;
            case Option::disambiguation:
                if (!lookUp(value, kDisambiguations, options.disambiguation)) {
                    error = "unknown disambiguation '" + shownValue(value) + "' (compatible, earlier, later or reject)";
                    return Request::usageError;
                }
                disambiguationGiven = true;
                break;
            case Option::zone:
                options.zone = utf16AsUtf8(value);
                break;
            case Option::format: {
                options.format = utf16AsUtf8(value);
                Format format;
                std::string why;
                if (!Format::parse(*options.format, format, why)) {
                    error = why;
                    return Request::usageError;
                }
                break;
            }
            case Option::inText:
                inText = true;
                break;
            case Option::epoch:
                if (!epochByName(value, options.epoch)) {
                    error =
                        "unknown epoch '" + shownValue(value) +
                        "' (unix, filetime, ticks, webkit, cocoa, hfs, ntp, gps, excel, excel1904 or ole)";
                    return Request::usageError;
                }
                epochGiven = true;
                break;
            case Option::id: {
                IdChoice choice;
                if (!idByName(value, choice)) {
                    error = "unknown identifier '" + shownValue(value) +
                            "' (uuid, ulid, objectid, twitter, discord or snowflake=EPOCH_MS)";
                    return Request::usageError;
                }
                options.id = choice;
                break;
            }
            case Option::since:
                options.since.emplace().text = value;
                break;
            case Option::until:
                options.until.emplace().text = value;
                break;
            case Option::threads:
                if (!readThreads(value, options.threads)) {
                    error = "unknown thread count '" + shownValue(value) + "' (1 to " +
                            std::to_string(kMostThreads) + ")";
                    return Request::usageError;
                }
                break;
            case Option::dates:
                options.dates = true;
                break;
            case Option::fromZone:
                options.fromZone = utf16AsUtf8(value);
                break;
            case Option::dateFormat: {
                DatePattern pattern;
                if (!DatePattern::parse(utf16AsUtf8(value), pattern, error)) {
                    return Request::usageError;
                }
                options.dateFormats.push_back(utf16AsUtf8(value));
                break;
            }
            case Option::dateOrder:
                if (!lookUp(value, kDateOrders, options.dateOrder)) {
                    error = "unknown date order '" + shownValue(value) + "' (dmy, mdy or ymd)";
                    return Request::usageError;
                }
                break;
            case Option::year: {
                std::int32_t year = 0;
                if (!readYear(value, year)) {
                    error = "unknown year '" + shownValue(value) + "' (1 to 9999)";
                    return Request::usageError;
                }
                options.year = year;
                break;
            }
            case Option::listZones:
                if (request == Request::convert) {
                    request = Request::listZones;
                }
                break;
            case Option::showZone:
                if (request == Request::convert) {
                    request = Request::showZone;
                }
                break;
            case Option::help:
                // The first of --help and --version wins; a later usage error still counts.
                if (request == Request::convert) {
                    request = Request::help;
                }
                break;
            case Option::version:
                if (request == Request::convert) {
                    request = Request::version;
                }
                break;
        }
    }
    if (request != Request::convert) {
        return request;
    }
    options.unitGiven = unitGiven;
    options.precisionGiven = precisionGiven;
    const bool format = options.format.has_value();
    if (toSeconds && (iso || options.ceil || unitGiven || precisionGiven || format || inText)) {
        const char* other = iso             ? "--iso"
                            : options.ceil  ? "--ceil"
                            : unitGiven     ? "--unit"
                            : precisionGiven ? "--precision"
                            : format        ? "--format"
                                            : "--in-text";
        error = std::string(other) + " does not go with --to-seconds";
        return Request::usageError;
    }
    if (format && (iso || precisionGiven)) {
        error = std::string(iso ? "--iso" : "--precision") + " does not go with --format, which says the form";
        return Request::usageError;
    }
    const EpochInfo& epoch = epochInfo(options.epoch);
    if (options.id && (epochGiven || unitGiven || inText || toSeconds)) {
        const char* other = epochGiven  ? "--epoch"
                            : unitGiven ? "--unit"
                            : inText    ? "--in-text"
                                        : "--to-seconds";
        error = std::string(other) + " does not go with --id, which reads the identifier's own time";
        return Request::usageError;
    }
    if (unitGiven && !epoch.takesUnit) {
        error = "--unit does not go with --epoch=" + shownValue(epoch.name) + ", which has a unit of its own";
        return Request::usageError;
    }
    if (!inText && options.dates) {
        error = "--dates goes with --in-text only";
        return Request::usageError;
    }
    // --to-seconds reads the dates --dates reads, in the shapes and order given.
    const bool shapes = !toSeconds && (!options.dateFormats.empty() || options.dateOrder != DateOrder::none);
    if (!options.dates && (options.fromZone || shapes || options.year)) {
        const char* other = options.fromZone               ? "--from-zone"
                            : !shapes                      ? "--year"
                            : !options.dateFormats.empty() ? "--date-format"
                                                           : "--date-order";
        error = std::string(other) + " goes with --in-text --dates" +
                (shapes && !options.fromZone ? " or --to-seconds" : "") + " only";
        return Request::usageError;
    }
    options.disambiguationGiven = disambiguationGiven;
    options.isoGiven = iso;
    if (!toSeconds && !epoch.wallTime && !options.dates && disambiguationGiven) {
        error = "--disambiguation goes with --to-seconds only (or an epoch of wall times, or --dates)";
        return Request::usageError;
    }
    if (!iso && !inText && precisionGiven) {
        error = "--precision goes with --iso or --in-text only";
        return Request::usageError;
    }
    if (!inText && (options.since || options.until)) {
        error = std::string(options.since ? "--since" : "--until") + " goes with --in-text only";
        return Request::usageError;
    }
    options.mode = toSeconds                      ? Mode::toSeconds
                   : inText                       ? Mode::inText
                   : format                       ? Mode::format
                   : iso                          ? Mode::iso
                   : unitGiven || options.zone || epochGiven || options.id ? Mode::exactLine
                                                  : Mode::dialogLine;
    return Request::convert;
}

}  // namespace kelvane
