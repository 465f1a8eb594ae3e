// The shapes of dates: the table of directives, how each reads its field,
// the built-in shapes, and a shape read from its text and matched.
#include "date_shapes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "in_text.h"
#include "time/names.h"

namespace kelvane {

using shape::isDigit;
using shape::isLetter;
using shape::lower;
using shape::upper;

namespace {

constexpr FoundDate kNoDate{};
static_assert(std::is_trivially_copyable_v<FoundDate> && std::is_standard_layout_v<FoundDate>);

constexpr std::string_view kZoneAbbreviations[] = {
#include "zone_abbreviations.inc"
};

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
    if (line.size() - at < name.size() || !shape::sameLetters(line.substr(at, name.size()), name) ||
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

// A name of up to 7 bytes as one number, optionally in upper case: the
// names are looked up among numbers, not strings, at every date's end.
constexpr std::uint64_t keyOfName(std::string_view name, bool toUpper) {
    std::uint64_t key = name.size();
    for (std::size_t k = 0; k < name.size() && k < 7; ++k) {
        key = key << 8 | static_cast<unsigned char>(toUpper ? upper(name[k]) : name[k]);
    }
    return key;
}

// The names' keys, each at its hash or the first free place after it.
struct NameSet {
    static constexpr std::size_t kSize = 512;  // a power of two, a quarter full
    std::array<std::uint64_t, kSize> keys{};   // 0: free
    static constexpr std::size_t slotOf(std::uint64_t key) {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 55) & (kSize - 1);
    }
    constexpr void add(std::uint64_t key) {
        std::size_t k = slotOf(key);
        while (keys[k] != 0 && keys[k] != key) {
            k = (k + 1) & (kSize - 1);
        }
        keys[k] = key;
    }
    constexpr bool has(std::uint64_t key) const {
        for (std::size_t k = slotOf(key);; k = (k + 1) & (kSize - 1)) {
            if (keys[k] == key) {
                return true;
            }
            if (keys[k] == 0) {
                return false;
            }
        }
    }
};
static_assert(std::size(kZoneAbbreviations) + 3 <= NameSet::kSize / 2);

// tzdata's abbreviations as it writes them, and in upper case with UTC, GMT and UT.
constexpr NameSet kExactNames = [] {
    NameSet set;
    for (const std::string_view name : kZoneAbbreviations) {
        set.add(keyOfName(name, false));
    }
    return set;
}();
constexpr NameSet kUpperNames = [] {
    NameSet set;
    for (const std::string_view name : kZoneAbbreviations) {
        set.add(keyOfName(name, true));
    }
    for (const std::string_view name : {"UTC", "GMT", "UT"}) {
        set.add(keyOfName(name, true));
    }
    return set;
}();
// Their first two letters, in upper case: most words start no name.
constexpr std::array<bool, 26 * 26> kFirstTwo = [] {
    std::array<bool, 26 * 26> firstTwo{};
    for (const std::string_view name : kZoneAbbreviations) {
        firstTwo[static_cast<std::size_t>((upper(name[0]) - 'A') * 26 + (upper(name[1]) - 'A'))] = true;
    }
    return firstTwo;
}();

using Kind = DateField::Kind;
using shape::Begins;
using shape::Use;

// The readers of the directives' fields, in the order of the table.

bool readYear(const shape::Directive&, shape::Cursor& c, bool, DateField&) {
    if (!digitsAt(c.line, c.at, 4, c.date.year)) {
        return false;
    }
    c.at += 4;
    return true;
}

bool readYear2(const shape::Directive&, shape::Cursor& c, bool, DateField&) {
    std::int32_t value = 0;
    if (!digitsAt(c.line, c.at, 2, value)) {
        return false;
    }
    c.at += 2;
    c.date.year = value < 69 ? 2000 + value : 1900 + value;
    return true;
}

bool readYearDay(const shape::Directive&, shape::Cursor& c, bool, DateField&) {
    std::int32_t value = 0;
    if (!digitsAt(c.line, c.at, 3, value)) {
        return false;
    }
    c.at += 3;
    c.date.yearDay = static_cast<std::int16_t>(value);
    return true;
}

// Two digits at `at`, as one number; false for none.
bool twoDigitsAt(std::string_view line, std::size_t at, std::int32_t& value) {
    if (line.size() - at < 2 || !isDigit(line[at]) || !isDigit(line[at + 1])) {
        return false;
    }
    value = (line[at] - '0') * 10 + (line[at + 1] - '0');
    return true;
}

// A number of two digits; with `dash`, or one that may begin with a space
// (%e), "4", "04" or "14", its padding as the log shows it; %e's " 4" too.
bool readNumber(const shape::Directive& d, shape::Cursor& c, bool dash, DateField& field) {
    const std::string_view line = c.line;
    std::size_t& at = c.at;
    const bool spaced = d.begins == Begins::digitOrSpace;
    std::int32_t value = 0;
    if (!spaced && !dash) {
        // Most fields: two digits, nothing else to tell.
        if (!twoDigitsAt(line, at, c.date.*d.number)) {
            return false;
        }
        at += 2;
        return true;
    }
    field.learned = true;
    const bool lead = spaced && at < line.size() && line[at] == ' ';
    const std::size_t digits = lead ? at + 1 : at;
    if (digitsAt(line, digits, 2, value) && !lead) {
        at = digits + 2;
        field.padHidden = line[digits] != '0';
        field.style = line[digits] == '0' ? DateField::Style::zero
                      : dash              ? DateField::Style::none
                      : spaced            ? DateField::Style::space
                                          : DateField::Style::zero;
    } else if (digitsAt(line, digits, 1, value) &&
               (digits + 1 == line.size() || !isDigit(line[digits + 1]))) {
        at = digits + 1;
        field.style = lead ? DateField::Style::space : DateField::Style::none;
    } else {
        return false;
    }
    c.date.*d.number = value;
    return true;
}

bool readHour12(const shape::Directive& d, shape::Cursor& c, bool dash, DateField& field) {
    c.date.hasAmPm = true;
    return readNumber(d, c, dash, field);
}

// The nanoseconds of a fraction's 1 to 9 digits.
std::uint32_t nanosecondsOf(const char* digits, std::size_t count) {
    constexpr std::uint32_t kScale[] = {1,      100'000'000, 10'000'000, 1'000'000, 100'000,
                                        10'000, 1'000,       100,        10,        1};
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < count; ++k) {
        value = value * 10 + static_cast<std::uint32_t>(digits[k] - '0');
    }
    return value * kScale[count];
}

bool readFraction(const shape::Directive&, shape::Cursor& c, bool, DateField&) {
    const std::string_view line = c.line;
    std::size_t end = c.at;
    while (end < line.size() && isDigit(line[end]) && end - c.at < 10) {
        ++end;
    }
    if (end == c.at || end - c.at > 9) {
        return false;
    }
    c.date.fractionDigits = static_cast<std::uint8_t>(end - c.at);
    c.date.nanoseconds = nanosecondsOf(line.data() + c.at, end - c.at);
    c.trace.wild(c.start, c.at, end, true);
    c.at = end;
    return true;
}

// A month's name, long or short: "May", both, shows neither, and is as
// long as the log writes its others.
bool readMonthEither(const shape::Directive&, shape::Cursor& c, bool, DateField& field) {
    std::size_t length = 0;
    int k = nameAt(c.line, c.at, kMonthNames, kMonthKeys, false, length);
    field.longName = k >= 0 && length > 3;
    if (k < 0) {
        k = nameAt(c.line, c.at, kMonthNames, kMonthKeys, true, length);
        if (k < 0) {
            return false;
        }
    }
    field.padHidden = length == 3 && std::string_view(kMonthNames[k]).size() == 3;
    field.learned = true;
    field.style = shape::caseOf(c.line.substr(c.at, length));
    c.at += length;
    c.date.month = k + 1;
    return true;
}

template <bool kLong>
bool readMonthName(const shape::Directive&, shape::Cursor& c, bool, DateField& field) {
    std::size_t length = 0;
    const int k = nameAt(c.line, c.at, kMonthNames, kMonthKeys, !kLong, length);
    if (k < 0) {
        return false;
    }
    field.style = shape::caseOf(c.line.substr(c.at, length));
    field.longName = kLong;
    c.at += length;
    c.date.month = k + 1;
    return true;
}

template <bool kLong>
bool readDayName(const shape::Directive&, shape::Cursor& c, bool, DateField& field) {
    std::size_t length = 0;
    const int k = shape::dayNameAt(c.line, c.at, !kLong, length);
    if (k < 0) {
        return false;
    }
    field.style = shape::caseOf(c.line.substr(c.at, length));
    field.longName = kLong;
    c.at += length;
    c.date.weekday = static_cast<std::int8_t>(k);
    return true;
}

bool readAmPm(const shape::Directive&, shape::Cursor& c, bool, DateField& field) {
    const std::string_view line = c.line;
    const std::size_t at = c.at;
    if (line.size() - at < 2 || lower(line[at + 1]) != 'm' ||
        (lower(line[at]) != 'a' && lower(line[at]) != 'p') ||
        (line.size() - at > 2 && isLetter(line[at + 2]))) {
        return false;
    }
    c.date.pm = lower(line[at]) == 'p';
    field.style = shape::caseOf(line.substr(at, 2));
    c.at += 2;
    return true;
}

bool readOffset(const shape::Directive&, shape::Cursor& c, bool, DateField& field) {
    FoundDate& d = c.date;
    if (d.hasOffset || !d.zoneName.empty() ||
        !offsetAt(c.line, c.at, d.offset, field.style, field.unpadded)) {
        return false;
    }
    d.hasOffset = true;
    return true;
}

bool readZoneName(const shape::Directive&, shape::Cursor& c, bool, DateField&) {
    const std::string_view line = c.line;
    std::size_t end = c.at;
    while (end < line.size() && isLetter(line[end]) && end - c.at < 7) {
        ++end;
    }
    const std::string_view name = line.substr(c.at, end - c.at);
    // UTC, GMT and UT in any case; the others as tzdata writes them.
    const bool universal =
        shape::sameLetters(name, "UTC") || shape::sameLetters(name, "GMT") || shape::sameLetters(name, "UT");
    // After a numeric offset, a name only says what it is called (Go's, RFC 5322's comment).
    FoundDate& d = c.date;
    if (!d.zoneName.empty() || name.empty() || end - c.at > 6 ||
        (!universal && !fixedOffsetOfName(name) && !isZoneAbbreviation(name))) {
        return false;
    }
    if (universal && !d.hasOffset) {
        d.hasOffset = true;
        d.offset = 0;
    }
    d.zoneName = name;
    c.at = end;
    return true;
}

bool readZoneId(const shape::Directive&, shape::Cursor& c, bool, DateField&) {
    // In brackets (Java's) any zone's name; else a name with a slash or a
    // rule with summer time. Which zone it is, if any, the rewriter asks
    // the database.
    const std::string_view line = c.line;
    const std::size_t at = c.at;
    const std::size_t length = at > 0 && line[at - 1] == '['     ? zoneNameAt(line, at, false)
                               : zoneNameAt(line, at, true) != 0 ? zoneNameAt(line, at, true)
                                                                 : posixRuleWithSummerAt(line, at);
    FoundDate& d = c.date;
    if (!d.zoneName.empty() || !d.zoneId.empty() || length == 0 || length > 64) {
        return false;
    }
    d.zoneId = line.substr(at, length);
    c.at += length;
    return true;
}

bool readZoneLongName(const shape::Directive&, shape::Cursor& c, bool, DateField&) {
    // Whatever stands up to the ')' the shape has after it, in any
    // language: JavaScript writes its zone's name there and nothing else.
    const std::string_view line = c.line;
    std::size_t end = c.at;
    while (end < line.size() && end - c.at <= 64 && static_cast<unsigned char>(line[end]) >= ' ' &&
           line[end] != '(' && line[end] != ')') {
        ++end;
    }
    if (end == c.at || end - c.at > 64 || end == line.size() || line[end] != ')' || line[end - 1] == ' ' ||
        !shape::mayBegin(Begins::longName, line[c.at]) || !c.date.zoneLongName.empty()) {
        return false;
    }
    // A note in parentheses ("(retry 2)", "(pid 42)") is text after the
    // date, to be kept: a name has digits only as JavaScript's "GMT+09:00".
    const std::string_view name = line.substr(c.at, end - c.at);
    if (!name.starts_with("GMT") &&
        std::any_of(name.begin(), name.end(), [](char b) { return b >= '0' && b <= '9'; })) {
        return false;
    }
    c.date.zoneLongName = line.substr(c.at, end - c.at);
    c.at = end;
    return true;
}

bool readEnd(const shape::Directive&, shape::Cursor& c, bool, DateField&) {
    return shape::endsAlone(c.line, c.at);
}

bool readSpaces(const shape::Directive&, shape::Cursor& c, bool, DateField&) {
    while (c.at < c.line.size() && c.line[c.at] == ' ') {
        ++c.at;  // kept as written
    }
    return c.at - c.start <= FoundDate::kMostBytes;
}

// Every directive, a row each: its letter after '%'; who may write it;
// whether it takes '-'; whether its width or length shows only at times,
// to be learned from the log's dates of its shape (as with '-'); its least and most bytes (with '-', 1 digit
// at least); what byte may begin it; whether it reads its own bytes alone (and at most the one after), alike
// wherever it stands, so that a line that starts its date with the last one's bytes takes their reading; what
// it gives of what a shape needs; the field it makes; how it is read and how it is written.
//
// The user's, as --format writes them: %Y (4 digits) %y (2 digits: 69..99
// are 19xx, 00..68 20xx) %m %d %H %I %M %S (2 digits each; with '-', as
// %-d, 1 or 2, written as the log pads them, unpadded where it shows none) %e (a day as " 4", "04", "4" or
// "14") %j (3 digits) %b %B %a %A (English names, any case) %p (AM or PM, any case) %z (Z, or a sign and an
// hour of one or two digits, then nothing, :mm or mm: +h, +hh, +h:mm, +hh:mm, +hmm, +hhmm) %Z (UTC, GMT, UT
// or a zone abbreviation of tzdata) %N (1 to 9 digits of a fraction, kept as written) %% (a '%').
//
// The built-in shapes' own:
//   %o  a month's name, short or long (Jan, January), each kept so; May,
//       which shows neither, as long as the weekday before it, else as the
//       log's last of the shape, else short
//   %Q  a zone's IANA name with a slash ("Europe/Paris") or a POSIX rule
//       with summer time ("EST5EDT"); right after '[', any zone's name
//       ("[UTC]", Java's)
//   %L  a zone's long name, up to the ')' after it, as JavaScript writes
//       it in any language: a label ("Japan Standard Time"), but for
//       those kLongNames knows and JavaScript's own "GMT+09:00", which
//       must agree with the offset; written as the new zone's where it is
//       one of them, else as "GMT+09:00"
//   %|  where a date may end: no byte read, none of a word after
//   %_  a run of spaces, kept as written
//   %[  %]  an optional group: what it reads, or nothing
//   %{..}  one of the bytes between the braces
constexpr std::uint8_t kMonth = shape::kGivesMonth, kDay = shape::kGivesDay, kHour = shape::kGivesHour,
                       kNone = shape::kGivesNone;
constexpr Use kUser = Use::user, kOwn = Use::builtIn, kStructure = Use::structure;
constexpr Kind kNoField = shape::kNoField;
constexpr std::int32_t FoundDate::*kNoNumber = nullptr;
constexpr shape::Directive kDirectiveTable[] = {
    // clang-format off
    // letter use        dash   learns least most begins                alone  gives          field               number              read                  write
    {'Y',   kUser,      false, false, 4,    4,   Begins::digit,        true,  kNone,         Kind::year,         &FoundDate::year,   readYear,             shape::writeYear},
    {'y',   kUser,      false, false, 2,    2,   Begins::digit,        true,  kNone,         Kind::year2,        &FoundDate::year,   readYear2,            shape::writeYear2},
    {'m',   kUser,      true,  false, 2,    2,   Begins::digit,        true,  kMonth,        Kind::month,        &FoundDate::month,  readNumber,           shape::writeMonth},
    {'d',   kUser,      true,  false, 2,    2,   Begins::digit,        true,  kDay,          Kind::day,          &FoundDate::day,    readNumber,           shape::writeDay},
    {'e',   kUser,      false, true,  1,    2,   Begins::digitOrSpace, true,  kDay,          Kind::day,          &FoundDate::day,    readNumber,           shape::writeDay},
    {'j',   kUser,      false, false, 3,    3,   Begins::digit,        true,  kMonth | kDay, Kind::yearDay,      kNoNumber,          readYearDay,          shape::writeYearDay},
    {'b',   kUser,      false, false, 3,    3,   Begins::letter,       true,  kMonth,        Kind::monthName,    kNoNumber,          readMonthName<false>, shape::writeMonthName},
    {'B',   kUser,      false, false, 3,    9,   Begins::letter,       true,  kMonth,        Kind::monthName,    kNoNumber,          readMonthName<true>,  shape::writeMonthName},
    {'o',   kOwn,       false, true,  3,    9,   Begins::letter,       true,  kMonth,        Kind::monthName,    kNoNumber,          readMonthEither,      shape::writeMonthName},
    {'a',   kUser,      false, false, 3,    3,   Begins::letter,       true,  kNone,         Kind::weekdayName,  kNoNumber,          readDayName<false>,   shape::writeWeekdayName},
    {'A',   kUser,      false, false, 6,    9,   Begins::letter,       true,  kNone,         Kind::weekdayName,  kNoNumber,          readDayName<true>,    shape::writeWeekdayName},
    {'H',   kUser,      true,  false, 2,    2,   Begins::digit,        true,  kHour,         Kind::hour,         &FoundDate::hour,   readNumber,           shape::writeHour},
    {'I',   kUser,      true,  false, 2,    2,   Begins::digit,        true,  kHour,         Kind::hour12,       &FoundDate::hour,   readHour12,           shape::writeHour12},
    {'M',   kUser,      true,  false, 2,    2,   Begins::digit,        true,  kNone,         Kind::minute,       &FoundDate::minute, readNumber,           shape::writeMinute},
    {'S',   kUser,      true,  false, 2,    2,   Begins::digit,        true,  kNone,         Kind::second,       &FoundDate::second, readNumber,           shape::writeSecond},
    {'p',   kUser,      false, false, 2,    2,   Begins::letter,       true,  kNone,         Kind::ampm,         kNoNumber,          readAmPm,             shape::writeAmPm},
    {'z',   kUser,      false, false, 1,    6,   Begins::offset,       false, kNone,         Kind::offset,       kNoNumber,          readOffset,           shape::writeOffset},
    {'Z',   kUser,      false, false, 1,    6,   Begins::zoneName,     false, kNone,         Kind::zoneName,     kNoNumber,          readZoneName,         shape::writeZoneName},
    {'N',   kUser,      false, false, 1,    9,   Begins::digit,        false, kNone,         kNoField,           kNoNumber,          readFraction,         nullptr},
    {'%',   kUser,      false, false, 1,    1,   Begins::any,          false, kNone,         kNoField,           kNoNumber,          nullptr,              nullptr},
    {'Q',   kOwn,       false, false, 1,    255, Begins::zoneId,       false, kNone,         Kind::zoneId,       kNoNumber,          readZoneId,           shape::writeZoneId},
    {'L',   kOwn,       false, false, 1,    64,  Begins::longName,     false, kNone,         Kind::zoneLongName, kNoNumber,          readZoneLongName,     shape::writeZoneLongName},
    {'|',   kOwn,       false, false, 0,    0,   Begins::any,          false, kNone,         kNoField,           kNoNumber,          readEnd,              nullptr},
    {'_',   kOwn,       false, false, 0,    255, Begins::any,          false, kNone,         kNoField,           kNoNumber,          readSpaces,           nullptr},
    {'[',   kStructure, false, false, 0,    255, Begins::any,          false, kNone,         kNoField,           kNoNumber,          nullptr,              nullptr},
    {']',   kStructure, false, false, 0,    255, Begins::any,          false, kNone,         kNoField,           kNoNumber,          nullptr,              nullptr},
    {'{',   kStructure, false, false, 1,    1,   Begins::any,          false, kNone,         kNoField,           kNoNumber,          nullptr,              nullptr},
    // clang-format on
};

// Every kind of field has one writer, the same in every row that makes it.
constexpr bool eachKindWrittenOneWay() {
    for (std::size_t k = 0; k < shape::kKinds; ++k) {
        shape::Write writer = nullptr;
        for (const shape::Directive& d : kDirectiveTable) {
            if (static_cast<std::size_t>(d.kind) != k) {
                continue;
            }
            if (d.write == nullptr || (writer != nullptr && writer != d.write)) {
                return false;
            }
            writer = d.write;
        }
        if (writer == nullptr) {
            return false;
        }
    }
    return true;
}
static_assert(eachKindWrittenOneWay());

constexpr std::array<shape::Write, shape::kKinds> writersOf() {
    std::array<shape::Write, shape::kKinds> writers{};
    for (const shape::Directive& d : kDirectiveTable) {
        if (d.kind != shape::kNoField) {
            writers[static_cast<std::size_t>(d.kind)] = d.write;
        }
    }
    return writers;
}

// The user's directives, as the message that lists them names them.
struct DirectivesText {
    std::array<char, 160> bytes{};
    std::size_t size = 0;
};
constexpr DirectivesText kDirectivesText = [] {
    DirectivesText text;
    auto put = [&](std::string_view s) {
        for (const char c : s) {
            text.bytes[text.size++] = c;
        }
    };
    for (const shape::Directive& d : kDirectiveTable) {
        if (d.use == Use::user) {
            put(text.size == 0 ? "%" : " %");
            put(std::string_view(&d.letter, 1));
        }
    }
    put(", and");
    for (const shape::Directive& d : kDirectiveTable) {
        if (d.use == Use::user && d.dash) {
            put(" %-");
            put(std::string_view(&d.letter, 1));
        }
    }
    return text;
}();

}  // namespace

namespace shape {

int dayNameAt(std::string_view line, std::size_t at, bool shortName, std::size_t& length) {
    return nameAt(line, at, kDayNames, kDayKeys, shortName, length);
}

bool isZoneName(std::string_view name) {
    if (name.size() < 2 || name.size() > 6 || !isLetter(name[0]) || !isLetter(name[1]) ||
        !kFirstTwo[static_cast<std::size_t>((upper(name[0]) - 'A') * 26 + (upper(name[1]) - 'A'))]) {
        return false;  // most words: their first two letters start no name
    }
    return kUpperNames.has(keyOfName(name, true));
}

bool mayBegin(Begins begins, char c) {
    switch (begins) {
        case Begins::digit:
            return isDigit(c);
        case Begins::digitOrSpace:
            return isDigit(c) || c == ' ';
        case Begins::letter:
            return isLetter(c);
        case Begins::zoneName:
            return (c >= 'A' && c <= 'Z') || c == 'u' || c == 'g';
        case Begins::offset:
            return c == '+' || c == '-' || c == 'Z' || c == 'z';
        case Begins::zoneId:
            return (c >= 'A' && c <= 'Z') || c == '<';
        case Begins::longName:
            return (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
        case Begins::any:
            break;
    }
    return true;
}

const Directive* directiveOf(char letter) {
    for (const Directive& d : kDirectiveTable) {
        if (d.letter == letter) {
            return &d;
        }
    }
    return nullptr;
}

constexpr std::array<Write, kKinds> kWriters = writersOf();

}  // namespace shape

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

std::optional<std::int32_t> offsetOfLongName(std::string_view name) {
    for (const shape::LongName& n : shape::kLongNames) {
        if (n.name == name) {
            return 0;
        }
    }
    std::size_t at = 3;
    std::int32_t offset = 0;
    DateField::Style style = DateField::Style::zero;
    bool unpadded = false;
    if (name.starts_with("GMT") && offsetAt(name, at, offset, style, unpadded) && at == name.size() &&
        style == DateField::Style::colon) {
        return offset;
    }
    return std::nullopt;
}

bool isZoneAbbreviation(std::string_view name) {
    if (name.size() < 2 || name.size() > 6 || !isLetter(name[0]) || !isLetter(name[1]) ||
        !kFirstTwo[static_cast<std::size_t>((upper(name[0]) - 'A') * 26 + (upper(name[1]) - 'A'))]) {
        return false;
    }
    return kExactNames.has(keyOfName(name, false));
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

const std::string_view DatePattern::kDirectives(kDirectivesText.bytes.data(), kDirectivesText.size);

DatePattern::DatePattern() = default;
DatePattern::DatePattern(const DatePattern&) = default;
DatePattern::DatePattern(DatePattern&&) noexcept = default;
DatePattern& DatePattern::operator=(const DatePattern&) = default;
DatePattern& DatePattern::operator=(DatePattern&&) noexcept = default;
DatePattern::~DatePattern() = default;

bool DatePattern::parse(std::string_view text, DatePattern& out, DatePatternError& error) {
    return parseAny(text, false, out, error) && hasWhatADateNeeds(out, error);
}

bool DatePattern::parseBuiltIn(std::string_view text, DatePattern& out, DatePatternError& error) {
    return parseAny(text, true, out, error) && hasWhatADateNeeds(out, error);
}

bool DatePattern::hasWhatADateNeeds(const DatePattern& out, DatePatternError& error) {
    std::uint8_t gives = 0;
    for (const Piece& p : out.pieces_) {
        gives |= p.row != nullptr ? p.row->gives : 0;
    }
    if (gives != (shape::kGivesMonth | shape::kGivesDay | shape::kGivesHour)) {
        error.kind = DatePatternError::Kind::lacksFields;
        error.lacksMonth = (gives & shape::kGivesMonth) == 0;
        error.lacksDay = (gives & shape::kGivesDay) == 0;
        error.lacksHour = (gives & shape::kGivesHour) == 0;
        return false;
    }
    return true;
}

bool DatePattern::parseAny(std::string_view text, bool internal, DatePattern& out, DatePatternError& error) {
    out = DatePattern();
    std::vector<std::size_t> open;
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
        const shape::Directive* row = d != '\0' ? shape::directiveOf(d) : nullptr;
        const std::size_t close = d == '{' ? text.find('}', at) : 0;
        if (row == nullptr || (row->use != shape::Use::user && !internal) || (piece.flexible && !row->dash) ||
            close == std::string_view::npos || (d == ']' && open.empty())) {
            error.kind = DatePatternError::Kind::notReadBack;
            error.directive.assign(text.substr(k, std::min(at + 1, text.size()) - k));
            return false;
        }
        k = at;
        if (d == '%') {
            piece.bytes = "%";
        } else if (d == '{') {
            piece.bytes.assign(text.substr(at + 1, close - at - 1));
            k = close;
        } else {
            piece.directive = d;
            piece.row = row;
            piece.read = row->read;
            piece.kind = row->kind;
            if (row->read == readNumber && row->begins == shape::Begins::digit && !piece.flexible) {
                piece.twoDigits = row->number;
            }
        }
        if (d == '[') {
            open.push_back(out.pieces_.size());
        } else if (d == ']') {
            out.pieces_[open.back()].next = static_cast<std::uint8_t>(out.pieces_.size() + 1);
            open.pop_back();
        }
        out.pieces_.push_back(std::move(piece));
    }
    if (out.pieces_.empty() || !open.empty()) {
        error.kind =
            out.pieces_.empty() ? DatePatternError::Kind::empty : DatePatternError::Kind::notReadBack;
        error.directive = "%[";
        return false;
    }
    out.prepareSets();
    out.flexibleNumbers_ = std::any_of(out.pieces_.begin(), out.pieces_.end(), [](const Piece& p) {
        return p.flexible || (p.row != nullptr && p.row->learns);
    });
    // Seconds that may follow the minutes: ":%S" in a group right after %M.
    out.optionalSeconds_ = false;
    for (std::size_t k = 1; k + 2 < out.pieces_.size(); ++k) {
        out.optionalSeconds_ |= out.pieces_[k - 1].kind == Kind::minute && out.pieces_[k].directive == '[' &&
                                out.pieces_[k + 1].directive == 0 && out.pieces_[k + 1].bytes == ":" &&
                                out.pieces_[k + 2].kind == Kind::second;
    }
    // Where a line's read may take up the last one's: after the last byte
    // of the first run of fields that read only the bytes up to it, each
    // at most one byte past its own end.
    out.resume_ = 0;
    for (std::size_t k = 0; k < out.pieces_.size() && k < 255; ++k) {
        const Piece& p = out.pieces_[k];
        if (p.directive != 0 && !p.row->alone) {
            break;
        }
        if (p.directive == 0 && p.bytes != "%" && k >= 2) {
            out.resume_ = static_cast<std::uint8_t>(k + 1);
        }
    }
    const Piece& first = out.pieces_.front();
    const shape::Begins begins = first.row != nullptr ? first.row->begins : shape::Begins::any;
    out.startsWithDigit_ = begins == shape::Begins::digit;
    out.startsWithLetter_ = begins == shape::Begins::letter || begins == shape::Begins::zoneName;
    // What its first field lets stand at a start, to pass over the others at once.
    if (out.startsWithDigit_) {
        out.leadDigits_ = {first.flexible ? std::uint8_t{1} : first.row->least, first.row->most};
        if (out.pieces_.size() > 1 && out.pieces_[1].directive == 0) {
            out.leadFollow_ = out.pieces_[1].bytes;
        } else {
            out.leadDigits_[1] = 10;  // more digits may follow at once
        }
    }
    // The bytes before its first ':', least and most: where its hour's
    // colon lies from its start, so that starts too near or too far from a
    // colon are passed over.
    out.colonFound_ = out.bytesBefore(':', out.colonBytes_);
    out.leadName_ = first.kind == DateField::Kind::monthName     ? 1
                    : first.kind == DateField::Kind::weekdayName ? 2
                                                                 : 0;
    return true;
}

bool DatePattern::bytesBefore(char byte, std::array<std::uint8_t, 2>& bytes) const {
    bytes = {0, 0};
    for (const Piece& p : pieces_) {
        if (p.directive == 0 && p.bytes.size() == 1 && p.bytes[0] == byte) {
            return true;
        }
        const std::uint8_t least = p.row == nullptr ? 1 : p.flexible ? 1 : p.row->least;
        const std::uint8_t most = p.row == nullptr ? 1 : p.row->most;
        bytes[0] = static_cast<std::uint8_t>(std::min(255, bytes[0] + least));
        bytes[1] = static_cast<std::uint8_t>(std::min(255, bytes[1] + most));
    }
    return false;
}

std::vector<std::string> DatePattern::builtInShapes(DateOrder order) {
    const std::string time = "%H:%M%[:%S%[%{.,}%N%]%]";
    const std::string clock12 = "%-I:%M%[:%S%[%{.,}%N%]%] %p";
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
        "%-d %o %Y %H:%M%[:%S%]" + spaced,
        "%-d %o %y %H:%M%[:%S%]" + spaced,
        // ISO 8601's basic form, with its offset: the one without a colon,
        // found by its 'T' (DateFinder).
        "%Y%m%dT%H%M%S%[%{.,}%N%]%z",
        // Those that start with a letter: Java's and alike (PowerShell's
        // Get-Date in en-US with its weekday); syslog's, the zone and the
        // year optional. A weekday before any shape is its own
        // (withWeekdayBefore): so ctime's and date's are syslog's, RFC 5322's
        // the one above with its day first.
        "%b %d %Y %H:%M:%S GMT%z%[ (%L)%]",  // JavaScript's Date.toString(), its weekday before
        "%o %-d, %Y %-I:%M:%S %p" + spaced,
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
                // On a 24-hour clock, then on a 12-hour one (Export-Csv of
                // Get-EventLog; Windows' patch logs, their offset after PM).
                shapes.push_back(first + s + second + s + "%Y " + time + zone);
                shapes.push_back(first + s + second + s + "%y " + time + zone);
                shapes.push_back(first + s + second + s + "%Y " + clock12 + zone);
                shapes.push_back(first + s + second + s + "%y " + clock12 + zone);
            }
        }
    }
    return shapes;
}

std::vector<DatePattern> DatePattern::builtIn(DateOrder order) {
    std::vector<DatePattern> patterns;
    for (const std::string& text : builtInShapes(order)) {
        DatePattern p;
        DatePatternError error;
        if (parseBuiltIn(text, p, error)) {
            patterns.push_back(std::move(p));
        }
    }
    return patterns;
}

DatePattern::Lead DatePattern::leadAt(std::string_view line, std::size_t at, bool weekdays) {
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
        lead.weekday = weekdays && indexOfThree(line, at, kDayKeys) >= 0;
    }
    return lead;
}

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
            if (after.directive == 0 ? after.set.has(b) : shape::mayBegin(after.row->begins, b)) {
                p.set.add(b);
            }
        }
        int digits = 0;
        for (char d = '0'; d <= '9'; ++d) {
            digits += p.set.has(d) ? 1 : 0;
        }
        p.digitBlind = (digits == 0 || digits == 10) &&
                       std::none_of(p.leading.begin(), p.leading.begin() + p.leadingCount, isDigit);
    }
}

bool DatePattern::matchWhole(std::string_view line, std::size_t at, FoundDate& out) const {
    // Whether the line's bytes at `at` are those of a memo, any digits at
    // its runs: eight at a time, a digit told by its nibbles, 3 and 0..9.
    const auto sameBytes = [line, at](const WholeMemo& m) {
        const std::size_t left = line.size() - at;
        if (m.span == 0 || (m.toLineEnd ? left != m.span : left < m.span)) {
            return false;
        }
        const char* const s = line.data() + at;
        constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0u, kThrees = 0x3030303030303030u;
        constexpr std::uint64_t kLow = 0x0F0F0F0F0F0F0F0Fu, kSixes = 0x0606060606060606u;
        constexpr std::uint64_t kCarry = 0x1010101010101010u;
        std::size_t k = 0;
        for (; k + 8 <= m.span; k += 8) {
            std::uint64_t got = 0, kept = 0, wild = 0;
            std::memcpy(&got, s + k, 8);
            std::memcpy(&kept, m.bytes.data() + k, 8);
            std::memcpy(&wild, m.wild.data() + k, 8);
            if (((got ^ kept) & ~wild) != 0 ||
                (wild != 0 && ((got & kHigh & wild) != (kThrees & wild) ||
                               (((got & kLow) + kSixes) & kCarry & wild) != 0))) {
                return false;
            }
        }
        for (; k < m.span; ++k) {
            if (m.wild[k] != 0 ? !isDigit(s[k]) : s[k] != m.bytes[k]) {
                return false;
            }
        }
        return true;
    };
    // The one that matched last first.
    std::size_t w = lastWhole_, k = 0;
    for (; k < wholeCount_ && !sameBytes(wholes_[w]); ++k) {
        w = w + 1 == wholeCount_ ? 0 : w + 1;
    }
    if (k == wholeCount_) {
        return false;
    }
    lastWhole_ = static_cast<std::uint8_t>(w);
    const WholeMemo& m = wholes_[w];
    const char* const s = line.data() + at;
    std::memcpy(static_cast<void*>(&out), &m.date,
                offsetof(FoundDate, fields) + m.date.fieldCount * sizeof(DateField));
    out.begin = at;
    out.end = at + m.length;
    for (std::size_t r = 0; r < m.runCount; ++r) {
        const char* const digits = s + m.runBegin[r];
        if (m.runFraction[r]) {
            out.nanoseconds = nanosecondsOf(digits, m.runEnd[r] - m.runBegin[r]);
        } else {
            out.second = (digits[0] - '0') * 10 + (digits[1] - '0');
        }
    }
    // Views into this line, not the last.
    const auto rebase = [&](std::string_view& view, std::uint8_t offset) {
        if (!view.empty()) {
            view = std::string_view(s + offset, view.size());
        }
    };
    rebase(out.zoneName, m.zoneNameAt);
    rebase(out.zoneId, m.zoneIdAt);
    rebase(out.zoneLongName, m.zoneLongNameAt);
    return true;
}

void DatePattern::keepWhole(std::string_view line, std::size_t at, const FoundDate& date,
                            const shape::Trace& trace) const {
    // In a free place, else in that of the one before the last that matched.
    if (wholeCount_ < kWholes) {
        lastWhole_ = wholeCount_++;
    } else {
        lastWhole_ = static_cast<std::uint8_t>(lastWhole_ == 0 ? kWholes - 1 : lastWhole_ - 1);
    }
    WholeMemo& m = wholes_[lastWhole_];
    m.span = 0;
    // A POSIX rule may have read further past its end than kLookahead.
    if (!trace.alike || (date.kinds & kindBit(DateField::Kind::zoneId)) != 0 ||
        date.end - at > FoundDate::kMostBytes) {
        return;
    }
    const char* const s = line.data() + at;
    const auto offsetOf = [&](std::string_view view) {
        return static_cast<std::uint8_t>(view.empty() ? 0 : view.data() - s);
    };
    // A group that failed looked at bytes up to failedTo, maybe past the end.
    const std::size_t span = std::min(line.size(), std::max(date.end, trace.failedTo) + kLookahead) - at;
    if (span > m.bytes.size()) {
        return;
    }
    m.length = static_cast<std::uint8_t>(date.end - at);
    m.toLineEnd = span == line.size() - at;
    std::memcpy(m.bytes.data(), s, span);
    std::memset(m.wild.data(), 0, span);
    m.runCount = trace.runCount;
    for (std::size_t r = 0; r < trace.runCount; ++r) {
        m.runBegin[r] = trace.runs[r].begin;
        m.runEnd[r] = trace.runs[r].end;
        m.runFraction[r] = trace.runs[r].fraction;
        std::memset(m.wild.data() + m.runBegin[r], 0xff, std::size_t{m.runEnd[r]} - m.runBegin[r]);
    }
    m.zoneNameAt = offsetOf(date.zoneName);
    m.zoneIdAt = offsetOf(date.zoneId);
    m.zoneLongNameAt = offsetOf(date.zoneLongName);
    std::memcpy(static_cast<void*>(&m.date), &date,
                offsetof(FoundDate, fields) + date.fieldCount * sizeof(DateField));
    m.span = static_cast<std::uint16_t>(span);
}

bool DatePattern::match(std::string_view line, std::size_t at, FoundDate& out) const {
    if (matchWhole(line, at, out)) {
        return true;
    }
    shape::Trace trace;
    shape::Cursor cursor{line, at, at, out, trace};
    if (memo_.size != 0 && line.size() - at >= memo_.size &&
        std::memcmp(line.data() + at, memo_.bytes.data(), memo_.size) == 0) {
        // The same bytes as the last line's before resume_: read alike.
        std::memcpy(static_cast<void*>(&out), &memo_.date,
                    offsetof(FoundDate, fields) + memo_.date.fieldCount * sizeof(DateField));
        out.begin = at;
        cursor.at = at + memo_.size;
    } else {
        // The fields past fieldCount are never read: only the rest is cleared.
        std::memcpy(static_cast<void*>(&out), &kNoDate, offsetof(FoundDate, fields));
        out.fieldCount = 0;
        out.begin = at;
        if (resume_ != 0) {
            if (!matchPieces(0, resume_, cursor)) {
                return false;
            }
            memo_.size = static_cast<std::uint8_t>(std::min(cursor.at - at, memo_.bytes.size()));
            std::memcpy(memo_.bytes.data(), line.data() + at, memo_.size);
            if (cursor.at - at != memo_.size) {
                memo_.size = 0;  // too long to keep
            }
            std::memcpy(static_cast<void*>(&memo_.date), &out,
                        offsetof(FoundDate, fields) + out.fieldCount * sizeof(DateField));
        }
    }
    if (!matchPieces(resume_, pieces_.size(), cursor)) {
        return false;
    }
    out.end = cursor.at;
    out.flexibleNumbers = flexibleNumbers_;
    out.secondsMayFollow = optionalSeconds_ && (out.kinds & kindBit(DateField::Kind::second)) == 0;
    keepWhole(line, at, out, trace);
    return true;
}

namespace {

// A byte a zone's name or a POSIX rule may have.
bool inZoneIdRun(char c) {
    return isLetter(c) || isDigit(c) || c == '_' || c == '+' || c == '-' || c == '/' || c == '<' ||
           c == '>' || c == ':' || c == ',' || c == '.';
}

}  // namespace

bool DatePattern::matchPieces(std::size_t first, std::size_t last, shape::Cursor& c) const {
    const std::string_view line = c.line;
    FoundDate& out = c.date;
    // A piece that fails has looked at `bytes` from `from` at most: a
    // reader its most and the two after, for the byte it stops at.
    const auto fail = [&c](std::size_t from, std::size_t bytes) {
        c.trace.failedTo = std::max(c.trace.failedTo, from + bytes);
        return false;
    };
    const auto readerBytes = [&c, line](const Piece& p, std::size_t from) {
        if (p.kind == Kind::zoneId) {
            // zoneNameAt and posixRuleWithSummerAt stop at the first byte of
            // none of their names, offsets and rules, 65 bytes on at most.
            std::size_t end = from;
            while (end < line.size() && end - from < 65 && inZoneIdRun(line[end])) {
                ++end;
            }
            return end - from + 1;
        }
        if (p.row->most == 255) {
            c.trace.alike = false;  // no bound
        }
        return std::size_t{p.row->most} + 2;
    };
    for (std::size_t i = first; i < last; ++i) {
        const Piece& p = pieces_[i];
        if (p.directive == '[') {
            // A group that cannot start here is passed over at once: the
            // first byte after its leading bytes (where most fail, after a
            // space), then those.
            const std::size_t peek = c.at + p.leadingCount;
            bool may = peek < line.size() && p.set.has(line[peek]);
            for (std::size_t k = 0; k < p.leadingCount && may; ++k) {
                may = line[c.at + k] == p.leading[k];
            }
            if (!p.digitBlind) {
                c.trace.toldTo = std::max(c.trace.toldTo, peek + 1);
            }
            if (!may) {
                i = p.next - 1u;
                continue;
            }
            // What a group may change: the values, and fields past those it had.
            alignas(FoundDate) unsigned char saved[offsetof(FoundDate, fields)];
            std::memcpy(saved, static_cast<const void*>(&out), sizeof saved);
            const std::uint8_t savedFields = out.fieldCount;
            const std::size_t savedAt = c.at;
            const std::uint8_t savedRuns = c.trace.runCount;
            if (!matchPieces(i + 1, p.next - 1u, c)) {
                std::memcpy(static_cast<void*>(&out), saved, sizeof saved);
                out.fieldCount = savedFields;
                c.at = savedAt;
                // What it read told the bytes apart, digits too.
                c.trace.runCount = savedRuns;
                c.trace.toldTo = std::max(c.trace.toldTo, c.trace.failedTo);
            }
            i = p.next - 1u;
            continue;
        }
        if (p.directive == ']') {
            continue;
        }
        if (p.directive == 0) {
            if (c.at >= line.size() || !p.set.has(line[c.at])) {
                return fail(c.at, 1);
            }
            ++c.at;
            continue;
        }
        const std::size_t begin = c.at;
        DateField field;
        if (p.twoDigits != nullptr) {
            if (!twoDigitsAt(line, c.at, out.*p.twoDigits)) {
                return fail(c.at, 2);
            }
            if (p.kind == Kind::second) {
                c.trace.wild(c.start, c.at, c.at + 2, false);
            }
            c.at += 2;
        } else if (!p.read(*p.row, c, p.flexible, field)) {
            return fail(begin, readerBytes(p, begin));
        }
        if (p.kind == shape::kNoField) {
            continue;
        }
        if (out.fieldCount == FoundDate::kMostFields || c.at - c.start > FoundDate::kMostBytes) {
            return fail(begin, readerBytes(p, begin));
        }
        field.kind = p.kind;
        field.begin = static_cast<std::uint16_t>(begin - c.start);
        field.end = static_cast<std::uint16_t>(c.at - c.start);
        out.fields[out.fieldCount++] = field;
        out.kinds |= kindBit(p.kind);
    }
    return true;
}

}  // namespace kelvane
