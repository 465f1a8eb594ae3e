// The dialog's line by the dialog's rules: every text has one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/line_buffer.h"
#include "cli/options.h"
#include "convert/local_time_cache.h"
#include "convert/timestamp.h"
#include "time/zone_source.h"

namespace kelvane {

// What the dialog's rules do to a text that the exact modes would read
// otherwise: one that is no plain count (white space around an optional
// sign and ASCII digits with at most one point) is read by the dialog's
// rules ("abc" as 0); a count past 32 bits of seconds saturates.
enum class Loose : std::uint8_t { plain, notPlain, saturated };
Loose loosenessOf(std::string_view text);

// How many of each a run met, for a warning once a kind.
struct LooseCounts {
    std::size_t notPlain = 0, saturated = 0;
    void count(std::string_view text) {
        const Loose loose = loosenessOf(text);
        notPlain += loose == Loose::notPlain;
        saturated += loose == Loose::saturated;
    }
    // Each line of a block of the input.
    void countLines(std::string_view block);
    // The warnings, each a line, naming the mode that gives the exact answer.
    std::string warnings(std::string_view what) const;
};

class DialogLineMode {
public:
    static constexpr std::size_t kMostLineBytes = kMaxResultLine + 1;

    // The platform's zone, as the dialog has it.
    // The platform's zone is read here, before a second process is started:
    // that process then has it as it stands rather than reading it again.
    DialogLineMode(const Options& options, ZoneSource&) : ceil_(options.ceil) {
        CivilTime ignored;
        cache_.localTime(0, ignored);
    }

    // Inline: the block loop calls it for every line.
    bool quick(std::string_view ascii, LineBuffer& out) {
        char* end = writeResultLine(ascii, ceil_, Unit::seconds, cache_, memo_, out.room(kMostLineBytes));
        *end++ = '\n';
        out.commit(end);
        return true;
    }
    bool convert(std::string_view ascii, LineBuffer& out, std::string& why);
    bool convert(std::u16string_view text, LineBuffer& out, std::string& why);

private:
    bool ceil_;
    // Consecutive lines of a log mostly share their second.
    LocalTimeCache cache_;
    ResultLineMemo memo_;
};

}  // namespace kelvane
