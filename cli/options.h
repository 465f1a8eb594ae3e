// kelvane-convert's options: what they are, how they are read, which mode they make.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "time/dates.h"
#include "time/epoch.h"
#include "time/identifier.h"
#include "time/instant.h"
#include "time/shown.h"
#include "convert/timestamp.h"
#include "time/wall_time.h"

namespace kelvane {

enum class Mode {
    dialogLine,  // no option but --ceil: the dialog's line by the dialog's rules
    exactLine,   // the dialog's line format of the exact instant (--unit)
    iso,
    format,  // --format
    inText,  // --in-text
    toSeconds,
};

struct DateSources;

// --threads' bound, and the default's: more would only hold more blocks.
inline constexpr unsigned kMostThreads = 64;

struct Options {
    Mode mode = Mode::dialogLine;
    bool ceil = false;
    Unit unit = Unit::seconds;
    Precision precision = Precision::milliseconds;
    Disambiguation disambiguation = Disambiguation::compatible;
    bool unitGiven = false, precisionGiven = false;
    Epoch epoch = Epoch::unixTime;  // --epoch
    std::optional<IdChoice> id;     // --id
    std::optional<std::string> zone;    // --zone, as UTF-8
    std::optional<std::string> format;  // --format, as UTF-8, checked
    // --since and --until as given; their instants once the zone is known.
    struct Bound {
        std::u16string text;
        Instant instant;
    };
    std::optional<Bound> since, until;
    unsigned threads = 0;               // --threads; 0: one a core
    bool disambiguationGiven = false, isoGiven = false;
    // --dates, with what goes with it.
    bool dates = false;
    std::optional<std::string> fromZone;  // --from-zone, as UTF-8
    std::vector<std::string> dateFormats;  // --date-format, as UTF-8, checked
    DateOrder dateOrder = DateOrder::none;
    std::optional<std::int32_t> year;  // --year
    std::shared_ptr<DateSources> dateSources;  // once the zones are known
    std::vector<std::size_t> texts;   // indices of the arguments that are texts
};

enum class Request { convert, help, version, listZones, showZone, usageError };

// Reads the arguments (the program name excluded); for a usage error,
// `error` says what was wrong.
Request parseOptions(const std::vector<std::u16string>& args, Options& options, std::string& error);

// The usage a usage error ends with.
extern const char* const kUsage;
// --help, in the form GNU's tools give (and help2man reads).
std::string helpText();

// A value as a message shows it (shownValue of its UTF-8).
std::string shownValue(std::u16string_view value);

}  // namespace kelvane
