// Records of a log: a line with a date or count, and the lines after it
// with none (a stack trace), each placed on the timeline by that instant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "time/instant.h"

namespace kelvane {

// A converted line: where it ends among its block's lines, and the instant
// of its first date or count, where it has one.
struct LineKey {
    std::size_t end = 0;
    bool dated = false;
    Instant t;
};

// Before every instant a date can name: the key of a file's lines that
// came before any date (see RecordBuilder).
inline constexpr Instant kBeforeAll{std::numeric_limits<std::int64_t>::min(), 0};

struct Record {
    Instant t;
    std::size_t end = 0;  // its bytes end here in the chunk, the last record's end where the one before ends
    bool continues = false;  // too long to hold: the file's next record is its rest, with its instant
};

// Records of one file, in its order, and the messages of their lines.
struct RecordChunk {
    std::string bytes;
    std::vector<Record> records;
    std::string messages;
    bool caughtUp = false;  // its file had no more for now (a slow pipe)

    void clear() {
        bytes.clear();
        records.clear();
        messages.clear();
        caughtUp = false;
    }
};

// Groups a file's converted lines into records. Lines before its first date
// go with it; a file with none in its first kMostHeld bytes has those
// lines go before every record. A record longer than kMostHeld goes in
// parts, one after another: the memory held stays bounded.
class RecordBuilder {
public:
    static constexpr std::size_t kMostHeld = std::size_t{4} << 20;

    // Adds a block's lines (each ending in LF) with their keys, one a line,
    // and puts the records they complete into `chunk`.
    void add(std::string_view lines, const std::vector<LineKey>& keys, RecordChunk& chunk);
    // The file's end: the last record goes into `chunk`.
    void finish(RecordChunk& chunk);
    // Lines added are held in a record not yet put into a chunk.
    bool holds() const { return !held_.empty(); }

private:
    void put(RecordChunk& chunk, std::string_view bytes, const Instant& t, bool continues);

    std::string held_;     // the record not yet complete, from its first line
    bool keyed_ = false;   // held_ has its instant; else it is the lines before the first date
    bool parted_ = false;  // the last record put continues: its rest is still to come
    Instant t_;
};

}  // namespace kelvane
