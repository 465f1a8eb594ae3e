// Records of several files merged onto one timeline, as sort -m merges
// lines: each time the earliest of the files' next records, ties by the
// files' order; a file's own records keep their order.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "records.h"

namespace kelvane {

// A file's records, a chunk at a time.
class RecordSource {
public:
    // The next chunk's records into `chunk` (cleared first); false after
    // the last, which may still bring messages.
    virtual bool next(RecordChunk& chunk) = 0;

protected:
    ~RecordSource() = default;
};

// What the merge writes: records' bytes, and a chunk's messages once its
// records are written. False stops the merge (the output failed).
struct MergeSink {
    std::function<bool(std::string_view bytes)> write;
    std::function<void(const std::string& messages)> messages;
};

// Merges the sources, in the order given for ties; returns false where the sink stopped it.
bool mergeRecords(const std::vector<RecordSource*>& sources, const MergeSink& sink);

}  // namespace kelvane
