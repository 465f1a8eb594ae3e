// --in-text over the files a run names: one after another as one stream,
// or, with --merge, their records onto one timeline.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "options.h"
#include "setup.h"
#include "time/zone_source.h"

namespace kelvane {

// The dates' sources for the files that take these placed options; false,
// with the usage error's words, for a zone that cannot be read.
using DatesFor = std::function<bool(const Options::Placed& placed, std::shared_ptr<DateSources>& sources,
                                    std::string& error)>;

// The exit status: 0, 1 where a line had a count or date without a result
// or a file could not be read, 2 for a zone that cannot be read.
int runTextFiles(const std::vector<std::u16string>& args, const Options& options, const RunSetup& setup,
                 ZoneSource& zone, const DatesFor& datesFor, std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace kelvane
