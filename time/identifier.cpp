// The instants identifiers carry.
#include "identifier.h"

#include <array>
#include <type_traits>

#include "base/white_space.h"
#include "civil.h"

namespace kelvane {
namespace {

// Reads the time that an identifier's own digits hold and turns it into an Instant. A caller first
// has idByName turn a name into an IdChoice, then passes that to readIdentifier, whose two
// overloads share the template readAny; it trims white space and hands the text to the one reader
// the kind selects. Each reader checks the whole text, not just the time digits, before it reports
// success. Failures come back as an IdFailure, which whyNoIdTime turns into words with the same
// kind and version.
constexpr std::int64_t kTwitterEpochMs = 1'288'834'974'657;
constexpr std::int64_t kDiscordEpochMs = 1'420'070'400'000;
// UUIDs of versions 1 and 6 count 100 ns from the Gregorian calendar's start.
constexpr std::int64_t kGregorianStart = civilSeconds(1582, 10, 15, 0, 0, 0);

// Goes through the unsigned type of the same width so that a negative char is not sign-extended:
// byte 0xE9 becomes 0x00E9, not 0xFFE9.
template <typename Char>
char16_t unitOf(Char c) {
    return static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(c));
}

// A table, not comparisons: the digits of random IDs defeat branch prediction.
constexpr auto kHexValues = [] {
    std::array<std::int8_t, 256> values{};
    for (int c = 0; c < 256; ++c) {
        values[c] = static_cast<std::int8_t>(c >= '0' && c <= '9'   ? c - '0'
                                             : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                             : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                    : -1);
    }
    return values;
}();

inline int hexValue(char16_t c) {
    // The bound keeps UTF-16 units past the table from indexing it; they count as bad digits.
    return c < 256 ? kHexValues[c] : -1;
}

// Crockford's base 32: I and L read as 1, O as 0; no U.
int base32Value(char16_t c) {
    if (c >= 'a' && c <= 'z') {
        c = static_cast<char16_t>(c - 'a' + 'A');
    }
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    switch (c) {
        case 'I':
        case 'L':
            return 1;
        case 'O':
            return 0;
        case 'U':
            return -1;
        default:
            break;
    }
    if (c < 'A' || c > 'Z') {
        return -1;
    }
    // The letters in order, less I, L, O and U before them.
    const int skipped = (c > 'I') + (c > 'L') + (c > 'O') + (c > 'U');
    return 10 + (c - 'A') - skipped;
}

// Appends `count` hex digits to `value`, which callers start at 0; 16 digits fill it. The caller
// must have checked that the text reaches from + count. After false, `value` holds no usable
// number.
template <typename Char>
bool hexRun(std::basic_string_view<Char> text, std::size_t from, std::size_t count, std::uint64_t& value) {
    int bad = 0;  // any digit's -1, tested once
    for (std::size_t k = from; k < from + count; ++k) {
        const int v = hexValue(unitOf(text[k]));
        // Good digits are 0..15 and leave the sign bit clear; a single -1 sets it for good, so the
        // loop needs no branch per digit.
        bad |= v;
        value = value << 4 | static_cast<unsigned>(v & 0xF);
    }
    return bad >= 0;
}

// Only the text is folded to lower case, so `prefix` must be given in lower case.
template <typename Char>
bool startsWithNoCase(std::basic_string_view<Char> text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t k = 0; k < prefix.size(); ++k) {
        char16_t c = unitOf(text[k]);
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char16_t>(c - 'A' + 'a');
        }
        if (c != static_cast<char16_t>(prefix[k])) {
            return false;
        }
    }
    return true;
}

Instant fromMilliseconds(std::int64_t ms) {
    // Rounds down rather than toward zero, so that the nanoseconds never go negative: -1 ms gives
    // second -1 and 999 ms, while -1000 ms gives second -1 and 0 ms.
    const std::int64_t seconds = (ms >= 0 ? ms : ms - 999) / 1000;
    return {seconds, static_cast<std::uint32_t>(ms - seconds * 1000) * 1'000'000};
}

// Takes the 36-character form, bare, after "urn:uuid:" or in braces, but not both wrappers at
// once. `version` is set once the digits have passed, so it is known even when the result is
// otherVariant or noTime.
template <typename Char>
IdFailure readUuid(std::basic_string_view<Char> text, Instant& out, int& version) {
    if (startsWithNoCase(text, "urn:uuid:")) {
        text.remove_prefix(9);
    } else if (text.size() >= 2 && text.front() == '{' && text.back() == '}') {
        text = text.substr(1, text.size() - 2);
    }
    // This must come before the fixed positions below are read, which go up to index 35.
    if (text.size() != 36) {
        return IdFailure::notId;
    }
    std::uint64_t timeLow = 0, timeMid = 0, versionDigit = 0, timeHigh = 0, variant = 0, rest = 0, node = 0;
    // `rest` and `node` are read only to check their digits; no time comes from them.
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-' ||
        !hexRun(text, 0, 8, timeLow) || !hexRun(text, 9, 4, timeMid) || !hexRun(text, 14, 1, versionDigit) ||
        !hexRun(text, 15, 3, timeHigh) || !hexRun(text, 19, 1, variant) || !hexRun(text, 20, 3, rest) ||
        !hexRun(text, 24, 12, node)) {
        return IdFailure::notId;
    }
    version = static_cast<int>(versionDigit);
    // The variant is the top two bits, which must be 10: the digit is 8, 9, a or b.
    if ((variant & 0xC) != 0x8) {
        return IdFailure::otherVariant;
    }
    std::uint64_t ticks = 0;  // 100 ns since 1582-10-15
    switch (version) {
        case 1:
            // Version 1 puts the lowest 32 bits of the count first and the highest 12 last, after
            // the version digit.
            ticks = timeHigh << 48 | timeMid << 32 | timeLow;
            break;
        case 6:
            // Version 6 holds the same 60 bits with the highest first, so the three parts join in
            // text order.
            ticks = timeLow << 28 | timeMid << 12 | timeHigh;
            break;
        case 7:
            // The first 12 hex digits are 48 bits of milliseconds since 1970. They reach past the
            // year 9999, hence the upper check; they cannot be negative, so there is no lower one.
            out = fromMilliseconds(static_cast<std::int64_t>(timeLow << 16 | timeMid));
            return out.seconds > kLatestInstant ? IdFailure::outOfRange : IdFailure::none;
        default:
            return IdFailure::noTime;
    }
    // Sixty bits of 100 ns span about 3,650 years from 1582, so the result stays within the years
    // allowed without a check.
    out = {static_cast<std::int64_t>(ticks / 10'000'000) + kGregorianStart,
           static_cast<std::uint32_t>(ticks % 10'000'000) * 100};
    return IdFailure::none;
}

template <typename Char>
IdFailure readUlid(std::basic_string_view<Char> text, Instant& out) {
    if (text.size() != 26) {
        return IdFailure::notId;
    }
    std::uint64_t ms = 0;
    for (std::size_t k = 0; k < 26; ++k) {
        const int v = base32Value(unitOf(text[k]));
        // 26 digits of 5 bits hold 130: the first holds 3 of the 128.
        if (v < 0 || (k == 0 && v > 7)) {
            return IdFailure::notId;
        }
        // The first 10 digits are the time: 3 + 9 * 5 = 48 bits of milliseconds since 1970. The
        // other 16 are only checked to be base 32.
        if (k < 10) {
            ms = ms << 5 | static_cast<unsigned>(v);
        }
    }
    out = fromMilliseconds(static_cast<std::int64_t>(ms));
    return out.seconds > kLatestInstant ? IdFailure::outOfRange : IdFailure::none;
}

template <typename Char>
IdFailure readObjectId(std::basic_string_view<Char> text, Instant& out) {
    std::uint64_t seconds = 0, rest = 0;
    if (text.size() != 24 || !hexRun(text, 0, 8, seconds) || !hexRun(text, 8, 16, rest)) {
        return IdFailure::notId;
    }
    // The first 8 digits are unsigned seconds since 1970; 32 bits end in 2106, so no range check
    // is needed.
    out = {static_cast<std::int64_t>(seconds), 0};
    return IdFailure::none;
}

template <typename Char>
IdFailure readSnowflake(std::basic_string_view<Char> text, std::int64_t epochMs, Instant& out) {
    // The largest 64-bit value has 20 digits; longer text is refused even if it starts with zeros.
    if (text.empty() || text.size() > 20) {
        return IdFailure::notId;
    }
    std::uint64_t id = 0;
    for (const Char c : text) {
        if (c < '0' || c > '9') {
            return IdFailure::notId;
        }
        const auto digit = static_cast<unsigned>(c - '0');
        // Tests before multiplying, since unsigned overflow would wrap unnoticed. With id at
        // 1844674407370955161, a next digit of 5 still fits and 6 does not.
        if (id > (UINT64_MAX - digit) / 10) {
            return IdFailure::notId;  // past 64 bits
        }
        id = id * 10 + digit;
    }
    // The bits above the lowest 22 count milliseconds from the service's epoch: id 4194304, which
    // is 2^22, lies 1 ms after it.
    const auto ms = static_cast<std::int64_t>(id >> 22) + epochMs;  // both below 2^42 here
    out = fromMilliseconds(ms);
    // An epoch given by the user may have 15 digits, which alone can lie past the year 9999.
    return out.seconds < kEarliestInstant || out.seconds > kLatestInstant ? IdFailure::outOfRange
                                                                          : IdFailure::none;
}

// Text of white space alone ends up empty, which each reader answers with notId. `version` is
// written for UUIDs only.
template <typename Char>
IdFailure readAny(std::basic_string_view<Char> text, const IdChoice& choice, Instant& out, int& version) {
    while (!text.empty() && isWhiteSpace(unitOf(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isWhiteSpace(unitOf(text.back()))) {
        text.remove_suffix(1);
    }
    switch (choice.kind) {
        case IdKind::uuid:
            return readUuid(text, out, version);
        case IdKind::ulid:
            return readUlid(text, out);
        case IdKind::objectId:
            return readObjectId(text, out);
        case IdKind::snowflake:
            return readSnowflake(text, choice.snowflakeEpochMs, out);
    }
    return IdFailure::notId;
}

}  // namespace

// Names must match exactly, in lower case. `choice` may be changed even when the result is false,
// so it is to be used only after true.
bool idByName(std::u16string_view name, IdChoice& choice) {
    if (name == u"uuid" || name == u"ulid" || name == u"objectid") {
        choice.kind = name == u"uuid" ? IdKind::uuid : name == u"ulid" ? IdKind::ulid : IdKind::objectId;
        return true;
    }
    choice.kind = IdKind::snowflake;
    if (name == u"twitter") {
        choice.snowflakeEpochMs = kTwitterEpochMs;
        return true;
    }
    if (name == u"discord" || name == u"snowflake") {
        choice.snowflakeEpochMs = kDiscordEpochMs;
        return name == u"discord";  // a snowflake names its epoch
    }
    constexpr std::u16string_view kPrefix = u"snowflake=";
    // Requires 1 to 15 characters after the prefix, which keeps the sum below far from overflow.
    if (!name.starts_with(kPrefix) || name.size() == kPrefix.size() || name.size() > kPrefix.size() + 15) {
        return false;
    }
    std::int64_t ms = 0;  // at most 15 digits: below 2^50
    for (const char16_t c : name.substr(kPrefix.size())) {
        // A sign is refused too, so an epoch before 1970 cannot be given.
        if (c < '0' || c > '9') {
            return false;
        }
        ms = ms * 10 + (c - '0');
    }
    choice.snowflakeEpochMs = ms;
    return true;
}

IdFailure readIdentifier(std::string_view text, const IdChoice& choice, Instant& out, int& version) {
    return readAny(text, choice, out, version);
}

IdFailure readIdentifier(std::u16string_view text, const IdChoice& choice, Instant& out, int& version) {
    return readAny(text, choice, out, version);
}

// The words follow the identifier in a sentence, so they start with a verb. `version` matters only
// for noTime and `kind` only for notId; IdFailure::none gives an empty string.
std::string whyNoIdTime(IdFailure failure, IdKind kind, int version) {
    switch (failure) {
        case IdFailure::none:
            break;
        case IdFailure::notId:
            switch (kind) {
                case IdKind::uuid:
                    return "is not a UUID";
                case IdKind::ulid:
                    return "is not a ULID";
                case IdKind::objectId:
                    return "is not a MongoDB ObjectId";
                case IdKind::snowflake:
                    return "is not a Snowflake ID";
            }
            break;
        case IdFailure::noTime:
            return "is a UUID of version " + std::to_string(version) +
                   ", which holds no time (1, 6 and 7 do)";
        case IdFailure::otherVariant:
            return "is a UUID of another variant than RFC 9562's, which holds no time";
        case IdFailure::outOfRange:
            return "is outside the years 0001..9999";
    }
    return {};
}

}  // namespace kelvane
