// Local date and time back to the exact decimal of seconds.
#include "to_seconds_mode.h"

#include <type_traits>
#include <utility>

#include "base/white_space.h"
#include "cli/setup.h"
#include "cli/utf8.h"
#include "convert/platform.h"
#include "reasons.h"

namespace kelvane {
namespace {

// Turns a local date and time into seconds or another epoch's count. parseWallTime is tried first
// and resolveWallTime finds the instant; a text that does not parse goes to OtherWallTimes, which
// knows "now" and further date forms and fills the same WallTime and Resolution. instantOfWallTime
// stops at the instant, while ToSecondsMode writes the line. The full pass leaves what it resolved
// in memo_, and quick answers later lines from there.
template <typename Text>
Text trimmed(Text text) {
    auto space = [](auto c) {
        // Going through the unsigned type stops sign extension where char is signed: byte 0xA0
        // becomes U+00A0, not U+FFA0.
        return isWhiteSpace(static_cast<char16_t>(static_cast<std::make_unsigned_t<decltype(c)>>(c)));
    };
    while (!text.empty() && space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Parts that are zero are left out, so 5400 gives "1 hour 30 minutes" and 0 gives nothing. The
// length must not be negative: callers turn the sign first.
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

}  // namespace

// The clock's seconds moved by the offset in force, so the result counts local time and is not an
// instant. Where the zone has no answer, UTC stands in.
std::int64_t wallTimeNow(ZoneSource& zone) {
    const std::int64_t now = systemServices().clock();
    std::int32_t offset = 0;
    if (zone.offsetAt(now, offset) != ZoneAnswer::ok) {
        offset = 0;
    }
    return now + offset;
}

OtherWallTimes::OtherWallTimes(const Options& options, std::string described, std::int64_t now)
    : dates_(options.datePatterns, options.dateOrder, std::move(described), now) {}

// Leaves `wall` and `resolution` as parsing and resolving would, so callers go on the same way
// after either. A reading of `none` lets the caller's own failure stand; `failed` means the reason
// is in `why` already.
template <typename Text>
DateTextReader::Reading OtherWallTimes::read(Text text, Disambiguation disambiguation, ZoneSource& zone,
                                             WallTime& wall, Resolution& resolution, std::string& why) {
    // Bytes below 0x80 only, or UTF-16 (convertBlock's two kinds of line).
    std::string_view bytes;
    if constexpr (std::is_same_v<Text, std::string_view>) {
        bytes = trimmed(text);
    } else {
        // Kept in a member because `bytes` only points at the text, and a local of this block
        // would be gone before the dates are read.
        utf8_ = utf16AsUtf8(trimmed(text));
        bytes = utf8_;
    }
    // Cleared because the caller's parse, which failed, had `wall` before and may have filled part
    // of it.
    wall = {};
    resolution = {};
    if (bytes == "now") {
        resolution.seconds = systemServices().clock();
        wall.hasOffset = true;  // an instant, not a wall time of the zone
        return DateTextReader::Reading::read;
    }
    Instant t;
    const DateTextReader::Reading reading = dates_.read(bytes, zone, disambiguation, date_, t, why);
    if (reading != DateTextReader::Reading::read) {
        return reading;
    }
    wall.year = date_.year;
    wall.month = date_.month;
    wall.day = date_.day;
    wall.hour = date_.hour;
    wall.minute = date_.minute;
    wall.second = date_.second;
    // The fraction's digits as written: "16:28:13,50" gives ".50".
    wall.fractionDigits = date_.fractionDigits;
    std::uint32_t nanoseconds = date_.nanoseconds;
    // Filled from the last digit back, so leading zeros are kept: in nine places, 50000000
    // nanoseconds give "050000000". How many of them the text had is in fractionDigits.
    for (std::size_t k = wall.fraction.size(); k-- > 0;) {
        wall.fraction[k] = static_cast<char>('0' + nanoseconds % 10);
        nanoseconds /= 10;
    }
    // A zone named in the text counts as an offset too: the text then names an instant, and its
    // fields need not be the local time of the run's zone.
    wall.hasOffset = date_.hasOffset || !date_.zoneName.empty() || !date_.zoneId.empty();
    wall.offsetSeconds = date_.offset;
    resolution.seconds = t.seconds;
    return reading;
}

// The template's body is only here, so both kinds of text are instantiated for callers that see
// just the declaration.
template DateTextReader::Reading OtherWallTimes::read(std::string_view, Disambiguation, ZoneSource&,
                                                      WallTime&, Resolution&, std::string&);
template DateTextReader::Reading OtherWallTimes::read(std::u16string_view, Disambiguation, ZoneSource&,
                                                      WallTime&, Resolution&, std::string&);

ToSecondsMode::ToSecondsMode(const Options& options, const RunSetup& setup, ZoneSource& zone)
    : disambiguation_(options.disambiguation.value_or(Disambiguation::compatible)),
      epoch_(options.epoch),
      zone_(zone),
      others_(options, setup.dates ? setup.dates->described : std::string(),
              setup.dates ? setup.dates->now : wallTimeNow(zone)) {
    if (epoch_ == Epoch::gps) {
        std::string where;
        systemLeapSeconds(leaps_, where);  // read, and checked, before the run
    }
}

std::string ToSecondsMode::whyNoResult(const Resolution& r, WallTimeFailure failure) const {
    return whyNoWallTime(r, failure, zone_);
}

// Only `skipped` and `repeated` look at `r`. Its change is signed: above zero where clocks went
// forward, below zero where they went back.
std::string whyNoWallTime(const Resolution& r, WallTimeFailure failure, const ZoneSource& zone) {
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
            return whyNoLocalTime(LocalFailure::outOfYears, zone);
        case WallTimeFailure::beforeCover:
            return whyNoLocalTime(LocalFailure::beforeCover, zone);
        case WallTimeFailure::afterCover:
            return whyNoLocalTime(LocalFailure::afterCover, zone);
        case WallTimeFailure::skipped: {
            std::string why = "does not exist in this zone";
            // A zone that moves across the date line can drop a whole day, which would otherwise
            // read "24 hours".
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
            // The change is negative here: -3600 is turned to 3600 and reads "1 hour".
            appendDuration(why, -r.change);
            return why + "); --disambiguation=earlier or later picks one";
        }
    }
    return {};
}

// An epoch of instants takes the resolved seconds, one of wall times the local fields. The line is
// committed only once its count is written; a failure gives an empty line and its reason.
bool ToSecondsMode::writeEpoch(const WallTime& wall, const Resolution& resolution, LineBuffer& out,
                               std::string& why) {
    EpochFailure failure = EpochFailure::none;
    char* room = out.room(kMostLineBytes);
    char* end = nullptr;
    if (!epochInfo(epoch_).wallTime) {
        end = writeEpochCount(room, epoch_, resolution.seconds, wall, leaps_, failure);
    } else {
        // The day count names the wall time itself; a text with an offset
        // names an instant, whose wall time in the zone it is.
        const std::uint32_t nanoseconds = nanosecondsOf(wall);
        LocalDateTime local{wall.year, wall.month, wall.day, wall.hour, wall.minute, wall.second, 0};
        // The fields as written serve unless the text has an offset or nextSecond is set; then
        // they are taken anew from the resolved seconds. In a UTC zone, 02:00+05:00 is 21:00 of
        // the day before, and the count is of that day.
        if (wall.hasOffset || wall.nextSecond) {
            if (const LocalFailure f = localDateTimeOf(resolution.seconds, zone_, local);
                f != LocalFailure::none) {
                out.line({});
                why = whyNoLocalTime(f, zone_);
                return false;
            }
        }
        end = writeEpochDays(room, epoch_, local, nanoseconds, failure);
    }
    if (end == nullptr) {
        out.line({});
        why = whyNotEpochCount(failure, epoch_, Unit::seconds);
        return false;
    }
    *end++ = '\n';
    out.commit(end);
    return true;
}

// Parses, resolves and falls back as convertAny does, but writes no line. `out` is set only on
// success, and `why` has the reason on failure.
bool instantOfWallTime(std::u16string_view text, Disambiguation disambiguation, ZoneSource& zone,
                       OtherWallTimes& others, Instant& out, std::string& why) {
    WallTime wall;
    Resolution resolution;
    WallTimeFailure failure = parseWallTime(text, wall);
    if (failure == WallTimeFailure::none) {
        resolution = resolveWallTime(wall, disambiguation, zone);
        failure = resolution.failure;
    } else if (const DateTextReader::Reading reading =
                   others.read(text, disambiguation, zone, wall, resolution, why);
               reading != DateTextReader::Reading::none) {
        if (reading == DateTextReader::Reading::failed) {
            return false;
        }
        failure = WallTimeFailure::none;
    }
    // A text that neither reader knows arrives with the failure of parseWallTime, so the message
    // is about that form.
    if (failure != WallTimeFailure::none) {
        why = whyNoWallTime(resolution, failure, zone);
        return false;
    }
    out = {resolution.seconds, nanosecondsOf(wall)};
    return true;
}

bool ToSecondsMode::quick(std::string_view ascii, LineBuffer& out) {
    // The memo is filled for Unix seconds only, so another epoch leaves each line to the full
    // pass.
    if (epoch_ != Epoch::unixTime) {
        return false;
    }
    char* end = writeSameWallTimeSeconds(ascii, memo_, out.room(kMostLineBytes));
    // Null means that the memo does not serve this text; nothing is committed, and the full pass
    // can still read it.
    if (end == nullptr) {
        return false;
    }
    *end++ = '\n';
    out.commit(end);
    return true;
}

template <typename Text>
bool ToSecondsMode::convertAny(Text text, LineBuffer& out, std::string& why) {
    WallTime wall;
    Resolution resolution;
    WallTimeFailure failure = parseWallTime(text, wall);
    if (failure == WallTimeFailure::none) {
        resolution = resolveWallTime(wall, disambiguation_, zone_);
        failure = resolution.failure;
        // Only byte text is remembered, as quick takes no other. Dates that others_ reads are not
        // remembered, so a repeated one goes through the full pass again.
        if constexpr (std::is_same_v<Text, std::string_view>) {
            if (failure == WallTimeFailure::none && epoch_ == Epoch::unixTime) {
                rememberWallTime(text, wall, resolution, memo_);
            }
        }
    } else if (const DateTextReader::Reading reading =
                   others_.read(text, disambiguation_, zone_, wall, resolution, why);
               reading != DateTextReader::Reading::none) {
        if (reading == DateTextReader::Reading::failed) {
            // The reason is in `why` from others_; only the empty line is still owed.
            out.line({});
            return false;
        }
        // The failure was that of parseWallTime; others_ has since found an instant, so it no
        // longer holds.
        failure = WallTimeFailure::none;
    }
    if (failure != WallTimeFailure::none) {
        out.line({});
        why = whyNoResult(resolution, failure);
        return false;
    }
    if (epoch_ != Epoch::unixTime) {
        return writeEpoch(wall, resolution, out, why);
    }
    // The whole seconds come from the resolution, and `wall` is passed along because it holds the
    // fraction's digits, which a Resolution does not give.
    char* end = formatSeconds(out.room(kMostLineBytes), resolution.seconds, wall);
    *end++ = '\n';
    out.commit(end);
    return true;
}

bool ToSecondsMode::convert(std::string_view ascii, LineBuffer& out, std::string& why) {
    return convertAny(ascii, out, why);
}

bool ToSecondsMode::convert(std::u16string_view text, LineBuffer& out, std::string& why) {
    return convertAny(text, out, why);
}

}  // namespace kelvane
