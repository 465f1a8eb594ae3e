// Date-times written for people inside text.
#include "dates.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/digit_pairs.h"
#include "in_text.h"
#include "time/civil.h"
#include "time/names.h"

namespace kelvane {
namespace {

constexpr FoundDate kNoDate{};
static_assert(std::is_trivially_copyable_v<FoundDate> && std::is_standard_layout_v<FoundDate>);

constexpr std::string_view kZoneAbbreviations[] = {
#include "zone_abbreviations.inc"
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
// 1 for an ASCII digit, 2 for an ASCII letter, 0 for any other byte.
constexpr std::array<std::uint8_t, 256> kByteClass = [] {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        classes[c] = c >= '0' && c <= '9' ? 1 : (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? 2 : 0;
    }
    return classes;
}();
unsigned byteClass(char c) {
    return kByteClass[static_cast<unsigned char>(c)];
}
bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The case a name is written in: Title unless all lower or all upper.
DateField::Style caseOf(std::string_view name) {
    const bool allLower = std::all_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    const bool allUpper = std::all_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    return allLower ? DateField::Style::lower : allUpper ? DateField::Style::upper : DateField::Style::title;
}

bool sameLetters(std::string_view text, std::string_view name) {
    return text.size() == name.size() && std::equal(text.begin(), text.end(), name.begin(),
                                                    [](char a, char b) { return lower(a) == lower(b); });
}

// Three letters, lower case, as one number: names are looked up by it.
std::uint32_t keyOfThree(std::string_view line, std::size_t at) {
    if (line.size() - at < 3) {
        return 0;
    }
    // OR 0x20 makes an ASCII letter lower case, and no other byte a letter.
    const auto l = [&](std::size_t k) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(line[k]) | 0x20);
    };
    return l(at) << 16 | l(at + 1) << 8 | l(at + 2);
}

template <std::size_t N>
constexpr std::array<std::uint32_t, N> keysOf(const char* const (&names)[N]) {
    std::array<std::uint32_t, N> keys{};
    for (std::size_t k = 0; k < N; ++k) {
        auto l = [](char c) { return static_cast<std::uint32_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
        keys[k] = l(names[k][0]) << 16 | l(names[k][1]) << 8 | l(names[k][2]);
    }
    return keys;
}
constexpr auto kMonthKeys = keysOf(kMonthNames);
constexpr auto kDayKeys = keysOf(kDayNames);

// The index of the name whose first three letters are at `at`, or -1.
template <std::size_t N>
int indexOfThree(std::string_view line, std::size_t at, const std::array<std::uint32_t, N>& keys) {
    const std::uint32_t key = keyOfThree(line, at);
    for (std::size_t k = 0; k < N; ++k) {
        if (keys[k] == key) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

// The name among `names` (their first three letters with `shortName`) at
// `at`, not followed by a letter: its index, or -1.
template <std::size_t N>
int nameAt(std::string_view line, std::size_t at, const char* const (&names)[N],
           const std::array<std::uint32_t, N>& keys, bool shortName, std::size_t& length) {
    const int k = indexOfThree(line, at, keys);
    if (k < 0) {
        return -1;
    }
    const std::string_view name = shortName ? std::string_view(names[k], 3) : std::string_view(names[k]);
    if (line.size() - at < name.size() || !sameLetters(line.substr(at, name.size()), name) ||
        (at + name.size() < line.size() && isLetter(line[at + name.size()]))) {
        return -1;
    }
    length = name.size();
    return k;
}

// Exactly `count` digits at `at`.
bool digitsAt(std::string_view line, std::size_t at, std::size_t count, std::int32_t& value) {
    if (line.size() - at < count) {
        return false;
    }
    value = 0;
    for (std::size_t k = 0; k < count; ++k) {
        if (!isDigit(line[at + k])) {
            return false;
        }
        value = value * 10 + (line[at + k] - '0');
    }
    return true;
}

bool addField(FoundDate& out, DateField::Kind kind, DateField::Style style, std::size_t begin,
              std::size_t end, std::size_t start, bool longName = false) {
    if (out.fieldCount == FoundDate::kMostFields || end - start > FoundDate::kMostBytes) {
        return false;
    }
    out.fields[out.fieldCount++] = {kind, style, longName, static_cast<std::uint16_t>(begin - start),
                                    static_cast<std::uint16_t>(end - start)};
    out.kinds |= kindBit(kind);
    return true;
}

// An offset at `at`: Z, or a sign and an hour of one or two digits, then
// nothing, ":mm" or "mm" (+h, +hh, +h:mm, +hh:mm, +hmm, +hhmm), hours to
// 23, minutes to 59, no digit after.
bool offsetAt(std::string_view line, std::size_t& at, std::int32_t& offset, DateField::Style& style,
              bool& unpadded) {
    if (at >= line.size()) {
        return false;
    }
    if (line[at] == 'Z' || line[at] == 'z') {
        ++at;
        offset = 0;
        style = DateField::Style::z;
        return true;
    }
    if (line[at] != '+' && line[at] != '-') {
        return false;
    }
    const int sign = line[at] == '-' ? -1 : 1;
    std::size_t end = at + 1, digits = 0;
    while (end + digits < line.size() && isDigit(line[end + digits]) && digits < 5) {
        ++digits;
    }
    if (digits == 0 || digits > 4) {
        return false;
    }
    // Three digits are an hour and its minutes (+530), four two of each.
    const std::size_t hourDigits = digits == 3 ? 1 : digits == 4 ? 2 : digits;
    std::int32_t hours = 0, minutes = 0;
    digitsAt(line, end, hourDigits, hours);
    end += hourDigits;
    if (digits >= 3) {
        digitsAt(line, end, 2, minutes);
        end += 2;
        style = DateField::Style::hoursMinutes;
    } else if (end < line.size() && line[end] == ':' && digitsAt(line, end + 1, 2, minutes)) {
        style = DateField::Style::colon;
        end += 3;
    } else {
        style = DateField::Style::hours;
    }
    if (hours > 23 || minutes > 59 || (end < line.size() && isDigit(line[end]))) {
        return false;
    }
    offset = sign * (hours * 3600 + minutes * 60);
    unpadded = hourDigits == 1;
    at = end;
    return true;
}

// A zone's name at `at`, as tzdata spells them: parts of letters, digits,
// "_", "+" and "-", each starting with a letter, between slashes; with
// `needSlash` two parts at least, the first in upper case. Its bytes, or 0.
std::size_t zoneNameAt(std::string_view line, std::size_t at, bool needSlash) {
    std::size_t end = at, slashes = 0;
    bool partStart = true;
    while (end < line.size() && end - at <= 64) {
        const char c = line[end];
        if (partStart && !isLetter(c)) {
            return 0;
        }
        if (c == '/') {
            partStart = true;
            ++slashes;
        } else if (isLetter(c) || isDigit(c) || c == '_' || c == '+' || c == '-') {
            partStart = false;
        } else {
            break;
        }
        ++end;
    }
    if (end == at || partStart || (needSlash && (slashes == 0 || !(line[at] >= 'A' && line[at] <= 'Z')))) {
        return 0;
    }
    return end - at;
}

// The bytes between two fields, most often none or one: no call for those.
char* putBytes(char* out, const char* from, const char* to) {
    if (to - from > 1) {
        return std::copy(from, to, out);
    }
    if (to != from) {
        *out++ = *from;
    }
    return out;
}

// A number of at most two digits, padded as the field was.
char* putNumber(char* out, int value, DateField::Style style) {
    if (value >= 10 || style == DateField::Style::zero) {
        return putDigits(out, static_cast<std::uint32_t>(value), 2);
    }
    if (style == DateField::Style::space) {
        *out++ = ' ';
    }
    *out++ = static_cast<char>('0' + value);
    return out;
}

char* putName(char* out, std::string_view name, DateField::Style style) {
    for (std::size_t k = 0; k < name.size(); ++k) {
        const char c = name[k];
        *out++ = style == DateField::Style::upper   ? upper(c)
                 : style == DateField::Style::lower ? lower(c)
                 : k == 0                           ? upper(c)
                                                    : lower(c);
    }
    return out;
}

// `extended`: the date has colons, so an offset that needs minutes takes
// one too; `unpadded`: an hour below 10 in one digit. Null for seconds in
// a notation without colons (+hhmm), which has no place for them.
char* putOffset(char* out, std::int32_t offset, DateField::Style style, char z, bool extended,
                bool unpadded) {
    if (style == DateField::Style::z && offset == 0) {
        *out++ = z;
        return out;
    }
    *out++ = offset < 0 ? '-' : '+';
    const std::int32_t magnitude = offset < 0 ? -offset : offset;
    const std::int32_t hours = magnitude / 3600, minutes = magnitude / 60 % 60, seconds = magnitude % 60;
    out = putNumber(out, hours, unpadded ? DateField::Style::none : DateField::Style::zero);
    if (style == DateField::Style::hours && minutes == 0 && seconds == 0) {
        return out;
    }
    const bool colon = style == DateField::Style::colon || style == DateField::Style::z ||
                       (style == DateField::Style::hours && extended);
    if (seconds != 0 && !colon) {
        return nullptr;
    }
    if (colon) {
        *out++ = ':';
    }
    out = putDigits(out, static_cast<std::uint32_t>(minutes), 2);
    if (seconds != 0) {
        *out++ = ':';
        out = putDigits(out, static_cast<std::uint32_t>(seconds), 2);
    }
    return out;
}

// Month and day of a day of the year, 1..366.
bool dayOfYear(std::int32_t year, int yearDay, std::int32_t& month, std::int32_t& day) {
    if (yearDay < 1 || yearDay > (isLeapYear(year) ? 366 : 365)) {
        return false;
    }
    const CivilDay c = civilFromDays(daysFromCivil(year, 1, 1) + yearDay - 1);
    month = c.month;
    day = c.day;
    return true;
}

// The calendar and the clock, once a date matched: false for an impossible one.
bool settle(FoundDate& d) {
    if (d.year < 0 || d.year > 9999 || (d.year == 0 && d.yearDay >= 0 && d.month == 0)) {
        return false;
    }
    const bool written = (d.kinds & (kindBit(DateField::Kind::year) | kindBit(DateField::Kind::year2))) != 0;
    if (written && d.year == 0) {
        return false;  // year 0000
    }
    if (d.month == 0 && d.yearDay >= 0) {
        if (!dayOfYear(d.year, d.yearDay, d.month, d.day)) {
            return false;
        }
    } else if (d.yearDay >= 0) {
        std::int32_t month = 0, day = 0;
        if (d.year == 0 || !dayOfYear(d.year, d.yearDay, month, day) || month != d.month || day != d.day) {
            return false;
        }
    }
    if (d.month < 1 || d.month > 12 || d.day < 1 ||
        d.day > (d.year == 0 ? daysInMonth(2000, d.month) : daysInMonth(d.year, d.month))) {
        return false;
    }
    if (d.hasAmPm) {
        if (d.hour < 1 || d.hour > 12) {
            return false;
        }
        d.hour = d.hour % 12 + (d.pm ? 12 : 0);
    }
    return d.hour <= 23 && d.minute <= 59 && d.second <= 59;
}

// Where a date may start: not within a word, nor, for one that starts with
// a digit, after ".", "-" or "+" (a longer number).
bool startsAlone(std::string_view line, std::size_t at) {
    if (at == 0) {
        return true;
    }
    const char before = line[at - 1];
    if (isDigit(line[at]) && (before == '.' || before == '-' || before == '+')) {
        return false;
    }
    if (static_cast<unsigned char>(before) < 0x80) {
        return !isLetter(before) && !isDigit(before) && before != '_';  // wordEndsAt's, without a call
    }
    return !wordEndsAt(line, at);
}

// Where one may end: not before a word, nor before ".", "," or ":" and a digit.
bool endsAlone(std::string_view line, std::size_t end) {
    if (end == line.size()) {
        return true;
    }
    const char after = line[end];
    if ((after == '.' || after == ',' || after == ':' || after == '-' || after == '+' || after == '/') &&
        end + 1 < line.size() && isDigit(line[end + 1])) {
        return false;
    }
    if (static_cast<unsigned char>(after) < 0x80) {
        return !isLetter(after) && !isDigit(after) && after != '_';  // wordStartsAt's, without a call
    }
    return !wordStartsAt(line, end);
}

bool isZoneName(std::string_view name);

// What after a date would change its meaning, were it not read: " AM" or
// " PM" after one that has none, an offset not read after one that has
// none (" +25:00", " +02:60"), a zone's name in a case of its own ("est"),
// or one an offset follows ("UTC+1").
bool qualifiedAfter(std::string_view line, std::size_t end, bool hasAmPm, bool hasOffset) {
    if (line.size() - end < 3 || line[end] != ' ') {
        return false;
    }
    if (!hasOffset && (line[end + 1] == '+' || line[end + 1] == '-') && isDigit(line[end + 2])) {
        return true;
    }
    if (hasOffset && line[end + 1] == '(') {
        // A comment after an offset that is written as a zone's name ("(XYZ)",
        // "(+03)"), or is one in another case ("(est)"), and is not read: a
        // name that may no longer hold.
        std::size_t close = end + 2;
        bool lower = false;
        while (close < line.size() &&
               (isLetter(line[close]) || isDigit(line[close]) || line[close] == '+' || line[close] == '-') &&
               close - end < 10) {
            lower |= line[close] >= 'a' && line[close] <= 'z';
            ++close;
        }
        if (close > end + 2 && close < line.size() && line[close] == ')' &&
            (!lower || isZoneName(line.substr(end + 2, close - end - 2)))) {
            return true;
        }
    }
    std::size_t word = end + 1;
    while (word < line.size() && isLetter(line[word]) && word - end <= 7) {
        ++word;
    }
    const std::string_view name = line.substr(end + 1, word - end - 1);
    if (name.empty() || name.size() > 6) {
        return false;
    }
    if (!hasAmPm && (sameLetters(name, "am") || sameLetters(name, "pm"))) {
        return true;
    }
    const bool offsetFollows =
        word + 1 < line.size() && (line[word] == '+' || line[word] == '-') && isDigit(line[word + 1]);
    if (!isZoneName(name)) {
        return false;
    }
    // Spelled as tzdata spells it (ChST too), a name the date would have read, but for an offset after it.
    const bool asWritten = isZoneAbbreviation(name) || name == "UTC" || name == "GMT" || name == "UT";
    return offsetFollows || !asWritten;
}

}  // namespace

std::optional<std::int32_t> fixedOffsetOfName(std::string_view name) {
    struct Fixed {
        std::string_view name;
        std::int32_t hours;
    };
    constexpr Fixed kFixed[] = {{"UTC", 0},  {"GMT", 0},  {"UT", 0},   {"EST", -5}, {"EDT", -4}, {"CST", -6},
                                {"CDT", -5}, {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7}};
    if (name.size() > 3) {
        return std::nullopt;  // most words after a date: none of these
    }
    for (const Fixed& f : kFixed) {
        if (f.name == name) {
            return f.hours * 3600;
        }
    }
    return std::nullopt;
}

namespace {

// A name of up to 7 bytes as one number, optionally in upper case: the
// names are looked up among numbers, not strings, at every date's end.
std::uint64_t keyOfName(std::string_view name, bool toUpper) {
    std::uint64_t key = name.size();
    for (std::size_t k = 0; k < name.size() && k < 7; ++k) {
        key = key << 8 | static_cast<unsigned char>(toUpper ? upper(name[k]) : name[k]);
    }
    return key;
}

// The first two letters of tzdata's names, in upper case: most words
// start as none of them does, and are passed over before any search.
constexpr std::array<bool, 26 * 26> kFirstTwo = [] {
    std::array<bool, 26 * 26> firstTwo{};
    for (const std::string_view name : kZoneAbbreviations) {
        const auto up = [](char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
        firstTwo[static_cast<std::size_t>((up(name[0]) - 'A') * 26 + (up(name[1]) - 'A'))] = true;
    }
    return firstTwo;
}();

bool startsAsAName(std::string_view name) {
    return name.size() >= 2 && name.size() <= 6 && isLetter(name[0]) && isLetter(name[1]) &&
           kFirstTwo[static_cast<std::size_t>((upper(name[0]) - 'A') * 26 + (upper(name[1]) - 'A'))];
}

struct NameKeys {
    std::vector<std::uint64_t> exact, upperCase;  // sorted
    NameKeys() {
        for (const std::string_view name : kZoneAbbreviations) {
            exact.push_back(keyOfName(name, false));
            upperCase.push_back(keyOfName(name, true));
        }
        for (const std::string_view name : {"UTC", "GMT", "UT"}) {
            upperCase.push_back(keyOfName(name, true));
        }
        std::sort(exact.begin(), exact.end());
        std::sort(upperCase.begin(), upperCase.end());
    }
};

const NameKeys& nameKeys() {
    static const NameKeys keys;
    return keys;
}

// Whether a zone's name, or UTC, GMT or UT, is called so in upper case.
bool isZoneName(std::string_view name) {
    if (!startsAsAName(name)) {
        return false;  // UTC, GMT and UT start as tzdata's UTC and GMT do
    }
    const NameKeys& keys = nameKeys();
    return std::binary_search(keys.upperCase.begin(), keys.upperCase.end(), keyOfName(name, true));
}

}  // namespace

bool isZoneAbbreviation(std::string_view name) {
    if (!startsAsAName(name)) {
        return false;
    }
    const NameKeys& keys = nameKeys();
    return std::binary_search(keys.exact.begin(), keys.exact.end(), keyOfName(name, false));
}

std::size_t posixRuleWithSummerAt(std::string_view text, std::size_t at) {
    std::size_t end = at;
    // A name: three letters or more, or <...> of letters, digits and signs.
    auto name = [&] {
        const std::size_t from = end;
        if (end < text.size() && text[end] == '<') {
            while (++end < text.size() && end - from <= 16 &&
                   (isLetter(text[end]) || isDigit(text[end]) || text[end] == '+' || text[end] == '-')) {
            }
            if (end < text.size() && text[end] == '>' && end - from >= 4) {
                ++end;
                return true;
            }
        } else {
            while (end < text.size() && isLetter(text[end]) && end - from <= 16) {
                ++end;
            }
            if (end - from >= 3) {
                return true;
            }
        }
        end = from;
        return false;
    };
    // An offset: a sign, one or two digits of hours, then :mm and :ss.
    auto offset = [&] {
        const std::size_t from = end;
        if (end < text.size() && (text[end] == '+' || text[end] == '-')) {
            ++end;
        }
        std::size_t digits = 0;
        while (end < text.size() && isDigit(text[end]) && digits < 3) {
            ++end;
            ++digits;
        }
        if (digits == 0 || digits > 2) {
            end = from;
            return false;
        }
        for (int k = 0; k < 2 && end + 2 < text.size() && text[end] == ':' && isDigit(text[end + 1]) &&
                        isDigit(text[end + 2]);
             ++k) {
            end += 3;
        }
        return true;
    };
    if (!name() || !offset() || !name()) {
        return 0;
    }
    offset();
    // Its rules: ",M3.5.0,M10.5.0/3" and the like, cut where a word's letters and digits end.
    if (end + 1 < text.size() && text[end] == ',') {
        std::size_t last = end;
        for (std::size_t k = end; k < text.size() && k - at <= 64; ++k) {
            const char c = text[k];
            if (!(isLetter(c) || isDigit(c) || c == '.' || c == ',' || c == '/' || c == ':' || c == '+' ||
                  c == '-')) {
                break;
            }
            if (isLetter(c) || isDigit(c)) {
                last = k + 1;
            }
        }
        end = last;
    }
    return end - at;
}

int weekdayOf(std::int64_t year, int month, int day) {
    const std::int64_t days = daysFromCivil(year, month, day);
    return static_cast<int>(((days + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
}

bool DatePattern::parse(std::string_view text, DatePattern& out, DatePatternError& error) {
    if (!parseAny(text, false, out, error)) {
        return false;
    }
    bool hour = false, day = false, month = false;
    for (const Piece& p : out.pieces_) {
        hour |= p.directive == 'H' || p.directive == 'I';
        day |= p.directive == 'd' || p.directive == 'e' || p.directive == 'j';
        month |= p.directive == 'm' || p.directive == 'b' || p.directive == 'B' || p.directive == 'j';
    }
    if (!hour || !day || !month) {
        error.kind = DatePatternError::Kind::lacksFields;
        error.lacksMonth = !month;
        error.lacksDay = !day;
        error.lacksHour = !hour;
        return false;
    }
    return true;
}

bool DatePattern::parseAny(std::string_view text, bool internal, DatePattern& out, DatePatternError& error) {
    out = DatePattern();
    std::vector<std::size_t> open;
    constexpr std::string_view kRead = "YymdeHIMSjbBaApzZN%";
    for (std::size_t k = 0; k < text.size(); ++k) {
        Piece piece;
        if (text[k] != '%') {
            piece.bytes.assign(1, text[k]);
            out.pieces_.push_back(std::move(piece));
            continue;
        }
        std::size_t at = k + 1;
        if (at < text.size() && text[at] == '-') {
            piece.flexible = true;
            ++at;
        }
        const char d = at < text.size() ? text[at] : '\0';
        const bool internalOnly = d == '[' || d == ']' || d == '{' || d == '|' || d == '_' || d == 'Q';
        if (d == '\0' || (kRead.find(d) == std::string_view::npos && !(internal && internalOnly)) ||
            (piece.flexible && std::string_view("mdHI").find(d) == std::string_view::npos)) {
            error.kind = DatePatternError::Kind::notReadBack;
            error.directive.assign(text.substr(k, std::min(at + 1, text.size()) - k));
            return false;
        }
        k = at;
        if (d == '%') {
            piece.bytes = "%";
        } else if (d == '{') {
            const std::size_t close = text.find('}', at);
            piece.bytes.assign(text.substr(at + 1, close - at - 1));
            k = close;
        } else {
            piece.directive = d;
        }
        if (d == '[') {
            open.push_back(out.pieces_.size());
        } else if (d == ']') {
            out.pieces_[open.back()].next = static_cast<std::uint8_t>(out.pieces_.size() + 1);
            open.pop_back();
        }
        out.pieces_.push_back(std::move(piece));
    }
    if (out.pieces_.empty()) {
        error.kind = DatePatternError::Kind::empty;
        return false;
    }
    out.prepareSets();
    out.flexibleNumbers_ = std::any_of(out.pieces_.begin(), out.pieces_.end(),
                                       [](const Piece& p) { return p.flexible || p.directive == 'e'; });
    // Seconds that may follow the minutes: ":%S" in a group right after %M.
    out.optionalSeconds_ = false;
    for (std::size_t k = 1; k + 2 < out.pieces_.size(); ++k) {
        out.optionalSeconds_ |= out.pieces_[k - 1].directive == 'M' && out.pieces_[k].directive == '[' &&
                                out.pieces_[k + 1].directive == 0 && out.pieces_[k + 1].bytes == ":" &&
                                out.pieces_[k + 2].directive == 'S';
    }
    // Where a line's read may take up the last one's: after the last byte
    // of the first run of fields that read only the bytes up to it, each
    // at most one byte past its own end.
    out.resume_ = 0;
    for (std::size_t k = 0; k < out.pieces_.size() && k < 255; ++k) {
        const char d = out.pieces_[k].directive;
        if (d != 0 && std::string_view("YymdeHIMSjbBaAp").find(d) == std::string_view::npos) {
            break;
        }
        if (d == 0 && out.pieces_[k].bytes != "%" && k >= 2) {
            out.resume_ = static_cast<std::uint8_t>(k + 1);
        }
    }
    const Piece& first = out.pieces_.front();
    out.startsWithDigit_ = std::string_view("YymdHIMSjN").find(first.directive) != std::string_view::npos &&
                           first.directive != 0;
    out.startsWithLetter_ =
        std::string_view("bBaApZ").find(first.directive) != std::string_view::npos && first.directive != 0;
    // What its first field lets stand at a start, to pass over the others at once.
    if (out.startsWithDigit_) {
        out.leadDigits_[0] = first.directive == 'Y' ? 4 : first.directive == 'j' ? 3 : first.flexible ? 1 : 2;
        out.leadDigits_[1] = first.directive == 'Y' ? 4 : first.directive == 'j' ? 3 : 2;
        if (first.directive == 'N') {
            out.leadDigits_ = {1, 9};
        }
        if (out.pieces_.size() > 1 && out.pieces_[1].directive == 0) {
            out.leadFollow_ = out.pieces_[1].bytes;
        } else {
            out.leadDigits_[1] = 10;  // more digits may follow at once
        }
    }
    // The bytes before its first ':', least and most: where its hour's
    // colon lies from its start, so that starts too near or too far from a
    // colon are passed over.
    out.colonBytes_ = {0, 0};
    for (const Piece& p : out.pieces_) {
        if (p.directive == 0 && p.bytes == ":") {
            out.colonFound_ = true;
            break;
        }
        struct Width {
            char directive;
            std::uint8_t least, most;
        };
        constexpr Width kWidths[] = {{'Y', 4, 4}, {'y', 2, 2}, {'m', 2, 2}, {'d', 2, 2},   {'H', 2, 2},
                                     {'I', 2, 2}, {'M', 2, 2}, {'S', 2, 2}, {'e', 1, 2},   {'j', 3, 3},
                                     {'b', 3, 3}, {'B', 3, 9}, {'a', 3, 3}, {'A', 6, 9},   {'p', 2, 2},
                                     {'N', 1, 9}, {'z', 1, 6}, {'Z', 1, 6}, {'Q', 1, 255}, {0, 1, 1}};
        std::uint8_t least = 0, most = 255;  // groups and runs of spaces: any
        for (const Width& w : kWidths) {
            if (w.directive == p.directive) {
                least = p.flexible ? 1 : w.least;
                most = w.most;
            }
        }
        out.colonBytes_[0] = static_cast<std::uint8_t>(std::min(255, out.colonBytes_[0] + least));
        out.colonBytes_[1] = static_cast<std::uint8_t>(std::min(255, out.colonBytes_[1] + most));
    }
    out.leadName_ = first.directive == 'b' || first.directive == 'B'   ? 1
                    : first.directive == 'a' || first.directive == 'A' ? 2
                                                                       : 0;
    return true;
}

std::vector<DatePattern> DatePattern::builtIn(DateOrder order) {
    const std::string time = "%H:%M%[:%S%[%{.,}%N%]%]";
    // An offset or a zone after a time, attached (ISO's) or after a space:
    // an offset, Java's [Zone] right after it, then an abbreviation (Go's),
    // mail's (NAME) or a zone's IANA name.
    const std::string named = "%[ %Z%|%]%[ (%Z)%|%]%[ (%Q)%|%]%[ %Q%|%]";
    const std::string spaced = "%[ %z%|%[[%Q]%|%]%]" + named;
    const std::string zone = "%[%z%|%[[%Q]%|%]%]" + spaced;
    std::vector<std::string> shapes = {
        // Those that start with a digit.
        "%Y-%m-%d%{Tt }" + time + zone,
        "%Y/%m/%d " + time + zone,
        "%d/%b/%Y:%H:%M:%S" + spaced,
        "%-d %b %Y %H:%M%[:%S%]" + spaced,
        "%-d %b %y %H:%M%[:%S%]" + spaced,
        // Those that start with a letter: Java's; syslog's, the zone and
        // the year optional. A weekday before any shape is its own
        // (withWeekdayBefore): so ctime's and date's are syslog's, RFC 5322's
        // the one above with its day first.
        "%b %-d, %Y %-I:%M:%S %p" + spaced,
        "%b %e %H:%M:%S%[%{.,}%N%]" + spaced + "%[ %Y%|" + spaced + "%]",
    };
    if (order != DateOrder::none) {
        for (const char sep : std::string_view("/-.")) {
            const std::string s(1, sep);
            const std::string first = order == DateOrder::dmy ? "%-d" : "%-m";
            const std::string second = order == DateOrder::dmy ? "%-m" : "%-d";
            if (order == DateOrder::ymd) {
                shapes.push_back("%y" + s + "%-m" + s + "%-d " + time + zone);
            } else {
                shapes.push_back(first + s + second + s + "%Y " + time + zone);
                shapes.push_back(first + s + second + s + "%y " + time + zone);
            }
        }
    }
    std::vector<DatePattern> patterns;
    for (const std::string& shape : shapes) {
        DatePattern p;
        DatePatternError error;
        parseAny(shape, true, p, error);
        patterns.push_back(std::move(p));
    }
    return patterns;
}

bool DatePattern::mayStart(const Lead& lead, std::size_t colon, bool colonOnly) const {
    if (colon != kAnyColon && colonFound_ && (colon < colonBytes_[0] || colon > colonBytes_[1])) {
        return false;
    }
    if (colonOnly) {
        return true;
    }
    if (startsWithDigit_) {
        return lead.digits >= leadDigits_[0] && lead.digits <= leadDigits_[1] &&
               (leadFollow_.empty() || leadFollow_.find(lead.follow) != std::string::npos);
    }
    return leadName_ == 0 || (leadName_ == 1 ? lead.month : lead.weekday);
}

DatePattern::Lead DatePattern::leadAt(std::string_view line, std::size_t at) {
    Lead lead;
    if (isDigit(line[at])) {
        std::size_t end = at;
        while (end < line.size() && isDigit(line[end]) && end - at < 10) {
            ++end;
        }
        lead.digits = static_cast<std::uint8_t>(end - at);
        lead.follow = end < line.size() ? line[end] : '\0';
    } else {
        lead.month = indexOfThree(line, at, kMonthKeys) >= 0;
        lead.weekday = indexOfThree(line, at, kDayKeys) >= 0;
    }
    return lead;
}

namespace {

// Whether a field of the directive may begin with the byte (0 and the
// group's ends: anything).
bool mayBegin(char directive, char c) {
    switch (directive) {
        case 'Y':
        case 'y':
        case 'm':
        case 'd':
        case 'H':
        case 'I':
        case 'M':
        case 'S':
        case 'j':
        case 'N':
            return isDigit(c);
        case 'e':
            return isDigit(c) || c == ' ';
        case 'b':
        case 'B':
        case 'a':
        case 'A':
        case 'p':
            return isLetter(c);
        case 'Z':  // tzdata's names start in upper case; UTC, GMT and UT are read in any
            return (c >= 'A' && c <= 'Z') || c == 'u' || c == 'g';
        case 'z':
            return c == '+' || c == '-' || c == 'Z' || c == 'z';
        case 'Q':  // tzdata's names and POSIX rules start in upper case, or <+03>
            return (c >= 'A' && c <= 'Z') || c == '<';
        default:
            return true;
    }
}

}  // namespace

void DatePattern::prepareSets() {
    for (Piece& p : pieces_) {
        p.set = {};
        for (const char c : p.bytes) {
            p.set.add(c);
        }
    }
    // A group whose first bytes are not there is passed over at once: it
    // is a test that may let through a group that then fails, never one
    // that bars a group that would match.
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        Piece& p = pieces_[i];
        if (p.directive != '[') {
            continue;
        }
        std::size_t j = i + 1;
        p.leadingCount = 0;
        while (p.leadingCount < p.leading.size() && pieces_[j].directive == 0 &&
               pieces_[j].bytes.size() == 1) {
            p.leading[p.leadingCount++] = pieces_[j++].bytes[0];
        }
        const Piece& after = pieces_[j];
        p.set = {};
        for (int c = 0; c < 256; ++c) {
            const char b = static_cast<char>(c);
            if (after.directive == 0 ? after.set.has(b) : mayBegin(after.directive, b)) {
                p.set.add(b);
            }
        }
    }
}

bool DatePattern::match(std::string_view line, std::size_t at, FoundDate& out) const {
    std::size_t end = at;
    if (memo_.size != 0 && line.size() - at >= memo_.size &&
        std::memcmp(line.data() + at, memo_.bytes.data(), memo_.size) == 0) {
        // The same bytes as the last line's before resume_: read alike.
        std::memcpy(static_cast<void*>(&out), &memo_.date,
                    offsetof(FoundDate, fields) + memo_.date.fieldCount * sizeof(DateField));
        out.begin = at;
        end = at + memo_.size;
    } else {
        // The fields past fieldCount are never read: only the rest is cleared.
        std::memcpy(static_cast<void*>(&out), &kNoDate, offsetof(FoundDate, fields));
        out.fieldCount = 0;
        out.begin = at;
        if (resume_ != 0) {
            if (!matchPieces(0, resume_, line, end, at, out)) {
                return false;
            }
            memo_.size = static_cast<std::uint8_t>(std::min(end - at, memo_.bytes.size()));
            std::memcpy(memo_.bytes.data(), line.data() + at, memo_.size);
            if (end - at != memo_.size) {
                memo_.size = 0;  // too long to keep
            }
            std::memcpy(static_cast<void*>(&memo_.date), &out,
                        offsetof(FoundDate, fields) + out.fieldCount * sizeof(DateField));
        }
    }
    if (!matchPieces(resume_, pieces_.size(), line, end, at, out)) {
        return false;
    }
    out.end = end;
    out.flexibleNumbers = flexibleNumbers_;
    out.secondsMayFollow = optionalSeconds_ && (out.kinds & kindBit(DateField::Kind::second)) == 0;
    return true;
}

bool DatePattern::matchPieces(std::size_t first, std::size_t last, std::string_view line, std::size_t& at,
                              std::size_t start, FoundDate& out) const {
    using Kind = DateField::Kind;
    using Style = DateField::Style;
    for (std::size_t i = first; i < last; ++i) {
        const Piece& p = pieces_[i];
        if (p.directive == '[') {
            // A group that cannot start here is passed over at once: the
            // first byte after its leading bytes (where most fail, after a
            // space), then those.
            const std::size_t peek = at + p.leadingCount;
            bool may = peek < line.size() && p.set.has(line[peek]);
            for (std::size_t k = 0; k < p.leadingCount && may; ++k) {
                may = line[at + k] == p.leading[k];
            }
            if (!may) {
                i = p.next - 1u;
                continue;
            }
            // What a group may change: the values, and fields past those it had.
            alignas(FoundDate) unsigned char saved[offsetof(FoundDate, fields)];
            std::memcpy(saved, static_cast<const void*>(&out), sizeof saved);
            const std::uint8_t savedFields = out.fieldCount;
            const std::size_t savedAt = at;
            if (!matchPieces(i + 1, p.next - 1u, line, at, start, out)) {
                std::memcpy(static_cast<void*>(&out), saved, sizeof saved);
                out.fieldCount = savedFields;
                at = savedAt;
            }
            i = p.next - 1u;
            continue;
        }
        if (p.directive == ']') {
            continue;
        }
        if (p.directive == 0) {
            if (at >= line.size() || !p.set.has(line[at])) {
                return false;
            }
            ++at;
            continue;
        }
        const std::size_t begin = at;
        std::int32_t value = 0;
        Style style = Style::zero;
        Kind kind = Kind::year;
        bool unpadded = false, padHidden = false;
        switch (p.directive) {
            case 'Y':
                if (!digitsAt(line, at, 4, out.year)) {
                    return false;
                }
                at += 4;
                kind = Kind::year;
                break;
            case 'y':
                if (!digitsAt(line, at, 2, value)) {
                    return false;
                }
                at += 2;
                out.year = value < 69 ? 2000 + value : 1900 + value;
                kind = Kind::year2;
                break;
            case 'j':
                if (!digitsAt(line, at, 3, value)) {
                    return false;
                }
                at += 3;
                out.yearDay = static_cast<std::int16_t>(value);
                kind = Kind::yearDay;
                break;
            case 'm':
            case 'd':
            case 'e':
            case 'H':
            case 'I':
            case 'M':
            case 'S': {
                // %e: " 4", "04", "4" or "14"; '-': "4", "04" or "14"; the
                // others two digits.
                const bool lead = p.directive == 'e' && at < line.size() && line[at] == ' ';
                const std::size_t digits = lead ? at + 1 : at;
                const bool one = p.directive == 'e' || p.flexible;
                if (!one) {
                    // Most fields: two digits, nothing else to tell.
                    if (line.size() - at < 2 || !isDigit(line[at]) || !isDigit(line[at + 1])) {
                        return false;
                    }
                    value = (line[at] - '0') * 10 + (line[at + 1] - '0');
                    at += 2;
                } else if (digitsAt(line, digits, 2, value) && !lead) {
                    at = digits + 2;
                    padHidden = line[digits] != '0';
                    style = line[digits] == '0'  ? Style::zero
                            : p.flexible         ? Style::none
                            : p.directive == 'e' ? Style::space
                                                 : Style::zero;
                } else if (one && digitsAt(line, digits, 1, value) &&
                           (digits + 1 == line.size() || !isDigit(line[digits + 1]))) {
                    at = digits + 1;
                    style = lead ? Style::space : Style::none;
                } else {
                    return false;
                }
                switch (p.directive) {
                    case 'm':
                        out.month = value;
                        kind = Kind::month;
                        break;
                    case 'd':
                    case 'e':
                        out.day = value;
                        kind = Kind::day;
                        break;
                    case 'H':
                        out.hour = value;
                        kind = Kind::hour;
                        break;
                    case 'I':
                        out.hour = value;
                        out.hasAmPm = true;
                        kind = Kind::hour12;
                        break;
                    case 'M':
                        out.minute = value;
                        kind = Kind::minute;
                        break;
                    default:
                        out.second = value;
                        kind = Kind::second;
                        break;
                }
                break;
            }
            case 'N': {
                std::size_t end = at;
                while (end < line.size() && isDigit(line[end]) && end - at < 10) {
                    ++end;
                }
                if (end == at || end - at > 9) {
                    return false;
                }
                out.fractionDigits = static_cast<std::uint8_t>(end - at);
                constexpr std::uint32_t kScale[] = {1,      100'000'000, 10'000'000, 1'000'000, 100'000,
                                                    10'000, 1'000,       100,        10,        1};
                std::uint32_t value = 0;
                for (std::size_t k = at; k < end; ++k) {
                    value = value * 10 + static_cast<std::uint32_t>(line[k] - '0');
                }
                out.nanoseconds = value * kScale[end - at];
                at = end;
                continue;  // its digits stay as written
            }
            case 'b':
            case 'B':
            case 'a':
            case 'A': {
                std::size_t length = 0;
                const bool month = p.directive == 'b' || p.directive == 'B';
                const bool shortName = p.directive == 'b' || p.directive == 'a';
                const int k = month ? nameAt(line, at, kMonthNames, kMonthKeys, shortName, length)
                                    : nameAt(line, at, kDayNames, kDayKeys, shortName, length);
                if (k < 0) {
                    return false;
                }
                style = caseOf(line.substr(at, length));
                at += length;
                if (month) {
                    out.month = k + 1;
                    kind = Kind::monthName;
                } else {
                    out.weekday = static_cast<std::int8_t>(k);
                    kind = Kind::weekdayName;
                }
                if (!addField(out, kind, style, begin, at, start, !shortName)) {
                    return false;
                }
                continue;
            }
            case 'p': {
                if (line.size() - at < 2 || lower(line[at + 1]) != 'm' ||
                    (lower(line[at]) != 'a' && lower(line[at]) != 'p') ||
                    (line.size() - at > 2 && isLetter(line[at + 2]))) {
                    return false;
                }
                out.pm = lower(line[at]) == 'p';
                style = caseOf(line.substr(at, 2));
                at += 2;
                kind = Kind::ampm;
                break;
            }
            case '|':
                if (!endsAlone(line, at)) {
                    return false;
                }
                continue;
            case '_':
                while (at < line.size() && line[at] == ' ') {
                    ++at;  // kept as written
                }
                if (at - start > FoundDate::kMostBytes) {
                    return false;
                }
                continue;
            case 'z':
                if (out.hasOffset || !out.zoneName.empty() ||
                    !offsetAt(line, at, out.offset, style, unpadded)) {
                    return false;
                }
                out.hasOffset = true;
                kind = Kind::offset;
                break;
            case 'Z': {
                std::size_t end = at;
                while (end < line.size() && isLetter(line[end]) && end - at < 7) {
                    ++end;
                }
                const std::string_view name = line.substr(at, end - at);
                // UTC, GMT and UT in any case; the others as tzdata writes them.
                const bool universal =
                    sameLetters(name, "UTC") || sameLetters(name, "GMT") || sameLetters(name, "UT");
                // After a numeric offset, a name only says what it is called (Go's, RFC 5322's comment).
                if (!out.zoneName.empty() || name.empty() || end - at > 6 ||
                    (!universal && !fixedOffsetOfName(name) && !isZoneAbbreviation(name))) {
                    return false;
                }
                if (universal && !out.hasOffset) {
                    out.hasOffset = true;
                    out.offset = 0;
                }
                out.zoneName = name;
                at = end;
                kind = Kind::zoneName;
                break;
            }
            case 'Q': {
                // In brackets (Java's) any zone's name; else a name with a
                // slash or a rule with summer time. Which zone it is, if
                // any, the rewriter asks the database.
                const std::size_t length = at > 0 && line[at - 1] == '[' ? zoneNameAt(line, at, false)
                                           : zoneNameAt(line, at, true) != 0
                                               ? zoneNameAt(line, at, true)
                                               : posixRuleWithSummerAt(line, at);
                if (!out.zoneName.empty() || !out.zoneId.empty() || length == 0 || length > 64) {
                    return false;
                }
                out.zoneId = line.substr(at, length);
                at += length;
                kind = Kind::zoneId;
                break;
            }
            default:
                return false;
        }
        if (!addField(out, kind, style, begin, at, start)) {
            return false;
        }
        out.fields[out.fieldCount - 1].unpadded = unpadded;
        out.fields[out.fieldCount - 1].padHidden = padHidden;
    }
    return true;
}

DateFinder::DateFinder(std::vector<DatePattern> own, DateOrder order) : own_(std::move(own)) {
    for (DatePattern& p : DatePattern::builtIn(order)) {
        (p.startsWithDigit() ? digits_ : letters_).push_back(std::move(p));
    }
    // Each distance's shapes, by index: the lists stay put once made.
    for (const bool digit : {true, false}) {
        const std::vector<DatePattern>& patterns = digit ? digits_ : letters_;
        for (std::size_t d = 0; d < kMostDistance; ++d) {
            for (std::size_t k = 0; k < patterns.size(); ++k) {
                if (patterns[k].mayStart({}, d, true)) {
                    (digit ? digitsAt_ : lettersAt_)[d].push_back(static_cast<std::uint8_t>(k));
                    distances_[digit ? 1 : 2] |= std::uint32_t{1} << d;
                }
            }
        }
    }
}

bool DateFinder::ownAt(std::string_view line, std::size_t at, FoundDate& out) const {
    const char c = line[at];
    std::optional<DatePattern::Lead> lead;  // read only where a shape's first byte may stand
    for (std::size_t k = 0; k < own_.size(); ++k) {
        const DatePattern& p = own_[k];
        if ((p.startsWithDigit() && !isDigit(c)) || (p.startsWithLetter() && !isLetter(c))) {
            continue;
        }
        if (!lead) {
            lead = DatePattern::leadAt(line, at);
        }
        if (!p.mayStart(*lead, DatePattern::kAnyColon)) {
            continue;
        }
        if (p.match(line, at, out) && endsAlone(line, out.end) &&
            !qualifiedAfter(line, out.end, out.hasAmPm, out.hasOffset) && settle(out)) {
            out.shape = static_cast<std::uint8_t>(std::min<std::size_t>(k, FoundDate::kNoShape));
            return true;
        }
    }
    return false;
}

namespace {

// A weekday's name just before a date without one, then a comma, spaces
// or both ("Wed 12 Jul 2017", "Wednesday,  12 Jul 2017"), is the date's:
// left out, it would name the old day beside the new date.
void withWeekdayBefore(std::string_view line, std::size_t from, FoundDate& out) {
    if (out.weekday >= 0 || out.fieldCount == FoundDate::kMostFields) {
        return;
    }
    std::size_t gap = out.begin;
    while (gap > from && line[gap - 1] == ' ') {
        --gap;
    }
    if (gap > from && line[gap - 1] == ',') {
        --gap;
    }
    std::size_t name = gap;
    while (name > from && isLetter(line[name - 1]) && gap - name < 9) {
        --name;
    }
    const std::size_t letters = gap - name;
    if (gap == out.begin || (letters != 3 && (letters < 6 || letters > 9)) || !startsAlone(line, name) ||
        out.end - name > FoundDate::kMostBytes) {
        return;
    }
    std::size_t length = 0;
    const bool shortName = gap - name == 3;
    const int k = nameAt(line, name, kDayNames, kDayKeys, shortName, length);
    if (k < 0 || length != gap - name) {
        return;
    }
    const auto shift = static_cast<std::uint16_t>(out.begin - name);
    std::copy_backward(out.fields.begin(), out.fields.begin() + out.fieldCount,
                       out.fields.begin() + out.fieldCount + 1);
    ++out.fieldCount;
    for (std::size_t f = 1; f < out.fieldCount; ++f) {
        out.fields[f].begin = static_cast<std::uint16_t>(out.fields[f].begin + shift);
        out.fields[f].end = static_cast<std::uint16_t>(out.fields[f].end + shift);
    }
    out.fields[0] = {DateField::Kind::weekdayName, caseOf(line.substr(name, length)), !shortName, 0,
                     static_cast<std::uint16_t>(length)};
    out.weekday = static_cast<std::int8_t>(k);
    out.kinds |= kindBit(DateField::Kind::weekdayName);
    out.begin = name;
}

}  // namespace

// Every built-in shape has a time, HH:MM or H:MM: each colon between digits
// is looked at, and the few places before it where such a date may start.
bool DateFinder::builtInFrom(std::string_view line, std::size_t from, FoundDate& out) const {
    constexpr std::size_t kMostBeforeColon = 16;  // "May 18, 2018 12:" and room
    for (std::size_t c = from + 1; c + 2 < line.size(); ++c) {
        const void* hit = std::memchr(line.data() + c, ':', line.size() - 2 - c);
        if (hit == nullptr) {
            return false;
        }
        c = static_cast<std::size_t>(static_cast<const char*>(hit) - line.data());
        if (!isDigit(line[c - 1]) || !isDigit(line[c + 1]) || !isDigit(line[c + 2])) {
            continue;
        }
        const std::size_t first = c >= from + kMostBeforeColon ? c - kMostBeforeColon : from;
        auto found = [&](std::size_t s, const DatePattern& p, const DatePattern::Lead& lead) {
            return p.mayStart(lead, DatePattern::kAnyColon) && p.match(line, s, out) && out.end > c &&
                   endsAlone(line, out.end) && !qualifiedAfter(line, out.end, out.hasAmPm, out.hasOffset) &&
                   settle(out);
        };
        unsigned before = first > 0 ? byteClass(line[first - 1]) : 0;
        for (std::size_t s = first; s < c; ++s) {
            // Only where an ASCII word starts, and shapes of its kind have
            // their colon that far on: all else is passed over at once.
            const unsigned kind = byteClass(line[s]);
            const bool wordStart = kind != 0 && before == 0;
            before = kind;
            if (!wordStart || (distances_[kind] >> (c - s) & 1) == 0 || !startsAlone(line, s)) {
                continue;
            }
            const bool digit = kind == 1;
            const std::vector<std::uint8_t>& shapes = (digit ? digitsAt_ : lettersAt_)[c - s];
            const DatePattern::Lead lead = DatePattern::leadAt(line, s);
            for (const std::uint8_t k : shapes) {
                if (!found(s, (digit ? digits_ : letters_)[k], lead)) {
                    continue;
                }
                out.shape = static_cast<std::uint8_t>(std::min<std::size_t>(
                    own_.size() + (digit ? 0 : digits_.size()) + k, FoundDate::kNoShape));
                withWeekdayBefore(line, from, out);
                return true;
            }
        }
    }
    return false;
}

bool DateFinder::next(std::string_view line, std::size_t from, FoundDate& out) const {
    if (own_.empty()) {
        return builtInFrom(line, from, out);
    }
    FoundDate own;
    bool haveOwn = false;
    for (std::size_t s = from; s < line.size() && !haveOwn; ++s) {
        haveOwn = startsAlone(line, s) && ownAt(line, s, own);
    }
    if (builtInFrom(line, from, out) && (!haveOwn || out.end <= own.begin)) {
        return true;
    }
    if (haveOwn) {
        out = own;
    }
    return haveOwn;
}

std::size_t mostDateBytes(const FoundDate& date, std::size_t nameBytes) {
    return date.end - date.begin + 10 * date.fieldCount + 3 + nameBytes;  // 3: seconds put in
}

char* writeDate(char* out, std::string_view line, const FoundDate& date, const LocalDateTime& local,
                std::string_view name, std::string_view id, DateWriteFailure& failure) {
    using Kind = DateField::Kind;
    failure = DateWriteFailure::none;
    const char* source = line.data() + date.begin;
    const bool extended = std::memchr(source, ':', date.end - date.begin) != nullptr;
    const bool hasMinute = (date.kinds & kindBit(Kind::minute)) != 0,
               hasSecond = (date.kinds & kindBit(Kind::second)) != 0;
    // A time finer than the shape shows: an offset's seconds or minutes, never cut.
    if ((!hasMinute && local.minute != 0) || (!hasSecond && local.second != 0 && !date.secondsMayFollow)) {
        failure = DateWriteFailure::noSeconds;
        return nullptr;
    }
    std::size_t copied = 0;
    for (std::size_t k = 0; k < date.fieldCount; ++k) {
        const DateField& f = date.fields[k];
        out = putBytes(out, source + copied, source + f.begin);
        copied = f.end;
        switch (f.kind) {
            case Kind::year:
                out = putDigits(out, static_cast<std::uint32_t>(local.year), 4);
                break;
            case Kind::year2:
                if (local.year < 1969 || local.year > 2068) {
                    failure = DateWriteFailure::twoDigitYear;
                    return nullptr;
                }
                out = putDigits(out, static_cast<std::uint32_t>(local.year % 100), 2);
                break;
            case Kind::month:
                out = putNumber(out, local.month, f.style);
                break;
            case Kind::day:
                out = putNumber(out, local.day, f.style);
                break;
            case Kind::yearDay:
                out = putDigits(out,
                                static_cast<std::uint32_t>(daysFromCivil(local.year, local.month, local.day) -
                                                           daysFromCivil(local.year, 1, 1) + 1),
                                3);
                break;
            case Kind::hour:
                out = putNumber(out, local.hour, f.style);
                break;
            case Kind::hour12:
                out = putNumber(out, (local.hour + 11) % 12 + 1, f.style);
                break;
            case Kind::minute:
                out = putNumber(out, local.minute, f.style);
                if (!hasSecond && local.second != 0) {
                    *out++ = ':';
                    out = putDigits(out, static_cast<std::uint32_t>(local.second), 2);
                }
                break;
            case Kind::second:
                out = putNumber(out, local.second, f.style);
                break;
            case Kind::ampm:
                out = putName(out, local.hour < 12 ? "am" : "pm", f.style);
                break;
            case Kind::monthName: {
                const std::string_view month = kMonthNames[local.month - 1];
                out = putName(out, f.longName ? month : month.substr(0, 3), f.style);
                break;
            }
            case Kind::weekdayName: {
                const std::string_view day = kDayNames[weekdayOf(local.year, local.month, local.day)];
                out = putName(out, f.longName ? day : day.substr(0, 3), f.style);
                break;
            }
            case Kind::offset:
                out = putOffset(out, local.offset, f.style, source[f.begin], extended, f.unpadded);
                break;
            case Kind::zoneName:
                out = name.empty()
                          ? putOffset(out, local.offset, DateField::Style::hoursMinutes, 'Z', false, false)
                          : std::copy(name.begin(), name.end(), out);
                break;
            case Kind::zoneId:
                out = std::copy(id.begin(), id.end(), out);
                break;
        }
        if (out == nullptr) {
            failure = DateWriteFailure::offsetSeconds;
            return nullptr;
        }
    }
    return putBytes(out, source + copied, line.data() + date.end);
}

namespace {

// Month, day and time of day, in the order of the year.
std::int64_t keyOf(std::int64_t month, std::int64_t day, std::int64_t secondOfDay) {
    return (month * 32 + day) * 86400 + secondOfDay;
}

std::int64_t secondOfDay(const FoundDate& d) {
    return d.hour * 3600 + d.minute * 60 + d.second;
}

}  // namespace

std::int32_t yearOfFirstYearless(const FoundDate& date, std::int64_t now) {
    // Floor division: a day starts at its midnight, before 1970 too.
    const std::int64_t soon = now + 86400;
    const std::int64_t days = soon / 86400 - (soon % 86400 < 0);
    const CivilDay today = civilFromDays(days);
    const bool notYet =
        keyOf(date.month, date.day, secondOfDay(date)) > keyOf(today.month, today.day, soon - days * 86400);
    return static_cast<std::int32_t>(today.year - notYet);
}

std::int32_t yearAfter(const YearlessDate& previous, const FoundDate& date) {
    // A February 29 of a common year counts as March 1 here; it is judged once the year is chosen.
    const std::int64_t wall = daysFromCivil(previous.year, date.month, date.day) * 86400 + secondOfDay(date);
    return previous.wallSeconds - wall > std::int64_t{180} * 86400 ? previous.year + 1 : previous.year;
}

}  // namespace kelvane
