// --merge: each file read and converted on a thread of its own, its
// records merged onto one timeline by the reading thread.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

#include "named_file.h"
#include "options.h"
#include "setup.h"
#include "time/zone_source.h"

namespace kelvane {

struct MergedFile {
    NamedFile* file;
    const RunSetup* setup;  // its own: a file's years and repeated hours are its own
};

// Whether a file's thread makes one more chunk with `chunks` of `bytes` made
// ahead and not yet merged: a few chunks, and no more bytes than a record's
// part (RecordBuilder::kMostHeld), so that a file of long traces is not held
// 16 parts (64 MiB) ahead.
bool roomAhead(std::size_t chunks, std::size_t bytes);

// The exit status: 0, or 1 where a line had a count or date without a
// result, a read failed or the output did.
int runMerged(const std::vector<MergedFile>& files, const Options& options, ZoneSource& zone, std::FILE* out,
              std::FILE* err);

}  // namespace kelvane
