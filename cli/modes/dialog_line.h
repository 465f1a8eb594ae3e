// The dialog's line by the dialog's rules: every text has one.
#pragma once

#include <string>
#include <string_view>

#include "cli/line_buffer.h"
#include "cli/options.h"
#include "convert/local_time_cache.h"
#include "convert/timestamp.h"
#include "time/zone_source.h"

namespace kelvane {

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
