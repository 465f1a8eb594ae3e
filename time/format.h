// Output formats of the user's choice: the directives of GNU date's
// +FORMAT that scripts use, in the C locale, parsed once.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "instant.h"
#include "zone_source.h"

namespace kelvane {

// What a format prints of one instant.
struct FormatFields {
    LocalDateTime local;            // the fields and the offset
    std::int64_t seconds = 0;       // since 1970, for %s
    std::uint32_t nanoseconds = 0;  // rounded to the format's precision already
    bool isDst = false;
    std::string_view abbreviation;  // %Z; empty: the offset's digits stand in
};

// The last second a format wrote, but for its %N pieces: lines of a log
// mostly share their second.
struct FormatMemo {
    std::int64_t seconds = std::numeric_limits<std::int64_t>::min();  // none yet
    std::string text;  // every piece but %N, then room for a copy's last 16 bytes
    std::size_t length = 0;
    std::vector<std::pair<std::size_t, std::size_t>> fractions;  // where each %N goes, and its piece
};

class Format {
public:
    // The directives: %Y %C %y %G %g %m %d %e %j %u %w %U %W %V %H %I %k %l
    // %M %S %p %P %a %A %b %B %h %F %T %R %D %r %c %x %X %s %N %z %:z %::z
    // %:::z %Z %n %t %%, with GNU's flags - _ 0 + ^ # (any of them, in any
    // order) and a width up to kMostWidth (%3N).
    // False, naming what is wrong in `error`, for anything else.
    static bool parse(std::string_view text, Format& out, std::string& error);

    // The digits of the second the format prints: those of its finest %N.
    Precision precision() const { return precision_; }
    // Whether it prints the zone's abbreviation for an offset: %Z always, %z
    // for a zero offset, whose sign is '-' where the abbreviation is "-00".
    bool needsAbbreviation(std::int32_t offset) const {
        return needsAbbreviation_ || (offset == 0 && signsZero_);
    }
    // The most bytes write() writes of one instant whose abbreviation has
    // `abbreviationBytes`: the abbreviation is outside input, of any length.
    std::size_t mostBytes(std::size_t abbreviationBytes) const {
        return mostBytes_ + abbreviations_ * abbreviationBytes;
    }
    static constexpr std::size_t kCopySlack = 16;
    // Its widths' limit: wider ones are refused.
    static constexpr int kMostWidth = 4096;
    // Writes the fields into `out` (room for mostBytes(f.abbreviation.size()));
    // returns the end.
    char* write(char* out, const FormatFields& f) const;
    // Brings the memo to `seconds`: `fields` is asked for only when the
    // second is another. False where `fields` is.
    template <typename Fields>
    bool remember(std::int64_t seconds, FormatMemo& memo, Fields fields) const {
        if (seconds != memo.seconds) {
            FormatFields f;
            if (!fields(f)) {
                return false;
            }
            rememberFields(f, memo);
        }
        return true;
    }
    // The room writeRemembered() needs after remember(): the memo's bytes,
    // the fractions', and 16 more that it may write past them.
    std::size_t mostBytes(const FormatMemo& memo) const { return memo.length + fractionBytes_ + kCopySlack; }
    // The memo's second with these nanoseconds; returns the end.
    char* writeRemembered(char* out, std::uint32_t nanoseconds, const FormatMemo& memo) const;

private:
    // How remember() writes a piece: the usual ones with no flag or width
    // directly, every other one by writePiece.
    enum class Plain : std::uint8_t { no, byte, year, month, day, hour, minute, second };
    struct Piece {
        char directive = 0;  // 0: a literal
        char pad = 0;        // the last of the flags '-', '_', '0', '+'; 0: none
        bool upper = false;  // '^'
        bool swap = false;   // '#'
        std::uint8_t colons = 0;
        Plain plain = Plain::no;
        int width = -1;  // -1: the directive's own
        std::string literal;
        std::vector<Piece> parts;  // of a composite with a flag or a width
    };
    // What several directives share, worked out once an instant.
    struct Day {
        std::int64_t days;  // since 1970-01-01
        int weekday;        // 0..6 from Sunday
        int yearDay;        // 0..365
    };
    char* writePiece(char* out, const Piece& piece, const FormatFields& f, const Day& day) const;
    void rememberFields(const FormatFields& f, FormatMemo& memo) const;

    std::vector<Piece> pieces_;
    Precision precision_ = Precision::seconds;
    bool needsDay_ = false, needsAbbreviation_ = false, signsZero_ = false;
    std::size_t mostBytes_ = 0;      // but for the abbreviations
    std::size_t abbreviations_ = 0;  // pieces that print it
    std::size_t fractionBytes_ = 0;  // the most the %N pieces write
};

}  // namespace kelvane
