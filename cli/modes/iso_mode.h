// ISO 8601 of the exact instant, at the precision asked.
#pragma once

#include <string>
#include <string_view>

#include "cli/line_buffer.h"
#include "cli/options.h"
#include "reading.h"
#include "time/iso.h"

namespace kelvane {

// Converts one text a call into an ISO 8601 line, with precision and rounding fixed when it is
// made. Its memo passes from call to call, so the conversions change the object.
class IsoMode {
public:
    // One byte over the longest text, for the newline.
    static constexpr std::size_t kMostLineBytes = kMaxIso + 1;

    IsoMode(const Options& options, ZoneSource& zone);

    bool quick(std::string_view ascii, LineBuffer& out);
    bool convert(std::string_view ascii, LineBuffer& out, std::string& why);
    bool convert(std::u16string_view text, LineBuffer& out, std::string& why);

private:
    template <typename Text>
    bool convertAny(Text text, LineBuffer& out, std::string* why);

    InstantReader reader_;
    Precision precision_;
    Rounding rounding_;
    ZoneSource& zone_;
    IsoMemo memo_;
};

}  // namespace kelvane
