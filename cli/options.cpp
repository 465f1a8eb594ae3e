// kelvane-convert's options: one table, read as GNU tools read theirs.
#include "options.h"

#include <string_view>

#include "time/format.h"
#include "utf8.h"

namespace kelvane {

const char* const kUsage =
    "usage: kelvane-convert [--ceil] [TEXT ...]\n"
    "       kelvane-convert [--iso [--precision=s|ms|us|ns] | --format=FMT] [--ceil] [--unit=s|ms|us|ns] [--zone=Z] [TEXT ...]\n"
    "       kelvane-convert --in-text [--iso [--precision=P] | --format=FMT] [--unit=U] [--zone=Z] [TEXT ...]\n"
    "       kelvane-convert --to-seconds [--disambiguation=compatible|earlier|later|reject] [--zone=Z] [TEXT ...]\n"
    "       kelvane-convert --list-zones\n";
const char* const kHelp =
    "Converts seconds since 1970-01-01 00:00:00 UTC, with an optional decimal\n"
    "fraction, to local date and time, and back; one line per text: each TEXT\n"
    "argument, or without any, each line of standard input. The examples are\n"
    "in TZ=JST-9.\n"
    "\n"
    "With no option but --ceil, each line is what Kelvane's dialog shows, by its\n"
    "rules: every text has a line, whole seconds saturate to 32 bits, the\n"
    "milliseconds come from the nearest double.\n"
    "Every other mode reads a count exactly: white space, an optional sign,\n"
    "ASCII digits with at most one point, white space; years 0001 to 9999 of\n"
    "local time. Anything else is an error.\n"
    "\n"
    "  --ceil        round up to the digits printed instead of cutting them off\n"
    "                  kelvane-convert --ceil 1203990000.7   ->  2008- 2-26, 10:40: 0.701\n"
    "  --iso         ISO 8601 with the local offset instead of Kelvane's line\n"
    "                  kelvane-convert --iso 1203990000.7    ->  2008-02-26T10:40:00.700+09:00\n"
    "  --precision=P with --iso, the fraction's digits: s (none), ms (the default),\n"
    "                us or ns\n"
    "                  kelvane-convert --iso --precision=us -- -1.5\n"
    "                                                  ->  1970-01-01T08:59:58.500000+09:00\n"
    "  --format=FMT  the form of GNU date's +FORMAT, in the C locale: %Y %C %y %G %g\n"
    "                %m %d %e %j %u %w %U %W %V %H %I %k %l %M %S %p %P %a %A %b %B\n"
    "                %h %F %T %R %D %r %c %x %X %s %N (%3N, %6N, %9N) %z %:z %::z\n"
    "                %:::z %Z %n %t %%, flags - _ 0 ^ # and a width; --iso is\n"
    "                %Y-%m-%dT%H:%M:%S.%3N%:z. --ceil rounds up to the digits printed\n"
    "                  kelvane-convert --format='%a %d %b %Y %T %Z' 1203990000\n"
    "                                                  ->  Tue 26 Feb 2008 10:40:00 JST\n"
    "  --in-text     copy each line byte for byte, each epoch count in it replaced\n"
    "                by its local date and time (ISO 8601, as precise as the\n"
    "                count, or --format). A count is a run of digits, with an\n"
    "                optional point and digits, that stands alone: not after a\n"
    "                letter, a digit, _ . - or +; not before a letter, a digit, _\n"
    "                or a point that one of those follows. Its unit by its digits\n"
    "                before the point, the first 1 or 2: 10 s, 13 ms, 16 us, 19 ns;\n"
    "                other runs stay. With --unit, every count in that unit.\n"
    "                A JSON number becomes text without quotes, no longer JSON:\n"
    "                for JSON use jq, such as jq '.ts |= todate'\n"
    "                  kelvane-convert --in-text 'ts=1203990000.5 id=42'\n"
    "                                                  ->  ts=2008-02-26T10:40:00.500+09:00 id=42\n"
    "  --unit=U      the number counts s (the default), ms, us or ns, exactly\n"
    "                  kelvane-convert --unit=ms 1203990000700\n"
    "  --to-seconds  local date and time (Kelvane's line, or ISO 8601 from\n"
    "                YYYY-MM-DD to YYYY-MM-DDTHH:MM:SS.fffffffff, with an optional\n"
    "                Z or +HH:MM that is used instead of the zone) to seconds\n"
    "                  kelvane-convert --to-seconds 2008-02-26T10:40:00.7   ->  1203990000.7\n"
    "  --disambiguation=D\n"
    "                with --to-seconds, for a wall time that clocks set back make\n"
    "                occur twice, or clocks set forward skip:\n"
    "                  compatible  twice: the earlier; skipped: as if before the change (the default)\n"
    "                  earlier     twice: the earlier; skipped: as if after the change\n"
    "                  later       twice: the later;   skipped: as if before the change\n"
    "                  reject      both are errors\n"
    "                  kelvane-convert --to-seconds --disambiguation=later '2008-11-02 01:30'\n"
    "  --zone=Z      convert in the zone Z: an IANA name (Europe/Paris), a link\n"
    "                (US/Eastern), UTC, or a POSIX TZ string (JST-9), with its\n"
    "                whole history, on every build\n"
    "                  kelvane-convert --zone America/New_York --iso 1700000000\n"
    "                                                  ->  2023-11-14T17:13:20.000-05:00\n"
    "  --threads=N   convert on N threads, 1 for the reading one alone (the default:\n"
    "                one a core); the output is the same for every N\n"
    "                  kelvane-convert --zone UTC --iso --threads=2 < log.txt\n"
    "  --list-zones  the zone names --zone takes, one a line\n"
    "  -h, --help    show this text\n"
    "  --version     show the version\n"
    "  --            take every later argument as a text\n"
    "An option's value may also follow as the next argument: --unit ms.\n"
    "\n"
    "The zone is --zone, else TZ when it is set and not empty (a name, :NAME, a\n"
    "zone file's path or a POSIX TZ string), else the system's. Kelvane's line\n"
    "without --zone keeps the platform's local time, as the dialog does; so do\n"
    "the other modes on Windows without --zone or TZ.\n"
    "A text with no result gives an empty line and a message on standard error;\n"
    "the exit status is then 1. Exit status 2: wrong options.\n";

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

enum class Option { ceil, iso, toSeconds, unit, precision, disambiguation, zone, listZones, format, inText, threads, help, version };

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
    {u"--format", Option::format, true},
    {u"--in-text", Option::inText, false},
    {u"--threads", Option::threads, true},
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

}  // namespace

std::string shownValue(std::u16string_view value) {
    std::u16string visible(value);
    for (char16_t& c : visible) {
        if (c < 0x20 || c == 0x7F) {
            c = u'?';
        }
    }
    return utf16AsUtf8(visible);
}

Request parseOptions(const std::vector<std::u16string>& args, Options& options, std::string& error) {
    bool onlyTexts = false, iso = false, toSeconds = false, inText = false;
    bool unitGiven = false, precisionGiven = false, disambiguationGiven = false;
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
            case Option::threads:
                if (!readThreads(value, options.threads)) {
                    error = "unknown thread count '" + shownValue(value) + "' (1 to " +
                            std::to_string(kMostThreads) + ")";
                    return Request::usageError;
                }
                break;
            case Option::listZones:
                if (request == Request::convert) {
                    request = Request::listZones;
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
    if (!toSeconds && disambiguationGiven) {
        error = "--disambiguation goes with --to-seconds only";
        return Request::usageError;
    }
    if (!iso && !inText && precisionGiven) {
        error = "--precision goes with --iso or --in-text only";
        return Request::usageError;
    }
    options.mode = toSeconds                      ? Mode::toSeconds
                   : inText                       ? Mode::inText
                   : format                       ? Mode::format
                   : iso                          ? Mode::iso
                   : unitGiven || options.zone ? Mode::exactLine
                                                  : Mode::dialogLine;
    return Request::convert;
}

}  // namespace kelvane
