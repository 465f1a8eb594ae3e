// Counts of other epochs than Unix's.
#include "epoch.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <type_traits>

#include "base/white_space.h"
#include "civil.h"

#ifdef _WIN32
// tools/embed-leap-seconds.py, from the installed tzdata at build time.
extern const char kEmbeddedLeapSeconds[];
#endif

namespace kelvane {
namespace {

// Where epochs start on Unix's scale, the first three in seconds and kOleDay in days. EpochInfo's
// offset holds one or the other: days in the rows read by readWallOf, seconds in the rest, so the
// two must not be mixed.
constexpr std::int64_t k1601 = civilSeconds(1601, 1, 1, 0, 0, 0);
constexpr std::int64_t k1900 = civilSeconds(1900, 1, 1, 0, 0, 0);
constexpr std::int64_t kGpsStart = civilSeconds(1980, 1, 6, 0, 0, 0);
constexpr std::int64_t kOleDay = daysFromCivil(1899, 12, 30);
// Pins the calendar arithmetic to known values at compile time; 25569, for one, is the day number
// of 1970-01-01 counted from 1899-12-30.
static_assert(k1601 == -11'644'473'600 && civilSeconds(1, 1, 1, 0, 0, 0) == -62'135'596'800);
static_assert(kGpsStart == 315'964'800 && kOleDay == -25569);

// A row is found by its enumerator's number, so the rows must stand in Epoch's order, and kYears
// in the same one. The shift is how many decimal places the count's unit lies below a second: 7
// means 10,000,000 counts a second. Rows of days carry -1 and zero bounds, as readWallOf checks
// its range by the calendar instead.
constexpr EpochInfo kEpochs[] = {
    {u"unix", "Unix time", 0, false, true, 0, kEarliestInstant, kLatestInstant},
    {u"filetime", "FILETIME", 7, false, false, k1601, k1601, kLatestInstant},
    {u"ticks", ".NET ticks", 7, false, false, civilSeconds(1, 1, 1, 0, 0, 0), civilSeconds(1, 1, 1, 0, 0, 0),
     kLatestInstant},
    {u"webkit", "WebKit time", 6, false, false, k1601, k1601, kLatestInstant},
    {u"cocoa", "Cocoa time", 0, false, true, civilSeconds(2001, 1, 1, 0, 0, 0), kEarliestInstant,
     kLatestInstant},
    {u"hfs", "HFS+ time", 0, false, true, civilSeconds(1904, 1, 1, 0, 0, 0), kEarliestInstant,
     kLatestInstant},
    // Era 0: an unsigned 32-bit count of seconds.
    {u"ntp", "NTP era 0", 0, false, true, k1900, k1900, k1900 + 4'294'967'295},
    {u"gps", "GPS time", 0, false, true, kGpsStart, kGpsStart, kLatestInstant},
    {u"excel", "Excel's 1900 date system", -1, true, false, kOleDay, 0, 0},
    {u"excel1904", "Excel's 1904 date system", -1, true, false, daysFromCivil(1904, 1, 1), 0, 0},
    {u"ole", "OLE Automation dates", -1, true, false, kOleDay, 0, 0},
};

// A second name for an epoch. epochByName tries these after the table's own names, so a name in
// both would mean the table's.
struct Alias {
    std::u16string_view name;
    Epoch epoch;
};
constexpr Alias kAliases[] = {{u"ldap", Epoch::filetime}, {u"ntfs", Epoch::filetime},
                              {u"dotnet", Epoch::ticks},  {u"chrome", Epoch::webkit},
                              {u"apple", Epoch::cocoa},   {u"mac-absolute", Epoch::cocoa}};

// The years each reaches, for its message.
constexpr const char* kYears[] = {"0001..9999", "1601..9999", "0001..9999", "1601..9999",
                                  "0001..9999", "0001..9999", "1900..2036", "1980..9999",
                                  "1900..9999", "1904..9999", "0001..9999"};

// Goes through the unsigned type of the same width, or a negative char would be sign-extended:
// byte 0xE9 must become 0x00E9, not 0xFFE9.
template <typename Char>
char16_t unitOf(Char c) {
    return static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(c));
}

// Whether the text is `number` however it is spelled: "+09223372036854775807.0".
template <typename Char>
bool isValueOf(std::basic_string_view<Char> text, std::string_view number) {
    // Any spelling of the value: white space, a "+", leading zeros, a
    // fraction of zeros.
    std::size_t b = 0, e = text.size();
    while (b < e && isWhiteSpace(unitOf(text[b]))) {
        ++b;
    }
    while (e > b && isWhiteSpace(unitOf(text[e - 1]))) {
        --e;
    }
    if (b < e && unitOf(text[b]) == u'+') {
        ++b;
    }
    // A fraction is cut off where it is all zeros, or empty; any other character after the point
    // makes it a different value.
    for (std::size_t point = b; point < e; ++point) {
        if (unitOf(text[point]) == u'.') {
            for (std::size_t k = point + 1; k < e; ++k) {
                if (unitOf(text[k]) != u'0') {
                    return false;
                }
            }
            e = point;
            break;
        }
    }
    // Zeros go only while the text is the longer one: "09223372036854775807" has 20 characters
    // against 19, so one is dropped.
    while (e - b > number.size() && unitOf(text[b]) == u'0') {
        ++b;
    }
    // A minus sign has not been skipped and counts as a character here, so "-9223372036854775807"
    // fails by its length.
    if (e - b != number.size()) {
        return false;
    }
    // Compared unit by unit, since the text may be UTF-16 while the number is bytes.
    for (std::size_t k = 0; k < number.size(); ++k) {
        if (unitOf(text[b + k]) != static_cast<char16_t>(number[k])) {
            return false;
        }
    }
    return true;
}

// One body for both text widths. readCount does the parsing and scaling; what follows sorts its
// failures, holds the epoch's range and takes leap seconds off GPS time. `out` is written on
// success only, and `leaps` is used for GPS alone, where it must not be null.
template <typename Text>
EpochFailure readInstantOf(Text text, Epoch epoch, Unit unit, Rounding rounding, const LeapSeconds* leaps,
                           Instant& out) {
    const EpochInfo& info = kEpochs[static_cast<int>(epoch)];
    // Unit's values are themselves decimal places (0, 3, 6, 9), so they serve as a shift. An epoch
    // with a fixed unit ignores the caller's.
    const std::size_t shift =
        info.takesUnit ? static_cast<std::size_t>(unit) : static_cast<std::size_t>(info.shift);
    Instant t;
    const NumberFailure failure = readCount(text, shift, info.offset, rounding, t);
    // Must come before the general failure test: 2^63 - 1 counts of 100 ns reach past the year
    // 30000, so that value arrives as outOfRange and would be reported as such.
    if (epoch == Epoch::filetime) {
        // Active Directory's "never" (accountExpires, lastLogon), 0 and
        // 2^63 - 1 however spelled: no date.
        if ((failure == NumberFailure::none && t == Instant{k1601, 0}) ||
            (failure == NumberFailure::outOfRange && isValueOf(text, "9223372036854775807"))) {
            return EpochFailure::never;
        }
    }
    if (failure != NumberFailure::none) {
        return failure == NumberFailure::notNumber ? EpochFailure::notNumber : EpochFailure::outOfRange;
    }
    // Whole seconds are compared, so a fraction within the last second still passes. GPS time is
    // checked before its leap seconds come off, on the scale its first bound is given in.
    if (t.seconds < info.first || t.seconds > info.last) {
        return EpochFailure::outOfRange;
    }
    // utcOfGps wants seconds since the GPS start, so the offset readCount added is taken off
    // again. The nanoseconds stay, as leap seconds are whole.
    if (epoch == Epoch::gps) {
        t.seconds = leaps->utcOfGps(t.seconds - kGpsStart);
    }
    out = t;
    return EpochFailure::none;
}

// Reads a decimal number of days into a wall time: the whole part picks the date, the fraction the
// time of day, in integers throughout so that no nanosecond is lost to floating point. `wall` and
// `nanoseconds` are written only once every check has passed.
template <typename Char>
EpochFailure readWallOf(std::basic_string_view<Char> text, Epoch epoch, Rounding rounding, WallTime& wall,
                        std::uint32_t& nanoseconds) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto isDigit = [&](std::size_t at) { return at < n && text[at] >= '0' && text[at] <= '9'; };
    while (i < n && isWhiteSpace(unitOf(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t whole = 0;
    bool tooMany = false;
    const std::size_t wholeBegin = i;
    for (; isDigit(i); ++i) {
        whole = whole * 10 + (text[i] - '0');
        // Held at 100,000,001, the value can take any number of further digits without overflow
        // and stays over the limit. The failure waits until the whole text is read, so
        // "1000000000x" is still notNumber.
        tooMany |= whole > 100'000'000;
        whole = std::min<std::int64_t>(whole, 100'000'001);
    }
    // Digits on both sides of the point are counted together: "5." and ".5" are numbers, "." and
    // "+" are not.
    std::size_t digits = i - wholeBegin;
    std::size_t fractionBegin = i, fractionEnd = i;
    if (i < n && text[i] == '.') {
        fractionBegin = ++i;
        while (isDigit(i)) {
            ++i;
        }
        fractionEnd = i;
        digits += fractionEnd - fractionBegin;
    }
    while (i < n && isWhiteSpace(unitOf(text[i]))) {
        ++i;
    }
    if (digits == 0 || i != n) {
        return EpochFailure::notNumber;
    }
    // A day is 864 * 10^11 ns: the fraction's first 11 digits times 864,
    // then the rest times 864 with the carry taken from the right, exactly.
    std::uint64_t first = 0;
    // Missing digits count as zeros: ".5" gives 50,000,000,000, and times 864 that is 43,200 *
    // 10^9 ns, noon.
    for (std::size_t k = 0; k < 11; ++k) {
        const std::size_t at = fractionBegin + k;
        first = first * 10 + (at < fractionEnd ? static_cast<unsigned>(text[at] - '0') : 0);
    }
    std::uint32_t carry = 0;
    bool inexact = false;
    // Each digit past the 11th adds its 864ths divided by ten, with the carry from its right. For
    // 0.000000000005 the 12th digit gives 5 * 864 = 4320, so the carry is 432 ns. A remainder
    // anywhere means that the value lies between two nanoseconds.
    for (std::size_t at = fractionEnd; at > fractionBegin + 11;) {
        --at;
        const std::uint32_t v = static_cast<std::uint32_t>(text[at] - '0') * 864 + carry;
        inexact |= v % 10 != 0;
        carry = v / 10;
    }
    std::uint64_t ofDay = first * 864 + carry;  // below 864 * 10^11
    if (inexact && rounding == Rounding::towardFuture) {
        ++ofDay;  // the time of day runs forward, whatever the sign
    }
    // A time of day of 0 does not prove a zero: 0.00000000000001 days is 0.864 ns, cut to 0. The
    // digits themselves decide, so that "-0.0" passes as zero and "-0.00000000000001" stays
    // negative.
    bool zero = whole == 0 && ofDay == 0;
    for (std::size_t at = fractionBegin; at < fractionEnd && zero; ++at) {
        zero = text[at] == '0';
    }
    // The sign applies to the day alone and the fraction still runs forward: OLE's -1.25 is
    // 1899-12-29 06:00.
    std::int64_t days = negative ? -whole : whole;
    const EpochInfo& info = kEpochs[static_cast<int>(epoch)];
    // Tested before tooMany, so a huge negative Excel number is reported as negative rather than
    // out of range.
    if (epoch != Epoch::ole && negative && !zero) {
        return EpochFailure::negativeExcel;
    }
    if (tooMany) {
        return EpochFailure::outOfRange;
    }
    if (epoch == Epoch::excel) {
        // Holds with a fraction too: 0.5, a bare time of day, has no date to stand on.
        if (whole == 0) {
            return EpochFailure::excelDayZero;
        }
        if (whole == 60) {
            return EpochFailure::excelLeapDay;
        }
        // The offset is set for the days from 61 on, 1900-03-01. Day 59 becomes 60 and lands on
        // 1900-02-28, day 1 becomes 2 and lands on 1900-01-01.
        if (whole < 60) {
            ++days;  // Excel counts 1900-02-29, which never was: before it, a day less
        }
    }
    constexpr std::uint64_t kDay = 86'400'000'000'000;
    // Rounding toward the future can fill the day: 1.999999999999999 falls 0.0864 ns short of
    // midnight and becomes day 2, 00:00. This precedes the range check, so a carry past 9999-12-31
    // is caught.
    if (ofDay == kDay) {
        ofDay = 0;
        ++days;
    }
    days += info.offset;
    if (days < daysFromCivil(1, 1, 1) || days > daysFromCivil(9999, 12, 31)) {
        return EpochFailure::outOfRange;
    }
    const CivilDay date = civilFromDays(days);
    const auto second = static_cast<std::int32_t>(ofDay / 1'000'000'000);
    nanoseconds = static_cast<std::uint32_t>(ofDay % 1'000'000'000);
    wall = WallTime{};
    wall.year = static_cast<std::int32_t>(date.year);
    wall.month = date.month;
    wall.day = date.day;
    wall.hour = second / 3600;
    wall.minute = second / 60 % 60;
    wall.second = second % 60;
    std::uint32_t rest = nanoseconds;
    // Filled from the right with leading zeros, nine digits in every case: 432 ns gives
    // "000000432".
    for (std::size_t k = 9; k-- > 0; rest /= 10) {
        wall.fraction[k] = static_cast<char>('0' + rest % 10);
    }
    wall.fractionDigits = 9;
    return EpochFailure::none;
}

}  // namespace

const EpochInfo& epochInfo(Epoch epoch) {
    return kEpochs[static_cast<int>(epoch)];
}

// Names in table order, each followed by its aliases where asked for. The views point at string
// literals, so they outlive the vector.
std::vector<std::u16string_view> epochNames(bool aliases) {
    std::vector<std::u16string_view> names;
    for (std::size_t k = 0; k < std::size(kEpochs); ++k) {
        names.push_back(kEpochs[k].name);
        for (const Alias& alias : kAliases) {
            if (aliases && static_cast<std::size_t>(alias.epoch) == k) {
                names.push_back(alias.name);
            }
        }
    }
    return names;
}

// An exact match, case included; `epoch` is left alone where no name fits.
bool epochByName(std::u16string_view name, Epoch& epoch) {
    for (std::size_t k = 0; k < std::size(kEpochs); ++k) {
        if (name == kEpochs[k].name) {
            epoch = static_cast<Epoch>(k);
            return true;
        }
    }
    for (const Alias& alias : kAliases) {
        if (name == alias.name) {
            epoch = alias.epoch;
            return true;
        }
    }
    return false;
}

// The message is a predicate, to be put after the text it speaks of; it is empty for the two
// failures that have no wording here.
std::string whyNotEpochCount(EpochFailure failure, Epoch epoch, Unit unit) {
    const EpochInfo& info = kEpochs[static_cast<int>(epoch)];
    const std::string shown = info.shown;
    switch (failure) {
        case EpochFailure::none:
        case EpochFailure::noWallTime:
            break;
        case EpochFailure::notNumber:
            if (epoch == Epoch::unixTime || info.takesUnit) {
                // Indexed by the unit's decimal places, hence the blanks between 0, 3, 6 and 9.
                const char* units[] = {"seconds",      "", "", "milliseconds", "", "",
                                       "microseconds", "", "", "nanoseconds"};
                std::string why = std::string("is not a number of ") + units[static_cast<int>(unit)];
                return epoch == Epoch::unixTime ? why : why + " of " + shown;
            }
            return info.wallTime ? "is not a number of days of " + shown : "is not a count of " + shown;
        case EpochFailure::outOfRange:
            return epoch == Epoch::unixTime
                       ? std::string("is outside the years 0001..9999")
                       : "is outside the years " + std::string(kYears[static_cast<int>(epoch)]) + " of " +
                             shown;
        case EpochFailure::never:
            return "means never in Active Directory, not a date";
        case EpochFailure::countIsNever:
            return "is FILETIME 0, which means never in Active Directory, not a date";
        case EpochFailure::excelDayZero:
            return "is Excel's 1900-01-00, which is no day";
        case EpochFailure::excelLeapDay:
            return "is Excel's 1900-02-29, which never existed";
        case EpochFailure::negativeExcel:
            return "is negative, which is no Excel date";
        case EpochFailure::tooFine:
            return epoch == Epoch::webkit ? "has digits past the microsecond, which WebKit time does not hold"
                                          : "has digits past 100 ns, which " + shown + " does not hold";
    }
    return {};
}

// Reads the text of a leap-seconds.list: NTP seconds and TAI less UTC on each data line, the
// expiry on the "#@" line. False for a line that does not parse, more entries than fit, no entries
// or no expiry; entries read before a failure stay in place, so the result must be heeded.
bool LeapSeconds::read(std::string_view text) {
    count_ = 0;
    expires_ = 0;
    constexpr std::int64_t kNtpToUnix = -2'208'988'800;
    auto skipBlanks = [](const char* p, const char* end) {
        while (p < end && (*p == ' ' || *p == '\t')) {
            ++p;
        }
        return p;
    };
    while (!text.empty()) {
        // A last line without LF ends at the text's size; the same bound below keeps remove_prefix
        // within the text.
        const std::size_t lineEnd = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, lineEnd);
        text.remove_prefix(std::min(lineEnd + 1, text.size()));
        const char* p = line.data();
        const char* const end = p + line.size();
        std::int64_t ntp = 0;
        // Has to be tested before the comments, which start with "#" as well.
        if (line.starts_with("#@")) {
            p = skipBlanks(p + 2, end);
            if (std::from_chars(p, end, ntp).ec == std::errc()) {
                expires_ = ntp + kNtpToUnix;
            }
            continue;
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::int32_t difference = 0;
        const auto [next, ec] = std::from_chars(p, end, ntp);
        if (ec != std::errc()) {
            return false;
        }
        p = skipBlanks(next, end);
        if (std::from_chars(p, end, difference).ec != std::errc()) {
            return false;
        }
        // A list too long is refused as a whole: dropping its latest entries would give wrong
        // times without a sign of it.
        if (count_ == entries_.size()) {
            return false;
        }
        // "3692217600 37" becomes 1483228800, which is 2017-01-01, with 37. The lookups stop at
        // the first entry after their time, so they rely on the list's ascending order.
        entries_[count_++] = {ntp + kNtpToUnix, difference};
    }
    return count_ != 0 && expires_ != 0;
}

// TAI is 19 s ahead of GPS time, so an entry's difference less 19 is what GPS is ahead of UTC.
// Times before the first entry take that entry's difference. Needs a list that has been read.
std::int64_t LeapSeconds::utcOfGps(std::int64_t gps) const {
    const std::int64_t asUnix = gps + kGpsStart;
    std::int32_t gpsLessUtc = entries_[0].taiLessUtc - 19;
    for (std::size_t k = 0; k < count_; ++k) {
        const Entry& e = entries_[k];
        // The leap second before e is GPS second e.utc + e.taiLessUtc - 20:
        // it is read with e's difference, so as the second before e.utc.
        if (asUnix < e.utc + e.taiLessUtc - 20) {
            break;
        }
        gpsLessUtc = e.taiLessUtc - 19;
    }
    return asUnix - gpsLessUtc;
}

// The difference changes at e.utc itself, so the leap second's own GPS number is not produced:
// around 2017-01-01, UTC 1483228799 gives 1167264016 and the next second gives 1167264018.
std::int64_t LeapSeconds::gpsOfUtc(std::int64_t utc) const {
    std::int32_t gpsLessUtc = entries_[0].taiLessUtc - 19;
    for (std::size_t k = 0; k < count_; ++k) {
        const Entry& e = entries_[k];
        if (utc < e.utc) {
            break;
        }
        gpsLessUtc = e.taiLessUtc - 19;
    }
    return utc + gpsLessUtc - kGpsStart;
}

namespace {

// Read once, before the run: the one process (or thread) that reads them.
LeapSeconds theLeapSeconds;
// Two flags, so that a failed read is remembered as well and not tried again by a later call.
bool leapSecondsRead = false, leapSecondsGood = false;

}  // namespace

// Empty up to and including the second of expiry.
std::string expiryWarning(const LeapSeconds& list, std::int64_t now) {
    if (now <= list.expires()) {
        return {};
    }
    const CivilDay day = civilFromDays(list.expires() / 86400);
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", static_cast<int>(day.year), day.month, day.day);
    return std::string("the leap-second list expired on ") + date +
           ": GPS times after that date miss any leap second announced since";
}

// `list` and `where` are set on failure too, so the caller can name the place in its message; the
// list is fit for use only where this returns true.
bool systemLeapSeconds(const LeapSeconds*& list, std::string& where) {
#ifdef _WIN32
    where = "the built-in leap-seconds.list";
    if (!leapSecondsRead) {
        leapSecondsGood = theLeapSeconds.read(kEmbeddedLeapSeconds);
    }
#else
    // An empty TZDIR counts as unset.
    const char* dir = std::getenv("TZDIR");
    where =
        std::string(dir != nullptr && dir[0] != '\0' ? dir : "/usr/share/zoneinfo") + "/leap-seconds.list";
    if (!leapSecondsRead) {
        std::ifstream file(where, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        // A file that did not open fails here, before its empty text is parsed.
        leapSecondsGood = file && theLeapSeconds.read(text.str());
    }
#endif
    leapSecondsRead = true;
    list = &theLeapSeconds;
    return leapSecondsGood;
}

EpochFailure readEpochInstant(std::string_view text, Epoch epoch, Unit unit, Rounding rounding,
                              const LeapSeconds* leaps, Instant& out) {
    return readInstantOf(text, epoch, unit, rounding, leaps, out);
}

EpochFailure readEpochInstant(std::u16string_view text, Epoch epoch, Unit unit, Rounding rounding,
                              const LeapSeconds* leaps, Instant& out) {
    return readInstantOf(text, epoch, unit, rounding, leaps, out);
}

EpochFailure readEpochWallTime(std::string_view text, Epoch epoch, Rounding rounding, WallTime& wall,
                               std::uint32_t& nanoseconds) {
    return readWallOf(text, epoch, rounding, wall, nanoseconds);
}

EpochFailure readEpochWallTime(std::u16string_view text, Epoch epoch, Rounding rounding, WallTime& wall,
                               std::uint32_t& nanoseconds) {
    return readWallOf(text, epoch, rounding, wall, nanoseconds);
}

// Writes the count of a UTC second, with the wall time's fraction, and returns the end of what it
// wrote, with no NUL added. On failure it returns null and says why in `failure`.
char* writeEpochCount(char* out, Epoch epoch, std::int64_t seconds, const WallTime& wall,
                      const LeapSeconds* leaps, EpochFailure& failure) {
    const EpochInfo& info = kEpochs[static_cast<int>(epoch)];
    failure = EpochFailure::none;
    if (seconds < info.first || seconds > info.last) {
        failure = EpochFailure::outOfRange;
        return nullptr;
    }
    if (epoch == Epoch::gps) {
        // Any nonzero digit is passed on as 1 ns, .250 and .000001 alike: what is told apart is a
        // whole second from one with a fraction.
        const bool fraction = std::any_of(wall.fraction.begin(), wall.fraction.begin() + wall.fractionDigits,
                                          [](char c) { return c != '0'; });
        leaps->noteConverted({seconds, fraction ? 1u : 0u});
    }
    const std::int64_t whole = epoch == Epoch::gps ? leaps->gpsOfUtc(seconds) : seconds - info.offset;
    if (info.shift == 0) {
        // The bounds above are in UTC; the count could still fall below 0 where the list puts TAI
        // less than 19 s ahead of UTC.
        if (epoch == Epoch::gps && whole < 0) {
            failure = EpochFailure::outOfRange;
            return nullptr;
        }
        return formatSeconds(out, whole, wall);
    }
    // FILETIME, ticks, WebKit: whole counts of their unit, from 0.
    const auto shift = static_cast<std::size_t>(info.shift);
    std::int64_t count = whole;
    // Appends the fraction's digits to the seconds, zeros where it has fewer: 0 s and ".5" give
    // 5,000,000 at shift 7. That is right because these epochs' first second is their offset, so
    // `whole` is not negative.
    for (std::size_t k = 0; k < shift; ++k) {
        count = count * 10 + (k < wall.fractionDigits ? wall.fraction[k] - '0' : 0);
    }
    // Zeros past the unit are dropped, anything else is refused rather than rounded: ".1234567000"
    // fits FILETIME, ".12345678" does not.
    for (std::size_t k = shift; k < wall.fractionDigits; ++k) {
        if (wall.fraction[k] != '0') {
            failure = EpochFailure::tooFine;
            return nullptr;
        }
    }
    // readInstantOf takes this value for "never", so the date could not be read back.
    if (epoch == Epoch::filetime && count == 0) {
        failure = EpochFailure::countIsNever;
        return nullptr;
    }
    return std::to_chars(out, out + 20, count).ptr;
}

// The inverse of readWallOf: the day number, then the shortest fraction that reads back to the
// same nanosecond. The buffer must have room for a sign, the day, a point and up to 14 digits.
char* writeEpochDays(char* out, Epoch epoch, const LocalDateTime& local, std::uint32_t nanoseconds,
                     EpochFailure& failure) {
    const EpochInfo& info = kEpochs[static_cast<int>(epoch)];
    failure = EpochFailure::none;
    std::int64_t days = daysFromCivil(local.year, local.month, local.day) - info.offset;
    if (epoch == Epoch::excel) {
        if (days < 2) {
            failure = EpochFailure::outOfRange;  // before 1900-01-01
            return nullptr;
        }
        // 1900-02-28 is 60 days from the offset and is written as 59, 1900-03-01 is 61 and stays,
        // so 60 is not written at all.
        days -= days < 61;  // before Excel's 1900-02-29
    } else if (epoch == Epoch::excel1904 && days < 0) {
        failure = EpochFailure::outOfRange;
        return nullptr;
    }
    // The time of day in ns, and the fewest fraction digits c / 10^k that
    // read back (864 * 10^11 ns a day, cut toward the past) to exactly it.
    const std::uint64_t ns =
        static_cast<std::uint64_t>(local.hour * 3600 + local.minute * 60 + local.second) * 1'000'000'000 +
        nanoseconds;
    std::uint64_t c = 0;
    std::size_t k = 0;
    std::uint64_t step = 86'400'000'000'000;  // 864 * 10^(11 - k)
    // Tries ever finer steps until one divides the time evenly: noon is no multiple of a day but
    // is 5 tenths, so c = 5 and k = 1. Midnight stops at k = 0 and gets no point.
    for (; k <= 11; ++k, step /= 10) {
        if (ns % step == 0) {
            c = ns / step;
            break;
        }
    }
    if (k > 11) {
        // Past 11 digits: c * 864 / 10^(k - 11) in [ns, ns + 1).
        k = 11;
        // c is the least count not below ns. For 1 ns, m = 10 and 100 give c = 1, whose 864 is too
        // much; m = 1000 gives c = 2, and 1728 < 2000 fits, so the fraction is 0.00000000000002.
        // The range is m wide, so by m = 1000 it must hold a multiple of 864, and ns * m stays
        // within 64 bits.
        for (std::uint64_t m = 10;; m *= 10) {
            ++k;  // 10^(k - 11) = m
            c = (ns * m + 863) / 864;
            if (c * 864 < (ns + 1) * m) {
                break;
            }
        }
    }
    if (days < 0) {
        // OLE: the sign is the day's, the fraction still the time forward.
        *out++ = '-';
        out = std::to_chars(out, out + 20, -days).ptr;
    } else {
        out = std::to_chars(out, out + 20, days).ptr;
    }
    if (k > 0) {
        *out++ = '.';
        // Written from the right over exactly k places, which supplies the leading zeros c does
        // not have.
        for (std::size_t d = k; d-- > 0; c /= 10) {
            out[d] = static_cast<char>('0' + c % 10);
        }
        out += k;
    }
    return out;
}

}  // namespace kelvane
