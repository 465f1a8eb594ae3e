// A time zone of our own, from TZif data or a POSIX TZ rule string.
#include "time_zone.h"

#include <algorithm>

namespace kelvane::zone {
namespace {

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kAlways = std::numeric_limits<std::int64_t>::min();
// Offsets beyond a day and two hours either way are refused: RFC 8536 asks
// for -89999..93599, and the arithmetic on local times counts on it.
constexpr std::int32_t kMostOffset = 26 * 3600;

// Big-endian reads within the data, every length checked first.
class Bytes {
public:
    explicit Bytes(std::string_view data) : data_(data) {}
    bool has(std::size_t n) const { return data_.size() - at_ >= n; }
    std::size_t at() const { return at_; }
    void skip(std::size_t n) { at_ += n; }
    std::uint8_t byte() { return static_cast<std::uint8_t>(data_[at_++]); }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            v = v << 8 | byte();
        }
        return v;
    }
    std::int64_t i64() {
        std::uint64_t v = 0;
        for (int k = 0; k < 8; ++k) {
            v = v << 8 | byte();
        }
        return static_cast<std::int64_t>(v);  // two's complement
    }
    std::string_view rest() const { return data_.substr(at_); }
    std::string_view take(std::size_t n) {
        const std::string_view part = data_.substr(at_, n);
        at_ += n;
        return part;
    }

private:
    std::string_view data_;
    std::size_t at_ = 0;
};

struct Header {
    char version = 0;
    std::uint32_t isutcnt = 0, isstdcnt = 0, leapcnt = 0, timecnt = 0, typecnt = 0, charcnt = 0;
};

bool readHeader(Bytes& b, Header& h) {
    if (!b.has(44) || b.take(4) != "TZif") {
        return false;
    }
    h.version = static_cast<char>(b.byte());
    b.skip(15);
    h.isutcnt = b.u32();
    h.isstdcnt = b.u32();
    h.leapcnt = b.u32();
    h.timecnt = b.u32();
    h.typecnt = b.u32();
    h.charcnt = b.u32();
    return true;
}

// The data block's size for times of `width` bytes; false past 2^32.
bool blockSize(const Header& h, std::size_t width, std::size_t& size) {
    const std::uint64_t n = std::uint64_t{h.timecnt} * (width + 1) + std::uint64_t{h.typecnt} * 6 +
                            h.charcnt + std::uint64_t{h.leapcnt} * (width + 4) + h.isstdcnt +
                            h.isutcnt;  // below 2^40
    size = static_cast<std::size_t>(n);
    return n < (std::uint64_t{1} << 32);
}

}  // namespace

bool TimeZone::loadTzif(std::string_view data, std::string& error) {
    *this = TimeZone{};
    error = "is not a TZif zone file";
    Bytes b(data);
    Header h;
    std::size_t size = 0;
    if (!readHeader(b, h) || !blockSize(h, 4, size) || !b.has(size)) {
        return false;
    }
    std::size_t width = 4;
    if (h.version != 0) {
        // Version 2 and later: the 64-bit data after the 32-bit one, which
        // differs from it wherever a change lies outside 32 bits.
        b.skip(size);
        if (!readHeader(b, h) || h.version == 0 || !blockSize(h, 8, size) || !b.has(size)) {
            return false;
        }
        width = 8;
    }
    if (h.leapcnt != 0) {
        error = kCountsLeapSeconds;
        return false;
    }
    if (h.typecnt == 0 || h.typecnt > 256 || h.charcnt == 0 || (h.isstdcnt != 0 && h.isstdcnt != h.typecnt) ||
        (h.isutcnt != 0 && h.isutcnt != h.typecnt)) {
        return false;
    }
    transitions_.resize(h.timecnt);
    for (std::int64_t& t : transitions_) {
        t = width == 8 ? b.i64() : static_cast<std::int32_t>(b.u32());
    }
    if (!std::is_sorted(transitions_.begin(), transitions_.end()) ||
        std::adjacent_find(transitions_.begin(), transitions_.end()) != transitions_.end()) {
        return false;
    }
    typeOf_.resize(h.timecnt);
    for (std::uint8_t& type : typeOf_) {
        type = b.byte();
        if (type >= h.typecnt) {
            return false;
        }
    }
    types_.resize(h.typecnt);
    for (Type& type : types_) {
        type.offset = static_cast<std::int32_t>(b.u32());
        const std::uint8_t isDst = b.byte(), index = b.byte();
        if (type.offset <= -kMostOffset || type.offset >= kMostOffset || isDst > 1 || index >= h.charcnt) {
            return false;
        }
        type.isDst = isDst == 1;
        type.abbreviation = index;
    }
    abbreviations_.assign(b.take(h.charcnt));
    if (abbreviations_.back() != '\0') {
        return false;
    }
    for (Type& type : types_) {
        // Up to its NUL, which the last byte guarantees.
        type.abbreviationSize =
            static_cast<std::uint32_t>(abbreviations_.find('\0', type.abbreviation) - type.abbreviation);
    }
    b.skip(h.isstdcnt + h.isutcnt);
    if (width == 8) {
        // The footer: a POSIX rule between two newlines, possibly empty.
        const std::string_view rest = b.rest();
        const std::size_t close = rest.find('\n', 1);
        if (rest.empty() || rest[0] != '\n' || close == std::string_view::npos) {
            return false;
        }
        const std::string_view rule = rest.substr(1, close - 1);
        if (!rule.empty()) {
            if (!parsePosixRule(rule, rule_)) {
                error = "has a footer rule that is not a POSIX TZ string";
                return false;
            }
            hasRule_ = true;
        }
    }
    buildIndex();
    error.clear();
    return true;
}

void TimeZone::buildIndex() {
    if (transitions_.size() < 2) {
        return;
    }
    // At most 4096 buckets: a zone's 150 to 250 years then take buckets of
    // 2^21 seconds (24 days), one change in a few where clocks change twice a year.
    constexpr std::uint64_t kMostBuckets = 4096;
    const auto front = static_cast<std::uint64_t>(transitions_.front());
    const std::uint64_t span = static_cast<std::uint64_t>(transitions_.back()) - front;  // as unsigned: exact
    indexShift_ = 0;
    while ((span >> indexShift_) >= kMostBuckets) {
        ++indexShift_;
    }
    const auto buckets = static_cast<std::size_t>(span >> indexShift_) + 1;
    bucketFirst_.resize(buckets + 1);
    std::size_t k = 0;
    for (std::size_t b = 0; b < buckets; ++b) {
        const std::uint64_t start = std::uint64_t{b} << indexShift_;  // at most span
        while (static_cast<std::uint64_t>(transitions_[k]) - front < start) {
            ++k;  // stops at the last transition, whose distance is the span
        }
        bucketFirst_[b] = static_cast<std::uint32_t>(k);
    }
    bucketFirst_[buckets] = static_cast<std::uint32_t>(transitions_.size());
}

std::size_t TimeZone::nextTransition(std::int64_t seconds) const {
    // In front..back: every transition of its bucket lies between the two bounds.
    const auto offset =
        static_cast<std::uint64_t>(seconds) - static_cast<std::uint64_t>(transitions_.front());
    const std::size_t b = static_cast<std::size_t>(offset >> indexShift_);
    const auto from = transitions_.begin() + bucketFirst_[b], to = transitions_.begin() + bucketFirst_[b + 1];
    return static_cast<std::size_t>(std::upper_bound(from, to, seconds) - transitions_.begin());
}

bool TimeZone::loadRule(std::string_view text) {
    *this = TimeZone{};
    if (!parsePosixRule(text, rule_) || rule_.standard.offset <= -kMostOffset ||
        rule_.standard.offset >= kMostOffset || rule_.dst.offset <= -kMostOffset ||
        rule_.dst.offset >= kMostOffset) {
        return false;
    }
    hasRule_ = true;
    return true;
}

Lookup TimeZone::fromRule(std::int64_t seconds) {
    const std::int64_t floor = transitions_.empty() ? kAlways : transitions_.back();
    if (!rule_.hasDst) {
        cachedFrom_ = floor;
        cachedUntil_ = kNever;
        return {rule_.standard.offset, rule_.standard.isDst, rule_.standard.abbreviation};
    }
    std::int64_t from = 0, until = 0;
    const LocalType& type = rule_.at(seconds, from, until);
    cachedFrom_ = std::max(from, floor);
    cachedUntil_ = until;
    return {type.offset, type.isDst, type.abbreviation};
}

Lookup TimeZone::lookup(std::int64_t seconds) {
    if (seconds >= cachedFrom_ && seconds < cachedUntil_) {
        return cached_;
    }
    if (transitions_.empty() || seconds >= transitions_.back()) {
        if (hasRule_) {
            cached_ = fromRule(seconds);
            return cached_;
        }
        if (!transitions_.empty()) {
            // No rule after the last transition: its type goes on.
            const Type& last = types_[typeOf_.back()];
            cachedFrom_ = transitions_.back();
            cachedUntil_ = kNever;
            cached_ = ofType(last);
            return cached_;
        }
    }
    // Type 0 before the first transition; after it, each transition's own.
    std::size_t k = 0;
    if (!transitions_.empty() && seconds >= transitions_.front()) {
        k = seconds < transitions_.back() ? nextTransition(seconds) : transitions_.size();
    }
    const Type& type = k == 0 ? types_[0] : types_[typeOf_[k - 1]];
    cachedFrom_ = k == 0 ? kAlways : transitions_[k - 1];
    cachedUntil_ = k == transitions_.size() ? kNever : transitions_[k];
    cached_ = ofType(type);
    return cached_;
}

ZoneAnswer TimeZone::offsetAt(std::int64_t seconds, std::int32_t& offset) {
    offset = lookup(seconds).offset;
    return ZoneAnswer::ok;
}

std::int64_t TimeZone::firstCovered() const {
    return kAlways;
}

std::int64_t TimeZone::lastCovered() const {
    return kNever;
}

std::string_view TimeZone::abbreviationAt(std::int64_t seconds, bool& isDst) {
    const Lookup found = lookup(seconds);
    isDst = found.isDst;
    return found.abbreviation;
}

}  // namespace kelvane::zone
