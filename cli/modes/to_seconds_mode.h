// Local date and time back to the exact decimal of seconds.
#pragma once

#include <string>
#include <string_view>

#include "cli/line_buffer.h"
#include "cli/options.h"
#include "cli/setup.h"
#include "date_rewriter.h"
#include "time/epoch.h"
#include "time/wall_time.h"
#include "time/zone_source.h"

namespace kelvane {

// "does not exist in this zone (clocks went forward 1 hour)", ...
std::string whyNoWallTime(const Resolution& r, WallTimeFailure failure, const ZoneSource& zone);

// The present as a wall time of the zone (seconds as if UTC), by the
// system's clock: what gives a date without a year its year.
std::int64_t wallTimeNow(ZoneSource& zone);

// What --to-seconds reads beyond parseWallTime's forms: the date --dates
// reads that is the whole text, and `now` (so written: the system's clock).
class OtherWallTimes {
public:
    OtherWallTimes(const Options& options, std::string described, std::int64_t now);

    // A text parseWallTime refuses: none where it is neither of those, else
    // its wall time (with an offset where it names an instant rather than
    // a wall time of the zone) and instant, or why it has none.
    template <typename Text>
    DateTextReader::Reading read(Text text, Disambiguation disambiguation, ZoneSource& zone, WallTime& wall,
                                 Resolution& resolution, std::string& why);

private:
    DateTextReader dates_;
    std::string utf8_;
    FoundDate date_;
};

// A local date and time as --to-seconds reads it (in the zone, or at the
// offset or in the zone it names) to its instant; false, with the reason, for none.
bool instantOfWallTime(std::u16string_view text, Disambiguation disambiguation, ZoneSource& zone,
                       OtherWallTimes& others, Instant& out, std::string& why);

class ToSecondsMode {
public:
    static constexpr std::size_t kMostLineBytes = kMaxEpochText + 1;

    ToSecondsMode(const Options& options, const RunSetup& setup, ZoneSource& zone);

    // A line that differs from the last converted one in its fraction only.
    bool quick(std::string_view ascii, LineBuffer& out);
    bool convert(std::string_view ascii, LineBuffer& out, std::string& why);
    bool convert(std::u16string_view text, LineBuffer& out, std::string& why);

private:
    template <typename Text>
    bool convertAny(Text text, LineBuffer& out, std::string& why);
    std::string whyNoResult(const Resolution& r, WallTimeFailure failure) const;

    // The count of another epoch (--epoch) for a wall time that resolved.
    bool writeEpoch(const WallTime& wall, const Resolution& resolution, LineBuffer& out, std::string& why);

    Disambiguation disambiguation_;
    Epoch epoch_;
    const LeapSeconds* leaps_ = nullptr;
    ZoneSource& zone_;
    WallTimeMemo memo_;
    OtherWallTimes others_;
};

}  // namespace kelvane
