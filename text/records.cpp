// A file's lines grouped into records by their dates.
#include "records.h"

namespace kelvane {

void RecordBuilder::put(RecordChunk& chunk, std::string_view bytes, const Instant& t, bool continues) {
    chunk.bytes.append(bytes);
    chunk.records.push_back({t, chunk.bytes.size(), continues});
    parted_ = continues;
}

void RecordBuilder::add(std::string_view lines, const std::vector<LineKey>& keys, RecordChunk& chunk) {
    // The record held runs from `start` (in `lines`) or from held_ before it.
    std::size_t start = 0, lineStart = 0;
    for (const LineKey& key : keys) {
        if (key.dated) {
            if (keyed_ && (!held_.empty() || lineStart > start || parted_)) {
                // The record before ends where this line starts; one handed
                // on in parts ends even where its last part ended at the
                // bound, or the merge would take this record as its rest.
                if (!held_.empty()) {
                    held_.append(lines.substr(start, lineStart - start));
                    put(chunk, held_, t_, false);
                    held_.clear();
                } else {
                    put(chunk, lines.substr(start, lineStart - start), t_, false);
                }
                start = lineStart;
            }
            // Lines before a file's first date go with it.
            keyed_ = true;
            t_ = key.t;
        }
        lineStart = key.end;
    }
    held_.append(lines.substr(start, lineStart - start));
    if (held_.size() > kMostHeld) {
        put(chunk, held_, keyed_ ? t_ : kBeforeAll, keyed_);
        held_.clear();
        if (!keyed_) {
            keyed_ = true;
            t_ = kBeforeAll;
        }
    }
}

void RecordBuilder::finish(RecordChunk& chunk) {
    if (!held_.empty()) {
        put(chunk, held_, keyed_ ? t_ : kBeforeAll, false);
        held_.clear();
    }
}

}  // namespace kelvane
