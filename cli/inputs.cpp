// --in-text over the files named: each opened, its lines named in messages,
// the placed options applied; one after another, or merged.
#include "inputs.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "merge_stream.h"
#include "modes/date_rewriter.h"
#include "modes/in_text_mode.h"
#include "named_file.h"
#include "raw_io.h"
#include "stream.h"
#include "time/shown.h"
#include "utf8.h"

namespace kelvane {

void prefixLines(std::string_view lines, std::string_view prefix, LineBuffer& out) {
    for (std::size_t start = 0; start < lines.size();) {
        const void* lf = std::memchr(lines.data() + start, '\n', lines.size() - start);
        const std::size_t end =
            lf == nullptr ? lines.size()
                          : static_cast<std::size_t>(static_cast<const char*>(lf) - lines.data()) + 1;
        char* room = out.room(prefix.size() + end - start);
        std::memcpy(room, prefix.data(), prefix.size());
        std::memcpy(room + prefix.size(), lines.data() + start, end - start);
        out.commit(room + prefix.size() + end - start);
        start = end;
    }
}

bool convertNamed(InTextMode& mode, LineBuffer& scratch, std::string_view block, std::size_t firstNumber,
                  LineBuffer& lines, std::string& messages, const NamedFile& file) {
    if (file.prefix.empty()) {
        return convertBlock(mode, block, firstNumber, lines, messages, file.place());
    }
    scratch.clear();
    const bool all = convertBlock(mode, block, firstNumber, scratch, messages, file.place());
    prefixLines(scratch.view(), file.prefix, lines);
    return all;
}

bool openNamed(const std::u16string& arg, bool named, bool withFilename, std::FILE* in, NamedFile& file,
               std::FILE* err) {
    const bool standard = !named || arg == u"-";
    file.name = standard ? "(standard input)" : utf16AsUtf8(arg);
    // Standard input alone keeps its lines' own words: "line 3".
    // Messages are lines: a name's control characters (a line end, an
    // escape) show as "?", and the name is not cut.
    std::string shown = file.name;
    std::replace_if(
        shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; },
        '?');
    file.before = named ? shown + ":" : "line ";
    if (withFilename) {
        file.prefix = file.name + ":";
    }
    if (standard) {
        file.input = Input::standardInput(in);
        return true;
    }
    std::string why;
    file.input = Input::open(arg, why);
    if (file.input == nullptr) {
        writeBytes(err, "kelvane-convert: cannot open '" + shownValue(arg) + "': " + why + "\n");
        return false;
    }
    return true;
}

void reportReadFailure(const NamedFile& file, int error, const std::string& failure, std::FILE* err) {
    const std::string why = !failure.empty() ? failure : std::strerror(error);
    if (file.before == "line ") {
        writeBytes(err, "kelvane-convert: read error: " + why + "\n");
    } else {
        writeBytes(err, "kelvane-convert: '" + shownValue(file.name) + "': read error: " + why + "\n");
    }
}

namespace {

// One file's lines, converted as a stream of their own, numbered on from `firstNumber`.
Run convertFile(NamedFile& file, const Options& options, const RunSetup& setup, ZoneSource& zone,
                std::size_t firstNumber, Output& output, std::FILE* err) {
    InTextMode mode(options, setup, zone);
    LineBuffer scratch;
    const Worker::Convert convert = [&](std::string_view block, std::size_t first, LineBuffer& lines,
                                        std::string& messages) {
        return convertNamed(mode, scratch, block, first, lines, messages, file);
    };
    Sharing sharing;
    sharing.threads = options.threads;
    if (zone.clone() != nullptr) {
        sharing.forThread = [&options, &setup, &zone, &file]() -> Worker::Convert {
            std::shared_ptr<ZoneSource> own = zone.clone();
            // Its memos are written at every line: on cache lines of its own.
            struct alignas(128) Padded {
                InTextMode mode;
                LineBuffer scratch;
            };
            auto its = std::make_shared<Padded>(Padded{InTextMode(options, setup, *own), LineBuffer()});
            return [own, its, &file](std::string_view block, std::size_t first, LineBuffer& lines,
                                     std::string& messages) {
                return convertNamed(its->mode, its->scratch, block, first, lines, messages, file);
            };
        };
    }
    if (options.dates) {
        // The dates' state is settled in order, in this process: threads
        // only where both zones can be copied, and no second process.
        if (setup.dates->from->clone() == nullptr || !sharing.forThread) {
            sharing.threads = 1;
            sharing.forThread = {};
        }
        sharing.settle = [carry = setup.dates->carry](std::size_t first) { return carry->settle(first); };
    }
    // A leading byte-order mark stays, as cat would give it.
    return convertStream(*file.input, convert, InTextMode::kMostLineBytes, output, err, true, sharing,
                         firstNumber);
}

}  // namespace

int runTextFiles(const std::vector<std::u16string>& args, const Options& options, const RunSetup& setup,
                 ZoneSource& zone, const DatesFor& datesFor, std::FILE* in, std::FILE* out, std::FILE* err) {
    const bool named = !options.texts.empty();
    const std::size_t count = named ? options.texts.size() : 1;
    // Files that share their placed options share one run's set-up: a
    // rotated log's files keep their years from one to the next.
    std::vector<RunSetup> setups;
    std::vector<std::size_t> setupOf(count);
    for (std::size_t k = 0; k < count; ++k) {
        const Options::Placed placed =
            named ? options.placed[k] : Options::Placed{options.fromZone, options.year};
        if (k == 0 || !options.dates || options.merge || !(placed == options.placed[k - 1])) {
            RunSetup own = setup;
            if (options.dates) {
                std::string error;
                if (!datesFor(placed, own.dates, error)) {
                    writeBytes(err, "kelvane-convert: " + error + "\n" + kTryHelp);
                    return 2;
                }
            }
            setups.push_back(std::move(own));
        }
        setupOf[k] = setups.size() - 1;
    }
    bool allRead = true;
    std::vector<NamedFile> files(count);
    std::vector<bool> opened(count);
    if (options.merge) {
        // Files read at once cannot share one stream.
        if (named && std::count_if(options.texts.begin(), options.texts.end(),
                                   [&](std::size_t k) { return args[k] == u"-"; }) > 1) {
            writeBytes(err, std::string("kelvane-convert: --merge reads standard input ('-') once only\n") +
                                kTryHelp);
            return 2;
        }
        for (std::size_t k = 0; k < count; ++k) {
            opened[k] = openNamed(named ? args[options.texts[k]] : u"-", named, options.withFilename, in,
                                  files[k], err);
            allRead &= opened[k];
        }
        std::vector<MergedFile> merged;
        for (std::size_t k = 0; k < count; ++k) {
            if (opened[k]) {
                merged.push_back({&files[k], &setups[setupOf[k]]});
            }
        }
        const int status = runMerged(merged, options, zone, out, err);
        return status != 0 ? status : allRead ? 0 : 1;
    }
    Output output(out);
    bool allConverted = true;
    std::size_t number = 1;
    for (std::size_t k = 0; k < count && !output.failed(); ++k) {
        // Each file opened as its turn comes, as cat opens them.
        if (!openNamed(named ? args[options.texts[k]] : u"-", named, options.withFilename, in, files[k],
                       err)) {
            allRead = false;
            continue;
        }
        files[k].base = number - 1;
        const Run run = convertFile(files[k], options, setups[setupOf[k]], zone, number, output, err);
        allConverted &= run.allConverted;
        number = run.nextNumber;
        if (run.readError != 0) {
            reportReadFailure(files[k], run.readError, run.readFailure, err);
            allRead = false;
        }
        files[k].input.reset();
    }
    if (output.failed()) {
        return output.finish(err);
    }
    return allConverted && allRead ? 0 : 1;
}

}  // namespace kelvane
