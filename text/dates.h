// Date-times written for people inside text: found, read in the shape they
// are written in, and written back in it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "time/zone_source.h"

namespace kelvane {

// How an all-numeric date whose first field is no four-digit year is read;
// none: such a date is no date.
enum class DateOrder : std::uint8_t { none, dmy, mdy, ymd };

// One field of a date as written: where it lies, and how another value is
// written alike.
struct DateField {
    enum class Kind : std::uint8_t {
        year,
        year2,
        month,
        day,
        yearDay,
        hour,
        hour12,
        minute,
        second,
        ampm,
        monthName,
        weekdayName,
        offset,
        zoneName,
        zoneId,        // an IANA name ("Europe/Paris") or a POSIX rule with summer time ("EST5EDT")
        zoneLongName,  // JavaScript's "Coordinated Universal Time", "Japan Standard Time"
    };
    enum class Style : std::uint8_t {
        zero,
        space,
        none,  // a number's padding
        title,
        lower,
        upper,  // a name's case
        z,
        hours,
        hoursMinutes,
        colon,  // an offset's notation: Z, +hh, +hhmm, +hh:mm
    };
    Kind kind = Kind::year;
    Style style = Style::zero;
    bool longName = false;             // January, Monday, not Jan, Mon
    bool learned = false;              // padded as the log pads it (%e, %-d): learned where hidden
    std::uint16_t begin = 0, end = 0;  // its bytes, from the date's first
    bool unpadded = false;             // an offset's hour without its zero: +5:30
    bool padHidden = false;            // one or two digits, written with two ("14"): its padding not shown
};

constexpr std::uint16_t kindBit(DateField::Kind kind) {
    return static_cast<std::uint16_t>(1u << static_cast<unsigned>(kind));
}
static_assert(static_cast<unsigned>(DateField::Kind::zoneLongName) < 16,
              "a kind is a bit of FoundDate::kinds");

// A date found in a line: its bytes, its fields as read (a 12-hour clock
// already on 24 hours), and each field's place and style.
struct FoundDate {
    static constexpr std::size_t kMostFields = 16;
    static constexpr std::size_t kMostBytes = 200;  // a longer one is no date

    std::size_t begin = 0, end = 0;
    std::int32_t year = 0;  // 0: none written
    std::int32_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::uint32_t nanoseconds = 0;
    std::uint8_t fractionDigits = 0;
    std::int8_t weekday = -1;   // as written, 0..6 from Sunday; -1: none
    std::int16_t yearDay = -1;  // %j as written, 1..366; -1: none
    bool pm = false, hasAmPm = false;
    // A numeric offset, Z, UTC, GMT or UT: the date's own.
    bool hasOffset = false;
    std::int32_t offset = 0;  // local time less UTC, in seconds
    // Any other zone name, to be read against the zone (within the line).
    std::string_view zoneName;
    // A zone written by its IANA name or POSIX rule (within the line).
    std::string_view zoneId;
    // A zone's long name (within the line): a label, but for the few known.
    std::string_view zoneLongName;
    // A shape whose seconds may follow its minutes, though this date has none.
    bool secondsMayFollow = false;
    bool flexibleNumbers = false;   // a shape with %e or %-d and the like, padded as the log pads them
    std::uint8_t shape = kNoShape;  // which of its finder's shapes, for what the log showed of it
    static constexpr std::uint8_t kNoShape = 255;
    std::uint16_t kinds = 0;  // bit k: a field of Kind k
    std::uint8_t fieldCount = 0;
    std::array<DateField, kMostFields> fields{};  // last: a match clears what lies before
};

// Why a text is no shape, for the caller to word.
struct DatePatternError {
    enum class Kind : std::uint8_t { none, empty, notReadBack, lacksFields };
    Kind kind = Kind::none;
    std::string directive;  // notReadBack: as written ("%Q", "%-Y", "%")
    bool lacksMonth = false, lacksDay = false, lacksHour = false;
};

namespace shape {
struct Cursor;
struct Trace;
}  // namespace shape

// A shape of date, in --format's directives read back, and the built-in
// shapes' own: each is a row of the table of directives (date_shapes.cpp).
class DatePattern {
public:
    // The directives a shape of the user's reads back.
    static const std::string_view kDirectives;
    // False, saying why, for a text that cannot be read back.
    static bool parse(std::string_view text, DatePattern& out, DatePatternError& error);
    // The built-in shapes (and, with an order, the all-numeric ones), each
    // longest first where two start alike: as written, and read.
    static std::vector<std::string> builtInShapes(DateOrder order);
    static std::vector<DatePattern> builtIn(DateOrder order);
    // A shape in the built-in shapes' directives too.
    static bool parseBuiltIn(std::string_view text, DatePattern& out, DatePatternError& error);

    DatePattern();
    DatePattern(const DatePattern&);
    DatePattern(DatePattern&&) noexcept;
    DatePattern& operator=(const DatePattern&);
    DatePattern& operator=(DatePattern&&) noexcept;
    ~DatePattern();

    // The fields of a date of this shape at `at`, before any check of the
    // calendar; false where the bytes are not of the shape.
    bool match(std::string_view line, std::size_t at, FoundDate& out) const;
    // What stands at a place where a date may start, as the first fields need it.
    struct Lead {
        std::uint8_t digits = 0;              // a run of digits, up to 10
        char follow = 0;                      // the byte after them
        bool month = false, weekday = false;  // three letters of a name
    };
    // With `weekdays` false, a day's name is not looked for.
    static Lead leadAt(std::string_view line, std::size_t at, bool weekdays = true);
    bool startsWithMonth() const { return leadName_ == 1; }
    // False where the shape cannot start so, `colon` bytes before the
    // first colon after (kAnyColon: wherever that is).
    // With `colonOnly`, by where the colon is alone.
    static constexpr std::size_t kAnyColon = ~std::size_t{0};
    bool mayStart(const Lead& lead, std::size_t colon, bool colonOnly = false) const {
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
    // The bytes before its first `byte` standing for itself, least and
    // most; false where it has none.
    bool bytesBefore(char byte, std::array<std::uint8_t, 2>& bytes) const;
    bool hasColon() const { return colonFound_; }
    // Whether its first byte is a digit (else a letter, or a byte of its own).
    bool startsWithDigit() const { return startsWithDigit_; }
    bool startsWithLetter() const { return startsWithLetter_; }

    struct Piece;  // date_shapes.h

private:
    // Each piece's `set` and `leading`, once all are read.
    void prepareSets();
    static bool parseAny(std::string_view text, bool internal, DatePattern& out, DatePatternError& error);
    // A month, a day and an hour: false, saying which it lacks, for a shape without.
    static bool hasWhatADateNeeds(const DatePattern& pattern, DatePatternError& error);
    bool matchPieces(std::size_t first, std::size_t last, shape::Cursor& cursor) const;

    std::vector<Piece> pieces_;
    // Pieces before resume_ (0: none) read the bytes they stand on alone,
    // the same way wherever they stand: a line whose bytes there are the
    // last match's takes its read of them.
    std::uint8_t resume_ = 0;
    struct Memo {
        std::array<char, FoundDate::kMostBytes + 1> bytes{};
        std::uint8_t size = 0;
        FoundDate date;
    };
    mutable Memo memo_;  // each thread has patterns of its own
    // The last whole date matched, and the bytes after it its reading
    // looked at, in groups that failed too: a line with the same bytes
    // there, any digits at its runs of seconds and fraction, reads alike.
    // Past the last byte a piece reached, a group's test looks at 4
    // leading bytes and the next, a reader at 3 (an offset's ":mm").
    static constexpr std::size_t kLookahead = 5;
    struct WholeMemo {
        std::array<char, 255> bytes{};
        std::array<char, 255> wild{};  // not 0: any digit may stand there (its runs)
        std::uint16_t span = 0;        // bytes kept; 0: none
        bool toLineEnd = false;        // they ran to the line's end
        std::uint8_t length = 0;
        std::array<std::uint8_t, 2> runBegin{}, runEnd{};
        std::array<bool, 2> runFraction{};
        std::uint8_t runCount = 0;
        // The views into the line, as offsets from the date's first byte.
        std::uint8_t zoneNameAt = 0, zoneIdAt = 0, zoneLongNameAt = 0;
        FoundDate date;
    };
    // A few, for lines that go back and forth between a few words after
    // their dates (INFO, WARN): tried from the last that matched on.
    static constexpr std::size_t kWholes = 4;
    mutable std::array<WholeMemo, kWholes> wholes_;
    mutable std::uint8_t lastWhole_ = 0, wholeCount_ = 0;  // the one that matched last, and those kept
    bool matchWhole(std::string_view line, std::size_t at, FoundDate& out) const;
    void keepWhole(std::string_view line, std::size_t at, const FoundDate& date,
                   const shape::Trace& trace) const;
    bool startsWithDigit_ = false, startsWithLetter_ = false;
    std::array<std::uint8_t, 2> leadDigits_{};  // the first field's least and most digits
    std::string leadFollow_;                    // the bytes that may follow them; empty: any
    bool optionalSeconds_ = false;              // ":%S" in a group right after its minutes
    bool flexibleNumbers_ = false;              // %e, %-d and the like
    std::uint8_t leadName_ = 0;                 // 1: a month's name first, 2: a day's
    std::array<std::uint8_t, 2> colonBytes_{};  // least and most bytes before its first ':'
    bool colonFound_ = false;
};

// The dates of a line, left to right, none inside a longer word or number:
// the user's shapes first, then the built-in ones, each a date of the
// calendar with a time of day (a yearless February 29 is judged later).
class DateFinder {
public:
    DateFinder(std::vector<DatePattern> own, DateOrder order);
    // The first date that starts at or after `from`; false for none.
    bool next(std::string_view line, std::size_t from, FoundDate& out) const;

private:
    bool ownAt(std::string_view line, std::size_t at, FoundDate& out) const;
    bool builtInFrom(std::string_view line, std::size_t from, FoundDate& out) const;
    // The first date of a shape without a colon that starts at or after
    // `from` and before `limit`, by the 'T' a fixed distance into it.
    bool byTheirT(std::string_view line, std::size_t from, std::size_t limit, FoundDate& out) const;

    std::vector<DatePattern> own_, digits_, letters_;
    std::vector<DatePattern> byT_;      // ISO 8601's basic form
    std::vector<std::uint8_t> tBytes_;  // the bytes before the 'T' of each
    std::uint8_t tLeast_ = 0;           // the fewest of them; 0: no such shape
    bool lettersByMonth_ = false;       // every shape of letters starts with a month's name
    // For each distance d, the built-in shapes (of those that start with a
    // digit, or a letter) whose first colon may lie d bytes after their start.
    static constexpr std::size_t kMostDistance = 24;
    std::array<std::vector<std::uint8_t>, kMostDistance> digitsAt_, lettersAt_;
    // Bit d: a list at distance d; by the class of the first byte (1: a digit, 2: a letter).
    std::array<std::uint32_t, 3> distances_{};
    static_assert(kMostDistance <= 32);
};

// What a zone name written alone means on every clock: 0 for UTC, GMT and
// UT, RFC 5322's offsets for EST, EDT, CST, CDT, MST, MDT, PST and PDT.
std::optional<std::int32_t> fixedOffsetOfName(std::string_view name);
// Whether tzdata's zones ever call a time so.
bool isZoneAbbreviation(std::string_view name);
// The offset a zone's long name as JavaScript writes it always stands for:
// 0 for "Coordinated Universal Time" and "Greenwich Mean Time", the
// offset of "GMT+09:00" (its name for a zone it has no name for); none for
// any other ("Japan Standard Time" names a zone, not an offset).
std::optional<std::int32_t> offsetOfLongName(std::string_view name);

// The bytes at `at` of a POSIX TZ rule with summer time ("EST5EDT",
// "CET-1CEST,M3.5.0,M10.5.0/3", "<+03>-3<+04>"): a standard name, an
// offset and a summer name, then whatever of a rule follows; 0 for none.
// A name and an offset alone ("UTC+1") are left out: people read those
// both ways.
std::size_t posixRuleWithSummerAt(std::string_view text, std::size_t at);

// 0..6 from Sunday.
int weekdayOf(std::int64_t year, int month, int day);

// The most bytes writeDate() writes for the date whose new zone name and
// zone id have `nameBytes` bytes.
std::size_t mostDateBytes(const FoundDate& date, std::size_t nameBytes);
// Why a date's shape cannot hold a local date and time.
enum class DateWriteFailure : std::uint8_t {
    none,
    twoDigitYear,   // a year outside 1969..2068
    offsetSeconds,  // an offset with seconds in a notation without colons (+hhmm)
    noSeconds,      // seconds where the shape has none
};
// The date's bytes with each field given the local date and time's value,
// in the field's own style, the weekday worked out again, an offset in its
// notation (Z only for 0), a zone name as `name` (the offset's digits
// where it is empty), a zone id as `id`, and seconds after the minutes of
// a date written without them where the new time has some. Null where the
// shape cannot hold the date, with the reason in `failure`.
char* writeDate(char* out, std::string_view line, const FoundDate& date, const LocalDateTime& local,
                std::string_view name, std::string_view id, DateWriteFailure& failure);

// The year of a date written without one: the first such date takes the
// year that puts it at most a day after `now` (a wall time, in seconds
// counted as if UTC); each later one the year of the one before, or the
// next where it would fall more than 180 days before it.
struct YearlessDate {
    std::int32_t year = 0;
    std::int64_t wallSeconds = 0;  // as if UTC
};
std::int32_t yearOfFirstYearless(const FoundDate& date, std::int64_t now);
std::int32_t yearAfter(const YearlessDate& previous, const FoundDate& date);

}  // namespace kelvane
