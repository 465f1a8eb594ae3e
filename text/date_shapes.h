// Inside text/ only: the one table of the directives shapes of dates are
// written in, the pieces a shape is read into, and the bytes, names and
// zones the directives read, shared by the shapes, the finder and the writer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dates.h"
#include "in_text.h"

namespace kelvane::shape {

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
inline bool sameLetters(std::string_view text, std::string_view name) {
    if (text.size() != name.size()) {
        return false;
    }
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (lower(text[k]) != lower(name[k])) {
            return false;
        }
    }
    return true;
}
// The case a name is written in: Title unless all lower or all upper.
inline DateField::Style caseOf(std::string_view name) {
    bool allLower = true, allUpper = true;
    for (const char c : name) {
        allLower &= c >= 'a' && c <= 'z';
        allUpper &= c >= 'A' && c <= 'Z';
    }
    return allLower ? DateField::Style::lower : allUpper ? DateField::Style::upper : DateField::Style::title;
}
// A day's name at `at` (its first three letters with `shortName`), not
// followed by a letter: 0..6 from Sunday, or -1.
int dayNameAt(std::string_view line, std::size_t at, bool shortName, std::size_t& length);

// Where a date may start: not within a word, nor, for one that starts with
// a digit, after ".", "-" or "+" (a longer number).
inline bool startsAlone(std::string_view line, std::size_t at) {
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
inline bool endsAlone(std::string_view line, std::size_t end) {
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
// Whether a zone's name, or UTC, GMT or UT, is called so in upper case.
bool isZoneName(std::string_view name);

// What a match's reading rested on beyond its bytes as they are: the runs
// of digits any digits may stand at (its seconds, its fraction), and
// whether a line with its bytes, but for those, reads alike.
struct Trace {
    struct Run {
        std::uint8_t begin = 0, end = 0;  // from the date's first byte
        bool fraction = false;            // else the seconds
    };
    std::array<Run, 2> runs{};
    std::uint8_t runCount = 0;
    bool alike = true;         // false: a piece that failed may have looked anywhere
    std::size_t toldTo = 0;    // the bytes before it told apart digit by digit
    std::size_t failedTo = 0;  // the bytes before it the pieces that failed looked at
    // A run of digits any may stand at; one already told apart is kept as it is.
    void wild(std::size_t start, std::size_t begin, std::size_t end, bool fraction) {
        if (runCount == runs.size() || toldTo > begin || end - start > 255) {
            return;
        }
        runs[runCount++] = {static_cast<std::uint8_t>(begin - start), static_cast<std::uint8_t>(end - start),
                            fraction};
    }
};

// A field being read: the line, where it stands, the date it goes into.
struct Cursor {
    std::string_view line;
    std::size_t at = 0;     // the next byte to read
    std::size_t start = 0;  // the date's first byte
    FoundDate& date;
    Trace& trace;
};

// A field being written: the local date and time, the date as it was
// written, and the names it takes.
struct Writing {
    const LocalDateTime& local;
    const char* source;     // the date's first byte as written
    std::string_view name;  // the zone's abbreviation then; empty: none
    std::string_view id;    // the name of the zone written in
    bool extended;          // the date has colons: an offset that needs minutes takes one too
    bool hasSecond;         // else seconds the time has go after the minutes
    DateWriteFailure failure = DateWriteFailure::none;
};

struct Directive;
// Reads the field of the directive at the cursor and moves past it, setting
// the date's value and the field's style; false where the bytes are not of it.
using Read = bool (*)(const Directive& directive, Cursor& cursor, bool dash, DateField& field);
// Writes the field's new value in its style; null where it cannot, with
// the reason in `failure`.
using Write = char* (*)(char* out, const DateField& field, Writing& writing);

// What byte may begin a directive's field.
enum class Begins : std::uint8_t {
    digit,
    digitOrSpace,
    letter,
    zoneName,  // tzdata's abbreviations start in upper case; UTC, GMT and UT are read in any
    offset,    // + - Z z
    longName,  // a capital letter, or a byte of a letter beyond ASCII: a name, not a note
    zoneId,    // tzdata's names and POSIX rules start in upper case, or <+03>
    any,
};
bool mayBegin(Begins begins, char c);

// Who may write a directive: the user (--date-format), the built-in shapes
// only, or the built-in shapes as the structure of a shape (no field).
enum class Use : std::uint8_t { user, builtIn, structure };

// What a shape of the user's must have: a month, a day and an hour.
enum Gives : std::uint8_t { kGivesNone = 0, kGivesMonth = 1, kGivesDay = 2, kGivesHour = 4 };

constexpr auto kNoField = static_cast<DateField::Kind>(0xff);
constexpr std::size_t kKinds = static_cast<std::size_t>(DateField::Kind::zoneLongName) + 1;

// A directive, all there is to know of it: see kDirectiveTable.
struct Directive {
    char letter;               // after '%'
    Use use;                   // who may write it
    bool dash;                 // takes '-' ("%-d"): 1 or 2 digits
    bool learns;               // its width or length shows only at times (%e, %o): learned from the log
    std::uint8_t least, most;  // its bytes, least and most (255: any)
    Begins begins;             // the bytes its field may begin with
    bool alone;                // reads its own bytes and at most the next, alike wherever it stands
    std::uint8_t gives;        // Gives
    DateField::Kind kind;      // of the field it makes; kNoField for none
    std::int32_t FoundDate::*number;  // a number's value; null for any other
    Read read;                        // null: the structure of a shape, read by the shape
    Write write;                      // null: it makes no field
};

// The row of a directive's letter; null for none.
const Directive* directiveOf(char letter);
// The writer of each kind of field.
extern const std::array<Write, kKinds> kWriters;

// The writers, one for each kind of field (date_writer.cpp).
char* writeYear(char* out, const DateField& field, Writing& writing);
char* writeYear2(char* out, const DateField& field, Writing& writing);
char* writeMonth(char* out, const DateField& field, Writing& writing);
char* writeDay(char* out, const DateField& field, Writing& writing);
char* writeYearDay(char* out, const DateField& field, Writing& writing);
char* writeHour(char* out, const DateField& field, Writing& writing);
char* writeHour12(char* out, const DateField& field, Writing& writing);
char* writeMinute(char* out, const DateField& field, Writing& writing);
char* writeSecond(char* out, const DateField& field, Writing& writing);
char* writeAmPm(char* out, const DateField& field, Writing& writing);
char* writeMonthName(char* out, const DateField& field, Writing& writing);
char* writeWeekdayName(char* out, const DateField& field, Writing& writing);
char* writeOffset(char* out, const DateField& field, Writing& writing);
char* writeZoneName(char* out, const DateField& field, Writing& writing);
char* writeZoneId(char* out, const DateField& field, Writing& writing);
char* writeZoneLongName(char* out, const DateField& field, Writing& writing);

// The long names known, each of a zone at one offset: the zone's
// abbreviation, and its name as JavaScript writes it.
struct LongName {
    std::string_view abbreviation, name;
};
inline constexpr LongName kLongNames[] = {{"UTC", "Coordinated Universal Time"},
                                          {"GMT", "Greenwich Mean Time"}};
inline constexpr std::size_t kMostLongName = 26;  // the longest of them; "GMT-00:44:30" is shorter

}  // namespace kelvane::shape

namespace kelvane {

// One piece of a shape: a directive, or a byte of a set.
struct DatePattern::Piece {
    // Bytes, each looked up in one step.
    struct ByteSet {
        std::array<std::uint64_t, 4> bits{};
        void add(char c) {
            const auto u = static_cast<unsigned char>(c);
            bits[u >> 6] |= std::uint64_t{1} << (u & 63);
        }
        bool has(char c) const {
            const auto u = static_cast<unsigned char>(c);
            return (bits[u >> 6] >> (u & 63) & 1) != 0;
        }
    };
    char directive = 0;  // 0: one of `bytes`; '[' and ']': an optional group's ends
    const shape::Directive* row = nullptr;
    shape::Read read = nullptr;  // the row's, at hand
    // Of a number of exactly two digits, the most common field, read at once: its value.
    std::int32_t FoundDate::*twoDigits = nullptr;
    DateField::Kind kind = shape::kNoField;
    bool flexible = false;  // '-': 1 or 2 digits
    std::uint8_t next = 0;  // of '[': the piece after its ']'
    // Of '[': the single bytes it starts with, after which only a byte
    // of `set` may stand if it is to match; of a byte: `bytes`.
    std::uint8_t leadingCount = 0;
    std::array<char, 4> leading{};
    // Of '[': its test tells no digit from another (no digit among its
    // leading bytes; after them all digits may stand, or none).
    bool digitBlind = false;
    ByteSet set;
    std::string bytes;
};

}  // namespace kelvane
