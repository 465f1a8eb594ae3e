// kelvane-convert's behaviour, apart from how the process gets its arguments.
#include "converter.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <type_traits>

#include "convert/platform.h"
#include "inputs.h"
#include "modes/date_rewriter.h"
#include "modes/dialog_line_mode.h"
#include "modes/exact_line_mode.h"
#include "modes/format_mode.h"
#include "modes/in_text_mode.h"
#include "modes/iso_mode.h"
#include "modes/to_seconds_mode.h"
#include "options.h"
#include "raw_io.h"
#include "setup.h"
#include "stream.h"
#include "time/civil.h"
#include "time/epoch.h"
#include "time/shown.h"
#include "time/zone/zone_files.h"
#include "utf8.h"
#include "zone_choice.h"

namespace kelvane {
namespace {

// One line naming the problem, then where to look, as GNU's tools write it.
int usageError(std::FILE* err, const std::string& message) {
    writeBytes(err, "kelvane-convert: " + message + "\n" + kTryHelp);
    return 2;
}

// A mode for the options, the run's set-up where it takes one, and a zone.
template <LineMode ModeType>
ModeType makeMode(const Options& options, const RunSetup& setup, ZoneSource& zone) {
    if constexpr (std::is_constructible_v<ModeType, const Options&, const RunSetup&, ZoneSource&>) {
        return ModeType(options, setup, zone);
    } else {
        return ModeType(options, zone);
    }
}

template <LineMode ModeType>
int runMode(const std::vector<std::u16string>& args, const Options& options, const RunSetup& setup,
            ZoneSource& zone, std::FILE* in, std::FILE* out, std::FILE* err) {
    // A second process gets a copy of the mode as it stands when it starts;
    // threads each make their own.
    ModeType mode = makeMode<ModeType>(options, setup, zone);
    Output output(out);
    Run run;
    // The dialog's line gives every text a line, by its rules: the texts
    // its rules read otherwise than the exact modes are counted, for a
    // warning at the end. Read by the reading thread, whatever converts.
    LooseCounts loose;
    constexpr bool kDialog = std::is_same_v<ModeType, DialogLineMode>;
    if (options.texts.empty()) {
        const Worker::Convert convert = [&mode](std::string_view block, std::size_t firstNumber,
                                                LineBuffer& lines, std::string& messages) {
            return convertBlock(mode, block, firstNumber, lines, messages);
        };
        Sharing sharing;
        sharing.threads = options.threads;
        if constexpr (kDialog) {
            sharing.observe = [&loose](std::string_view block) { loose.countLines(block); };
        }
        // Each thread a mode of its own, in a copy of the zone; the dialog's
        // line keeps the platform's.
        if constexpr (!std::is_same_v<ModeType, DialogLineMode>) {
            if (zone.clone() != nullptr) {
                sharing.forThread = [&options, &setup, &zone]() -> Worker::Convert {
                    std::shared_ptr<ZoneSource> own = zone.clone();
                    // Its memos are written at every line: on cache lines of
                    // their own, not beside another thread's zone.
                    struct alignas(128) Padded {
                        ModeType mode;
                    };
                    auto itsMode = std::make_shared<Padded>(Padded{makeMode<ModeType>(options, setup, *own)});
                    return [own, itsMode](std::string_view block, std::size_t firstNumber, LineBuffer& lines,
                                          std::string& messages) {
                        return convertBlock(itsMode->mode, block, firstNumber, lines, messages);
                    };
                };
            }
        }
        run = convertStream(in, convert, ModeType::kMostLineBytes, output, err, KeepsByteOrderMark<ModeType>,
                            sharing);
    }
    LineBuffer lines;
    // Texts are counted among the texts, not among the options.
    for (std::size_t n = 0; n < options.texts.size(); ++n) {
        std::string message;
        if constexpr (kDialog) {
            loose.count(utf16AsUtf8(args[options.texts[n]]));
        }
        run.allConverted &=
            convertOne(mode, std::u16string_view(args[options.texts[n]]), "argument ", n + 1, lines, message);
        if (!message.empty()) {
            // The lines before it first: a message follows the results it comes after.
            if (!output.write(lines.view())) {
                break;
            }
            lines.clear();
            writeBytes(err, message);
        }
        if (lines.size() >= std::size_t{1} << 16) {
            if (!output.write(lines.view())) {
                break;
            }
            lines.clear();
        }
    }
    if (!output.write(lines.view())) {
        return output.finish(err);
    }
    writeBytes(err, loose.warnings(options.texts.empty() ? "line" : "argument"));
    if (run.readError != 0) {
        writeBytes(err, std::string("kelvane-convert: read error: ") + std::strerror(run.readError) + "\n");
        return 1;
    }
    return run.allConverted ? 0 : 1;
}

void warnOf(const ZoneChoice& choice, std::FILE* err) {
    if (!choice.warning.empty()) {
        writeBytes(err, "kelvane-convert: warning: " + choice.warning + "\n");
    }
}

// The zone the script modes would take, and its offset and abbreviation now.
int showZone(const Options& options, std::FILE* out, std::FILE* err) {
    ZoneChoice choice;
    std::string error;
    if (!chooseZone(options.zone, choice, error)) {
        return usageError(err, error);
    }
    warnOf(choice, err);
    const std::int64_t now = std::time(nullptr);
    std::int32_t offset = 0;
    std::string line = choice.described + "\n";
    if (choice.zone->offsetAt(now, offset) == ZoneAnswer::ok) {
        // As --iso writes it: seconds only where there are some.
        const std::string shown = "now " + shownOffset(offset);
        bool isDst = false;
        const std::string_view abbreviation = choice.zone->abbreviationAt(now, isDst);
        line.append(shown);
        if (!abbreviation.empty()) {
            line.append(" ").append(abbreviation);
        }
        line.push_back('\n');
    }
    Output output(out);
    output.write(line);
    return output.finish(err);
}

}  // namespace

int runConverter(const std::vector<std::u16string>& args, std::FILE* in, std::FILE* out, std::FILE* err) {
    Options options;
    std::string error;
    const Request request = parseOptions(args, options, error);
    switch (request) {
        case Request::usageError:
            return usageError(err, error);
        case Request::help:
        case Request::version:
        case Request::generate:
        case Request::listZones: {
            Output output(out);
            if (request == Request::help) {
                output.write(helpText());
            } else if (request == Request::version) {
                // GNU's form, which help2man reads: the version, the copyright and the
                // licence; then, as grep names its PCRE, the zone data's version.
                const std::string tzdata = zone::databaseVersion();
                output.write(
                    "kelvane-convert 0.1.0\n"
                    "Copyright (C) 2026-2027 The Kelvane authors\n"
                    "License MIT: the MIT License <https://opensource.org/license/mit>.\n"
                    "This is free software: you are free to change and redistribute it.\n"
                    "There is NO WARRANTY, to the extent permitted by law.\n"
                    "\n"
                    "tzdata " +
                    (tzdata.empty() ? "(unknown)" : tzdata) + "\n");
            } else if (request == Request::generate) {
                output.write(completionScript(error.substr(std::string_view("complete-").size())));
            } else if (options.zoneList == ZoneList::windows) {
                output.write(windowsKeyList());
            } else {
                std::string names;
                for (const std::string& name : zone::zoneNames()) {
                    names.append(name).push_back('\n');
                }
                output.write(names);
            }
            return output.finish(err);
        }
        case Request::showZone:
            return showZone(options, out, err);
        case Request::convert:
            break;
    }
    // The dialog's line keeps the platform's zone, as the dialog does.
    ZoneChoice choice;
    choice.zone = std::make_unique<PlatformZone>();
    if (options.mode != Mode::dialogLine) {
        if (!chooseZone(options.zone, choice, error)) {
            return usageError(err, error);
        }
        warnOf(choice, err);
    } else if (const char* tz = std::getenv("TZ"); tz != nullptr && tz[0] != '\0') {
        // The dialog's line keeps the run-time's local time, which takes a TZ
        // it cannot read as UTC without a word: said here, the line as it is.
        ZoneChoice exact;
        std::string why;
        std::int32_t platform = 0, engine = 0;
        const std::int64_t now = std::time(nullptr);
        if (!chooseZone(std::nullopt, exact, why)) {
            writeBytes(err,
                       "kelvane-convert: warning: TZ '" + shownValue(tz) +
                           "' is no zone kelvane-convert reads, and the run-time's local time that the "
                           "dialog's line keeps may take it as UTC; --iso reads TZ exactly or says why\n");
        } else if (warnOf(exact, err); choice.zone->offsetAt(now, platform) == ZoneAnswer::ok &&
                                       exact.zone->offsetAt(now, engine) == ZoneAnswer::ok &&
                                       platform != engine) {
            writeBytes(err,
                       "kelvane-convert: warning: the run-time's local time, which the dialog's line keeps, "
                       "is " +
                           shownOffset(platform) + " now, where TZ '" + shownValue(tz) + "' is " +
                           shownOffset(engine) + "; --iso converts in TZ\n");
        }
    }
    ZoneSource* zone = choice.zone.get();
    RunSetup setup;
    const LeapSeconds* leaps = nullptr;
    if (options.epoch == Epoch::gps) {
        std::string where;
        if (!systemLeapSeconds(leaps, where)) {
            writeBytes(err, "kelvane-convert: cannot read the leap seconds of GPS time from " + where + "\n");
            return 2;
        }
        leaps->startRun();
    }
    // Dates are read in --from-zone, else where the converter would convert
    // without --zone; files each in the one placed before them.
    std::string warned;
    const DatesFor datesFor = [&](const Options::Placed& placed, std::shared_ptr<DateSources>& sources,
                                  std::string& why) {
        ZoneChoice from;
        if (!chooseZone(placed.fromZone, from, why, "--from-zone")) {
            return false;
        }
        // Once: without --zone and --from-zone both are TZ's, or the system's.
        if (from.warning != choice.warning && from.warning != warned) {
            warnOf(from, err);
            warned = from.warning;
        }
        const std::int64_t now = std::time(nullptr);
        std::int32_t offset = 0;
        if (from.zone->offsetAt(now, offset) != ZoneAnswer::ok) {
            offset = 0;
        }
        sources = std::make_shared<DateSources>();
        sources->described = from.described;
        sources->from = std::move(from.zone);
        sources->toName = choice.name;
        sources->toDescribed = choice.described;
        sources->carry = std::make_shared<DateCarry>(placed.year, now + offset);
        return true;
    };
    if (options.dates) {
        // Every file's zone is read before the first line: a wrong one is a usage error.
        std::vector<std::optional<std::string>> zones{options.fromZone};
        for (const Options::Placed& placed : options.placed) {
            zones.push_back(placed.fromZone);
        }
        for (std::size_t k = 0; k < zones.size(); ++k) {
            if (std::find(zones.begin(), zones.begin() + static_cast<std::ptrdiff_t>(k), zones[k]) !=
                zones.begin() + static_cast<std::ptrdiff_t>(k)) {
                continue;
            }
            ZoneChoice from;
            if (!chooseZone(zones[k], from, error, "--from-zone")) {
                return usageError(err, error);
            }
        }
    }
    if (options.mode == Mode::toSeconds) {
        // What reading a date --dates reads needs of the run: the zone's
        // description, and one present for every thread.
        auto sources = std::make_shared<DateSources>();
        sources->described = choice.described;
        sources->now = wallTimeNow(*zone);
        setup.dates = std::move(sources);
    }
    if (options.mode == Mode::inText && !readBounds(options, *zone, choice.described, setup, error)) {
        return usageError(err, error);
    }
    int status = 2;
    switch (options.mode) {
        case Mode::dialogLine:
            status = runMode<DialogLineMode>(args, options, setup, *zone, in, out, err);
            break;
        case Mode::exactLine:
            status = runMode<ExactLineMode>(args, options, setup, *zone, in, out, err);
            break;
        case Mode::iso:
            status = runMode<IsoMode>(args, options, setup, *zone, in, out, err);
            break;
        case Mode::format:
            status = runMode<FormatMode>(args, options, setup, *zone, in, out, err);
            break;
        case Mode::inText:
            status = runTextFiles(args, options, setup, *zone, datesFor, in, out, err);
            break;
        case Mode::toSeconds:
            status = runMode<ToSecondsMode>(args, options, setup, *zone, in, out, err);
            break;
    }
    // Only times after the list's end can miss a leap second: said once, at the end.
    if (leaps != nullptr && leaps->passedItsEnd()) {
        if (const std::string warning = expiryWarning(*leaps, systemServices().clock()); !warning.empty()) {
            writeBytes(err, "kelvane-convert: warning: " + warning + "\n");
        }
    }
    return status;
}

}  // namespace kelvane
