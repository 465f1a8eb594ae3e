// Epoch counts rewritten in place inside lines of text.
#include "in_text.h"

#include <algorithm>

#include "cli/utf8.h"
#include "time/in_text.h"
#include "reasons.h"

namespace kelvane {

InTextMode::InTextMode(const Options& options, ZoneSource& zone) : writer_(options, zone) {
    if (options.unitGiven) {
        unit_ = options.unit;
    }
    if (options.precisionGiven) {
        precision_ = options.precision;
    }
}

bool InTextMode::rewrite(std::string_view line, LineBuffer& out, std::string* why) {
    const std::size_t mark = out.size();
    bool all = true;
    std::size_t copied = 0;
    TextCount count;
    // Without a unit given, only counts of a unit's length are read.
    LineCounts counts(line, !unit_);
    while (counts.next(count)) {
        const std::optional<Unit> unit = unit_ ? unit_ : unitByLength(line, count);
        if (!unit) {
            continue;  // not a count of any unit by its length: left as it is
        }
        const std::string_view digits = line.substr(count.begin, count.end - count.begin);
        Instant t;
        LocalFailure failure = LocalFailure::none;
        char* end = nullptr;
        if (const NumberFailure read = readInstant(digits, *unit, writer_.rounding(), t);
            read != NumberFailure::none) {
            failure = LocalFailure::outOfYears;  // a count of digits is a number: only its range fails
        } else {
            end = writer_.write(out, line.substr(copied, count.begin - copied), t,
                                precision_ ? *precision_ : precisionOf(count, *unit), failure);
        }
        if (end == nullptr) {
            all = false;
            if (why == nullptr) {
                out.truncate(mark);
                return false;
            }
            why->append(digits).append(" ").append(whyNoLocalTime(failure, writer_.zone())).append("\n");
            continue;  // left as it is
        }
        out.commit(end);
        copied = count.end;
    }
    char* room = out.room(line.size() - copied + 1);
    std::copy(line.begin() + static_cast<std::ptrdiff_t>(copied), line.end(),
              room);  // an empty line's data may be null
    room[line.size() - copied] = '\n';
    out.commit(room + line.size() - copied + 1);
    return all;
}

bool InTextMode::quick(std::string_view bytes, LineBuffer& out) {
    return rewrite(bytes, out, nullptr);
}

bool InTextMode::convert(std::string_view bytes, LineBuffer& out, std::string& why) {
    return rewrite(bytes, out, &why);
}

bool InTextMode::convert(std::u16string_view text, LineBuffer& out, std::string& why) {
    return rewrite(utf16AsUtf8(text), out, &why);
}

}  // namespace kelvane
