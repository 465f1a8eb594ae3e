// kelvane-convert's options: one table of options (options.cpp) from which
// the reading, the rules between options, --help and the completions come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/timestamp.h"
#include "text/dates.h"
#include "time/epoch.h"
#include "time/format.h"
#include "time/identifier.h"
#include "time/instant.h"
#include "time/wall_time.h"

namespace kelvane {

enum class Mode {
    dialogLine,  // no option but --ceil: the dialog's line by the dialog's rules
    exactLine,   // the dialog's line format of the exact instant (--unit, --zone, --epoch, --id)
    iso,
    format,  // --format
    inText,  // --in-text
    toSeconds,
};

// --threads' bound, and the default's: more would only hold more blocks.
inline constexpr unsigned kMostThreads = 64;

// What --list-zones lists.
enum class ZoneList : std::uint8_t { iana, windows };

// The options as read: each value parsed once, into its type.
struct Options {
    Mode mode = Mode::dialogLine;
    bool ceil = false, iso = false, dates = false;
    std::optional<Unit> unit;                      // --unit
    std::optional<Precision> precision;            // --precision
    std::optional<Disambiguation> disambiguation;  // --disambiguation
    Epoch epoch = Epoch::unixTime;                 // --epoch
    bool epochGiven = false;
    std::optional<IdChoice> id;                  // --id
    std::optional<std::string> zone;             // --zone, as UTF-8
    std::optional<Format> format;                // --format
    std::optional<std::u16string> since, until;  // --since and --until as given; read once the zone is known
    unsigned threads = 0;                        // --threads; 0: one a core
    std::optional<std::string> fromZone;         // --from-zone, as UTF-8
    std::vector<DatePattern> datePatterns;       // --date-format, each read
    DateOrder dateOrder = DateOrder::none;
    std::optional<std::int32_t> year;  // --year
    ZoneList zoneList = ZoneList::iana;
    std::vector<std::size_t> texts;  // indices of the arguments that are texts
    // With --in-text the texts are files. Each takes the --from-zone and
    // --year placed last before it; one before which none stands, the first given.
    struct Placed {
        std::optional<std::string> fromZone;
        std::optional<std::int32_t> year;
        friend bool operator==(const Placed&, const Placed&) = default;
    };
    std::vector<Placed> placed;  // one a text
    bool merge = false;          // --merge: the files' records in the order of their instants
    bool withFilename = false;   // --with-filename: each line after its file's name
};

enum class Request { convert, help, version, listZones, showZone, generate, usageError };

// Reads the arguments (the program name excluded); for a usage error,
// `error` says what was wrong, in one line. For Request::generate,
// `error` holds what to generate.
Request parseOptions(const std::vector<std::u16string>& args, Options& options, std::string& error);

// What follows a usage error's line, as GNU's tools write it.
extern const char* const kTryHelp;
// --help, in the form GNU's tools give (and help2man reads).
std::string helpText();
// The completion script of a shell ("bash", "zsh", "powershell"), from the
// table; empty for another name.
std::string completionScript(std::string_view shell);

// A value as a message shows it (shownValue of its UTF-8).
std::string shownValue(std::u16string_view value);

}  // namespace kelvane
