// kelvane-convert's options: what they are, how they are read, which mode they make.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "time/instant.h"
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

// --threads' bound, and the default's: more would only hold more blocks.
inline constexpr unsigned kMostThreads = 64;

struct Options {
    Mode mode = Mode::dialogLine;
    bool ceil = false;
    Unit unit = Unit::seconds;
    Precision precision = Precision::milliseconds;
    Disambiguation disambiguation = Disambiguation::compatible;
    bool unitGiven = false, precisionGiven = false;
    std::optional<std::string> zone;    // --zone, as UTF-8
    std::optional<std::string> format;  // --format, as UTF-8, checked
    unsigned threads = 0;               // --threads; 0: one a core
    std::vector<std::size_t> texts;   // indices of the arguments that are texts
};

enum class Request { convert, help, version, listZones, usageError };

// Reads the arguments (the program name excluded); for a usage error,
// `error` says what was wrong.
Request parseOptions(const std::vector<std::u16string>& args, Options& options, std::string& error);

extern const char* const kUsage;
extern const char* const kHelp;

// An option's value as given, control characters as "?".
std::string shownValue(std::u16string_view value);

}  // namespace kelvane
