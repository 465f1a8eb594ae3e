// The dialog's line format of the exact instant (--unit without --iso).
#pragma once

#include <array>
#include <limits>
#include <string>
#include <string_view>

#include "cli/line_buffer.h"
#include "cli/options.h"
#include "convert/timestamp.h"
#include "reading.h"
#include "time/zone_source.h"

namespace kelvane {

class ExactLineMode {
public:
    static constexpr std::size_t kMostLineBytes = kMaxResultLine + 1;

    ExactLineMode(const Options& options, ZoneSource& zone);

    bool quick(std::string_view ascii, LineBuffer& out);
    bool convert(std::string_view ascii, LineBuffer& out, std::string& why);
    bool convert(std::u16string_view text, LineBuffer& out, std::string& why);

private:
    template <typename Text>
    bool convertAny(Text text, LineBuffer& out, std::string* why);

    InstantReader reader_;
    Rounding rounding_;
    ZoneSource& zone_;
    // The last second's line up to its milliseconds: lines of a log mostly
    // share their second.
    std::int64_t lastSeconds_ = std::numeric_limits<std::int64_t>::min();
    std::array<char, kMaxResultLine> lastLine_{};
    std::size_t lastPrefix_ = 0;
};

}  // namespace kelvane
