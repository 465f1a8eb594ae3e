// Arbitrary bytes as --in-text --dates input, with a --date-format made of
// some of them and options chosen by others: whatever the input, the
// converter ends with a status it documents and one line for each line
// read, and a shape of any bytes is read back, or refused with a reason,
// and matched at every place of the text without reading past it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/converter.h"
#include "cli/run_converter.h"
#include "text/dates.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::size_t linesOf(const std::string& text) {
    std::size_t lines = 0;
    for (const char c : text) {
        lines += c == '\n';
    }
    return lines + (!text.empty() && text.back() != '\n');
}

std::u16string wide(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::uint8_t choice = data[0];
    const std::size_t formatSize = std::min<std::size_t>(data[1] % 48, size - 2);
    const std::string format(reinterpret_cast<const char*>(data) + 2, formatSize);
    const std::string text(reinterpret_cast<const char*>(data) + 2 + formatSize, size - 2 - formatSize);

    // The shape alone: read back or refused, then tried at every place.
    kelvane::DatePattern pattern;
    kelvane::DatePatternError error;
    const bool readable = kelvane::DatePattern::parse(format, pattern, error);
    check(readable || error.kind != kelvane::DatePatternError::Kind::none);
    if (readable) {
        kelvane::FoundDate found;
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (pattern.match(text, at, found)) {
                check(found.begin == at && found.end <= text.size() && found.end > at);
            }
        }
    }

    if (text.empty()) {
        return 0;
    }
    // The converter on the text, in one of a few zone pairs and outputs.
    static const char* const kFrom[] = {"UTC", "America/New_York", "Australia/Lord_Howe", "Europe/Dublin"};
    static const char* const kTo[] = {"UTC", "Asia/Tokyo", "America/Sao_Paulo", "Pacific/Chatham"};
    std::vector<std::u16string> args{u"--in-text",   u"--dates",
                                     u"--from-zone", wide(kFrom[choice % 4]),
                                     u"--zone",      wide(kTo[(choice >> 2) % 4]),
                                     u"--year",      u"2008",
                                     u"--threads",   u"1"};
    switch ((choice >> 4) % 4) {
        case 1:
            args.push_back(u"--iso");
            break;
        case 2:
            args.insert(args.end(), {u"--format", u"%a %e %b %y %I:%M:%S %p %Z"});
            break;
        case 3:
            args.insert(args.end(), {u"--disambiguation", u"reject"});
            break;
    }
    static const char16_t* const kOrders[] = {nullptr, u"dmy", u"mdy", u"ymd"};
    if (const char16_t* order = kOrders[(choice >> 6) % 4]) {
        args.insert(args.end(), {u"--date-order", order});
    }
    if (readable) {
        args.insert(args.end(), {u"--date-format", std::u16string(format.begin(), format.end())});
    }
    // Files, not memory: the converter reads and writes their descriptors.
    kelvane::test::TempStream in(text), out;
    std::FILE* err = std::fopen("/dev/null", "w");
    check(err != nullptr);
    const int status = kelvane::runConverter(args, in.get(), out.get(), err);
    std::fclose(err);
    const std::string output = out.contents();
    // A text's first byte-order mark may make it UTF-16: only then may the lines differ.
    const bool utf16 =
        text.size() >= 2 &&
        ((static_cast<unsigned char>(text[0]) == 0xFF && static_cast<unsigned char>(text[1]) == 0xFE) ||
         (static_cast<unsigned char>(text[0]) == 0xFE && static_cast<unsigned char>(text[1]) == 0xFF));
    check(status == 0 || status == 1);
    if (!utf16) {
        check(linesOf(output) == linesOf(text));
    }
    return 0;
}
