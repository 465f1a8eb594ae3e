// kelvane-convert's behaviour, apart from how the process gets its arguments.
#include "converter.h"

#include <string_view>

#include "convert/timestamp.h"
#include "utf8.h"

namespace kelvane {
namespace {

constexpr const char* kUsage = "usage: kelvane-convert [--ceil] [TEXT ...]\n";
constexpr const char* kHelp =
    "Converts seconds since 1970-01-01 00:00:00 UTC, with an optional decimal\n"
    "fraction, to local date and time with milliseconds, one line per text:\n"
    "each TEXT argument, or without any, each line of standard input.\n"
    "\n"
    "  --ceil     round the milliseconds up instead of cutting them off\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "  --         take every later argument as a text\n"
    "\n"
    "The zone is TZ when it is set and not empty, otherwise the system's.\n";

// Result lines are ASCII, so they go out as UTF-8 unchanged.
class LineWriter {
public:
    explicit LineWriter(std::FILE* out) : out_(out) {}
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;
    ~LineWriter() { flush(); }

    void line(const std::u16string& text) {
        const std::size_t done = buffer_.size();
        buffer_.resize(done + text.size() + 1);
        char* out = buffer_.data() + done;
        for (char16_t c : text) {
            *out++ = static_cast<char>(c);
        }
        *out = '\n';
        if (buffer_.size() >= kFlushSize) {
            flush();
        }
    }

    void flush() {
        std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
        std::fflush(out_);
        buffer_.clear();
    }

private:
    static constexpr std::size_t kFlushSize = 1 << 16;
    std::FILE* out_;
    std::string buffer_;
};

// Lines end at LF only; a last line without LF still counts.
void convertLines(std::FILE* in, bool ceil, LineWriter& writer) {
    std::string pending;  // the current line's bytes read so far
    std::u16string text;
    std::string chunk(1 << 16, '\0');
    auto convert = [&](std::string_view bytes) {
        text.clear();
        appendUtf8AsUtf16(bytes, text);
        writer.line(convertTimestampText(text, ceil));
    };
    for (;;) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), in);
        if (got == 0) {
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
    if (!pending.empty()) {
        convert(pending);
    }
}

}  // namespace

int runConverter(const std::vector<std::u16string>& args, std::FILE* in, std::FILE* out, std::FILE* err) {
    bool ceil = false;
    bool onlyTexts = false;
    std::vector<const std::u16string*> texts;
    for (const std::u16string& arg : args) {
        // "-5.25" is a text; only "--" starts an option.
        if (onlyTexts || arg.size() < 2 || arg[0] != u'-' || arg[1] != u'-') {
            texts.push_back(&arg);
        } else if (arg == u"--") {
            onlyTexts = true;
        } else if (arg == u"--ceil") {
            ceil = true;
        } else if (arg == u"--help") {
            std::fputs(kUsage, out);
            std::fputs(kHelp, out);
            return 0;
        } else if (arg == u"--version") {
            std::fputs("kelvane-convert 0.1.0\n", out);
            return 0;
        } else {
            std::string shown;
            for (char16_t c : arg) {
                shown.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
            }
            std::fprintf(err, "kelvane-convert: unknown option '%s'\n%s", shown.c_str(), kUsage);
            return 2;
        }
    }
    LineWriter writer(out);
    if (texts.empty()) {
        convertLines(in, ceil, writer);
    }
    for (const std::u16string* text : texts) {
        writer.line(convertTimestampText(*text, ceil));
    }
    return 0;
}

}  // namespace kelvane
