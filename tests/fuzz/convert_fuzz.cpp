// Arbitrary UTF-16 into convertTimestampText: every result must be one
// well-formed result line, and it and the ISO form of the exact instant go
// back to the instant (in a zone without clock changes). The text also goes to the reverse
// reading as it is. The bytes also make a format (long, with wide widths)
// and an abbreviation of any length, written into exactly the room asked.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "time/format.h"
#include "time/instant.h"
#include "time/iso.h"
#include "convert/local_time_cache.h"
#include "convert/timestamp.h"
#include "time/wall_time.h"
#include "time/zone_source.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Reads one signed decimal field padded with spaces on the left; advances p.
long long field(const std::u16string& line, std::size_t& p, std::size_t width) {
    const std::size_t start = p;
    while (p < line.size() && line[p] == u' ') {
        ++p;
    }
    bool negative = false;
    if (p < line.size() && line[p] == u'-') {
        negative = true;
        ++p;
    }
    const std::size_t digits = p;
    long long value = 0;
    while (p < line.size() && line[p] >= u'0' && line[p] <= u'9') {
        check(p - digits < 10);
        value = value * 10 + (line[p] - u'0');
        ++p;
    }
    check(p > digits);                                 // at least one digit
    check(p - start >= width);                         // never narrower than its width
    check(p - start == width || line[start] != u' ');  // padded only up to the width
    check(line[digits] != u'0' || p - digits == 1);    // no leading zeros
    return negative ? -value : value;
}

void expect(const std::u16string& line, std::size_t& p, std::u16string_view literal) {
    check(line.compare(p, literal.size(), literal) == 0);
    p += literal.size();
}

// A format of the bytes: each three of them a directive, its flags and its
// width (up to past the limit), or a literal.
std::string formatOf(const std::uint8_t* data, std::size_t size) {
    static constexpr const char* kDirectives[] = {
        "Y", "C", "y", "G", "g", "m", "d", "e", "j",  "u",   "w",    "U", "W", "V", "H",
        "I", "k", "l", "M", "S", "p", "P", "a", "A",  "b",   "B",    "h", "F", "T", "R",
        "D", "r", "c", "x", "X", "s", "N", "z", ":z", "::z", ":::z", "Z", "n", "t", "%"};
    std::string format;
    for (std::size_t i = 0; i + 2 < size; i += 3) {
        const std::uint8_t a = data[i], b = data[i + 1], c = data[i + 2];
        if (a % 8 == 0) {
            format += static_cast<char>(b);
            continue;
        }
        format += '%';
        for (int k = 0; k < b % 4; ++k) {
            format += "-_0+^#"[(c >> (2 * k)) % 6];
        }
        if ((b & 0x80) != 0) {
            format += std::to_string((((b >> 2) & 0x1F) << 8 | c) % 4100);  // 0 to 4099
        } else if ((b & 0x40) != 0) {
            format += std::to_string(c % 16);
        }
        format += kDirectives[a % std::size(kDirectives)];
    }
    return format;
}

// Writes an instant of the bytes in `format` both ways, each into exactly
// the room it asks for: the sanitizer sees a byte past it.
void checkFormat(const std::string& format, const std::uint8_t* data, std::size_t size) {
    kelvane::Format f;
    std::string error;
    if (!kelvane::Format::parse(format, f, error)) {
        check(!error.empty());
        return;
    }
    std::uint64_t bits = 0;
    std::memcpy(&bits, data, std::min<std::size_t>(size, 8));
    const std::int64_t margin = 2 * 86400;
    const auto span =
        static_cast<std::uint64_t>(kelvane::kLatestInstant - kelvane::kEarliestInstant - 2 * margin);
    kelvane::FormatFields fields;
    fields.seconds = kelvane::kEarliestInstant + margin + static_cast<std::int64_t>(bits % span);
    fields.nanoseconds = static_cast<std::uint32_t>(bits >> 34) % 1'000'000'000;
    // Within a day and two hours either way.
    const auto offset = static_cast<std::int32_t>(bits % (2 * 93600 - 1)) - 93599;
    fields.local = kelvane::localDateTimeOf(fields.seconds, offset);
    // The abbreviation: the bytes' second half, of any length and content.
    const std::string abbreviation(reinterpret_cast<const char*>(data) + size / 2, size - size / 2);
    fields.abbreviation = abbreviation;
    std::vector<char> direct(f.mostBytes(abbreviation.size()));
    const char* end = f.write(direct.data(), fields);
    check(end >= direct.data() && end <= direct.data() + direct.size());
    kelvane::FormatMemo memo;
    check(f.remember(fields.seconds, memo, [&](kelvane::FormatFields& out) {
        out = fields;
        return true;
    }));
    std::vector<char> remembered(f.mostBytes(memo));
    const char* last = f.writeRemembered(remembered.data(), fields.nanoseconds, memo);
    check(last >= remembered.data() && last <= remembered.data() + remembered.size());
    check(std::string_view(direct.data(), static_cast<std::size_t>(end - direct.data())) ==
          std::string_view(remembered.data(), static_cast<std::size_t>(last - remembered.data())));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool ceil = (data[0] & 1) != 0;
    std::u16string text((size - 1) / 2, u'\0');
    std::memcpy(text.data(), data + 1, text.size() * 2);

    const std::u16string line = kelvane::convertTimestampText(text, ceil);
    std::size_t p = 0;
    const long long year = field(line, p, 4);
    expect(line, p, u"-");
    const long long month = field(line, p, 2);
    expect(line, p, u"-");
    const long long day = field(line, p, 2);
    expect(line, p, u", ");
    const long long hour = field(line, p, 2);
    expect(line, p, u":");
    const long long minute = field(line, p, 2);
    expect(line, p, u":");
    const long long second = field(line, p, 2);
    expect(line, p, u".");
    const long long milliseconds = field(line, p, 3);
    check(p == line.size());

    const bool failed = year == 0;
    if (failed) {
        check(month == 0 && day == 0 && hour == -1 && minute == -1 && second == -1);
        check(kelvane::parseWholeSeconds(text.substr(0, text.find(u'\0'))) < 0);
    } else {
        check(year >= 1969 && year <= 2038 && month >= 1 && month <= 12 && day >= 1 && day <= 31);
        check(hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 60);
    }
    check(milliseconds == -2147483648LL || (milliseconds >= -999 && milliseconds <= (ceil ? 1000 : 999)));

    // The batch line, of the bytes where the text is ASCII, is the same.
    {
        kelvane::LocalTimeCache cache;
        char batch[kelvane::kMaxResultLine];
        const char* end =
            kelvane::writeResultLine(std::u16string_view(text), ceil, kelvane::Unit::seconds, cache, batch);
        check(std::u16string(static_cast<const char*>(batch), end) == line);
        if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; })) {
            const std::string ascii(text.begin(), text.end());
            end = kelvane::writeResultLine(ascii, ceil, kelvane::Unit::seconds, cache, batch);
            check(std::u16string(static_cast<const char*>(batch), end) == line);
            // Also after a line of the text up to its point, through the memo.
            kelvane::ResultLineMemo memo;
            if (const std::size_t point = ascii.find('.'); point != std::string::npos) {
                kelvane::writeResultLine(std::string_view(ascii).substr(0, point + 1), ceil,
                                         kelvane::Unit::seconds, cache, memo, batch);
            }
            end = kelvane::writeResultLine(ascii, ceil, kelvane::Unit::seconds, cache, memo, batch);
            check(std::u16string(static_cast<const char*>(batch), end) == line);
        }
    }

    // The ceil choice touches nothing before the milliseconds.
    const std::u16string other = kelvane::convertTimestampText(text, !ceil);
    check(other.compare(0, line.find(u'.'), line, 0, line.find(u'.')) == 0);

    // Back to seconds: the line where it has a date and time, the ISO form
    // in any unit, and the text itself (which may parse or not, never more).
    using kelvane::WallTime;
    using kelvane::WallTimeFailure;
    const std::int64_t whole = kelvane::parseWholeSeconds(kelvane::textBeforeNul(text));
    WallTime wall;
    const WallTimeFailure parsed = kelvane::parseWallTime(line, wall);
    check((parsed == WallTimeFailure::none) == (!failed && milliseconds >= 0));
    if (parsed == WallTimeFailure::none) {
        const kelvane::Resolution back = kelvane::resolveWallTime(wall, kelvane::Disambiguation::reject);
        check(back.failure == WallTimeFailure::none && back.seconds == whole + (milliseconds == 1000));
    }
    const auto unit = static_cast<kelvane::Unit>(3 * ((data[0] >> 1) & 3));
    // The exact instant, of bytes as of UTF-16, and its ISO form in every
    // precision back to the instant rounded to it.
    const auto rounding = ceil ? kelvane::Rounding::towardFuture : kelvane::Rounding::towardPast;
    kelvane::Instant t;
    const kelvane::NumberFailure read = kelvane::readInstant(text, unit, rounding, t);
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; })) {
        const std::string ascii(text.begin(), text.end());
        kelvane::Instant fromBytes;
        check(kelvane::readInstant(ascii, unit, rounding, fromBytes) == read);
        check(read != kelvane::NumberFailure::none || fromBytes == t);
    }
    if (read == kelvane::NumberFailure::none) {
        check(t.seconds >= kelvane::kEarliestInstant && t.seconds <= kelvane::kLatestInstant &&
              t.nanoseconds < 1'000'000'000);
        kelvane::PlatformZone zone;
        kelvane::IsoMemo memo;
        for (const auto precision : {kelvane::Precision::seconds, kelvane::Precision::milliseconds,
                                     kelvane::Precision::microseconds, kelvane::Precision::nanoseconds}) {
            const kelvane::Instant r = kelvane::roundedTo(t, precision, rounding);
            check(ceil ? r >= t : r <= t);
            char out[kelvane::kMaxIso];
            kelvane::LocalFailure failure;
            const char* end = kelvane::writeIso(out, r, precision, zone, memo, failure);
            if (end == nullptr) {
                continue;
            }
            const std::u16string isoText(static_cast<const char*>(out), end);
            check(kelvane::parseWallTime(isoText, wall) == WallTimeFailure::none && wall.hasOffset);
            check(wall.fractionDigits == static_cast<int>(precision));
            const kelvane::Resolution back = kelvane::resolveWallTime(wall, kelvane::Disambiguation::reject);
            check(back.failure == WallTimeFailure::none && back.seconds == r.seconds);
            std::uint32_t nanoseconds = 0;
            for (int k = 0; k < 9; ++k) {
                nanoseconds = nanoseconds * 10 + (k < wall.fractionDigits ? wall.fraction[k] - '0' : 0);
            }
            check(nanoseconds == r.nanoseconds);
        }
    }
    if (kelvane::parseWallTime(text, wall) == WallTimeFailure::none) {
        check(wall.month >= 1 && wall.month <= 12 && wall.day >= 1 && wall.day <= 31 && wall.hour <= 23 &&
              wall.minute <= 59 && wall.second <= 59 && wall.fractionDigits <= 9);
        const auto how = static_cast<kelvane::Disambiguation>((data[0] >> 3) & 3);
        const kelvane::Resolution r = kelvane::resolveWallTime(wall, how);
        check(r.failure != WallTimeFailure::none ||
              (r.seconds >= kelvane::kEarliestInstant && r.seconds <= kelvane::kLatestInstant));
        // Through the memo, a text of bytes is what it is read in full, and
        // so is the same text with other digits in its fraction.
        const std::u16string_view read = kelvane::textBeforeNul(text);
        if (r.failure == WallTimeFailure::none && read.size() == text.size() &&
            std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; })) {
            const std::string ascii(text.begin(), text.end());
            kelvane::WallTimeMemo memo;
            kelvane::rememberWallTime(ascii, wall, r, memo);
            char full[kelvane::kMaxSecondsText], fast[kelvane::kMaxSecondsText];
            const std::string_view expected(
                full, static_cast<std::size_t>(kelvane::formatSeconds(full, r.seconds, wall) - full));
            if (const char* end = kelvane::writeSameWallTimeSeconds(ascii, memo, fast)) {
                check(std::string_view(fast, static_cast<std::size_t>(end - fast)) == expected);
            }
            if (const std::size_t point = ascii.find('.'); point != std::string::npos) {
                std::string other = ascii;
                const std::size_t end = other.find_first_not_of("0123456789", point + 1);
                other.replace(point + 1, (end == std::string::npos ? other.size() : end) - point - 1, "5");
                WallTime otherWall;
                const WallTimeFailure otherParsed = kelvane::parseWallTime(other, otherWall);
                if (const char* e = kelvane::writeSameWallTimeSeconds(other, memo, fast)) {
                    check(otherParsed == WallTimeFailure::none);
                    const kelvane::Resolution o = kelvane::resolveWallTime(otherWall, how);
                    check(o.failure == WallTimeFailure::none);
                    const char* f = kelvane::formatSeconds(full, o.seconds, otherWall);
                    check(std::string_view(fast, static_cast<std::size_t>(e - fast)) ==
                          std::string_view(full, static_cast<std::size_t>(f - full)));
                }
            }
        }
    }
    checkFormat(formatOf(data, size), data, size);
    checkFormat(std::string(reinterpret_cast<const char*>(data), size), data, size);
    return 0;
}
