// Local time for the script modes, from a zone source.
#include "zone_source.h"

#include "civil.h"
#include "convert/platform.h"

namespace kelvane {

// The cache gives local fields, not an offset, so the offset is worked back from them: where
// instant 0 reads 01:00 on 1 January 1970, it is 3600 - 0 = 3600.
ZoneAnswer PlatformZone::offsetAt(std::int64_t seconds, std::int32_t& offset) {
    const PlatformServices& platform = systemServices();
    if (seconds < platform.firstLocalTime) {
        return ZoneAnswer::beforeCover;
    }
    if (seconds > platform.lastLocalTime) {
        return ZoneAnswer::afterCover;
    }
    CivilTime civil;
    if (!cache_.localTime(seconds, civil)) {
        return ZoneAnswer::failed;
    }
    // The local fields read as UTC, less the instant: within a day either way.
    offset = static_cast<std::int32_t>(
        civilSeconds(civil.year, civil.month, civil.day, civil.hour, civil.minute, civil.second) - seconds);
    return ZoneAnswer::ok;
}

std::int64_t PlatformZone::firstCovered() const {
    return systemServices().firstLocalTime;
}

std::int64_t PlatformZone::lastCovered() const {
    return systemServices().lastLocalTime;
}

// The answer for sources that do not override it, such as PlatformZone. isDst is still written, so
// the caller never reads an old value.
std::string_view ZoneSource::abbreviationAt(std::int64_t, bool& isDst) {
    isDst = false;
    return {};
}

LocalDateTime localDateTimeOf(std::int64_t seconds, std::int32_t offset) {
    const std::int64_t local = seconds + offset;  // |local| below 2^39
    constexpr std::int64_t kFirstFast = kFirstFastDay * 86400, kLastFast = kLastFastDay * 86400 + 86399;
    std::int64_t days = 0;
    std::int32_t secondOfDay = 0;  // 0..86399
    CivilDay date{};
    // Both ends are inclusive; kLastFast is the last second of its day.
    if (local >= kFirstFast && local <= kLastFast) {
        // Unsigned from year 0000 on: one multiply for the division.
        const auto sinceFirst = static_cast<std::uint64_t>(local - kFirstFast);
        days = static_cast<std::int64_t>(sinceFirst / 86400) + kFirstFastDay;
        secondOfDay = static_cast<std::int32_t>(sinceFirst % 86400);
        date = civilFromDaysInYears(days);
    } else {
        // Rounds down for negative times: -1 gives day -1, and then second -1 + 86400 = 86399,
        // which is 23:59:59.
        days = (local >= 0 ? local : local - 86399) / 86400;
        secondOfDay = static_cast<std::int32_t>(local - days * 86400);
        date = civilFromDays(days);
    }
    // With s = 45296: 45296 / 3600 = 12, 754 % 60 = 34 and 45296 % 60 = 56, so 12:34:56.
    const auto s = static_cast<std::uint32_t>(secondOfDay);
    return {.year = static_cast<std::int32_t>(date.year),
            .month = date.month,
            .day = date.day,
            .hour = static_cast<std::int32_t>(s / 3600),
            .minute = static_cast<std::int32_t>(s / 60 % 60),
            .second = static_cast<std::int32_t>(s % 60),
            .offset = offset};
}

LocalFailure localDateTimeOf(std::int64_t seconds, ZoneSource& zone, LocalDateTime& out) {
    std::int32_t offset = 0;
    switch (zone.offsetAt(seconds, offset)) {
        case ZoneAnswer::ok:
            break;
        case ZoneAnswer::beforeCover:
            return LocalFailure::beforeCover;
        case ZoneAnswer::afterCover:
            return LocalFailure::afterCover;
        case ZoneAnswer::failed:
            return LocalFailure::failed;
    }
    // `out` is filled before the years are checked, so it is also written when outOfYears is
    // returned.
    out = localDateTimeOf(seconds, offset);
    return out.year >= 1 && out.year <= 9999 ? LocalFailure::none : LocalFailure::outOfYears;
}

LocalFailure localDateTimeOf(std::int64_t seconds, ZoneSource& zone, LocalDateTime& out, LocalDayMemo& memo) {
    std::int32_t offset = 0;
    // The offset is asked for every instant, even within the remembered day, so a change of offset
    // during that day still shows. The memo saves only the working out of the date.
    if (zone.offsetAt(seconds, offset) == ZoneAnswer::ok) {
        const std::int64_t local = seconds + offset;
        // Unsigned: before the day's first second it is past 86399 too.
        const std::uint64_t second =
            static_cast<std::uint64_t>(local) - static_cast<std::uint64_t>(memo.first);
        // The initial memo.first, the largest 64-bit value, leaves a huge difference for real
        // dates, so an empty memo needs no test of its own. The years need none either: a day is
        // stored only after it passed that check.
        if (second < 86400) {
            const auto s = static_cast<std::uint32_t>(second);
            out = {.year = memo.year,
                   .month = memo.month,
                   .day = memo.day,
                   .hour = static_cast<std::int32_t>(s / 3600),
                   .minute = static_cast<std::int32_t>(s / 60 % 60),
                   .second = static_cast<std::int32_t>(s % 60),
                   .offset = offset};
            return LocalFailure::none;
        }
    }
    // Reached for another day or for no answer; the plain version asks the zone again and names
    // the failure.
    const LocalFailure failure = localDateTimeOf(seconds, zone, out);
    if (failure == LocalFailure::none) {
        // Local time less its second of the day is local midnight: 90000 reads 01:00:00, so first
        // = 90000 - 3600 = 86400. After a failure the old memo stays and is still right, as it
        // ties a local day to its date whatever the zone.
        memo = {.first = seconds + out.offset - (out.hour * 3600 + out.minute * 60 + out.second),
                .year = out.year,
                .month = out.month,
                .day = out.day};
    }
    return failure;
}

}  // namespace kelvane
