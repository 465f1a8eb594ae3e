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
#include "line_buffer.h"
#include "utf8.h"
#include "worker.h"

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

// Writes to a stream and remembers its first failure.
class Output {
public:
    explicit Output(std::FILE* out) : out_(out) {}

    // False once a write has failed; error() is its errno.
    bool write(std::string_view bytes) {
        if (error_ == 0 && !bytes.empty()) {
            errno = 0;
            if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size() || std::fflush(out_) != 0) {
                error_ = errno != 0 ? errno : EIO;
            }
        }
        return error_ == 0;
    }
    bool failed() const { return error_ != 0; }
    int error() const { return error_; }

private:
    std::FILE* out_;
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

// Every text has a result line.
template <typename Text>
void appendResultLine(Text text, const Options& options, LineBuffer& out) {
    char* room = out.room(kMaxResultLine + 1);
    char* end = writeLine(text, options, room);
    *end++ = '\n';
    out.commit(end);
}

// A line of bytes that the memos of the last line answer (--iso and
// --to-seconds). False, with nothing written, for any other.
bool appendFromMemo(std::string_view bytes, const Options& options, LineBuffer& out) {
    char* end = nullptr;
    if (options.mode == Mode::iso) {
        end = writeSameSecondIso(bytes, options.ceil, options.unit, options.isoMemo,
                                 out.room(IsoTimestamp::kCapacity + 1));
    } else if (options.mode == Mode::toSeconds) {
        end = writeSameWallTimeSeconds(textBeforeNul(bytes), options.wallMemo, out.room(kMaxSecondsText + 1));
    }
    if (end == nullptr) {
        return false;
    }
    *end++ = '\n';
    out.commit(end);
    return true;
}

// Writes the text's line, or an empty one and the reason into `why`. The
// text is UTF-16, or bytes below 0x80 (read as the same text in UTF-16)
// that appendFromMemo did not take.
template <typename Text>
bool convertText(Text text, const Options& options, LineBuffer& out, std::string& why) {
    switch (options.mode) {
        case Mode::line:
            appendResultLine(text, options, out);
            return true;
        case Mode::iso: {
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

// Converts one text; false when it had no result, and then its message is
// added to `messages`.
template <typename Text>
bool handle(Text text, const char* where, std::size_t number, const Options& options, LineBuffer& out,
            std::string& messages) {
    std::string why;
    if (convertText(text, options, out, why)) {
        return true;
    }
    const std::u16string wide(text.begin(), text.end());  // ASCII stays as it is
    messages.append("kelvane-convert: ").append(where).append(" ").append(std::to_string(number));
    messages.append(": ").append(shownText(wide)).append(" ").append(why).append("\n");
    return false;
}

// Converts a block of lines, numbered from `firstNumber`. Lines end at LF
// only; a last line without LF still counts.
bool convertBlock(std::string_view block, std::size_t firstNumber, const Options& options, LineBuffer& out,
                  std::string& messages) {
    bool allConverted = true;
    std::u16string text;
    std::size_t number = firstNumber;
    for (std::size_t start = 0; start < block.size(); ++number) {
        const void* lf = std::memchr(block.data() + start, '\n', block.size() - start);
        const std::size_t end = lf == nullptr
                                    ? block.size()
                                    : static_cast<std::size_t>(static_cast<const char*>(lf) - block.data());
        const std::string_view bytes = block.substr(start, end - start);
        start = end + 1;
        // Most lines are ASCII: their bytes are read as they are.
        if (isAscii(bytes)) {
            // Lines that cannot fail need no message prepared.
            if (options.mode == Mode::line) {
                appendResultLine(bytes, options, out);
            } else if (!appendFromMemo(bytes, options, out)) {
                allConverted &= handle(bytes, "line", number, options, out, messages);
            }
            continue;
        }
        text.clear();
        appendUtf8AsUtf16(bytes, text);
        allConverted &= handle(std::u16string_view(text), "line", number, options, out, messages);
    }
    return allConverted;
}

std::size_t linesIn(std::string_view block) {
    // In runs of up to 255 bytes, each summed in one byte: that vectorizes
    // well, where std::count's 64-bit sums did not.
    std::size_t lines = 0;
    for (std::size_t start = 0; start < block.size(); start += 255) {
        const std::size_t end = std::min(block.size(), start + 255);
        unsigned char run = 0;
        for (std::size_t k = start; k < end; ++k) {
            run = static_cast<unsigned char>(run + (block[k] == '\n'));
        }
        lines += run;
    }
    return lines + (!block.empty() && block.back() != '\n');
}

// Reads a stream in blocks of whole lines.
class BlockReader {
public:
    static constexpr std::size_t kBlock = 1 << 17;  // the best of 32 KiB to 512 KiB on log lines

    explicit BlockReader(std::FILE* in) : in_(in), buffer_(kBlock, '\0') {}

    // The next lines: up to kBlock bytes, more only for a line that long,
    // and what is left at the end of the stream; empty after it.
    std::string_view next() {
        // The rest of a line, with no LF, to the front; the buffer keeps its
        // size (an erase shrank it, and each block's resize then cleared 128 KiB).
        std::memmove(buffer_.data(), buffer_.data() + taken_, end_ - taken_);
        end_ -= taken_;
        taken_ = lineEnd_ = 0;
        while (!ended_ && (end_ < kBlock || lineEnd_ == 0)) {
            const std::size_t want = end_ < kBlock ? kBlock - end_ : kBlock;
            if (buffer_.size() < end_ + want) {
                buffer_.resize(std::max(2 * buffer_.size(), end_ + want));
            }
            errno = 0;
            const std::size_t got = std::fread(buffer_.data() + end_, 1, want, in_);
            // Only the new bytes are searched: a long line is not scanned again.
            const std::size_t lf = std::string_view(buffer_.data() + end_, got).rfind('\n');
            if (lf != std::string_view::npos) {
                lineEnd_ = end_ + lf + 1;
            }
            end_ += got;
            if (got < want) {
                // Not every run-time sets the error flag (msvcrt on a stream
                // not open for reading); short of the end, a short read is a failure.
                if (std::ferror(in_) || !std::feof(in_)) {
                    error_ = errno != 0 ? errno : EIO;
                }
                ended_ = true;
            }
        }
        taken_ = ended_ ? end_ : lineEnd_;
        return std::string_view(buffer_.data(), taken_);
    }
    // No lines after those given.
    bool done() const { return ended_ && taken_ == end_; }
    int error() const { return error_; }

private:
    std::FILE* in_;
    std::string buffer_;
    std::size_t end_ = 0, taken_ = 0;
    std::size_t lineEnd_ = 0;  // just past the last LF read, 0 for none
    bool ended_ = false;
    int error_ = 0;
};

struct Run {
    bool allConverted = true;
    int readError = 0;
};

// Blocks go alternately to the worker and to this process, the worker's
// first; their lines and messages are written in the input's order. The
// worker's next block is sent before its last one is collected, so it need
// not wait while this process reads and writes.
Run convertLines(std::FILE* in, const Options& options, Output& out, std::FILE* err) {
    Run run;
    BlockReader reader(in);
    // A line's bytes in the worker's result: the most any mode writes.
    constexpr std::size_t kMostLineBytes =
        std::max({kMaxResultLine, IsoTimestamp::kCapacity, kMaxSecondsText}) + 1;
    Worker worker(BlockReader::kBlock, (BlockReader::kBlock + 1) * kMostLineBytes);
    const Worker::Convert convert = [&options](std::string_view block, std::size_t firstNumber,
                                               LineBuffer& lines, std::string& messages) {
        return convertBlock(block, firstNumber, options, lines, messages);
    };
    std::size_t number = 1;  // the next block's first line
    LineBuffer lines;
    std::string messages;
    auto write = [&](std::string_view bytes, const std::string& why) {
        out.write(bytes);
        std::fputs(why.c_str(), err);
    };
    auto convertHere = [&](std::string_view block) {
        lines.clear();
        messages.clear();
        run.allConverted &= convertBlock(block, number, options, lines, messages);
        number += linesIn(block);
    };
    // False if the worker did not take the block.
    auto give = [&](std::string_view block) {
        if (block.empty() || !worker.available(convert) || !worker.canTake(block.size()) ||
            !worker.send(block, number)) {
            return false;
        }
        number += linesIn(block);
        return true;
    };
    // Writes the worker's oldest block: its result, or this process's
    // conversion of it.
    Worker::Result result;
    auto collect = [&] {
        if (worker.receive(result)) {
            run.allConverted &= result.allConverted;
            write(result.lines, result.messages);
            return;
        }
        LineBuffer again;
        std::string why;
        run.allConverted &= convertBlock(result.block, result.firstNumber, options, again, why);
        write(again.view(), why);
    };

    // A worker only for input of more than one block.
    const std::string_view first = reader.next();
    if (reader.done() || !give(first)) {
        convertHere(first);
        write(lines.view(), messages);
    }
    while (!out.failed()) {
        const std::string_view mine = reader.next();
        convertHere(mine);
        // Read after this process's block is converted: next() reuses its bytes.
        const std::string_view next = reader.next();
        const bool sent = give(next);
        // What the worker has from before precedes this process's block.
        if (worker.outstanding() > (sent ? 1 : 0)) {
            collect();
        }
        write(lines.view(), messages);
        if (!next.empty() && !sent) {
            convertHere(next);
            write(lines.view(), messages);
        }
        if (mine.empty()) {
            break;
        }
    }
    run.readError = reader.error();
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
    LineBuffer lines;
    for (std::size_t k : texts) {
        std::string message;
        run.allConverted &= handle(std::u16string_view(args[k]), "argument", k + 1, options, lines, message);
        std::fputs(message.c_str(), err);
        if (lines.size() >= std::size_t{1} << 16) {
            if (!output.write(lines.view())) {
                break;
            }
            lines.clear();
        }
    }
    if (!output.write(lines.view())) {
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
