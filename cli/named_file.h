// A file a run reads, as it was named: its bytes, and its name in messages
// and before its lines.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "input.h"
#include "line_buffer.h"
#include "stream.h"

namespace kelvane {

class InTextMode;

struct NamedFile {
    std::unique_ptr<Input> input;
    std::string name;      // "app.log", "(standard input)"
    std::string before;    // before a line's number in messages: "app.log:"; "line " for standard input alone
    std::string prefix;    // before each line (--with-filename), or empty
    std::size_t base = 0;  // the lines before its first, as the run counts them

    Place place() const { return {before, base}; }
};

// Opens the argument (`named`: a file was named, "-" is standard input),
// saying why where it cannot be; false then.
bool openNamed(const std::u16string& arg, bool named, bool withFilename, std::FILE* in, NamedFile& file,
               std::FILE* err);
// A read that failed, named by its file.
void reportReadFailure(const NamedFile& file, int error, const std::string& failure, std::FILE* err);
// Each line of `lines` after `prefix`, into `out`.
void prefixLines(std::string_view lines, std::string_view prefix, LineBuffer& out);
// A block of the file converted by `mode`, its lines after the file's prefix.
bool convertNamed(InTextMode& mode, LineBuffer& scratch, std::string_view block, std::size_t firstNumber,
                  LineBuffer& lines, std::string& messages, const NamedFile& file);

}  // namespace kelvane
