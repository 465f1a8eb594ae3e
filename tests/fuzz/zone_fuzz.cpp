// Arbitrary bytes into the zone engine: as TZif data and as a POSIX rule
// string it reads them or refuses them, never past their end; a rule made
// from them (times of day to 167 hours either way, day 365) answers the
// same whatever was asked before, and as glibc does (start and end in
// each year's own order) but where a change crossed into another year; and
// a zone and an instant drawn from them answer as glibc does. The same bytes as a line for --in-text: every
// byte outside a count is kept. A zone read from them prints its abbreviation, of any length, through
// --format and --in-text --format.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "cli/line_buffer.h"
#include "cli/modes/format_mode.h"
#include "cli/modes/in_text_mode.h"
#include "cli/options.h"
#include "text/in_text.h"
#include "time/civil.h"
#include "time/instant.h"
#include "time/iso.h"
#include "time/zone/posix_rule.h"
#include "time/zone/time_zone.h"
#include "time/zone/zone_files.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::int64_t instantOf(const std::uint8_t* data, std::size_t size) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, data, size < 8 ? size : 8);
    const auto span = static_cast<std::uint64_t>(kelvane::kLatestInstant - kelvane::kEarliestInstant);
    return kelvane::kEarliestInstant + static_cast<std::int64_t>(bits % span);
}

// A TZif file of one type whose abbreviation is `abbreviation`.
std::string tzifWith(const std::string& abbreviation, std::int32_t offset) {
    std::string out;
    auto be32 = [&out](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out += static_cast<char>(v >> shift & 0xFF);
        }
    };
    for (int block = 0; block < 2; ++block) {
        out += "TZif2";
        out.append(15, '\0');
        const auto chars = static_cast<std::uint32_t>(abbreviation.size() + 1);
        for (std::uint32_t count : {0u, 0u, 0u, 0u, 1u, chars}) {
            be32(count);
        }
        be32(static_cast<std::uint32_t>(offset));
        out.append(2, '\0');
        out += abbreviation;
        out += '\0';
    }
    return out + "\n\n";
}

// The zone's abbreviation whole, with flags and wide widths, in both modes.
void checkFormats(kelvane::zone::TimeZone& zone, std::int64_t t) {
    kelvane::Options options;
    std::string error;
    check(kelvane::Format::parse("%Z|%^Z|%#30Z|%_4096Z|%-z|%::z|%Z", options.format.emplace(), error));
    kelvane::FormatMode mode(options, zone);
    kelvane::LineBuffer out;
    std::string why;
    const std::string seconds = std::to_string(t);
    bool isDst = false;
    const std::string abbreviation(zone.abbreviationAt(t, isDst));
    if (mode.convert(std::string_view(seconds), out, why) && !abbreviation.empty()) {
        check(out.view().starts_with(abbreviation + "|"));
        check(out.view().ends_with("|" + abbreviation + "\n"));
        check(out.size() >= 4096 + 2 * abbreviation.size());
    }
    kelvane::InTextMode text(options, kelvane::RunSetup{}, zone);
    out.clear();
    const std::string line = "at " + seconds + " and " + seconds + ";";
    text.convert(std::string_view(line), out, why);
    check(out.view().starts_with("at ") && out.view().ends_with(";\n"));
}

// A rule date from two bytes, the ends of each range most often.
std::string ruleDate(std::uint8_t kind, std::uint8_t value) {
    switch (kind % 3) {
        case 0: {
            static const int days[] = {1, 2, 59, 60, 364, 365};
            return "J" + std::to_string(value < 192 ? days[value % 6] : 1 + value % 365);
        }
        case 1: {
            static const int days[] = {0, 1, 58, 59, 364, 365};
            return std::to_string(value < 192 ? days[value % 6] : (value * 7) % 366);
        }
        default:
            return "M" + std::to_string(1 + value % 12) + "." + std::to_string(1 + (value >> 4) % 5) + "." +
                   std::to_string(kind / 3 % 7);
    }
}

// A time of day from -167:59:59 to 167:59:59.
std::string ruleTime(std::uint8_t a, std::uint8_t b) {
    static const std::int32_t times[] = {-(167 * 3600 + 3599),
                                         -167 * 3600,
                                         -25 * 3600,
                                         -3600,
                                         0,
                                         7200,
                                         24 * 3600,
                                         25 * 3600,
                                         49 * 3600,
                                         50 * 3600,
                                         167 * 3600,
                                         167 * 3600 + 3599};
    const std::int32_t t = a < 160 ? times[a % 12] : ((a << 8 | b) % (2 * 168 * 3600 - 1)) - (168 * 3600 - 1);
    const std::int32_t m = t < 0 ? -t : t;
    return (t < 0 ? "-" : "") + std::to_string(m / 3600) + ":" + std::to_string(m / 60 % 60) + ":" +
           std::to_string(m % 60);
}

void checkMadeRule(const std::uint8_t* data, std::int64_t t, std::int64_t earlier) {
    const int west = data[0] % 49 - 24;               // hours west of UTC
    int dstWest = data[1] & 1 ? west - 1 : west + 1;  // an hour either way, within ±24
    if (dstWest < -24 || dstWest > 24) {
        dstWest = 2 * west - dstWest;
    }
    const std::string text = "AAA" + std::to_string(west) + "BBB" + std::to_string(dstWest) + "," +
                             ruleDate(data[2], data[3]) + "/" + ruleTime(data[4], data[5]) + "," +
                             ruleDate(data[6], data[7]) + "/" + ruleTime(data[8], data[9]);
    kelvane::zone::TimeZone alone, after;
    check(alone.loadRule(text) && after.loadRule(text));
    after.lookup(earlier);
    const kelvane::zone::Lookup a = alone.lookup(t), b = after.lookup(t);
    check(a.offset == b.offset && a.isDst == b.isDst && a.abbreviation == b.abbreviation);
    check(a.offset == (a.isDst ? -dstWest : -west) * 3600 && a.abbreviation == (a.isDst ? "BBB" : "AAA"));

    // glibc pairs a year's changes by the instant's UTC year, as the engine
    // does but where a change crossed into another year between it and the
    // instant: skip those. Before 1970 glibc has a rule's changes in 1970's
    // days.
    kelvane::zone::PosixRule rule;
    check(kelvane::zone::parsePosixRule(text, rule));
    const std::int64_t year = kelvane::civilFromDays((t >= 0 ? t : t - 86399) / 86400).year;
    if (year < 1971) {
        return;
    }
    for (std::int64_t y = year - 2; y <= year + 2; ++y) {
        const auto [start, end] = rule.transitionsOf(y);
        const std::int64_t first = kelvane::daysFromCivil(y, 1, 1) * 86400;
        const std::int64_t next = kelvane::daysFromCivil(y + 1, 1, 1) * 86400;
        for (const std::int64_t change : {start, end}) {
            if ((change < first && t >= change && t < first) ||
                (change >= next && t >= next && t <= change)) {
                return;
            }
        }
    }
    ::setenv("TZ", text.c_str(), 1);
    ::tzset();
    const std::time_t tt = t;
    std::tm tm{};
    check(::localtime_r(&tt, &tm) != nullptr);
    check(a.offset == tm.tm_gmtoff && a.abbreviation == tm.tm_zone);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact copy: a read past the end is the sanitizer's to see.
    const std::vector<char> bytes(data, data + size);
    const std::string_view view(bytes.data(), bytes.size());
    const std::int64_t t = instantOf(data, size);
    kelvane::zone::TimeZone zone;
    std::string why;
    if (zone.loadTzif(view, why)) {
        const kelvane::zone::Lookup a = zone.lookup(t);
        check(a.offset > -26 * 3600 && a.offset < 26 * 3600);
        const kelvane::zone::Lookup b = zone.lookup(t);  // from the cache
        check(a.offset == b.offset && a.isDst == b.isDst && a.abbreviation == b.abbreviation);
        checkFormats(zone, t);
    } else {
        check(!why.empty());
    }
    if (zone.loadRule(view)) {
        const kelvane::zone::Lookup a = zone.lookup(t);
        check(a.offset > -26 * 3600 && a.offset < 26 * 3600 && a.abbreviation.size() >= 3);
        checkFormats(zone, t);
    }

    // Abbreviations as long as the bytes, in a rule and in a zone file.
    {
        std::string letters;
        for (std::uint8_t c : bytes) {
            letters += static_cast<char>('A' + c % 26);
        }
        kelvane::zone::TimeZone rule;
        if (letters.size() >= 3 && rule.loadRule("<" + letters + ">5")) {
            checkFormats(rule, t);
        }
        std::string name(bytes.begin(), bytes.end());
        std::replace(name.begin(), name.end(), '\0', 'x');
        kelvane::zone::TimeZone file;
        if (file.loadTzif(tzifWith(name, static_cast<std::int32_t>(t % 86400)), why)) {
            checkFormats(file, t);
        }
    }

    // As a line of text: the counts replaced (each by its own ISO form,
    // written apart), every other byte as it was.
    {
        kelvane::zone::TimeZone utc;
        utc.loadRule("UTC0");
        kelvane::Options options;
        kelvane::InTextMode mode(options, kelvane::RunSetup{}, utc);
        kelvane::LineBuffer out;
        std::string messages;
        mode.convert(view, out, messages);
        std::string expected;
        std::size_t copied = 0, from = 0;
        kelvane::TextCount count;
        kelvane::IsoMemo memo;
        while (kelvane::nextCount(view, from, count)) {
            from = count.end;
            check(count.end > count.begin && count.end <= view.size());
            const std::optional<kelvane::Unit> unit = kelvane::unitByLength(view, count);
            if (!unit) {
                continue;
            }
            kelvane::Instant i;
            check(kelvane::readInstant(view.substr(count.begin, count.end - count.begin), *unit,
                                       kelvane::Rounding::towardPast, i) == kelvane::NumberFailure::none);
            const kelvane::Precision p = kelvane::precisionOf(count, *unit);
            char iso[kelvane::kMaxIso];
            kelvane::LocalFailure failure;
            const char* end = kelvane::writeIso(iso, kelvane::roundedTo(i, p, kelvane::Rounding::towardPast),
                                                p, utc, memo, failure);
            check(end != nullptr);
            expected.append(view.substr(copied, count.begin - copied))
                .append(static_cast<const char*>(iso), end);
            copied = count.end;
        }
        expected.append(view.substr(copied)).push_back('\n');
        check(out.view() == expected && messages.empty());
    }

    if (size >= 20) {
        checkMadeRule(data + 10, t, instantOf(data + 10, size - 10));
    }

    // A zone of the database and an instant, against glibc.
    static const std::vector<std::string> names = kelvane::zone::zoneNames();
    if (size >= 10 && !names.empty()) {
        const std::string& name = names[(data[8] | data[9] << 8) % names.size()];
        std::string tzif;
        check(kelvane::zone::readZone(name, tzif) && zone.loadTzif(tzif, why));
        ::setenv("TZ", (":" + name).c_str(), 1);
        ::tzset();
        const std::time_t tt = t;
        std::tm tm{};
        check(::localtime_r(&tt, &tm) != nullptr);
        const kelvane::zone::Lookup ours = zone.lookup(t);
        check(ours.offset == tm.tm_gmtoff && ours.isDst == (tm.tm_isdst > 0) &&
              ours.abbreviation == tm.tm_zone);
    }
    return 0;
}
