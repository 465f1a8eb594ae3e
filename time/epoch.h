// Counts of other epochs than Unix's: Windows' FILETIME, .NET's ticks,
// WebKit's, Apple's, NTP's and GPS's instants, and the day counts of Excel
// and OLE, which name wall times.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "instant.h"
#include "wall_time.h"
#include "zone_source.h"

namespace kelvane {

enum class Epoch : std::uint8_t {
    unixTime,
    filetime,
    ticks,
    webkit,
    cocoa,
    hfs,
    ntp,
    gps,
    excel,
    excel1904,
    ole
};

struct EpochInfo {
    std::u16string_view name;
    const char* shown;         // in messages: "FILETIME"
    std::int8_t shift;         // digits below the second: 0 seconds, 6 us, 7 100 ns; -1 days
    bool wallTime;             // a count of days that names a wall time, not an instant
    bool takesUnit;            // --unit may change its unit
    std::int64_t offset;       // its start in seconds since 1970 (days: of the wall time)
    std::int64_t first, last;  // the whole seconds of the instants it reaches
};

const EpochInfo& epochInfo(Epoch epoch);
// Its name or one of its aliases ("ldap", "dotnet", ...).
bool epochByName(std::u16string_view name, Epoch& epoch);
// Every epoch's name, in the order of Epoch, each with its aliases after it where `aliases` says.
std::vector<std::u16string_view> epochNames(bool aliases);

enum class EpochFailure : std::uint8_t {
    none,
    notNumber,
    outOfRange,     // beyond what the epoch reaches or the years 0001..9999
    never,          // Active Directory's 0 and 2^63 - 1
    countIsNever,   // --to-seconds: an instant whose FILETIME is 0, which reads back as never
    excelDayZero,   // Excel's 1900-01-00
    excelLeapDay,   // Excel's 1900-02-29
    negativeExcel,  // no Excel date
    tooFine,        // --to-seconds: digits past what the epoch holds
    noWallTime,     // a wall time the zone does not resolve (see the resolution)
};

// "is not a number of 100 ns since 1601 (FILETIME)", "is outside ...".
std::string whyNotEpochCount(EpochFailure failure, Epoch epoch, Unit unit);

// GPS time less UTC: the leap seconds of tzdata's leap-seconds.list.
class LeapSeconds {
public:
    // The list's text; false where it holds no entry or no expiry.
    bool read(std::string_view text);
    // Whole seconds of UTC of a count of GPS time, as if it were Unix's; a
    // leap second itself shows as the second before it (23:59:59 twice).
    std::int64_t utcOfGps(std::int64_t gps) const;
    std::int64_t gpsOfUtc(std::int64_t utc) const;
    // The list's expiry, in seconds since 1970.
    std::int64_t expires() const { return expires_; }
    // Whether a time past the expiry was converted, by any thread: only
    // those may miss a leap second announced since.
    bool passedItsEnd() const { return passedEnd_.load(std::memory_order_relaxed); }
    // A time converted through the list, its fraction too.
    void noteConverted(const Instant& t) const {
        if (t.seconds > expires_ || (t.seconds == expires_ && t.nanoseconds > 0)) {
            passedEnd_.store(true, std::memory_order_relaxed);
        }
    }
    // A run's own record: the list is read once a process.
    void startRun() const { passedEnd_.store(false, std::memory_order_relaxed); }

private:
    struct Entry {
        std::int64_t utc;  // the first second with this difference
        std::int32_t taiLessUtc;
    };
    // 28 since 1972; room for many more.
    std::array<Entry, 128> entries_{};
    std::size_t count_ = 0;
    std::int64_t expires_ = 0;
    mutable std::atomic<bool> passedEnd_{false};
};

// Empty while `now` is within the list's life; past its expiry, the
// warning a run that converted GPS times after it gives: a leap second
// announced since would be missing from their answers.
std::string expiryWarning(const LeapSeconds& list, std::int64_t now);

// The system's list (the copy built in on Windows); false where it cannot
// be read. Read once, before any second process or thread starts.
bool systemLeapSeconds(const LeapSeconds*& list, std::string& where);

// An instant epoch's count: the grammar of readInstant in the epoch's unit
// (`unit` where it takes one), the instant as UTC (GPS less its leap seconds).
EpochFailure readEpochInstant(std::string_view text, Epoch epoch, Unit unit, Rounding rounding,
                              const LeapSeconds* leaps, Instant& out);
EpochFailure readEpochInstant(std::u16string_view text, Epoch epoch, Unit unit, Rounding rounding,
                              const LeapSeconds* leaps, Instant& out);

// A day count's wall time: its whole days the date, its fraction the time of
// day to the nanosecond (cut as `rounding` says). `wall` gets all nine of
// the fraction's digits; `nanoseconds` the same as a number.
EpochFailure readEpochWallTime(std::string_view text, Epoch epoch, Rounding rounding, WallTime& wall,
                               std::uint32_t& nanoseconds);
EpochFailure readEpochWallTime(std::u16string_view text, Epoch epoch, Rounding rounding, WallTime& wall,
                               std::uint32_t& nanoseconds);

// The other way, for --to-seconds. An instant epoch's count of whole
// seconds and a text's fraction digits, exactly: into `out`, at most
// kMaxEpochText characters; null with the failure where it has none.
inline constexpr std::size_t kMaxEpochText = 48;
char* writeEpochCount(char* out, Epoch epoch, std::int64_t seconds, const WallTime& wall,
                      const LeapSeconds* leaps, EpochFailure& failure);
// A day count of a wall time: the shortest decimal that reads back to the
// same wall time to the nanosecond.
char* writeEpochDays(char* out, Epoch epoch, const LocalDateTime& local, std::uint32_t nanoseconds,
                     EpochFailure& failure);

}  // namespace kelvane
