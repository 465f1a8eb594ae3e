// kelvane-convert's behaviour, apart from how the process gets its arguments.
#include "converter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "convert/iso.h"
#include "convert/local_time_cache.h"
#include "convert/timestamp.h"
#include "convert/wall_time.h"
#include "convert/white_space.h"
#include "utf8.h"

namespace kelvane {
namespace {

constexpr const char* kUsage =
    "usage: kelvane-convert [--iso] [--ceil] [--unit=s|ms|us|ns] [TEXT ...]\n"
    "       kelvane-convert --to-seconds [--disambiguation=compatible|earlier|later|reject] [TEXT ...]\n";
constexpr const char* kHelp =
    "Converts seconds since 1970-01-01 00:00:00 UTC, with an optional decimal\n"
    "fraction, to local date and time with milliseconds, and back; one line per\n"
    "text: each TEXT argument, or without any, each line of standard input.\n"
    "The examples are in TZ=JST-9.\n"
    "\n"
    "  --ceil        round the milliseconds up instead of cutting them off\n"
    "                  kelvane-convert --ceil 1203990000.7   ->  2008- 2-26, 10:40: 0.701\n"
    "  --iso         ISO 8601 with the local offset instead of Kelvane's line\n"
    "                  kelvane-convert --iso 1203990000.7    ->  2008-02-26T10:40:00.700+09:00\n"
    "  --unit=U      the number counts s (the default), ms, us or ns\n"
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
    "  --help        show this text\n"
    "  --version     show the version\n"
    "  --            take every later argument as a text\n"
    "\n"
    "The zone is TZ when it is set and not empty, otherwise the system's.\n"
    "A text with no result gives an empty line and a message on standard error;\n"
    "the exit status is then 1. Exit status 2: wrong options.\n";

enum class Mode { line, iso, toSeconds };

struct Options {
    Mode mode = Mode::line;
    bool ceil = false;
    Unit unit = Unit::seconds;
    Disambiguation disambiguation = Disambiguation::compatible;
    // Consecutive lines of a log mostly share their second.
    mutable LocalTimeCache cache;
    mutable IsoMemo isoMemo;
    mutable ResultLineMemo lineMemo;
    mutable WallTimeMemo wallMemo;
};

// Buffered output that remembers its first failure.
class Output {
public:
    explicit Output(std::FILE* out) : out_(out) {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Room for n more bytes; commit() says how many were written.
    char* room(std::size_t n) {
        if (buffer_.size() - used_ < n) {
            buffer_.resize(used_ + n + kFlushSize);
        }
        return buffer_.data() + used_;
    }
    void commit(const char* end) {
        used_ = static_cast<std::size_t>(end - buffer_.data());
        if (used_ >= kFlushSize) {
            flush();
        }
    }
    void line(std::string_view text) {
        char* out = room(text.size() + 1);
        char* end =
            std::copy(text.begin(), text.end(), out);  // also for an empty view, whose data may be null
        *end++ = '\n';
        commit(end);
    }

    // False once a write has failed; error() is its errno.
    bool flush() {
        if (error_ == 0 && used_ > 0) {
            errno = 0;
            if (std::fwrite(buffer_.data(), 1, used_, out_) != used_ || std::fflush(out_) != 0) {
                error_ = errno != 0 ? errno : EIO;
            }
        }
        used_ = 0;
        return error_ == 0;
    }
    bool failed() const { return error_ != 0; }
    int error() const { return error_; }

private:
    static constexpr std::size_t kFlushSize = 1 << 16;
    std::FILE* out_;
    std::string buffer_;
    std::size_t used_ = 0;
    int error_ = 0;
};

void appendDuration(std::string& out, std::int32_t seconds) {
    const std::int32_t parts[] = {seconds / 3600, seconds / 60 % 60, seconds % 60};
    const char* names[] = {"hour", "minute", "second"};
    bool first = true;
    for (int k = 0; k < 3; ++k) {
        if (parts[k] != 0) {
            out += first ? "" : " ";
            out += std::to_string(parts[k]) + " " + names[k] + (parts[k] == 1 ? "" : "s");
            first = false;
        }
    }
}

std::string whyNoResult(const Resolution& r, WallTimeFailure failure) {
    switch (failure) {
        case WallTimeFailure::none:
            break;
        case WallTimeFailure::notDateTime:
            return "is not a date and time";
        case WallTimeFailure::noSuchDay:
            return "is not a day of the calendar";
        case WallTimeFailure::noSuchTime:
            return "is not a time of day";
        case WallTimeFailure::noSuchOffset:
            return "has no such offset from UTC";
        case WallTimeFailure::outOfRange:
            return "is outside 1970-01-01T00:00:00Z to 3000-12-31T23:59:59Z";
        case WallTimeFailure::skipped: {
            std::string why = "does not exist in this zone";
            if (r.change == 86400) {
                why += " (clocks skipped a day)";
            } else if (r.change > 0) {
                why += " (clocks went forward ";
                appendDuration(why, r.change);
                why += ")";
            }
            return why;
        }
        case WallTimeFailure::repeated: {
            std::string why = "occurs twice in this zone (clocks went back ";
            appendDuration(why, -r.change);
            return why + "); --disambiguation=earlier or later picks one";
        }
    }
    return {};
}

char* writeLine(std::string_view asciiText, const Options& options, char* out) {
    return writeResultLine(asciiText, options.ceil, options.unit, options.cache, options.lineMemo, out);
}
char* writeLine(std::u16string_view text, const Options& options, char* out) {
    return writeResultLine(text, options.ceil, options.unit, options.cache, out);
}

// Writes the text's line, or an empty one and the reason into `why`. The
// text is UTF-16, or bytes below 0x80 (read as the same text in UTF-16).
template <typename Text>
bool convertText(Text text, const Options& options, Output& out, std::string& why) {
    switch (options.mode) {
        case Mode::line: {
            char* room = out.room(kMaxResultLine + 1);
            char* end = writeLine(text, options, room);
            *end++ = '\n';
            out.commit(end);
            return true;
        }
        case Mode::iso: {
            if constexpr (std::is_same_v<Text, std::string_view>) {
                char* room = out.room(IsoTimestamp::kCapacity + 1);
                if (char* end = writeSameSecondIso(text, options.ceil, options.unit, options.isoMemo, room)) {
                    *end++ = '\n';
                    out.commit(end);
                    return true;
                }
            }
            const IsoTimestamp iso =
                isoTimestampOf(text, options.ceil, options.unit, options.cache, options.isoMemo);
            // All of the fixed-size buffer: a copy of known size, no call.
            char* room = out.room(IsoTimestamp::kCapacity + 1);
            std::memcpy(room, iso.chars.data(), IsoTimestamp::kCapacity);
            room[iso.length] = '\n';
            out.commit(room + iso.length + 1);
            if (iso.failure == IsoFailure::noLocalTime) {
                why = "has no local date and time";
            } else if (iso.failure == IsoFailure::negativeMilliseconds) {
                why = "has negative milliseconds (" + std::to_string(iso.milliseconds) + ")";
            }
            return iso.failure == IsoFailure::none;
        }
        case Mode::toSeconds: {
            const Text before = textBeforeNul(text);
            if constexpr (std::is_same_v<Text, std::string_view>) {
                char* room = out.room(kMaxSecondsText + 1);
                if (char* end = writeSameWallTimeSeconds(before, options.wallMemo, room)) {
                    *end++ = '\n';
                    out.commit(end);
                    return true;
                }
            }
            WallTime wall;
            Resolution resolution;
            WallTimeFailure failure = parseWallTime(before, wall);
            if (failure == WallTimeFailure::none) {
                resolution = resolveWallTime(wall, options.disambiguation, options.cache);
                failure = resolution.failure;
            }
            if constexpr (std::is_same_v<Text, std::string_view>) {
                if (failure == WallTimeFailure::none) {
                    rememberWallTime(before, wall, resolution, options.wallMemo);
                }
            }
            if (failure != WallTimeFailure::none) {
                out.line(std::string_view{});
                why = whyNoResult(resolution, failure);
                return false;
            }
            char* room = out.room(kMaxSecondsText + 1);
            char* end = formatSeconds(room, resolution.seconds, wall);
            *end++ = '\n';
            out.commit(end);
            return true;
        }
    }
    return false;
}

// The text as a message shows it: trimmed, control characters as "?", long
// ones cut.
std::string shownText(std::u16string_view text) {
    text = textBeforeNul(text);
    while (!text.empty() && isWhiteSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isWhiteSpace(text.back())) text.remove_suffix(1);
    constexpr std::size_t kShown = 60;
    const bool cut = text.size() > kShown;
    std::u16string visible(text.substr(0, kShown));
    for (char16_t& c : visible) {
        if (c < 0x20 || c == 0x7F) {
            c = u'?';
        }
    }
    std::string shown = utf16AsUtf8(visible);
    return cut ? shown + "..." : shown;
}

// Converts and reports one text; false when it had no result.
template <typename Text>
bool handle(Text text, const char* where, std::size_t number, const Options& options, Output& out,
            std::FILE* err) {
    std::string why;
    if (convertText(text, options, out, why)) {
        return true;
    }
    const std::u16string wide(text.begin(), text.end());  // ASCII stays as it is
    std::fprintf(err, "kelvane-convert: %s %zu: %s %s\n", where, number, shownText(wide).c_str(),
                 why.c_str());
    return false;
}

struct Run {
    bool allConverted = true;
    int readError = 0;
};

// Lines end at LF only; a last line without LF still counts.
Run convertLines(std::FILE* in, const Options& options, Output& out, std::FILE* err) {
    Run run;
    std::size_t number = 0;
    std::string pending;  // the current line's bytes read so far
    std::u16string text;
    std::string chunk(1 << 16, '\0');
    auto convert = [&](std::string_view bytes) {
        ++number;
        // Most lines are ASCII: their bytes are read as they are.
        if (isAscii(bytes)) {
            run.allConverted &= handle(bytes, "line", number, options, out, err);
            return;
        }
        text.clear();
        appendUtf8AsUtf16(bytes, text);
        run.allConverted &= handle(std::u16string_view(text), "line", number, options, out, err);
    };
    while (!out.failed()) {
        errno = 0;
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), in);
        if (got == 0) {
            // Not every run-time sets the error flag (msvcrt on a stream not
            // open for reading); short of the end, nothing read is a failure.
            if (std::ferror(in) || !std::feof(in)) {
                run.readError = errno != 0 ? errno : EIO;
            }
            break;
        }
        std::string_view data(chunk.data(), got);
        for (std::size_t lf; (lf = data.find('\n')) != std::string_view::npos; data.remove_prefix(lf + 1)) {
            if (pending.empty()) {
                convert(data.substr(0, lf));
            } else {
                pending.append(data.substr(0, lf));
                convert(pending);
                pending.clear();
            }
        }
        pending.append(data);
    }
    if (!pending.empty() && !out.failed()) {
        convert(pending);
    }
    return run;
}

template <typename T>
struct Named {
    std::u16string_view option;  // with its "="
    T value;
};
constexpr Named<Unit> kUnits[] = {{u"--unit=s", Unit::seconds},
                                  {u"--unit=ms", Unit::milliseconds},
                                  {u"--unit=us", Unit::microseconds},
                                  {u"--unit=ns", Unit::nanoseconds}};
constexpr Named<Disambiguation> kDisambiguations[] = {
    {u"--disambiguation=compatible", Disambiguation::compatible},
    {u"--disambiguation=earlier", Disambiguation::earlier},
    {u"--disambiguation=later", Disambiguation::later},
    {u"--disambiguation=reject", Disambiguation::reject}};

// The value an option of this form names; false for none.
template <typename T, std::size_t N>
bool valueOf(std::u16string_view arg, const Named<T> (&names)[N], T& value) {
    for (const Named<T>& name : names) {
        if (arg == name.option) {
            value = name.value;
            return true;
        }
    }
    return false;
}

int usageError(std::FILE* err, const std::string& message) {
    std::fprintf(err, "kelvane-convert: %s\n%s", message.c_str(), kUsage);
    return 2;
}

}  // namespace

int runConverter(const std::vector<std::u16string>& args, std::FILE* in, std::FILE* out, std::FILE* err) {
    Options options;
    bool onlyTexts = false;
    bool iso = false, toSeconds = false, unitGiven = false, disambiguationGiven = false;
    std::vector<std::size_t> texts;  // indices into args
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::u16string& arg = args[k];
        // "-5.25" is a text; only "--" starts an option.
        if (onlyTexts || arg.size() < 2 || arg[0] != u'-' || arg[1] != u'-') {
            texts.push_back(k);
        } else if (arg == u"--") {
            onlyTexts = true;
        } else if (arg == u"--ceil") {
            options.ceil = true;
        } else if (arg == u"--iso") {
            iso = true;
        } else if (arg == u"--to-seconds") {
            toSeconds = true;
        } else if (arg.starts_with(u"--unit=")) {
            if (!valueOf(arg, kUnits, options.unit)) {
                return usageError(err, "unknown unit '" + shownText(arg.substr(7)) + "' (s, ms, us or ns)");
            }
            unitGiven = true;
        } else if (arg.starts_with(u"--disambiguation=")) {
            if (!valueOf(arg, kDisambiguations, options.disambiguation)) {
                return usageError(err, "unknown disambiguation '" + shownText(arg.substr(17)) +
                                           "' (compatible, earlier, later or reject)");
            }
            disambiguationGiven = true;
        } else if (arg == u"--help") {
            std::fputs(kUsage, out);
            std::fputs(kHelp, out);
            return std::fflush(out) == 0 ? 0 : 1;
        } else if (arg == u"--version") {
            std::fputs("kelvane-convert 0.1.0\n", out);
            return std::fflush(out) == 0 ? 0 : 1;
        } else {
            return usageError(err, "unknown option '" + shownText(arg) + "'");
        }
    }
    if (toSeconds && (iso || options.ceil || unitGiven)) {
        const char* other = iso ? "--iso" : options.ceil ? "--ceil" : "--unit";
        return usageError(err, std::string(other) + " does not go with --to-seconds");
    }
    if (!toSeconds && disambiguationGiven) {
        return usageError(err, "--disambiguation goes with --to-seconds only");
    }
    options.mode = toSeconds ? Mode::toSeconds : iso ? Mode::iso : Mode::line;

    Output output(out);
    Run run;
    if (texts.empty()) {
        run = convertLines(in, options, output, err);
    }
    for (std::size_t k : texts) {
        if (output.failed()) {
            break;
        }
        run.allConverted &= handle(std::u16string_view(args[k]), "argument", k + 1, options, output, err);
    }
    if (!output.flush()) {
        // A reader that went away is no error of ours to report.
        if (output.error() != EPIPE) {
            std::fprintf(err, "kelvane-convert: write error: %s\n", std::strerror(output.error()));
        }
        return 1;
    }
    if (run.readError != 0) {
        std::fprintf(err, "kelvane-convert: read error: %s\n", std::strerror(run.readError));
        return 1;
    }
    return run.allConverted ? 0 : 1;
}

}  // namespace kelvane
